// In-place string helpers: the cases the SVG reader relies on, in-place cutting, and an arena that
// cannot supply a temporary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "memory/CstringUtil.h"
#include "memory/newmalloc.h"

TEST(CstringUtil, CopiesCutLeftRightAndMiddle)
{
    // One row per call: kind picks the function, start matters only to mid, and n is the count
    // each function receives.
    struct Case {
        const char *behaviour;
        int kind;  // 0 right, 1 left, 2 mid
        const char *src;
        int start;
        int n;
        const char *expect;
    } cases[] = {
        {"right: the last 2 of '10mm'", 0, "10mm", 0, 2, "mm"},
        {"right: n equal to the length gives the empty text", 0, "mm", 0, 2, ""},
        {"right: n beyond the length gives the empty text", 0, "mm", 0, 5, ""},
        {"right: n 0", 0, "abc", 0, 0, ""},
        {"left: the first 3", 1, "abcdef", 0, 3, "abc"},
        {"left: n beyond the length copies all", 1, "abc", 0, 10, "abc"},
        {"left: n 0", 1, "abc", 0, 0, ""},
        {"mid: 'abc' of 'abc def'", 2, "abc def", 0, 3, "abc"},
        {"mid: from the middle", 2, "abc def", 4, 3, "def"},
        {"mid: past the end pads with NUL", 2, "abc", 1, 5, "bc"},
        {"mid: n 0", 2, "abc", 1, 0, ""},
    };
    for (const Case &c : cases) {
        char dst[32];
        // The 'x' fill exposes a missing terminator and any byte written beyond what the call
        // should reach.
        std::memset(dst, 'x', sizeof dst);
        // As the rows pin it, right yields the last n characters while n is below the source
        // length, and the empty text once n reaches it; left stops at the end of the source.
        if (c.kind == 0)
            Cstringrightcopy(dst, c.src, static_cast<uint32_t>(c.n));
        else if (c.kind == 1)
            CstringLeftcopy(dst, c.src, static_cast<uint32_t>(c.n));
        else
            CstringMidcopy(dst, c.src, c.start, c.n);
        EXPECT_STREQ(dst, c.expect) << c.behaviour;
        if (c.kind == 2) {
            // Mid writes exactly n + 1 bytes: "abc" from 1 with n 5 leaves "bc", NUL at indices 2
            // to 5, and 'x' still at index 6.
            for (int i = static_cast<int>(std::strlen(c.expect)); i <= c.n; ++i)
                EXPECT_EQ(dst[i], '\0') << c.behaviour << ": byte " << i;
            EXPECT_EQ(dst[c.n + 1], 'x') << c.behaviour << ": nothing beyond dst[n]";
        }
    }
}

TEST(CstringUtil, CutsInPlace)
{
    char rgb[] = "rgb(1,2,3)";
    // Source and destination are the same buffer: "rgb(1,2,3)" has length 10, so n is 6 and the
    // last six characters move to the front.
    Cstringrightcopy(rgb, rgb, static_cast<uint32_t>(std::strlen(rgb) - 4));
    EXPECT_STREQ(rgb, "1,2,3)");
    char unit[] = "12.5px";
    CstringLeftcopy(unit, unit, static_cast<uint32_t>(std::strlen(unit) - 1));
    EXPECT_STREQ(unit, "12.5p");
    char mid[] = "url(#grad)";
    CstringMidcopy(mid, mid, 5, 4);
    EXPECT_STREQ(mid, "grad");
}

