// The CSS syntax that the reader's style needs. See SvgCss.h.
#include "svg/SvgCss.h"

#include <cstring>

bool SvgCssIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool SvgCssIsNameChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
           u >= 0x80;
}

namespace {

bool IsCommentAt(const char *p, const char *end) { return end - p >= 2 && p[0] == '/' && p[1] == '*'; }

// Past the quoted string that begins at p: after its closing quote, or end (a backslash escapes the
// character after it).
const char *SkipString(const char *p, const char *end)
{
    const char quote = *p++;
    while (p < end && *p != quote) {
        if (*p == '\\' && end - p >= 2)
            ++p;
        ++p;
    }
    return p < end ? p + 1 : end;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Past the quoted string or the comment that begins at p: what a scan for structure passes over whole;
// p itself when neither begins there.
const char *PassOver(const char *p, const char *end)
{
    if (p < end && (*p == '"' || *p == '\''))
        return SkipString(p, end);
    if (IsCommentAt(p, end))
        return SvgCssSkipComment(p, end);
    return p;
}

// The first character from p on, outside strings and comments, at which ends(at) holds (it sees every
// such character in turn), or end.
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
// each comment and white space character inside it a blank, cut to the room.
void CopyValue(char *out, const char *from, const char *to)
{
    size_t n = 0;
    const char *p = SvgCssSkipSpace(from, to);
    while (p < to && n + 1 < static_cast<size_t>(SvgCssValueSize)) {
        if (IsCommentAt(p, to)) {
            p = SvgCssSkipComment(p, to);
            out[n++] = ' ';
            continue;
        }
        out[n++] = SvgCssIsSpace(*p) ? ' ' : *p;
        ++p;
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
    while (p < end && SvgCssIsNameChar(*p))
        ++p;
    return p;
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
    if (std::strlen(word) != length)
        return false;
    for (size_t k = 0; k < length; ++k)
        if (Lower(name[k]) != word[k])
            return false;
    return true;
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
        bool screen = false;
        const char *q = SvgCssSkipSpace(p, queryEnd);
        for (int words = 0; q < queryEnd && words < 2; ++words) {
            const char *word = q;
            q = SvgCssNameEnd(q, queryEnd);
            const size_t n = static_cast<size_t>(q - word);
            if (n == 0) {
                screen = *word == '(';   // features without a media type: all media
                break;
            }
            if (words == 0 && SvgCssNameIs(word, n, "not")) {
                negated = true;
            } else if (!(words == 0 && SvgCssNameIs(word, n, "only"))) {
                screen = SvgCssNameIs(word, n, "all") || SvgCssNameIs(word, n, "screen");
                break;
            }
            q = SvgCssSkipSpace(q, queryEnd);
        }
        if (screen != negated)
            return true;
        p = queryEnd < to ? SvgCssSkipSpace(queryEnd + 1, to) : to;
    }
    return false;
}
