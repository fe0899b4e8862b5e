// The CSS syntax of the reader's style: declaration lists, media query lists and the ends of blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "svg/SvgCss.h"

namespace {

// One declaration as the callback reports it, held by value so expected and found lists can be
// compared.
struct Declaration {
    std::string name;
    std::string value;
    bool important;
    // Equality over all three fields lets EXPECT_EQ compare whole vectors of declarations.
    bool operator==(const Declaration &o) const { return name == o.name && value == o.value && important == o.important; }
};

// Printing lets gtest show mismatching declarations readably when a case fails.
std::ostream &operator<<(std::ostream &out, const Declaration &d)
{
    return out << "[" << d.name << ": " << d.value << (d.important ? " !important" : "") << "]";
}

// Matches the callback SvgCssEachDeclaration calls: the name arrives as a pointer and length, the
// value as a NUL-ended text; context is the output vector.
void Collect(void *context, const char *name, size_t nameLength, const char *value, bool important)
{
    static_cast<std::vector<Declaration> *>(context)->push_back({std::string(name, nameLength), value, important});
}

std::vector<Declaration> Declarations(const std::string &text)
{
    std::vector<Declaration> out;
    // The text is given as a start and end pointer, so the list need not be NUL-ended.
    SvgCssEachDeclaration(text.data(), text.data() + text.size(), Collect, &out);
    return out;
}

} // namespace

TEST(SvgCss, DeclarationListsReadAsCssReadsThem)
{
    // A 200-character value is longer than the value room; the case expects it cut to one
    // character less than SvgCssValueSize.
    const std::string longValue(200, 'v');
    struct Case {
        const char *behaviour;
        std::string text;
        std::vector<Declaration> declarations;
    } cases[] = {
        {"two declarations", "fill:red;stroke:blue", {{"fill", "red", false}, {"stroke", "blue", false}}},
        {"blanks around names and values go", " fill : none ; ", {{"fill", "none", false}}},
        {"blanks inside a value stay, white space of any kind as a blank", "stroke-dasharray: 5\t3\n2",
         {{"stroke-dasharray", "5 3 2", false}}},
        {"comments around and inside", "/* a */fill/* b */:/* c */red/* d */;x:1/**/2",
         {{"fill", "red", false}, {"x", "1 2", false}}},
        {"!important", "fill:red!important", {{"fill", "red", true}}},
        {"! important with blanks and comments, any case", "fill: red ! /* x */ IMPORTANT ",
         {{"fill", "red", true}}},
        {"a ! that ends no value is part of it", "fill: red ! nope", {{"fill", "red ! nope", false}}},
        {"a semicolon in a string", "font-family:\"a;b\";fill:red",
         {{"font-family", "\"a;b\"", false}, {"fill", "red", false}}},
        {"a semicolon in brackets", "fill:url(data:a;b);stroke:red",
         {{"fill", "url(data:a;b)", false}, {"stroke", "red", false}}},
        {"a declaration without a colon drops alone", "fill;stroke:red", {{"stroke", "red", false}}},
        {"a declaration without a name drops alone", ":red;stroke:blue", {{"stroke", "blue", false}}},
        {"a text of one character", "x", {}},
        {"empty declarations", ";;fill:red;;", {{"fill", "red", false}}},
        {"a comment that never ends", "fill:red/* stroke:blue", {{"fill", "red", false}}},
        {"a value is cut to its room", "fill:" + longValue, {{"fill", longValue.substr(0, SvgCssValueSize - 1), false}}},
        {"an escaped semicolon ends no declaration", "fill:red\\;stroke:blue", {{"fill", "red;stroke:blue", false}}},
        {"an escaped character of a name", "fi\\ll:red", {{"fi\\ll", "red", false}}},
        {"a hexadecimal escape and the blank after it", "fill:\\72 ed", {{"fill", "red", false}}},
        {"an escaped quote opens no string", "x:\\\";fill:red", {{"x", "\"", false}, {"fill", "red", false}}},
        {"a string that never ends stops at its line's end", "font-family:\"a\n;fill:red",
         {{"font-family", "\"a", false}, {"fill", "red", false}}},
        {"an escaped character in a string stays as written", "x:\"\\62\"", {{"x", "\"\\62\"", false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(Declarations(c.text), c.declarations);
    }
}

TEST(SvgCss, MediaListsHoldForTheScreen)
{
    struct Case {
        const char *list;
        bool matches;
    } cases[] = {
        {"", true},
        {"  ", true},
        {"screen", true},
        {"all", true},
        {"SCREEN", true},
        {"print", false},
        {"speech", false},
        {"print, screen", true},
        {"print,speech", false},
        {"only screen", true},
        {"only print", false},
        {"not print", true},
        {"not screen", false},
        {"not all", false},
        {"screen and (min-width: 10px)", true},
        {"print and (min-width: 10px)", false},
        {"(min-width: 10px)", true},
        {"/* a */ print /* b */", false},
        {"not", false},
        {"not /* a */", false},
        {"only", false},
        {"print, not", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        // Only the characters between the two pointers are read. An empty or blank list matches,
        // while "not" or "only" with no media type after it does not.
        EXPECT_EQ(SvgCssMediaListMatches(c.list, c.list + strlen(c.list)), c.matches);
    }
}

TEST(SvgCss, BlocksEndAtTheirOwnClose)
{
    struct Case {
        const char *behaviour;
        // "a{b}c}d" shows nesting: the inner block closes at offset 3, and the outer close is
        // found at offset 5.
        const char *text;   // after the block's "{"
        size_t end;         // where its "}" stands (the length when it has none)
    } cases[] = {
        {"a plain block", "a:b}c", 3},
        {"a block inside", "a{b}c}d", 5},
        {"a brace in a string", "a:\"}\"}", 5},
        {"a brace in a comment", "/*}*/}", 5},
        {"an escaped quote in a string", "a:'\\'}'}", 7},
        {"no close", "a:b", 3},
        {"an escaped brace", "a:\\}b}", 5},
        {"a string that never ends stops at its line's end", "a:\"b\n}", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const char *text = c.text;
        // The returned pointer minus the start is the offset of the block's own "}", or the text's
        // length when none is found.
        EXPECT_EQ(static_cast<size_t>(SvgCssBlockEnd(text, text + strlen(text)) - text), c.end);
    }
}
