// Colour texts (keywords, rgb(), #hex, url references), stop colours, the keyword table, the class pass
// over CDATA sections and the gradient pass with its reference chains.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgColor.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgStyleSheet.h"
#include "svg/SvgPieceBuffer.h"
#include "SvgReadHarness.h"

namespace {

// The reader state a parse start leaves, with doc as the document every nested pass re-reads.
void StartDocument(const std::string &doc)
{
    // Every global the look-up passes read is set here, so each document starts from the same
    // state whatever ran before it.
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    // strSvgfile_g only points into doc's buffer, so doc must stay alive and unchanged until
    // EndDocument clears the pointer.
    strSvgfile_g = doc.c_str();
    // The length is the full string size, NUL padding included; the budget test relies on this to
    // have every pass charged 1 MiB.
    m_filelength = (int32_t)doc.size();
    m_Classgradationresult = -1;
    styledatagroup = {};
    temptransform = {nullptr, 1, 0, 0, 1, 0, 0, 0};
    // Each document gets a fresh look-up budget; the budget test calls this again on its own to
    // show that a new parse restores the budget.
    SvgLookupBudgetReset();
    SvgStyleSheetForget();
}

void EndDocument()
{
    // With no document set, a url() colour has nothing to re-read and gives 0; the colour-text
    // cases depend on this.
    strSvgfile_g = nullptr;
    m_filelength = 0;
}

uint32_t Colour(const std::string &text)
{
    // The copy is needed because GetColorValue rewrites its argument in place (lower-casing
    // keywords, stripping rgb()), as the in-place test shows.
    std::string t = text;
    return GetColorValue(&t[0]);
}

// The SAX callback gets no context here (the loader is passed nullptr), so the callback and the
// element name it waits for live in these two globals.
std::function<void(mxml_node_t *)> g_onOpen;
const char *g_openName = nullptr;

void CallOnNamedOpen(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    const char *name = mxmlGetElement(node);
    // mxmlGetElement gives no name for nodes that are not elements, so the name is checked before
    // strcmp.
    if (event == MXML_SAX_ELEMENT_OPEN && g_onOpen && name && strcmp(name, g_openName) == 0) {
        // The callback is moved out and cleared before it runs, so only the first open of a
        // matching element calls it, and it is called once.
        auto fn = std::move(g_onOpen);
        g_onOpen = nullptr;
        fn(node);
    }
}

// Loads doc and hands the first element named name to fn at its open event.
void WithElement(const std::string &doc, const char *name, std::function<void(mxml_node_t *)> fn)
{
    StartDocument(doc);
    g_onOpen = std::move(fn);
    g_openName = name;
    // The loader calls CallOnNamedOpen for every SAX event; only an open of the named element does
    // anything.
    SvgSaxLoadString(nullptr, doc.c_str(), mxml_opaque_cb, CallOnNamedOpen, nullptr, (int32_t)doc.size());
    // Clearing again covers a document with no matching element, so an unused callback cannot fire
    // during a later load.
    g_onOpen = nullptr;
}

}  // namespace

// ---- Colour texts ---------------------------------------------------------------------------------------

