// The SVG reader's SAX string loader: a tokenizer for the XML syntax the reader meets, building
// Mini-XML nodes through the library's public API.
//
// One call reads the recorded text from its start with a read position of its own, so calls nest
// (a callback may start a further pass over the same text). Per call it keeps three growable work
// buffers in the arena (text and names, attribute name, attribute value) and the chain of open
// elements through the nodes' parent links. Data, comment, CDATA and directive nodes are deleted
// right after their event, elements right after their close event; whatever is still open when the
// load ends is deleted then.
#include "svg/SvgSaxLoader.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "memory/newmalloc.h"
#include "svg/SvgNumber.h"

int32_t m_Isfirsttimeloadstring = -1;
int32_t Inputfilelength = 0;
const char *bufferstartpointer = nullptr;

namespace {

// Loads running at the moment (the outermost one included).
int s_runningLoads = 0;
// Set when a load of the parse faulted inside another, or the reader gave the parse up: every running
// load ends at once, as a fault, without a further message and without handing on another event.
bool s_everyLoadEnds = false;

constexpr int kEnd = -1;     // end of the text (length, NUL, a character cut by the length)
constexpr int kFault = -2;   // a fault; its message has been printed
constexpr int kNone = -3;    // no pushed-back character

// ---- Characters ----------------------------------------------------------------------------------------

struct SaxReader {
    const unsigned char *text;
    uint32_t length;   // bytes that may be read
    uint32_t pos;      // next byte
    int pushed;        // a character given back, or kNone
};

// A character XML does not allow in a document (the code points below 0x20 other than tab, line feed
// and carriage return).
bool IsBadControl(int c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// The next character (a Unicode code point), kEnd or kFault. A byte-order mark is skipped wherever it
// stands. The bound is tested before every character, and no byte at or past it is ever read.
int SaxGetcSlow(SaxReader &r)
{
    if (r.pushed != kNone) {
        int c = r.pushed;
        r.pushed = kNone;
        return c;
    }
    for (;;) {
        if (r.pos >= r.length)
            return kEnd;
        unsigned lead = r.text[r.pos];
        if (lead == 0)
            return kEnd;
        if (lead < 0x80) {
            r.pos++;
            if (IsBadControl(static_cast<int>(lead))) {
                SvgSaxMessage("Bad control character 0x%02x not allowed by XML standard!", lead);
                return kFault;
            }
            return static_cast<int>(lead);
        }
        uint32_t n, cp, least;
        if ((lead & 0xE0) == 0xC0) {
            n = 2, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            n = 3, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            n = 4, cp = lead & 0x07, least = 0x10000;
        } else {
            SvgSaxMessage("Invalid UTF-8 lead byte 0x%02x!", lead);
            return kFault;
        }
        // A character cut by the bound ends the text there.
        if (r.length - r.pos < n)
            return kEnd;
        for (uint32_t k = 1; k < n; k++) {
            unsigned b = r.text[r.pos + k];
            if (b == 0)
                return kEnd;   // the text ends at the NUL, inside this character
            if ((b & 0xC0) != 0x80) {
                SvgSaxMessage("Invalid UTF-8 sequence at lead byte 0x%02x!", lead);
                return kFault;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            SvgSaxMessage("Invalid UTF-8 sequence for character 0x%04x!", cp);
            return kFault;
        }
        r.pos += n;
        if (cp == 0xFEFF)
            continue;   // byte-order mark
        return static_cast<int>(cp);
    }
}

// SaxGetcSlow with the printable ASCII character at the read position taken at once: the general
// road hands it back as itself after the same tests.
inline int SaxGetc(SaxReader &r)
{
    if (r.pushed == kNone && r.pos < r.length) {
        const unsigned c = r.text[r.pos];
        if (c >= 0x20 && c < 0x80) {
            r.pos++;
            return static_cast<int>(c);
        }
    }
    return SaxGetcSlow(r);
}

void SaxUngetc(SaxReader &r, int c) { r.pushed = c; }

// ---- Work buffers --------------------------------------------------------------------------------------

struct SaxBuf {
    char *data;
    uint32_t size;
    uint32_t len;
    const char *what;   // for messages
};

constexpr uint32_t kBufStart = 64;

bool SaxBufInit(SaxBuf &b, const char *what)
{
    b.what = what;
    b.len = 0;
    b.size = 0;
    b.data = static_cast<char *>(vroxmalloc(static_cast<int>(kBufStart)));
    if (!b.data) {
        SvgSaxMessage("Unable to allocate %s!", what);
        return false;
    }
    b.size = kBufStart;
    b.data[0] = '\0';
    return true;
}

void SaxBufFree(SaxBuf &b)
{
    vroxfree(b.data);
    b.data = nullptr;
}

void SaxBufClear(SaxBuf &b)
{
    b.len = 0;
    b.data[0] = '\0';
}

// A buffer that a long text or value grew beyond this gives its room back once what it held was handed
// on: the arena is shared by the texts, the values and the elements' copies of them, and a long text
// would otherwise keep from a long value later the room it no longer needs.
constexpr uint32_t kBufKeep = 64 * 1024;

void SaxBufRelax(SaxBuf &b)
{
    if (b.size <= kBufKeep)
        return;
    char *small = static_cast<char *>(vroxRealloc(b.data, kBufStart));
    if (!small)
        return;   // it keeps its room
    b.data = small;
    b.size = kBufStart;
    b.len = 0;
    b.data[0] = '\0';
}

// Doubles the buffer's room.
bool SaxBufGrow(SaxBuf &b)
{
    if (b.size > 0x40000000u) {
        SvgSaxMessage("Unable to expand %s!", b.what);
        return false;
    }
    char *grown = static_cast<char *>(vroxRealloc(b.data, static_cast<uint64_t>(b.size) * 2));
    if (!grown) {
        SvgSaxMessage("Unable to expand %s!", b.what);
        return false;
    }
    b.data = grown;
    b.size *= 2;
    return true;
}

// The UTF-8 form of code point c (at most 4 bytes) into out; answers its length.
int Utf8Encode(int c, char *out)
{
    const uint32_t cp = static_cast<uint32_t>(c);
    char *p = out;
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return static_cast<int>(p - out);
}

// Appends the UTF-8 form of code point c and keeps the text terminated.
bool SaxBufAdd(SaxBuf &b, int c)
{
    if (b.len + 5 > b.size && !SaxBufGrow(b))
        return false;
    b.len += static_cast<uint32_t>(Utf8Encode(c, b.data + b.len));
    b.data[b.len] = '\0';
    return true;
}

// Appends n plain ASCII bytes, growing the buffer by the same doublings as n single SaxBufAdd calls.
bool SaxBufAddAscii(SaxBuf &b, const unsigned char *bytes, uint32_t n)
{
    while (b.len + n + 4 > b.size)
        if (!SaxBufGrow(b))
            return false;
    memcpy(b.data + b.len, bytes, n);
    b.len += n;
    b.data[b.len] = '\0';
    return true;
}

// Byte classes for the runs below: which bytes a run of plain ASCII takes in one step (bytes that the
// character reader would hand back one by one as themselves, and that the caller would add to its
// buffer one by one).
struct SaxRunTables {
    bool name[256] = {};          // ASCII name characters
    bool quoted[2][256] = {};     // printable ASCII but "&" and the quote: [0] for '"', [1] for '\''
    constexpr SaxRunTables()
    {
        for (int c = 0x20; c < 0x80; ++c) {
            name[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == ':';
            quoted[0][c] = c != '"' && c != '&';
            quoted[1][c] = c != '\'' && c != '&';
        }
    }
};
constexpr SaxRunTables kRuns;

// Name characters: the ASCII ones of the table and every character beyond ASCII.
bool IsNameChar(int c) { return c >= 0x80 || (c >= 0 && kRuns.name[c]); }

// Where the run of bytes from p on that the table takes ends (at most at end).
uint32_t RunEnd(const unsigned char *text, uint32_t p, uint32_t end, const bool (&takes)[256])
{
    while (p < end && takes[text[p]])
        ++p;
    return p;
}

// The same for the run of a value quoted with quote (kRuns.quoted), 16 bytes at a time where SSE2 is at
// hand. A byte ends the run when it lies below 0x20 or at or above 0x80 (as signed bytes, both lie
// below 0x20), or is the quote or "&": exactly the bytes the table does not take. Only whole blocks
// before end are loaded; the bytes left over go through the table.
uint32_t QuotedRunEnd(const unsigned char *text, uint32_t p, uint32_t end, int quote)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quoteBytes = _mm_set1_epi8(static_cast<char>(quote));
    const __m128i ampersands = _mm_set1_epi8('&');
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + p));
        const __m128i stops = _mm_or_si128(_mm_cmplt_epi8(x, space),
                                           _mm_or_si128(_mm_cmpeq_epi8(x, quoteBytes), _mm_cmpeq_epi8(x, ampersands)));
        const int mask = _mm_movemask_epi8(stops);
        if (mask != 0)
            return p + static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        p += 16;
    }
#endif
    return RunEnd(text, p, end, kRuns.quoted[quote == '"' ? 0 : 1]);
}

