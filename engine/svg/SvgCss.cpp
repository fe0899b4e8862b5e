// The CSS syntax that the reader's style needs. See SvgCss.h.
#include "svg/SvgCss.h"

#include <cstdint>
#include <cstring>

#include "svg/SvgNumber.h"

bool SvgCssIsSpace(char c) { return SvgXmlIsSpace(c); }

bool SvgCssIsNameChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
           u >= 0x80;
}

namespace {

bool IsCommentAt(const char *p, const char *end) { return end - p >= 2 && p[0] == '/' && p[1] == '*'; }

// CSS's line breaks: line feed, carriage return, form feed.
bool IsLineBreak(char c) { return c == '\n' || c == '\r' || c == '\f'; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

uint32_t HexValue(char c)
{
    return static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

// Whether the "\" at p begins an escape: one that a line break does not follow (a "\" at the end of the
// text is one too, of U+FFFD).
bool IsEscapeAt(const char *p, const char *end) { return p < end && *p == '\\' && (end - p < 2 || !IsLineBreak(p[1])); }

// One character of a name or a value as CSS reads it: an escape's code point, or a byte as written
// (a character beyond ASCII is its bytes as written, each a unit).
struct CssUnit {
    const char *next;   // past the unit
    uint32_t code;      // the byte, or the escape's code point
    bool escaped;       // code is a code point to be written in UTF-8
};

// The unit at p (p < end). An escape is "\" and one character, or "\" and one to six hexadecimal
// digits with one white space character after them (a carriage return and line feed count as one);
// an escape of zero, of a surrogate or beyond U+10FFFF stands for U+FFFD, as does a "\" at the end.
CssUnit ReadUnit(const char *p, const char *end)
{
    if (!IsEscapeAt(p, end))
        return {p + 1, static_cast<unsigned char>(*p), false};
    ++p;
    if (p == end)
        return {p, 0xFFFD, true};
    if (!IsHexDigit(*p))
        return {p + 1, static_cast<unsigned char>(*p), false};
    uint32_t v = 0;
    for (int k = 0; k < 6 && p < end && IsHexDigit(*p); ++k, ++p)
        v = v * 16 + HexValue(*p);
    if (p < end && SvgCssIsSpace(*p))
        p += *p == '\r' && end - p >= 2 && p[1] == '\n' ? 2 : 1;
    if (v == 0 || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
        v = 0xFFFD;
    return {p, v, true};
}

// The bytes of a unit: its byte, or its code point in UTF-8, into out (4 bytes); answers how many.
size_t UnitBytes(const CssUnit &u, char out[4])
{
    const uint32_t v = u.code;
    if (!u.escaped || v < 0x80) {
        out[0] = static_cast<char>(v);
        return 1;
    }
    if (v < 0x800) {
        out[0] = static_cast<char>(0xC0 | (v >> 6));
        out[1] = static_cast<char>(0x80 | (v & 0x3F));
        return 2;
    }
    if (v < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (v >> 12));
        out[1] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (v & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (v >> 18));
    out[1] = static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (v & 0x3F));
    return 4;
}

// Past the quoted string that begins at p: after its closing quote; at the line break that ends it
// unclosed (the break is no part of it), or at end. A "\" escapes the character after it, and with a
// line break after it goes on to the next line.
const char *SkipString(const char *p, const char *end)
{
    const char quote = *p++;
    while (p < end && *p != quote) {
        if (IsLineBreak(*p))
            return p;
        if (*p == '\\' && end - p >= 2)
            p += p[1] == '\r' && end - p >= 3 && p[2] == '\n' ? 2 : 1;
        ++p;
    }
    return p < end ? p + 1 : end;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Past what a scan for structure passes over whole at p: a quoted string, a comment, an escaped
// character; p itself when none begins there.
const char *PassOver(const char *p, const char *end)
{
    if (p < end && (*p == '"' || *p == '\''))
        return SkipString(p, end);
    if (IsCommentAt(p, end))
        return SvgCssSkipComment(p, end);
    if (IsEscapeAt(p, end))
        return end - p >= 2 ? p + 2 : end;
    return p;
}

// The first character from p on, outside strings, comments and escapes, at which ends(at) holds (it sees
// every such character in turn), or end.
template <typename Ends>
const char *FirstOutsideStrings(const char *p, const char *end, Ends ends)
{
    while (p < end) {
        const char *past = PassOver(p, end);
        if (past != p) {
            p = past;
            continue;
        }
        if (ends(p))
            return p;
        ++p;
    }
    return end;
}

// Where the value from..to ends without its "!important": at the "!" that it and blanks and comments
// alone follow, else to.
const char *ImportantAt(const char *from, const char *to)
{
    const char *bang = nullptr;
    FirstOutsideStrings(from, to, [&bang](const char *at) {
        if (*at == '!')
            bang = at;
        return false;
    });
    if (bang == nullptr)
        return to;
    const char *word = SvgCssSkipSpace(bang + 1, to);
    const char *wordEnd = SvgCssNameEnd(word, to);
    if (!SvgCssNameIs(word, static_cast<size_t>(wordEnd - word), "important") || SvgCssSkipSpace(wordEnd, to) != to)
        return to;
    return bang;
}

// Copies the value from..to into out (SvgCssValueSize bytes): blanks and comments around it left out,
// each comment and white space character inside it a blank, each escape outside strings its character,
// strings as written; cut to the room.
void CopyValue(char *out, const char *from, const char *to)
{
    constexpr size_t kRoom = static_cast<size_t>(SvgCssValueSize) - 1;
    size_t n = 0;
    const char *p = SvgCssSkipSpace(from, to);
    while (p < to && n < kRoom) {
        if (IsCommentAt(p, to)) {
            p = SvgCssSkipComment(p, to);
            out[n++] = ' ';
            continue;
        }
        if (*p == '"' || *p == '\'') {
            for (const char *stringEnd = SkipString(p, to); p < stringEnd && n < kRoom; ++p)
                out[n++] = SvgCssIsSpace(*p) ? ' ' : *p;
            continue;
        }
        const CssUnit u = ReadUnit(p, to);
        char bytes[4];
        const size_t k = UnitBytes(u, bytes);
        if (n + k > kRoom)
            break;
        for (size_t j = 0; j < k; ++j)
            out[n++] = SvgCssIsSpace(bytes[j]) ? ' ' : bytes[j];
        p = u.next;
    }
    while (n > 0 && out[n - 1] == ' ')
        --n;
    out[n] = '\0';
}

} // namespace

const char *SvgCssSkipComment(const char *p, const char *end)
{
    const char *close = p + 2;
    while (end - close >= 2 && !(close[0] == '*' && close[1] == '/'))
        ++close;
    return end - close >= 2 ? close + 2 : end;
}

const char *SvgCssSkipSpace(const char *p, const char *end)
{
    for (;;) {
        while (p < end && SvgCssIsSpace(*p))
            ++p;
        if (!IsCommentAt(p, end))
            return p;
        p = SvgCssSkipComment(p, end);
    }
}

const char *SvgCssNameEnd(const char *p, const char *end)
{
    while (p < end && (SvgCssIsNameChar(*p) || IsEscapeAt(p, end)))
        p = ReadUnit(p, end).next;
    return p;
}

size_t SvgCssUnescapeName(char *from, const char *to)
{
    char *out = from;
    for (const char *p = from; p < to;) {
        const CssUnit u = ReadUnit(p, to);
        char bytes[4];
        const size_t k = UnitBytes(u, bytes);
        if (out + k > u.next)
            return SvgCssNoName;   // it would overwrite what is still to be read
        std::memcpy(out, bytes, k);
        out += k;
        p = u.next;
    }
    return static_cast<size_t>(out - from);
}

const char *SvgCssBlockEnd(const char *p, const char *end)
{
    int depth = 1;
    return FirstOutsideStrings(p, end, [&depth](const char *at) {
        if (*at == '{')
            ++depth;
        else if (*at == '}' && --depth == 0)
            return true;
        return false;
    });
}

const char *SvgCssPreludeEnd(const char *p, const char *end, bool atRule)
{
    return FirstOutsideStrings(p, end, [atRule](const char *at) { return *at == '{' || (atRule && *at == ';'); });
}

const char *SvgCssItemEnd(const char *p, const char *end, char delimiter)
{
    int nesting = 0;
    return FirstOutsideStrings(p, end, [&nesting, delimiter](const char *at) {
        const char c = *at;
        if (c == '(' || c == '[' || c == '{')
            ++nesting;
        else if ((c == ')' || c == ']' || c == '}') && nesting > 0)
            --nesting;
        else if (c == delimiter && nesting == 0)
            return true;
        return false;
    });
}

void SvgCssEachDeclaration(const char *from, const char *to, SvgCssDeclarationTake take, void *context)
{
    char value[SvgCssValueSize];
    const char *p = from;
    while ((p = SvgCssSkipSpace(p, to)) < to) {
        const char *name = p;
        p = SvgCssNameEnd(p, to);
        const size_t nameLength = static_cast<size_t>(p - name);
        const char *colon = SvgCssSkipSpace(p, to);
        const char *end = SvgCssItemEnd(nameLength > 0 ? colon : name, to, ';');
        if (nameLength > 0 && colon < end && *colon == ':') {
            const char *valueEnd = ImportantAt(colon + 1, end);
            CopyValue(value, colon + 1, valueEnd);
            take(context, name, nameLength, value, valueEnd != end);
        }
        p = end < to ? end + 1 : to;
    }
}

bool SvgCssNameIs(const char *name, size_t length, const char *word)
{
    const char *end = name + length;
    const char *p = name;
    for (; p < end && *word != '\0'; ++word) {
        const CssUnit u = ReadUnit(p, end);
        if (u.code > 0x7F || Lower(static_cast<char>(u.code)) != *word)
            return false;
        p = u.next;
    }
    return p == end && *word == '\0';
}

bool SvgCssMediaListMatches(const char *from, const char *to)
{
    const char *p = SvgCssSkipSpace(from, to);
    if (p == to)
        return true;   // no query: every medium
    while (p < to) {
        // One query, up to its ",": [only | not] type [and ...], or features alone.
        const char *queryEnd = FirstOutsideStrings(p, to, [](const char *at) { return *at == ','; });
        bool negated = false;
        bool typed = false;    // a media type or features follow what leads the query
        bool screen = false;
        const char *q = SvgCssSkipSpace(p, queryEnd);
        for (int words = 0; q < queryEnd && words < 2; ++words) {
            const char *word = q;
            q = SvgCssNameEnd(q, queryEnd);
            const size_t n = static_cast<size_t>(q - word);
            if (n == 0) {
                typed = *word == '(';
                screen = typed;   // features without a media type: all media
                break;
            }
            if (words == 0 && SvgCssNameIs(word, n, "not")) {
                negated = true;
            } else if (!(words == 0 && SvgCssNameIs(word, n, "only"))) {
                typed = true;
                screen = SvgCssNameIs(word, n, "all") || SvgCssNameIs(word, n, "screen");
                break;
            }
            q = SvgCssSkipSpace(q, queryEnd);
        }
        // "not" or "only" without a media type is no query CSS knows: it holds for no medium.
        if (typed && screen != negated)
            return true;
        p = queryEnd < to ? SvgCssSkipSpace(queryEnd + 1, to) : to;
    }
    return false;
}

bool SvgCssTokenIs(const SvgCssToken &token, const char *word)
{
    return SvgCssNameIs(token.from, static_cast<size_t>(token.to - token.from), word);
}

bool SvgCssKeywordIs(const char *text, const char *word)
{
    const char *end = text + std::strlen(text);
    const char *from = SvgCssSkipSpace(text, end);
    while (end > from && SvgCssIsSpace(end[-1]))
        --end;
    return SvgCssNameIs(from, static_cast<size_t>(end - from), word);
}

SvgCssToken SvgCssNextToken(const char *p, const char *end)
{
    p = SvgCssSkipSpace(p, end);
    SvgCssToken t = {SvgCssTokenKind::End, p, p, nullptr, p, nullptr, nullptr};
    if (p == end)
        return t;
    t.kind = SvgCssTokenKind::Other;
    t.to = t.next = p + 1;
    const size_t number = SvgDecimalEnd(p, static_cast<size_t>(end - p), 0, nullptr);
    if (number > 0) {
        t.to = t.next = p + number;
        if (t.to < end && *t.to == '%') {
            t.kind = SvgCssTokenKind::Percentage;
            t.next = t.to + 1;
        } else if (SvgCssNameEnd(t.to, end) != t.to) {
            t.kind = SvgCssTokenKind::Dimension;
            t.unit = t.to;
            t.next = SvgCssNameEnd(t.to, end);
        } else {
            t.kind = SvgCssTokenKind::Number;
        }
        return t;
    }
    if (*p == ',' || *p == '/') {
        t.kind = *p == ',' ? SvgCssTokenKind::Comma : SvgCssTokenKind::Slash;
        return t;
    }
    if (*p == '#') {
        t.from = p + 1;
        t.to = t.next = SvgCssNameEnd(p + 1, end);
        if (t.to > t.from)
            t.kind = SvgCssTokenKind::Hash;
        else
            t.next = p + 1;
        return t;
    }
    const char *nameEnd = SvgCssNameEnd(p, end);
    if (nameEnd == p)
        return t;   // a string, a bracket, a stray character: t.next passes over it alone
    t.to = t.next = nameEnd;
    if (nameEnd == end || *nameEnd != '(') {
        t.kind = SvgCssTokenKind::Ident;
        return t;
    }
    t.kind = SvgCssTokenKind::Function;
    t.inside = nameEnd + 1;
    int depth = 1;
    t.close = FirstOutsideStrings(t.inside, end, [&depth](const char *at) {
        if (*at == '(')
            ++depth;
        else if (*at == ')' && --depth == 0)
            return true;
        return false;
    });
    t.next = t.close < end ? t.close + 1 : end;
    return t;
}

bool SvgCssHoldsVariable(const char *text, size_t length)
{
    const char *end = text + length;
    bool holds = false;
    FirstOutsideStrings(text, end, [&holds, text, end](const char *at) {
        holds = end - at >= 4 && SvgCssNameIs(at, 3, "var") && at[3] == '(' &&
                (at == text || !SvgCssIsNameChar(at[-1]));
        return holds;
    });
    return holds;
}

bool SvgCssIsLength(const SvgCssToken &token, bool negative)
{
    static const char *const kUnits[] = {
        "px", "cm", "mm", "q", "in", "pt", "pc", "em", "rem", "ex", "rex", "cap", "rcap", "ch", "rch", "ic", "ric",
        "lh", "rlh", "vw", "svw", "lvw", "dvw", "vh", "svh", "lvh", "dvh", "vi", "svi", "lvi", "dvi", "vb", "svb",
        "lvb", "dvb", "vmin", "svmin", "lvmin", "dvmin", "vmax", "svmax", "lvmax", "dvmax", "cqw", "cqh", "cqi",
        "cqb", "cqmin", "cqmax"};
    static const char *const kCalculations[] = {"calc", "min", "max", "clamp", "-webkit-calc"};
    const size_t n = static_cast<size_t>(token.to - token.from);
    switch (token.kind) {
    case SvgCssTokenKind::Function:
        for (const char *name : kCalculations)
            if (SvgCssNameIs(token.from, n, name))
                return true;
        return false;
    case SvgCssTokenKind::Dimension: {
        bool known = false;
        for (const char *unit : kUnits)
            known = known || SvgCssNameIs(token.unit, static_cast<size_t>(token.next - token.unit), unit);
        if (!known)
            return false;
        break;
    }
    case SvgCssTokenKind::Number:
    case SvgCssTokenKind::Percentage:
        break;
    default:
        return false;
    }
    // The sign: a number below 0 is written with a "-" and a digit other than 0 (no unit or exponent
    // makes a negative number of one written without a "-").
    if (negative || *token.from != '-')
        return true;
    for (const char *p = token.from + 1; p < token.to && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '1' && *p <= '9')
            return false;
    return true;
}
