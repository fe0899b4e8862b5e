// In-place helpers for NUL-terminated byte strings. See CstringUtil.h for the caller's limits.
#include "memory/CstringUtil.h"

#include <cstring>

#include "memory/newmalloc.h"

namespace {

// A temporary of n bytes from the arena; NULL when n is beyond what the arena can ever hand out.
char *tempTake(size_t n)
{
    if (n > VroxMaxAllocLen)
        return nullptr;
    return static_cast<char *>(vroxmalloc(static_cast<int>(n)));
}

} // namespace

void Cstringrightcopy(char *dst, const char *src, uint32_t n)
{
    const size_t len = std::strlen(src);
    if (len <= n) {
        dst[0] = '\0';
        return;
    }
    std::memmove(dst, src + (len - n), n);
    dst[n] = '\0';
}

void CstringLeftcopy(char *dst, const char *src, uint32_t n)
{
    const size_t len = std::strlen(src);
    const size_t k = len < n ? len : n;
    std::memmove(dst, src, k);
    dst[k] = '\0';
}

void CstringMidcopy(char *dst, const char *src, int start, int n)
{
    // strncpy's rule, copied from the first byte to the last so that dst may be src itself.
    const char *s = src + start;
    bool ended = false;
    for (int i = 0; i < n; ++i) {
        const char c = ended ? '\0' : s[i];
        ended = ended || c == '\0';
        dst[i] = c;
    }
    dst[n] = '\0';
}

int CstringInsert(char **text, const char *ins, int pos)
{
    char *s = *text;
    const size_t len = std::strlen(s);
    if (static_cast<size_t>(pos) > len)
        return -1;
    const size_t insLen = std::strlen(ins);
    char *tmp = tempTake(len + insLen + 1);
    if (tmp == nullptr)
        return -1;  // no temporary: the text stays as it is
    std::memcpy(tmp, s, pos);
    std::memcpy(tmp + pos, ins, insLen);
    std::memcpy(tmp + pos + insLen, s + pos, len - pos + 1);
    std::memcpy(s, tmp, len + insLen + 1);
    vroxfree(tmp);
    return 1;
}

int CstringReplace(char **text, const char *from, const char *to)
{
    char *s = *text;
    const char *hit = std::strstr(s, from);
    if (hit == nullptr)
        return 0;
    const size_t fromLen = std::strlen(from);
    const size_t toLen = std::strlen(to);
    const size_t len = std::strlen(s);
    if (fromLen == 1 && toLen == 1) {
        // Byte for byte into a temporary of the text's own length, then back over the text.
        char *tmp = tempTake(len + 1);
        if (tmp == nullptr)
            return 0;  // no temporary: the text stays as it is
        for (size_t i = 0; i <= len; ++i)
            tmp[i] = s[i] == from[0] ? to[0] : s[i];
        std::memcpy(s, tmp, len + 1);
        vroxfree(tmp);
        return 1;
    }

    size_t count = 0;
    for (const char *p = hit; p != nullptr; p = std::strstr(p + fromLen, from))
        ++count;
    const size_t resultLen = len - count * fromLen + count * toLen;
    // Twice the text's length first, one and a half times when the arena cannot supply that; either way
    // with room for the whole result.
    size_t want = 2 * len > resultLen + 1 ? 2 * len : resultLen + 1;
    char *tmp = tempTake(want);
    if (tmp == nullptr) {
        want = len + len / 2 > resultLen + 1 ? len + len / 2 : resultLen + 1;
        tmp = tempTake(want);
    }
    if (tmp == nullptr)
        return 0;  // no temporary: the text stays as it is

    char *out = tmp;
    const char *cur = s;
    for (const char *p = hit; p != nullptr; p = std::strstr(cur, from)) {
        std::memcpy(out, cur, static_cast<size_t>(p - cur));
        out += p - cur;
        std::memcpy(out, to, toLen);
        out += toLen;
        cur = p + fromLen;
    }
    std::memcpy(out, cur, std::strlen(cur) + 1);
    std::memcpy(s, tmp, resultLen + 1);
    vroxfree(tmp);
    return 1;
}

int CstringFind(const char *text, const char *sub, int start)
{
    const size_t len = std::strlen(text);
    if (static_cast<size_t>(start) >= len)
        return -1;
    const size_t m = std::strlen(sub);
    for (size_t i = static_cast<size_t>(start); i < len; ++i)
        if (std::strncmp(text + i, sub, m) == 0)
            return static_cast<int>(i);
    return -1;
}

void CstringLwr(char *text)
{
    for (char *p = text; *p != '\0'; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<char>(*p - 'A' + 'a');
}