// Adds the bytes from the read position up to end (the end of a run found above, looked for only while
// no character is pushed back) to b and moves the read position there.
bool SaxTakeRun(SaxReader &r, SaxBuf &b, uint32_t end)
{
    const uint32_t start = r.pos;
    if (end == start)
        return true;
    r.pos = end;
    return SaxBufAddAscii(b, r.text + start, end - start);
}

// Adds the name characters from the read position on to b; answers the first character after them (or
// kEnd / kFault), or kFault when b cannot grow.
int SaxReadNameRest(SaxReader &r, SaxBuf &b)
{
    for (;;) {
        if (r.pushed == kNone && !SaxTakeRun(r, b, RunEnd(r.text, r.pos, r.length, kRuns.name)))
            return kFault;
        const int c = SaxGetc(r);
        if (c < 0 || !IsNameChar(c))
            return c;
        if (!SaxBufAdd(b, c))
            return kFault;
    }
}

bool SaxBufAddText(SaxBuf &b, const char *s)
{
    for (; *s; s++)
        if (!SaxBufAdd(b, static_cast<unsigned char>(*s)))
            return false;
    return true;
}

bool SaxBufEndsWith(const SaxBuf &b, uint32_t from, const char *tail)
{
    uint32_t n = static_cast<uint32_t>(strlen(tail));
    return b.len >= from + n && memcmp(b.data + b.len - n, tail, n) == 0;
}