TEST(SvgColor, ColourTextsGiveBgrValues)
{
    // Expected values are in BGR order with red in the low byte: rgb(1,2,3) is 0x030201, and an
    // unmasked red of 300 (0x12C) spills into the green byte.
    struct Case {
        const char *behaviour;
        const char *text;
        uint32_t expected;
    } cases[] = {
        {"a keyword", "red", 0x0000FF},
        {"a keyword in mixed case", "Red", 0x0000FF},
        {"a keyword in upper case", "RED", 0x0000FF},
        {"gray is in the table", "gray", 0x808080},
        {"grey is not", "grey", SvgNoColour},
        {"darkslategrey is not", "darkslategrey", SvgNoColour},
        {"fuchsia is not", "fuchsia", SvgNoColour},
        {"fuschia is", "fuschia", 0xFF00FF},
        {"crimson is not", "crimson", SvgNoColour},
        {"indigo is not", "indigo", SvgNoColour},
        {"mistyrose keeps its red byte 0xE1", "mistyrose", 0xE1E4E1},
        {"the extra row lightgoldenrod", "lightgoldenrod", 0x82DDEE},
        {"the extra row lightslateblue", "lightslateblue", 0xFF7084},
        {"the extra row violetred", "violetred", 0x9020D0},
        {"the first row", "aliceblue", 0xFFF8F0},
        {"the last row", "yellowgreen", 0x32CD9A},
        {"an unknown keyword", "reddish", SvgNoColour},
        {"an empty text", "", SvgNoColour},
        {"none", "none", SvgNoColour},
        {"None is a keyword that is not in the table", "None", SvgNoColour},
        {"rgb() with blanks", "rgb(255, 0, 0)", 0x0000FF},
        {"red is not masked", "rgb(300,0,0)", 0x00012C},
        {"upper-case RGB", "RGB(0,255,0)", 0x00FF00},
        {"Rgb is a keyword", "Rgb(0,255,0)", SvgNoColour},
        {"a percentage reads as its number", "rgb(50%,0,0)", 50},
        {"all three channels", "rgb(1,2,3)", 0x030201},
        {"a missing field reads 0", "rgb(1,2)", 0x000201},
        {"two commas count as one", "rgb(1,,2,3)", 0x030201},
        {"three commas leave an empty field", "rgb(1,,,2,3)", 0x020001},
        {"a field is cut to seven characters", "rgb(123456789,0,0)", 1234567},
        {"a negative channel is not masked", "rgb(-1,0,0)", 0xFFFFFFFF},
        {"only the prefix", "rgb(", 0},
        {"shorter than the prefix", "rgb", 0},
        {"#rrggbb", "#ff0000", 0x0000FF},
        {"#rgb doubles each digit", "#f00", 0x0000FF},
        {"#rgb in upper case", "#0F0", 0x00FF00},
        {"two digits are padded in front", "#ff", 0xFF0000},
        {"four digits are padded in front", "#1234", 0x341200},
        {"a lone #", "#", 0},
        {"a bad digit", "#ggg", SvgNoColour},
        {"eight digits: the first six", "#12345678", 0x563412},
        {"#ffffffff", "#ffffffff", 0xFFFFFF},
        {"a long # text is read from its first six digits", "#0000ff0000000000000000", 0xFF0000},
        {"url without a document gives 0", "url(#g)", 0},
        {"url without an id gives 0", "url()", 0},
        {"url shorter than its prefix gives 0", "url", 0},
    };
    // The loop runs with no document, which is why every url() case expects 0 rather than a stop
    // colour.
    EndDocument();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each case starts on a reset arena, so no case depends on what an earlier one left there.
        HeapReset(0);
        EXPECT_EQ(Colour(c.text), c.expected);
    }
}

