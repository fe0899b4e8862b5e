// The document's style sheet. See SvgStyleSheet.h.
//
// The sheets' texts are one block, each text ending in a NUL. A rule's declarations are read once, when
// the sheet is indexed, and their digest takes their place in the text: a byte of the properties they
// set normally, a byte of those they set with !important, then the values, normal ones first, each in
// property order and ending in a NUL. A digest is shorter than the declarations it stands for (each
// value came from a declaration of its name, a ":" and that value at least). The index, a second block,
// holds an entry per class selector alone: the name's place and length in the text and its rule's
// digest, sorted by name and, for one name, by the place of the rule; of the rules of one name only
// those stay that set a property no later rule of that name sets, so that a look-up costs the same
// however many rules a name has. Both blocks grow with the document, as the index of the element ids
// does, and live on the system heap beside it (the arena is the loader's and the elements' working
// room): they are released at the end of the main pass and again at the reset of the next parse.
#include "svg/SvgStyleSheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "memory/EngineAssert.h"
#include "memory/HeapBlock.h"
#include "svg/SvgCss.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgNamespace.h"
#include "svg/SvgNumber.h"
#include "svg/SvgSaxLoader.h"

namespace {

enum SheetState { kSheetUnread, kSheetRead, kSheetFailed };
SheetState s_sheetState = kSheetUnread;

char *m_classdata = nullptr;   // the sheets' texts, each ending in a NUL
uint32_t s_sheetLength = 0;    // bytes used, NULs included
uint32_t s_sheetRoom = 0;
uint32_t s_sheetWanted = 0;    // the room the sheet did not find
bool s_sheetRoomFailed = false;
bool s_textOpen = false;       // a style element's text is being gathered

struct SheetEntry {
    uint32_t name;     // offset of the class name in the text
    uint32_t length;   // its length
    uint32_t digest;   // offset of its rule's digest
};
SheetEntry *s_index = nullptr;
uint32_t s_indexCount = 0;
uint32_t s_indexRoom = 0;

// @media blocks inside one another that are read, at most; a deeper block is passed over.
constexpr int kMaxNesting = 32;

using Mask = unsigned char;
static_assert(SvgStylePropertyCount <= 8, "a digest's masks hold a bit per property");

// ---- Reading the texts -----------------------------------------------------------------------------

// Room on the system heap for the sheet or the index: at most a GiB of either.
template <typename T>
bool GrowBlock(T *&block, uint32_t &room, uint32_t used, uint64_t need)
{
    return GrowHeapBlock(block, room, used, need, 64, 0x40000000u);
}

// Appends n bytes to the sheet; false when there is no room for them.
bool SheetAppend(const char *text, size_t n)
{
    const uint64_t need = static_cast<uint64_t>(s_sheetLength) + n;
    if (!GrowBlock(m_classdata, s_sheetRoom, s_sheetLength, need)) {
        s_sheetWanted = need > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(need);
        return false;
    }
    std::memcpy(m_classdata + s_sheetLength, text, n);
    s_sheetLength = static_cast<uint32_t>(need);
    return true;
}

bool NameIs(mxml_node_t *node, const char *name)
{
    const char *n = SvgElementName(node);
    return n != nullptr && std::strcmp(n, name) == 0;
}

// A style element whose text is part of the sheet: one whose media list (none: all media) holds the
// screen.
bool IsSheetStyle(mxml_node_t *node)
{
    if (node == nullptr || !NameIs(node, "style"))
        return false;
    const char *media = mxmlElementGetAttr(node, "media");
    return media == nullptr || SvgCssMediaListMatches(media, media + std::strlen(media));
}

// Type callback of the sheet's pass: the character data of a style element in one piece, none else.
mxml_type_t SheetContentType(mxml_node_t *node) { return NameIs(node, "style") ? MXML_OPAQUE : MXML_IGNORE; }

// SAX callback of the sheet's pass: a style element's text is its character data (SheetContentType has
// it read as opaque nodes) and its CDATA sections, in document order, ended at its close.
void SheetCallback(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    if (node == nullptr || s_sheetRoomFailed)
        return;
    const char *text = nullptr;
    if (event == MXML_SAX_CDATA && IsSheetStyle(mxmlGetParent(node)))
        text = mxmlGetCDATA(node);
    else if (event == MXML_SAX_DATA && mxmlGetType(node) == MXML_OPAQUE && IsSheetStyle(mxmlGetParent(node)))
        text = mxmlGetOpaque(node);
    if (text != nullptr && text[0] != '\0') {
        if (!SheetAppend(text, std::strlen(text)))
            s_sheetRoomFailed = true;
        s_textOpen = true;
    } else if (event == MXML_SAX_ELEMENT_CLOSE && s_textOpen && NameIs(node, "style")) {
        if (!SheetAppend("", 1))
            s_sheetRoomFailed = true;
        s_textOpen = false;
    }
}

// ---- Digests -----------------------------------------------------------------------------------------

// The values a rule's declarations set: [0] the normal ones, [1] the !important ones; the last
// declaration of a property wins within each.
struct DigestValues {
    Mask set[2] = {0, 0};
    char value[2][SvgStylePropertyCount][SvgCssValueSize];
};

void TakeForDigest(void *context, const char *name, size_t nameLength, const char *value, bool important)
{
    const int property = SvgStylePropertyOfDeclaration(name, nameLength);
    if (property < 0 || !SvgStyleValueIsValid(property, value))
        return;   // a property the reader does not keep, or a value CSS ignores: the rule does not set it
    DigestValues &d = *static_cast<DigestValues *>(context);
    const int kind = important ? 1 : 0;
    d.set[kind] = static_cast<Mask>(d.set[kind] | (1u << property));
    std::strcpy(d.value[kind][property], value);
}

// Reads the declarations of a rule's block, from..to, and writes their digest at from. False when they
// set no property the reader keeps (the rule can change nothing).
bool DigestDeclarations(char *from, const char *to)
{
    DigestValues d;
    SvgCssEachDeclaration(from, to, TakeForDigest, &d);
    if ((d.set[0] | d.set[1]) == 0)
        return false;
    char *out = from;
    *out++ = static_cast<char>(d.set[0]);
    *out++ = static_cast<char>(d.set[1]);
    for (int kind = 0; kind < 2; ++kind)
        for (int k = 0; k < SvgStylePropertyCount; ++k) {
            if ((d.set[kind] & (1u << k)) == 0)
                continue;
            const size_t n = std::strlen(d.value[kind][k]) + 1;
            std::memcpy(out, d.value[kind][k], n);
            out += n;
        }
    ENGINE_ASSERT(out <= to);
    return true;
}

// The value that the digest at offset gives property k with the kind's declarations (the bit is set).
const char *DigestValue(uint32_t offset, int kind, int k)
{
    const Mask normal = static_cast<Mask>(m_classdata[offset]);
    const Mask important = static_cast<Mask>(m_classdata[offset + 1]);
    const char *p = m_classdata + offset + 2;
    for (int before = 0; before < 2; ++before)
        for (int j = 0; j < SvgStylePropertyCount; ++j) {
            if (before == kind && j == k)
                return p;
            if (((before == 0 ? normal : important) & (1u << j)) != 0)
                p += std::strlen(p) + 1;
        }
    return p;
}

// ---- The index ---------------------------------------------------------------------------------------

bool IndexAdd(uint32_t name, uint32_t length, uint32_t digest)
{
    if (!GrowBlock(s_index, s_indexRoom, s_indexCount, static_cast<uint64_t>(s_indexCount) + 1))
        return false;
    s_index[s_indexCount++] = {name, length, digest};
    return true;
}

// The selectors of one rule, from..to (before its "{"): every one that is a class selector alone (".name",
// blanks and comments around it) enters the index with the rule's digest.
bool IndexSelectors(const char *from, const char *to, uint32_t digest)
{
    const char *p = from;
    while (p < to) {
        p = SvgCssSkipSpace(p, to);
        const char *name = nullptr;
        const char *nameEnd = nullptr;
        size_t length = 0;
        if (p < to && *p == '.') {
            name = p + 1;
            nameEnd = SvgCssNameEnd(name, to);
            p = SvgCssSkipSpace(nameEnd, to);
        }
        const bool alone = name != nullptr && nameEnd > name && (p == to || *p == ',');
        // The name as CSS reads it, written over its escapes (nothing reads the selector's text again).
        if (alone)
            length = SvgCssUnescapeName(const_cast<char *>(name), nameEnd);
        if (alone && length != SvgCssNoName && length > 0 &&
            !IndexAdd(static_cast<uint32_t>(name - m_classdata), static_cast<uint32_t>(length), digest))
            return false;
        // On to the next selector of the list (brackets, parentheses, strings and comments can hold commas).
        p = SvgCssItemEnd(p, to, ',');
        if (p < to)
            ++p;   // the comma
    }
    return true;
}

bool StartsWith(const char *p, const char *end, const char *word)
{
    const size_t n = std::strlen(word);
    return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// The rules from p to end (a sheet, or the block of an @media rule at nesting depth): each rule's class
// selectors enter the index. top: the sheet's own level, where CSS passes over "<!--" and "-->". False
// when there is no room for the index.
bool IndexRules(char *p, char *end, bool top, int depth)
{
    while ((p = const_cast<char *>(SvgCssSkipSpace(p, end))) < end) {
        if (top && (StartsWith(p, end, "<!--") || StartsWith(p, end, "-->"))) {
            p += *p == '<' ? 4 : 3;
            continue;
        }
        if (*p == '}') {
            ++p;   // a close without its block
            continue;
        }
        // The prelude: up to the block, or an at-rule's ";".
        const bool atRule = *p == '@';
        char *const prelude = p;
        p = const_cast<char *>(SvgCssPreludeEnd(p, end, atRule));
        if (p == end)
            break;     // a rule without its block
        if (*p == ';') {
            ++p;       // an at-rule statement (@import, @charset)
            continue;
        }
        char *const block = p + 1;
        char *const blockEnd = const_cast<char *>(SvgCssBlockEnd(block, end));
        if (atRule) {
            // The rules of an @media block count where its media list holds the screen; the block of any
            // other at-rule (@keyframes, @font-face, @page, @supports, ...) holds no rule that applies.
            const char *name = prelude + 1;
            const char *nameEnd = SvgCssNameEnd(name, p);
            const bool media = SvgCssNameIs(name, static_cast<size_t>(nameEnd - name), "media");
            if (media && SvgCssMediaListMatches(nameEnd, p) && depth < kMaxNesting &&
                !IndexRules(block, blockEnd, false, depth + 1))
                return false;
        } else if (DigestDeclarations(block, blockEnd) &&
                   !IndexSelectors(prelude, p, static_cast<uint32_t>(block - m_classdata))) {
            return false;
        }
        p = blockEnd < end ? blockEnd + 1 : end;
    }
    return true;
}

int CompareNames(const SheetEntry &e, const char *name, size_t length)
{
    const int c = std::memcmp(m_classdata + e.name, name, e.length < length ? e.length : length);
    if (c != 0)
        return c;
    return e.length < length ? -1 : e.length > length ? 1 : 0;
}

bool EntryBefore(const SheetEntry &a, const SheetEntry &b)
{
    const int c = CompareNames(a, m_classdata + b.name, b.length);
    return c != 0 ? c < 0 : a.digest < b.digest;
}

// Keeps, of the rules of each name, those that set a property (normal or !important) that no later rule
// of the name sets: the others can never win.
void DropOverriddenRules()
{
    uint32_t kept = 0;
    for (uint32_t first = 0; first < s_indexCount;) {
        uint32_t last = first + 1;
        while (last < s_indexCount && CompareNames(s_index[last], m_classdata + s_index[first].name, s_index[first].length) == 0)
            ++last;
        Mask seen[2] = {0, 0};
        for (uint32_t k = last; k-- > first;) {
            const Mask normal = static_cast<Mask>(m_classdata[s_index[k].digest]);
            const Mask important = static_cast<Mask>(m_classdata[s_index[k].digest + 1]);
            if ((normal & ~seen[0]) == 0 && (important & ~seen[1]) == 0) {
                s_index[k].length = 0;   // overridden
                continue;
            }
            seen[0] = static_cast<Mask>(seen[0] | normal);
            seen[1] = static_cast<Mask>(seen[1] | important);
        }
        for (uint32_t k = first; k < last; ++k)
            if (s_index[k].length != 0)
                s_index[kept++] = s_index[k];
        first = last;
    }
    s_indexCount = kept;
}

// Reads the document's style sheet and indexes it: once per parse, at its first class attribute. A
// document whose sheet cannot be read whole (the pass's own fault, or no room for it) fails the parse.
void SheetRead()
{
    s_sheetState = kSheetFailed;
    s_sheetRoomFailed = false;
    s_textOpen = false;
    s_sheetWanted = 0;
    if (SvgSaxLoadPlainString(nullptr, strSvgfile_g, SheetContentType, SheetCallback, nullptr, m_filelength) ==
        SvgSaxFault)
        return;   // the loader has said why, and every load of the parse ends: the parse fails
    if (s_textOpen && !s_sheetRoomFailed && !SheetAppend("", 1))
        s_sheetRoomFailed = true;
    bool indexed = !s_sheetRoomFailed;
    for (uint32_t at = 0; indexed && at < s_sheetLength;) {
        const uint32_t length = static_cast<uint32_t>(std::strlen(m_classdata + at));
        indexed = IndexRules(m_classdata + at, m_classdata + at + length, true, 0);
        at += length + 1;
    }
    if (!indexed) {
        SvgSaxMessage("No room for the style sheet of %u bytes!",
                      s_sheetWanted > s_sheetLength ? s_sheetWanted : s_sheetLength);
        SvgSaxEndEveryLoad();
        return;
    }
    std::sort(s_index, s_index + s_indexCount, EntryBefore);
    DropOverriddenRules();
    s_sheetState = kSheetRead;
}

}  // namespace

void SvgStyleSheetMatch(const char *classes, SvgSheetDeclarations *out)
{
    for (int k = 0; k < SvgStylePropertyCount; ++k)
        out->normal[k] = out->important[k] = nullptr;
    if (s_sheetState == kSheetUnread)
        SheetRead();
    if (s_sheetState != kSheetRead || s_indexCount == 0)
        return;
    // For each property and kind, the digest of the last rule that sets it.
    uint32_t best[2][SvgStylePropertyCount];
    bool found[2][SvgStylePropertyCount] = {};
    for (const char *p = classes; *p != '\0';) {
        while (SvgXmlIsSpace(*p))
            ++p;
        const char *name = p;
        while (*p != '\0' && !SvgXmlIsSpace(*p))
            ++p;
        const size_t length = static_cast<size_t>(p - name);
        if (length == 0)
            continue;
        // The name's first entry.
        uint32_t low = 0;
        uint32_t high = s_indexCount;
        while (low < high) {
            const uint32_t mid = low + (high - low) / 2;
            if (CompareNames(s_index[mid], name, length) < 0)
                low = mid + 1;
            else
                high = mid;
        }
        for (uint32_t e = low; e < s_indexCount && CompareNames(s_index[e], name, length) == 0; ++e) {
            const uint32_t digest = s_index[e].digest;
            for (int kind = 0; kind < 2; ++kind) {
                const Mask set = static_cast<Mask>(m_classdata[digest + kind]);
                for (int k = 0; k < SvgStylePropertyCount; ++k)
                    if ((set & (1u << k)) != 0 && (!found[kind][k] || digest > best[kind][k])) {
                        found[kind][k] = true;
                        best[kind][k] = digest;
                    }
            }
        }
    }
    for (int kind = 0; kind < 2; ++kind)
        for (int k = 0; k < SvgStylePropertyCount; ++k)
            if (found[kind][k])
                (kind == 0 ? out->normal : out->important)[k] = DigestValue(best[kind][k], kind, k);
}

void SvgStyleSheetFinish(void) { SvgStyleSheetForget(); }

void SvgStyleSheetForget(void)
{
    delete[] s_index;
    delete[] m_classdata;
    s_sheetState = kSheetUnread;
    m_classdata = nullptr;
    s_sheetLength = s_sheetRoom = 0;
    s_index = nullptr;
    s_indexCount = s_indexRoom = 0;
    s_textOpen = false;
}