// ---- Attribute shadows ---------------------------------------------------------------------------------

constexpr uint32_t kShadowMagic = 0x41475653;   // "SVGA"

struct SvgAttrShadow {
    const char *name;   // the library's copy of the name
    char *value;        // arena copy, null once released
};

struct SvgNodeShadow {
    uint32_t magic;
    int32_t count;
    SvgAttrShadow attr[1];
};

SvgNodeShadow *ShadowOf(mxml_node_t *node)
{
    if (!node)
        return nullptr;
    SvgNodeShadow *s = static_cast<SvgNodeShadow *>(mxmlGetUserData(node));
    return (s && s->magic == kShadowMagic) ? s : nullptr;
}

void ShadowFree(mxml_node_t *node)
{
    SvgNodeShadow *s = ShadowOf(node);
    if (!s)
        return;
    for (int i = 0; i < s->count; i++)
        vroxfree(s->attr[i].value);
    s->magic = 0;
    vroxfree(s);
    mxmlSetUserData(node, nullptr);
}

// Gives the element, which holds count attributes whose values have the lengths given, its arena
// shadow of the attributes (none for an element without attributes).
bool ShadowMake(mxml_node_t *node, int count, const uint32_t *valueLength)
{
    if (count <= 0)
        return true;
    size_t bytes = offsetof(SvgNodeShadow, attr) + sizeof(SvgAttrShadow) * static_cast<size_t>(count);
    SvgNodeShadow *s =
        bytes <= 0x7FFFFFFF ? static_cast<SvgNodeShadow *>(vroxmalloc(static_cast<int>(bytes))) : nullptr;
    if (!s) {
        SvgSaxMessage("Unable to allocate memory for the attributes of <%s>!", mxmlGetElement(node));
        return false;
    }
    s->magic = kShadowMagic;
    s->count = 0;
    mxmlSetUserData(node, s);
    for (int i = 0; i < count; i++) {
        const char *name = nullptr;
        const char *value = mxmlElementGetAttrByIndex(node, i, &name);
        char *copy = value != nullptr ? vroxstrdupLength(value, valueLength[i]) : vroxstrdup("");
        if (!copy) {
            SvgSaxMessage("Unable to allocate memory for attribute '%s' of <%s>!", name, mxmlGetElement(node));
            ShadowFree(node);
            return false;
        }
        s->attr[i].name = name;
        s->attr[i].value = copy;
        s->count = i + 1;
    }
    return true;
}

// ---- One load ------------------------------------------------------------------------------------------

enum class Step { Go, Stop, Fault };

// The work buffers of the running loads. A nested load starts only from a callback, when what the buffers
// held for the load around it has been handed on (every event hands over copies of what it carries), so
// all the loads of a parse share one set: a nested load needs no more room than the load around it
// already grew, where a set of its own would have doubled the room a long value or comment takes.
struct SaxWork {
    SaxBuf text;
    SaxBuf aname;
    SaxBuf avalue;
};
SaxWork s_work = {};

struct SaxLoad {
    explicit SaxLoad(SaxWork &w) : text(w.text), aname(w.aname), avalue(w.avalue) {}
    SaxReader in;
    SaxBuf &text;    // pending character data; element names; comment, CDATA and directive texts
    SaxBuf &aname;   // attribute name
    SaxBuf &avalue;  // attribute value
    uint32_t valueLength[SvgSaxMaxAttributes];   // of the values set on the element being read
    mxml_node_t *top;
    mxml_node_t *parent;   // innermost open element (or a top-level directive), top at the top level
    mxml_node_t *topDirective;   // the top-level directive kept as the parent of what follows, or null
    mxml_type_t (*typeCallback)(mxml_node_t *);
    mxml_type_t type;      // how the parent's character data is read
    mxml_sax_cb_t sax;
    void *saxData;
    const int32_t *stop;
    bool blankBefore;      // text words: white space met since the last word
    bool oneElement;       // the load ends after the close of its first element
    bool shadows;          // elements carry the arena shadow of their attributes
    uint32_t tagStart;     // offset of the "<" of the markup being read
    uint32_t *readTo;      // receives the read position at the end of the load, when not null
};

// The innermost running load, for SvgSaxElementOffset.
SaxLoad *s_innermost = nullptr;

const char *NameOrNull(mxml_node_t *node)
{
    const char *name = node ? mxmlGetElement(node) : nullptr;
    return name ? name : "(null)";
}

// Where a fault stands, for messages, in three parts for "%s%s%s": " under parent <name>" beside the
// node, " outside the root element" where there is none (text before or after the root).
struct Place {
    const char *lead;
    const char *name;
    const char *tail;
    explicit Place(mxml_node_t *node)
    {
        name = node ? mxmlGetElement(node) : nullptr;
        lead = name ? " under parent <" : " outside the root element";
        tail = name ? ">" : "";
        if (!name)
            name = "";
    }
};
#define SAX_PLACE(p) (p).lead, (p).name, (p).tail

void Emit(SaxLoad &L, mxml_node_t *node, mxml_sax_event_t event)
{
    if (L.sax && !s_everyLoadEnds)
        L.sax(node, event, L.saxData);
}