TEST(SvgColor, ColourTextsAreEditedInPlaceExceptHex)
{
    // after is the text as GetColorValue leaves it; hexadecimal texts are the only ones expected
    // to stay as written.
    struct Case {
        const char *behaviour;
        const char *text;
        const char *after;
    } cases[] = {
        {"a keyword is lower-cased", "DarkRed", "darkred"},
        {"an unknown keyword too", "NoSuch", "nosuch"},
        {"rgb() loses its prefix, blanks and closing parenthesis", "rgb(1, 2 ,3)", "1 2 3"},
        {"a hexadecimal text stays", "#ABC", "#ABC"},
        {"a long hexadecimal text stays", "#ABCDEF0123456789", "#ABCDEF0123456789"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A fresh writable copy per case, since the call edits it and the result is then compared.
        std::string t = c.text;
        GetColorValue(&t[0]);
        EXPECT_STREQ(t.c_str(), c.after);
    }
}

TEST(SvgColor, HexStringsReadDigitByDigit)
{
    struct Case {
        const char *behaviour;
        const char *text;
        uint32_t expected;
        const char *after;
    } cases[] = {
        {"empty gives 0", "", 0, ""},
        {"upper case is lowered in place", "FF", 0xFF, "ff"},
        {"eight digits", "12345678", 0x12345678, "12345678"},
        {"nine digits wrap at 32 bits", "123456789", 0x23456789, "123456789"},
        {"a bad character", "1g", SvgNoColour, "1g"},
        {"a 0x prefix is a bad character", "0x10", SvgNoColour, "0x10"},
        {"a blank is a bad character", "f f", SvgNoColour, "f f"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::string t = c.text;
        // Nine digits wrap: 0x123456789 keeps its low 32 bits, 0x23456789. A bad character gives
        // SvgNoColour, and the text then keeps its case.
        EXPECT_EQ(converthexstringtoULONG(&t[0]), c.expected);
        EXPECT_STREQ(t.c_str(), c.after);
    }
}

TEST(SvgColor, StopColourTextsAndStyleLists)
{
    // "stop-color:blue" plus forty e's gives a 44-character value. The case expects it cut at 32
    // characters rather than written past that, and the cut text is no keyword, so it gives no
    // colour.
    const std::string longValue = "stop-color:blue" + std::string(40, 'e');
    struct Case {
        const char *behaviour;
        std::string text;
        uint32_t expected;
    } cases[] = {
        {"a style list", "stop-color:#0000ff;stop-opacity:1", 0xFF0000},
        {"stop-color after another declaration", "stop-opacity:1;stop-color:lime", 0x00FF00},
        {"blanks and line feeds go", "stop-opacity: 1;\n stop-color : rgb(0, 0, 255)", 0xFF0000},
        {"a list without stop-color", "stop-opacity:1", SvgNoColour},
        {"a declaration without a colon", "stop-color", SvgNoColour},
        {"a value of 32 characters or more is cut, not written past", longValue, SvgNoColour},
        {"a hexadecimal value", "#00ff00", 0x00FF00},
        {"a keyword", "blue", 0xFF0000},
        {"a text not beginning with stop", "xstop-color:red", SvgNoColour},
    };
    // As in the colour-text test, no document is set while these texts are read.
    EndDocument();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::string t = c.text;
        EXPECT_EQ(GetGradationColorValue(&t[0]), c.expected);
    }
}

TEST(SvgColor, KeywordTableIsSortedLowerCaseAndComplete)
{
    // The table holds exactly 141 entries; the loop below walks SvgColourKeywordCount of them.
    ASSERT_EQ(sizeof(m_ColoRefValues) / sizeof(m_ColoRefValues[0]), 141u);
    for (int i = 0; i < SvgColourKeywordCount; ++i) {
        const char *name = m_ColoRefValues[i].name;
        SCOPED_TRACE(name);
        for (const char *p = name; *p; ++p) {
            // Names may hold only lower-case letters, which is what the upper-casing at the end of
            // the loop needs.
            EXPECT_TRUE(*p >= 'a' && *p <= 'z');
        }
        if (i > 0) {
            // Strictly ascending order, so the table is sorted and holds no duplicate name.
            EXPECT_LT(strcmp(m_ColoRefValues[i - 1].name, name), 0);
        }
        // Every value fits in 24 bits, leaving the top byte zero.
        EXPECT_EQ(m_ColoRefValues[i].value >> 24, 0u);
        // Every keyword is found whatever its case.
        std::string upper = name;
        for (char &ch : upper)
            ch = (char)(ch - 'a' + 'A');
        // A keyword in upper case must give the same value as the table's lower-case row, so the
        // look-up ignores case.
        EXPECT_EQ(Colour(upper), m_ColoRefValues[i].value);
    }
}

// ---- Class pass ---------------------------------------------------------------------------------------

// Gradient look-ups each re-read the whole document; together they are charged its length against one
// budget per parse. Class names cost no pass of their own and are not charged. The text here ends at a
// NUL within a length of 1 MiB, so every pass is short to run but charged 1 MiB.
TEST(SvgColor, GradientLookupsStayWithinTheBudgetOfAParseAndClassesCostNone)
{
    std::string doc = "<svg><style><![CDATA[.k1{fill:red}.k2{stroke:blue}]]></style><defs>"
                      "<linearGradient id=\"a\"><stop stop-color=\"red\"/></linearGradient></defs><rect/></svg>";
    // Padding with NULs makes the document 1 MiB long while the text itself stays short, so every
    // pass is cheap to run but is charged the full length.
    doc.resize(1u << 20, '\0');
    StartDocument(doc);
    // The budget divided by the charged length is the number of look-ups one parse allows; pinning
    // it at 64 makes the loops below exact.
    const uint64_t fit = SvgLookupReadBudget / doc.size();
    ASSERT_EQ(fit, 64u);

    // Ten times as many class names as passes would fit: every one takes effect, and the budget is left
    // whole for the gradients.
    std::string classes;
    // 640 class names, ten times the 64 look-ups that fit; if classes were charged, the gradient
    // loop below would fail.
    for (uint64_t i = 0; i < 10 * fit; ++i)
        classes += "k1 ";
    // The buffer is passed writable because Parseotherelements takes a mutable text; k1 sets fill
    // to red from the CDATA rule.
    Parseotherelements("class", &classes[0]);
    EXPECT_STREQ(styledatagroup.fill, "red");
    // Each of these 64 look-ups charges 1 MiB, using up the 64 MiB budget exactly; the stop is
    // red, 0x0000FF in BGR.
    for (uint64_t i = 0; i < fit; ++i)
        EXPECT_EQ(Colour("url(#a)"), 0x0000FFu) << "gradient " << i;

    // The budget is spent: a gradient reference finds nothing, a class still takes effect.
    EXPECT_EQ(Colour("url(#a)"), 0u);
    std::string last = "k2";
    // A class after the budget is spent still applies, setting stroke from the k2 rule.
    Parseotherelements("class", &last[0]);
    EXPECT_STREQ(styledatagroup.stroke, "blue");

    // A new parse starts a new budget.
    SvgLookupBudgetReset();
    EXPECT_EQ(Colour("url(#a)"), 0x0000FFu);
    EndDocument();
}

// Documents whose elements are drawn only through their class: every one of them is a piece, however
// many there are and however long the text each look-up used to re-read, and a style element of plain
// text counts like one in CDATA (pieces counted).
TEST(SvgColor, ClassedElementsAreDrawnEveryOne)
{
    // Rects that their own attributes leave undrawn and their class draws.
    auto rects = [](int count, const char *name) {
        // Each rect sets fill and stroke to none, so only a class rule can make it drawn; x cycles
        // through 0 to 89.
        std::string s;
        for (int k = 0; k < count; ++k)
            s += "<rect fill=\"none\" stroke=\"none\" class=\"" + std::string(name) + "\" x=\"" +
                 std::to_string(k % 90) + "\" y=\"1\" width=\"5\" height=\"5\"/>";
        return s;
    };
    std::string filler;
    // 10000 copies of a 32-character element put 320000 characters of filler ahead of the style
    // element and the rects.
    for (int k = 0; k < 10000; ++k)
        filler += "<desc>a short description</desc>";
    struct Case {
        const char *behaviour;
        std::string body;
        uint32_t pieces;
    } cases[] = {
        {"250 rects of one class in 317 KB", filler + "<style><![CDATA[.c{stroke:#000}]]></style>" + rects(250, "c"),
         250},
        {"a plain style element draws what it names", "<style>.c{stroke:#000}</style>" + rects(3, "c"), 3},
        {"a plain style element hides what it names",
         "<style>.h{fill:none;stroke:none}</style><rect class=\"h\" width=\"5\" height=\"5\"/>"
         "<rect x=\"20\" width=\"5\" height=\"5\"/>",
         1},
        {"a class named inside another's name draws nothing", "<style>.xc{stroke:#000}</style>" + rects(3, "c"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Standard error is captured so any warning printed during the read fails the case.
        testing::internal::CaptureStderr();
        const SvgReadOutcome r = ReadSvgForTest(SvgMillimetreDocument(c.body), true);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // A count of 0 means nothing is drawn, so the read must report SvgErrorNoPieces instead of
        // succeeding.
        if (c.pieces == 0) {
            EXPECT_EQ(r.result & SvgErrorMask, SvgErrorNoPieces);
            continue;
        }
        EXPECT_EQ(r.result & SvgErrorMask, 0u);
        EXPECT_EQ(r.problem, "");
        EXPECT_EQ(r.pieces.pieces.size(), c.pieces);
    }
}

// ---- Gradient pass ------------------------------------------------------------------------------------

// A chain of n linear gradients g0 -> g1 -> ... whose last holds a green stop.
std::string Chain(int n)
{
    std::string s;
    // n minus 1 gradients each refer to the next by xlink:href; for n = 3 that is g0 to g1 and g1
    // to g2. The last gradient, alone when n is 1, holds the green stop.
    for (int i = 0; i + 1 < n; ++i)
        s += "<linearGradient id=\"g" + std::to_string(i) + "\" xlink:href=\"#g" + std::to_string(i + 1) + "\"/>";
    s += "<linearGradient id=\"g" + std::to_string(n - 1) + "\"><stop stop-color=\"#00ff00\"/></linearGradient>";
    return s;
}

TEST(SvgColor, GradientReferencesGiveTheirStopColour)
{
    struct Case {
        const char *behaviour;
        std::string defs;
        const char *url;
        uint32_t expected;
    } cases[] = {
        {"a stop colour", "<linearGradient id=\"a\"><stop stop-color=\"red\"/></linearGradient>", "url(#a)", 0x0000FF},
        {"a stop style",
         "<linearGradient id=\"a\"><stop style=\"stop-color:#0000ff;stop-opacity:1\"/></linearGradient>", "url(#a)",
         0xFF0000},
        {"the last colour attribute of the stop wins",
         "<linearGradient id=\"a\"><stop stop-color=\"red\" style=\"stop-color:blue\"/></linearGradient>", "url(#a)",
         0xFF0000},
        {"only the first stop counts",
         "<linearGradient id=\"a\"><stop stop-color=\"red\"/><stop stop-color=\"blue\"/></linearGradient>", "url(#a)",
         0x0000FF},
        {"a radial gradient", "<radialGradient id=\"a\"><stop stop-color=\"lime\"/></radialGradient>", "url(#a)",
         0x00FF00},
        {"a chain a to b", Chain(2), "url(#g0)", 0x00FF00},
        {"a referring gradient's own stop wins",
         "<linearGradient id=\"a\" xlink:href=\"#b\"><stop stop-color=\"red\"/></linearGradient>"
         "<linearGradient id=\"b\"><stop stop-color=\"blue\"/></linearGradient>",
         "url(#a)", 0x0000FF},
        {"a reference to a later gradient", "<rect/>" + Chain(3), "url(#g0)", 0x00FF00},
        {"an id no element carries gives 0", Chain(2), "url(#nothere)", 0},
        {"a gradient without a stop gives 0", "<linearGradient id=\"a\"></linearGradient>", "url(#a)", 0},
        {"the pass reads on past the referenced element",
         "<linearGradient id=\"a\"/><linearGradient id=\"z\"><stop stop-color=\"red\"/></linearGradient>", "url(#a)",
         0x0000FF},
        {"a cycle ends with 0",
         "<linearGradient id=\"a\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>", "url(#a)", 0},
        {"a gradient referring to itself gives 0", "<linearGradient id=\"a\" xlink:href=\"#a\"/>", "url(#a)", 0},
        {"a cycle through a gradient with a stop gives that stop",
         "<linearGradient id=\"a\" xlink:href=\"#b\"/>"
         "<linearGradient id=\"b\" xlink:href=\"#a\"><stop stop-color=\"blue\"/></linearGradient>",
         "url(#a)", 0xFF0000},
        {"a chain of eight gradients is followed", Chain(8), "url(#g0)", 0x00FF00},
        {"a chain of nine is cut", Chain(9), "url(#g0)", 0},
    };
    // Chain(8) has seven references and is followed; Chain(9) has eight and gives 0. In a cycle,
    // the first stop met ends the search.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The rect's fill names the same url, so the document is one the reader could meet, with
        // the gradients defined inside defs.
        const std::string doc = "<svg><defs>" + c.defs + "</defs><rect fill=\"" + c.url + "\"/></svg>";
        StartDocument(doc);
        // A pass that stops inside defs reports the elements it leaves open; none may be refused.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Colour(c.url), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("nested"), std::string::npos);
    }
    EndDocument();
}

TEST(SvgColor, GradientHrefBuildsTheReferenceText)
{
    // With the leading #, these hrefs are 58, 59 and 80 characters long.
    const std::string id58(57, 'i');   // "#" + 57 = 58 characters
    const std::string id59(58, 'j');   // 59 characters
    const std::string id80(79, 'k');
    struct Case {
        const char *behaviour;
        std::string element;
        int answer;
        std::string ref;
    } cases[] = {
        {"an href", "<linearGradient xlink:href=\"#b\"/>", 1, "url(#b)"},
        {"no href", "<linearGradient href=\"#b\"/>", 0, "unchanged"},
        {"an href of 58 characters gets its parenthesis", "<linearGradient xlink:href=\"#" + id58 + "\"/>", 1,
         "url(#" + id58 + ")"},
        {"an href of 59 characters does not", "<linearGradient xlink:href=\"#" + id59 + "\"/>", 1, "url(#" + id59},
        {"a longer href is cut to 59 characters", "<linearGradient xlink:href=\"#" + id80 + "\"/>", 1,
         "url(#" + id80.substr(0, 58)},
    };
    // The built text never exceeds 63 characters: "url(" plus 58 plus ")", or "url(" plus 59 with
    // no parenthesis, a longer href being cut to 59.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A sentinel text, so a case that must not write the reference can be told apart from one
        // that writes an empty one.
        strcpy(gradationref, "unchanged");
        // -5 is neither answer ParseLineargradation is expected to give, so a callback that never
        // ran fails the check.
        int answer = -5;
        WithElement(c.element, "linearGradient", [&](mxml_node_t *node) { answer = ParseLineargradation(node); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(std::string(gradationref), c.ref);
    }
    EndDocument();
}

TEST(SvgColor, StopElementSetsTheFoundColour)
{
    struct Case {
        const char *behaviour;
        const char *element;
        uint32_t expected;
    } cases[] = {
        {"stop-color", "<stop stop-color=\"#f00\"/>", 0x0000FF},
        {"style", "<stop style=\"stop-color:lime\"/>", 0x00FF00},
        {"the last of both wins", "<stop style=\"stop-color:lime\" stop-color=\"blue\"/>", 0xFF0000},
        {"no colour attribute leaves the colour", "<stop offset=\"0\"/>", 0x123456},
        {"a style without stop-color gives no colour", "<stop style=\"stop-opacity:1\"/>", SvgNoColour},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A known colour set before each call shows when a stop without colour attributes leaves
        // it as it was.
        m_gradationColor = 0x123456;
        WithElement(c.element, "stop", [](mxml_node_t *node) { ParseStopElement(node); });
        EXPECT_EQ(m_gradationColor, c.expected);
    }
    EndDocument();
}