TEST(CstringUtil, InsertReplaceFind)
{
    // Insert and replace take a temporary from the arena, so the arena is reset here; that way the
    // check after the replace rows shows that each temporary was given back.
    HeapReset(0);
    struct Insert {
        const char *behaviour;
        const char *text;
        const char *ins;
        int pos;
        int answer;
        const char *expect;
    } inserts[] = {
        {"a blank at 3", "abcdef", " ", 3, 1, "abc def"},
        {"at the end appends", "abcdef", " ", 6, 1, "abcdef "},
        {"at the start", "abc", "x-", 0, 1, "x-abc"},
        {"past the end leaves the text", "abcdef", " ", 7, -1, "abcdef"},
        {"an empty insertion", "abc", "", 1, 1, "abc"},
    };
    for (const Insert &c : inserts) {
        char buf[64];
        std::strcpy(buf, c.text);
        char *p = buf;
        // Insert answers 1 on success and -1 when pos lies past the length; pos equal to the
        // length appends. The text grows where p already points, hence the 64-byte buffer.
        EXPECT_EQ(CstringInsert(&p, c.ins, c.pos), c.answer) << c.behaviour;
        EXPECT_EQ(p, buf) << c.behaviour << ": the pointer itself stays";
        EXPECT_STREQ(buf, c.expect) << c.behaviour;
    }

    struct Replace {
        const char *behaviour;
        const char *text;
        const char *from;
        const char *to;
        int answer;
        const char *expect;
    } replaces[] = {
        {"each pass halves a run of blanks", "a    b", "  ", " ", 1, "a  b"},
        {"single characters", "1,2,3", ",", " ", 1, "1 2 3"},
        {"a longer replacement", "M1-2", "-", " -", 1, "M1 -2"},
        {"text produced by to is not searched again", "--", "-", "--", 1, "----"},
        {"not found leaves the text", "abc", "x", "y", 0, "abc"},
        {"removal", "a b  c ", " ", "", 1, "abc"},
        {"occurrences do not overlap, left to right", "aaaa", "aa", "b", 1, "bb"},
        {"odd run", "aaa", "aa", "b", 1, "ba"},
        {"whole text", "none", "none", "", 1, ""},
        {"a replacement longer than twice the text", "ab", "a", "xxxxx", 1, "xxxxxb"},
    };
    for (const Replace &c : replaces) {
        char buf[64];
        std::strcpy(buf, c.text);
        char *p = buf;
        // Replace makes one left-to-right pass over non-overlapping matches and never rescans its
        // own output: four blanks become two, and "aaa" becomes "ba". It answers 1 when anything
        // changed and 0 otherwise.
        EXPECT_EQ(CstringReplace(&p, c.from, c.to), c.answer) << c.behaviour;
        EXPECT_EQ(p, buf) << c.behaviour;
        EXPECT_STREQ(buf, c.expect) << c.behaviour;
    }
    EXPECT_EQ(mallocmain, nullptr) << "every temporary was given back";

    struct Find {
        const char *behaviour;
        const char *text;
        const char *sub;
        int start;
        int answer;
    } finds[] = {
        {"a blank at 1", "a b", " ", 0, 1},
        {"not from 2", "a b", " ", 2, -1},
        {"start at the length", "ab", "b", 2, -1},
        {"start beyond the length", "ab", "b", 9, -1},
        {"at the start position itself", "abab", "ab", 2, 2},
        {"a match cut off by the end fails", "abc", "cd", 0, -1},
        {"the empty sub at start", "abc", "", 1, 1},
        {"the empty sub at the end", "abc", "", 3, -1},
        {"the lowest position", "xx=x=", "=", 0, 2},
    };
    // Find answers the lowest match index at or after start, or -1 if there is none; the empty sub
    // matches at start only while start is below the length.
    for (const Find &c : finds)
        EXPECT_EQ(CstringFind(c.text, c.sub, c.start), c.answer) << c.behaviour;
}

TEST(CstringUtil, LowerCaseAsciiOnly)
{
    char a[] = "ViewBox";
    CstringLwr(a);
    EXPECT_STREQ(a, "viewbox");
    char b[] = "\xC3\x89t\xC3\xA9 AZ@[`{";
    CstringLwr(b);
    // '@', '[', '`' and '{' sit right beside the ASCII letter ranges, so only a conversion limited
    // to exactly A to Z leaves them unchanged.
    EXPECT_STREQ(b, "\xC3\x89t\xC3\xA9 az@[`{") << "bytes of 0x80 and above and the neighbours of A-Z stay";
}

TEST(CstringUtil, FullArenaLeavesTheTextUnchanged)
{
    HeapReset(0);
    // Taking 4000-byte blocks, then zero-size ones, until each request fails leaves the arena
    // unable to serve even the smallest temporary.
    while (vroxmalloc(4000) != nullptr) {
    }
    while (vroxmalloc(0) != nullptr) {
    }
    char buf[64] = "abc def";
    char *p = buf;
    // Without a temporary nothing is written: insert answers -1 and replace answers 0, whatever
    // the lengths involved.
    EXPECT_EQ(CstringInsert(&p, "xyz", 1), -1);
    EXPECT_STREQ(buf, "abc def");
    EXPECT_EQ(CstringReplace(&p, " ", "--"), 0);
    EXPECT_STREQ(buf, "abc def");
    EXPECT_EQ(CstringReplace(&p, " ", "_"), 0) << "one character for one also needs its temporary";
    EXPECT_STREQ(buf, "abc def");
    // Resetting again keeps later tests from starting on a full arena.
    HeapReset(0);
}