mxml_type_t ContentType(SaxLoad &L, mxml_node_t *node)
{
    return L.typeCallback ? L.typeCallback(node) : MXML_TEXT;
}

bool ReadsWords(mxml_type_t t) { return t == MXML_TEXT || t == MXML_INTEGER || t == MXML_REAL || t == MXML_IGNORE; }

// Reads an entity after its "&": the character it stands for, or kFault. where: the element the
// entity stands in, for messages.
int SaxEntity(SaxLoad &L, mxml_node_t *where)
{
    char name[64];
    int n = 0;
    int c;
    // The whole name is read, up to the first character that cannot be in one ("_", "-", "." and ":" can,
    // as can every character beyond ASCII), so that a refusal names the entity the text holds.
    for (;;) {
        c = SaxGetc(L.in);
        if (c == kFault)
            return kFault;
        if (c != '#' && (c < 0 || !IsNameChar(c)))
            break;
        char bytes[5];
        const int k = Utf8Encode(c, bytes);
        if (n + k > static_cast<int>(sizeof name) - 1) {
            SvgSaxMessage("Entity name too long%s%s%s!", SAX_PLACE(Place(where)));
            return kFault;
        }
        memcpy(name + n, bytes, static_cast<size_t>(k));
        n += k;
    }
    name[n] = '\0';
    if (c != ';') {
        SvgSaxMessage("Character entity '%s' not terminated%s%s%s!", name, SAX_PLACE(Place(where)));
        return kFault;
    }
    long value;
    if (name[0] == '#') {
        // &#DDD; or &#xHHH;: digits only, a Unicode scalar value.
        const char *digits = name + 1;
        bool hex = *digits == 'x';
        if (hex)
            digits++;
        value = *digits ? 0 : -1;
        for (const char *d = digits; *d && value >= 0; d++) {
            int v = (*d >= '0' && *d <= '9') ? *d - '0'
                    : hex && (*d >= 'a' && *d <= 'f') ? *d - 'a' + 10
                    : hex && (*d >= 'A' && *d <= 'F') ? *d - 'A' + 10
                                                      : -1;
            value = (v < 0 || value > 0x10FFFF) ? -1 : value * (hex ? 16 : 10) + v;
        }
        if (value < 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            SvgSaxMessage("Bad character entity '&%s;'%s%s%s!", name, SAX_PLACE(Place(where)));
            return kFault;
        }
    } else {
        // Only XML's own five names and the library's HTML names resolve: a document's DOCTYPE is
        // passed over, so the entities it declares (Illustrator's &ns_extend; and its kin) are unknown.
        value = mxmlEntityGetValue(name);
        if (value < 0) {
            SvgSaxMessage("Entity name '%s;' not supported%s%s%s: entities declared in a DOCTYPE are not resolved!",
                       name, SAX_PLACE(Place(where)));
            return kFault;
        }
    }
    if (IsBadControl(static_cast<int>(value))) {
        SvgSaxMessage("Bad control character 0x%02x%s%s%s not allowed by XML standard!",
                   static_cast<unsigned>(value), SAX_PLACE(Place(where)));
        return kFault;
    }
    return static_cast<int>(value);
}

// Hands the pending character data to the callback as one value node (a word in word mode).
bool FlushData(SaxLoad &L, bool blank)
{
    mxml_node_t *node = nullptr;
    switch (L.type) {
    case MXML_IGNORE:
        SaxBufClear(L.text);
        return true;
    case MXML_TEXT:
        node = mxmlNewText(L.parent, blank ? 1 : 0, L.text.data);
        break;
    case MXML_INTEGER: {
        char *end = nullptr;
        long v = strtol(L.text.data, &end, 0);
        if (*end || v < INT32_MIN || v > INT32_MAX) {
            SvgSaxMessage("Bad integer value '%s' in parent <%s>!", L.text.data, NameOrNull(L.parent));
            return false;
        }
        node = mxmlNewInteger(L.parent, static_cast<int>(v));
        break;
    }
    case MXML_REAL: {
        char *end = nullptr;
        double v = SvgStrtod(L.text.data, &end);
        if (*end) {
            SvgSaxMessage("Bad real value '%s' in parent <%s>!", L.text.data, NameOrNull(L.parent));
            return false;
        }
        node = mxmlNewReal(L.parent, v);
        break;
    }
    default:
        node = mxmlNewOpaque(L.parent, L.text.data);
        break;
    }
    SaxBufClear(L.text);
    if (!node) {
        SvgSaxMessage("Unable to add value node to parent <%s>!", NameOrNull(L.parent));
        return false;
    }
    Emit(L, node, MXML_SAX_DATA);
    mxmlDelete(node);
    return true;
}

// Character data: one opaque run up to the next "<", or blank-separated words.
bool AddData(SaxLoad &L, int c, bool fromEntity)
{
    if (!L.parent)
        return true;   // nothing is kept outside the root element
    if (ReadsWords(L.type) && !fromEntity && SvgXmlIsSpace(c)) {
        if (L.text.len > 0 && !FlushData(L, L.blankBefore))
            return false;
        L.blankBefore = true;
        return true;
    }
    return SaxBufAdd(L.text, c);
}

// At a "<": the pending run, or the word before it; in text mode a blank right before a tag gives an
// empty word that carries it.
bool DataBeforeTag(SaxLoad &L)
{
    bool ok = true;
    if (L.parent) {
        if (L.text.len > 0)
            ok = FlushData(L, ReadsWords(L.type) && L.blankBefore);
        else if (L.type == MXML_TEXT && L.blankBefore)
            ok = FlushData(L, true);
    }
    L.blankBefore = false;
    SaxBufClear(L.text);
    return ok;
}

// An element's close: event, release, then the stop test.
Step CloseElement(SaxLoad &L, mxml_node_t *node)
{
    Emit(L, node, MXML_SAX_ELEMENT_CLOSE);
    ShadowFree(node);
    mxmlDelete(node);
    if (L.stop && *L.stop == 0)
        return Step::Stop;
    if (L.oneElement && L.parent == L.top)
        return Step::Stop;   // the element it was started for has closed
    return Step::Go;
}

// After "</".
Step ReadCloseTag(SaxLoad &L)
{
    SaxBufClear(L.text);
    int c = SaxReadNameRest(L.in, L.text);
    while (c >= 0 && SvgXmlIsSpace(c))
        c = SaxGetc(L.in);
    if (c == kFault)
        return Step::Fault;
    if (c == kEnd) {
        SvgSaxMessage("Early EOF in close tag </%s>!", L.text.data);
        return Step::Fault;
    }
    if (c != '>') {
        SvgSaxMessage("Bad character in close tag </%s>!", L.text.data);
        return Step::Fault;
    }
    if (!L.parent || L.parent == L.top || strcmp(NameOrNull(L.parent), L.text.data) != 0) {
        if (!L.parent || L.parent == L.top)
            SvgSaxMessage("Mismatched close tag </%s> with no element open!", L.text.data);
        else
            SvgSaxMessage("Mismatched close tag </%s> under parent <%s>!", L.text.data, NameOrNull(L.parent));
        return Step::Fault;
    }
    mxml_node_t *node = L.parent;
    L.parent = mxmlGetParent(node);
    if (L.parent)
        L.type = L.typeCallback ? L.typeCallback(L.parent) : L.type;
    return CloseElement(L, node);
}

// Sets the attribute on node (which holds count attributes) and tells how the set went. The library's
// set looks for the name among the attributes already set, replaces the value of one it finds and
// appends the attribute at the end otherwise (a failed allocation adds nothing), so its own scan is the
// duplicate check: an added attribute shows as a count grown by one, a duplicate as a count that did
// not grow while the name is there.
enum class AttrSet { Added, Duplicate, Failed };

AttrSet SetNewAttr(mxml_node_t *node, int count, const char *name, const char *value)
{
    mxmlElementSetAttr(node, name, value);
    const int now = mxmlElementGetAttrCount(node);
    if (now == count + 1)
        return AttrSet::Added;
    return mxmlElementGetAttr(node, name) != nullptr && now == count ? AttrSet::Duplicate : AttrSet::Failed;
}

// Reads one attribute whose name starts with c and sets it on node, which holds count attributes.
Step ReadAttribute(SaxLoad &L, mxml_node_t *node, int count, int c)
{
    if (count == SvgSaxMaxAttributes) {
        SvgSaxMessage("More than %d attributes in element <%s>!", SvgSaxMaxAttributes, mxmlGetElement(node));
        return Step::Fault;
    }
    SaxBufClear(L.aname);
    SaxBufClear(L.avalue);
    if (!SaxBufAdd(L.aname, c))
        return Step::Fault;
    c = SaxReadNameRest(L.in, L.aname);
    while (c >= 0 && SvgXmlIsSpace(c))
        c = SaxGetc(L.in);
    if (c == kFault)
        return Step::Fault;
    if (c != '=') {
        if (c == kEnd)
            SvgSaxMessage("Early EOF in element <%s>!", mxmlGetElement(node));
        else
            SvgSaxMessage("Missing value for attribute '%s' in element %s!", L.aname.data, mxmlGetElement(node));
        return Step::Fault;
    }
    do
        c = SaxGetc(L.in);
    while (c >= 0 && SvgXmlIsSpace(c));
    if (c == '"' || c == '\'') {
        int quote = c;
        for (;;) {
            if (L.in.pushed == kNone &&
                !SaxTakeRun(L.in, L.avalue, QuotedRunEnd(L.in.text, L.in.pos, L.in.length, quote)))
                return Step::Fault;
            if ((c = SaxGetc(L.in)) < 0 || c == quote)
                break;
            if (c == '&' && (c = SaxEntity(L, node)) < 0)
                return Step::Fault;
            if (!SaxBufAdd(L.avalue, c))
                return Step::Fault;
        }
    } else {
        // An unquoted value runs to a blank, ">" or "/".
        while (c >= 0 && !SvgXmlIsSpace(c) && c != '>' && c != '/') {
            if (c == '&' && (c = SaxEntity(L, node)) < 0)
                return Step::Fault;
            if (!SaxBufAdd(L.avalue, c))
                return Step::Fault;
            c = SaxGetc(L.in);
        }
        if (c >= 0) {
            SaxUngetc(L.in, c);
            if (L.avalue.len == 0) {
                SvgSaxMessage("Missing value for attribute '%s' in element %s!", L.aname.data, mxmlGetElement(node));
                return Step::Fault;
            }
        }
    }
    if (c == kFault)
        return Step::Fault;
    if (c == kEnd) {
        SvgSaxMessage("Early EOF in element <%s>!", mxmlGetElement(node));
        return Step::Fault;
    }
    switch (SetNewAttr(node, count, L.aname.data, L.avalue.data)) {
    case AttrSet::Added:
        L.valueLength[count] = L.avalue.len;
        return Step::Go;
    case AttrSet::Duplicate:
        SvgSaxMessage("Duplicate attribute '%s' in element %s!", L.aname.data, mxmlGetElement(node));
        return Step::Fault;
    case AttrSet::Failed:
        break;
    }
    SvgSaxMessage("Unable to add attribute '%s' to element %s!", L.aname.data, mxmlGetElement(node));
    return Step::Fault;
}

// After "<" and the first character c of an element name.
Step ReadOpenTag(SaxLoad &L, int c)
{
    SaxBufClear(L.text);
    if (!SaxBufAdd(L.text, c))
        return Step::Fault;
    c = SaxReadNameRest(L.in, L.text);
    if (c == kFault)
        return Step::Fault;
    if (c == kEnd) {
        SvgSaxMessage("Early EOF in element <%s>!", L.text.data);
        return Step::Fault;
    }
    if (!SvgXmlIsSpace(c) && c != '>' && c != '/') {
        SvgSaxMessage(c == '<' ? "Bare < in element <%s>!" : "Bad character in element name <%s>!", L.text.data);
        return Step::Fault;
    }
    mxml_node_t *node = mxmlNewElement(L.parent, L.text.data);
    if (!node) {
        SvgSaxMessage("Unable to add element node to parent <%s>!", NameOrNull(L.parent));
        return Step::Fault;
    }
    bool empty = false;
    int count = 0;   // attributes set
    for (;;) {
        while (c >= 0 && SvgXmlIsSpace(c))
            c = SaxGetc(L.in);
        if (c == '>')
            break;
        if (c == '/') {
            c = SaxGetc(L.in);
            if (c == '>') {
                empty = true;
                break;
            }
            if (c >= 0)
                SvgSaxMessage("Expected '>' after '/' for element <%s>!", mxmlGetElement(node));
            else if (c == kEnd)
                SvgSaxMessage("Early EOF in element <%s>!", mxmlGetElement(node));
            mxmlDelete(node);
            return Step::Fault;
        }
        if (c == kEnd)
            SvgSaxMessage("Early EOF in element <%s>!", mxmlGetElement(node));
        else if (c >= 0 && !IsNameChar(c))
            SvgSaxMessage(c == '<' ? "Bare < in element <%s>!" : "Bad character in element <%s>!",
                          mxmlGetElement(node));
        if (c < 0 || !IsNameChar(c) || ReadAttribute(L, node, count, c) != Step::Go) {
            mxmlDelete(node);
            return Step::Fault;
        }
        ++count;
        c = SaxGetc(L.in);
    }
    if (L.shadows && !ShadowMake(node, count, L.valueLength)) {
        mxmlDelete(node);
        return Step::Fault;
    }
    SaxBufRelax(L.avalue);
    Emit(L, node, MXML_SAX_ELEMENT_OPEN);
    if (empty)
        return CloseElement(L, node);
    L.parent = node;
    L.type = ContentType(L, node);
    return Step::Go;
}

// A comment, CDATA section or directive: its node, its event, then the node is deleted (a directive
// at the top level stays as the parent of what follows, as the library keeps it).
Step EmitSpecial(SaxLoad &L, mxml_sax_event_t event, const char *content)
{
    mxml_node_t *node = event == MXML_SAX_CDATA ? mxmlNewCDATA(L.parent, content) : mxmlNewElement(L.parent, L.text.data);
    if (!node) {
        SvgSaxMessage("Unable to add node to parent <%s>!", NameOrNull(L.parent));
        return Step::Fault;
    }
    Emit(L, node, event);
    if (event == MXML_SAX_DIRECTIVE && !L.parent) {
        L.parent = node;
        L.topDirective = node;
        L.type = ContentType(L, node);
    } else {
        mxmlDelete(node);
    }
    return Step::Go;
}

// Collects characters into L.text (after its first `from` bytes) until they end with tail followed by
// ">"; tail is then cut off. Answers false at the end of the text (with the message) or on a fault.
bool CollectUntil(SaxLoad &L, uint32_t from, const char *tail, const char *what)
{
    int c;
    while ((c = SaxGetc(L.in)) >= 0) {
        if (c == '>' && SaxBufEndsWith(L.text, from, tail)) {
            L.text.len -= static_cast<uint32_t>(strlen(tail));
            L.text.data[L.text.len] = '\0';
            return true;
        }
        if (!SaxBufAdd(L.text, c))
            return false;
    }
    if (c == kEnd)
        SvgSaxMessage("Early EOF in %s node!", what);
    return false;
}

// After "<!": a comment, a CDATA section or a declaration.
Step ReadBang(SaxLoad &L)
{
    static const char kComment[] = "--";
    static const char kCdata[] = "[CDATA[";
    SaxBufClear(L.text);
    if (!SaxBufAdd(L.text, '!'))
        return Step::Fault;
    for (;;) {
        const char *seen = L.text.data + 1;
        uint32_t n = L.text.len - 1;
        if (n == 2 && memcmp(seen, kComment, 2) == 0) {
            // Name: "!--" + text + "--".
            if (!CollectUntil(L, 3, "--", "comment") || !SaxBufAddText(L.text, "--"))
                return Step::Fault;
            return EmitSpecial(L, MXML_SAX_COMMENT, nullptr);
        }
        if (n == 7 && memcmp(seen, kCdata, 7) == 0) {
            if (!CollectUntil(L, 8, "]]", "CDATA"))
                return Step::Fault;
            return EmitSpecial(L, MXML_SAX_CDATA, L.text.data + 8);
        }
        bool prefix = (n <= 2 && memcmp(seen, kComment, n) == 0) || (n <= 7 && memcmp(seen, kCdata, n) == 0);
        if (!prefix)
            break;
        int c = SaxGetc(L.in);
        if (c < 0) {
            if (c == kEnd)
                SvgSaxMessage("Early EOF in declaration node!");
            return Step::Fault;
        }
        if (c == '>' && n > 0) {
            // "<!->", "<![CDA>" and the like: a declaration that is already complete.
            return EmitSpecial(L, MXML_SAX_DIRECTIVE, nullptr);
        }
        if (!SaxBufAdd(L.text, c))
            return Step::Fault;
    }
    // A declaration such as <!DOCTYPE ...> runs to the first ">".
    if (L.text.data[L.text.len - 1] == '>') {
        L.text.data[--L.text.len] = '\0';
        return EmitSpecial(L, MXML_SAX_DIRECTIVE, nullptr);
    }
    if (!CollectUntil(L, 1, "", "declaration"))
        return Step::Fault;
    return EmitSpecial(L, MXML_SAX_DIRECTIVE, nullptr);
}

// After "<?": a processing instruction, named "?" + text + "?".
Step ReadDirective(SaxLoad &L)
{
    SaxBufClear(L.text);
    if (!SaxBufAdd(L.text, '?') || !CollectUntil(L, 1, "?", "processing instruction") || !SaxBufAdd(L.text, '?'))
        return Step::Fault;
    return EmitSpecial(L, MXML_SAX_DIRECTIVE, nullptr);
}

Step ReadMarkup(SaxLoad &L)
{
    int c = SaxGetc(L.in);
    if (c == kFault)
        return Step::Fault;
    if (c == kEnd) {
        SvgSaxMessage("Early EOF in element <>!");
        return Step::Fault;
    }
    if (c == '/')
        return ReadCloseTag(L);
    if (c == '!')
        return ReadBang(L);
    if (c == '?')
        return ReadDirective(L);
    if (!IsNameChar(c)) {
        SvgSaxMessage(c == '<' ? "Bare < in element!" : "Bad character after '<'!");
        return Step::Fault;
    }
    return ReadOpenTag(L, c);
}

// The end of the load. At the end of the text an element still open, the root among them, is a fault
// (the text was cut short); at a stop the load ends where it was asked to, and nothing is reported. Then
// what is still open goes.
SvgSaxEnding FinishLoad(SaxLoad &L, SvgSaxEnding ending)
{
    if (L.readTo)
        *L.readTo = L.in.pos;
    if (ending == SvgSaxEndOfText && L.parent != L.top && L.parent != L.topDirective) {
        mxml_node_t *const above = mxmlGetParent(L.parent);
        if (!above || above == L.top || above == L.topDirective)
            SvgSaxMessage("Missing close tag </%s> of the root element!", NameOrNull(L.parent));
        else
            SvgSaxMessage("Missing close tag </%s> under parent <%s>!", NameOrNull(L.parent), NameOrNull(above));
        ending = SvgSaxFault;
    }
    mxml_node_t *highest = nullptr;
    for (mxml_node_t *n = L.parent; n && n != L.top; n = mxmlGetParent(n)) {
        ShadowFree(n);
        highest = n;
    }
    if (highest)
        mxmlDelete(highest);
    // A fault inside another load leaves the parse unread in part: the loads around it end too.
    if (ending == SvgSaxFault && s_runningLoads > 1)
        s_everyLoadEnds = true;
    if (s_runningLoads == 1) {
        SaxBufFree(L.text);
        SaxBufFree(L.aname);
        SaxBufFree(L.avalue);
    }
    return ending;
}

struct RunningLoad {
    RunningLoad() { s_runningLoads++; }
    ~RunningLoad() { s_runningLoads--; }
};

struct InnermostLoad {
    explicit InnermostLoad(SaxLoad *load) : outer(s_innermost) { s_innermost = load; }
    ~InnermostLoad() { s_innermost = outer; }
    SaxLoad *outer;
};

// One load: from offset of the recorded text on (the whole text, or one element), with or without
// shadows. readTo, when given, receives where the load ended reading; a load refused or without a text
// to read leaves it as it is.
SvgSaxEnding LoadText(mxml_node_t *top, const char *text, mxml_type_t (*typeCallback)(mxml_node_t *),
                      mxml_sax_cb_t saxCallback, void *stopFlag, int32_t length, uint32_t offset, bool oneElement,
                      bool shadows, uint32_t *readTo)
{
    if (s_runningLoads > SvgSaxMaxNestedLoads) {
        SvgSaxMessage("Loads nested more than %d deep!", SvgSaxMaxNestedLoads);
        s_everyLoadEnds = true;
        return SvgSaxFault;
    }
    if (s_runningLoads == 0)
        s_everyLoadEnds = false;
    else if (s_everyLoadEnds)
        return SvgSaxFault;
    if (m_Isfirsttimeloadstring == -1 || s_runningLoads == 0) {
        bufferstartpointer = text;
        Inputfilelength = length;
        m_Isfirsttimeloadstring = 0;
    }
    if (!bufferstartpointer)
        return SvgSaxEndOfText;
    RunningLoad running;

    SaxLoad L(s_work);
    InnermostLoad innermost(&L);
    const uint32_t recorded = static_cast<uint32_t>(Inputfilelength);
    L.in = {reinterpret_cast<const unsigned char *>(bufferstartpointer), recorded, offset < recorded ? offset : recorded,
            kNone};
    L.oneElement = oneElement;
    L.shadows = shadows;
    L.tagStart = 0;
    L.top = top;
    L.parent = top;
    L.topDirective = nullptr;
    L.typeCallback = typeCallback;
    L.type = top ? ContentType(L, top) : MXML_IGNORE;
    L.sax = saxCallback;
    L.saxData = stopFlag;
    L.stop = static_cast<const int32_t *>(stopFlag);
    L.blankBefore = false;
    L.readTo = readTo;
    if (s_runningLoads == 1) {
        L.text.data = L.aname.data = L.avalue.data = nullptr;
        if (!SaxBufInit(L.text, "string buffer") || !SaxBufInit(L.aname, "attribute name buffer") ||
            !SaxBufInit(L.avalue, "attribute value buffer")) {
            SaxBufFree(L.text);
            SaxBufFree(L.aname);
            SaxBufFree(L.avalue);
            return SvgSaxFault;
        }
    } else {
        SaxBufClear(L.text);
        SaxBufClear(L.aname);
        SaxBufClear(L.avalue);
    }

    for (;;) {
        int c = SaxGetc(L.in);
        if (c == kEnd)
            return FinishLoad(L, SvgSaxEndOfText);
        if (c == kFault)
            return FinishLoad(L, SvgSaxFault);
        Step step = Step::Go;
        if (c == '<') {
            L.tagStart = L.in.pos - 1;
            step = DataBeforeTag(L) ? ReadMarkup(L) : Step::Fault;
            SaxBufClear(L.text);   // the markup used it for names and texts
        } else if (c == '&') {
            int e = SaxEntity(L, L.parent);
            step = (e >= 0 && AddData(L, e, true)) ? Step::Go : Step::Fault;
        } else if (!AddData(L, c, false)) {
            step = Step::Fault;
        }
        if (s_everyLoadEnds || step == Step::Fault)
            return FinishLoad(L, SvgSaxFault);
        if (step == Step::Stop)
            return FinishLoad(L, SvgSaxStopped);
    }
}

}  // namespace

SvgSaxEnding SvgSaxLoadString(mxml_node_t *top, const char *text, mxml_type_t (*typeCallback)(mxml_node_t *),
                              mxml_sax_cb_t saxCallback, void *stopFlag, int32_t length)
{
    return LoadText(top, text, typeCallback, saxCallback, stopFlag, length, 0, false, true, nullptr);
}

SvgSaxEnding SvgSaxLoadPlainString(mxml_node_t *top, const char *text, mxml_type_t (*typeCallback)(mxml_node_t *),
                                   mxml_sax_cb_t saxCallback, void *stopFlag, int32_t length)
{
    return LoadText(top, text, typeCallback, saxCallback, stopFlag, length, 0, false, false, nullptr);
}

SvgSaxEnding SvgSaxLoadElementAt(uint32_t offset, mxml_type_t (*typeCallback)(mxml_node_t *), mxml_sax_cb_t saxCallback,
                                 void *stopFlag, uint32_t *bytesRead)
{
    uint32_t end = offset;
    const SvgSaxEnding answer = LoadText(nullptr, bufferstartpointer, typeCallback, saxCallback, stopFlag, Inputfilelength,
                                   offset, true, true, &end);
    if (bytesRead)
        *bytesRead = end > offset ? end - offset : 0;
    return answer;
}

uint32_t SvgSaxElementOffset(void) { return s_innermost ? s_innermost->tagStart : 0; }

void SvgSaxEndEveryLoad(void)
{
    if (s_runningLoads > 0)
        s_everyLoadEnds = true;
}

void SvgSaxMessage(const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "mxml: %s\n", text);
}

int SvgNodeAttrCount(mxml_node_t *node)
{
    SvgNodeShadow *s = ShadowOf(node);
    return s ? s->count : 0;
}

char *SvgNodeAttrValue(mxml_node_t *node, int index, const char **name)
{
    SvgNodeShadow *s = ShadowOf(node);
    if (!s || index < 0 || index >= s->count) {
        if (name)
            *name = nullptr;
        return nullptr;
    }
    if (name)
        *name = s->attr[index].name;
    return s->attr[index].value;
}

void SvgNodeAttrRelease(mxml_node_t *node, int index)
{
    SvgNodeShadow *s = ShadowOf(node);
    if (!s || index < 0 || index >= s->count)
        return;
    vroxfree(s->attr[index].value);
    s->attr[index].value = nullptr;
}
