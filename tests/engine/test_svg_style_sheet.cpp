// The document's style sheet: which texts are its text, how CSS reads it (at-rules, comment markers,
// media lists, selectors), which rules a class list matches and how they cascade, seen through the
// pieces a document cuts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SvgReadHarness.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgStyleSheet.h"

namespace {

// In a document of 100 mm whose user unit is 1 mm: a rect of class h at (10, 10), 20 mm square, and a
// plain rect at (50, 50), 10 mm square.
const std::string kClassed = "<rect class=\"h\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
const std::string kPlain = "<rect x=\"50\" y=\"50\" width=\"10\" height=\"10\"/>";
const SvgPieceBox kClassedBox = {1000, 1000, 2000, 2000, 1};
const SvgPieceBox kPlainBox = {5000, 5000, 1000, 1000, 1};
const std::vector<SvgPieceBox> kHidden = {kPlainBox};
const std::vector<SvgPieceBox> kDrawn = {kClassedBox, kPlainBox};
const char kHide[] = "fill:none;stroke:none";

struct SheetCase {
    const char *behaviour;
    std::string head;      // before the two rects
    std::vector<SvgPieceBox> pieces;
    std::string classed = "";   // the classed element, when not kClassed
};

void ExpectSheetCases(const std::vector<SheetCase> &cases)
{
    for (const SheetCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::string body = c.head + (c.classed.empty() ? kClassed : c.classed) + kPlain;
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument(body)), c.pieces);
    }
}

std::string Style(const std::string &text) { return "<style>" + text + "</style>"; }
std::string Cdata(const std::string &text) { return "<style><![CDATA[" + text + "]]></style>"; }
std::string Hide(const char *selector = ".h") { return std::string(selector) + "{" + kHide + "}"; }

// The reader state a parse start leaves, with doc as the document every nested pass re-reads.
void StartDocument(const std::string &doc)
{
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    strSvgfile_g = doc.c_str();
    m_filelength = (int32_t)doc.size();
    styledatagroup = {};
    SvgStyleSheetForget();
}

void EndDocument()
{
    SvgStyleSheetForget();
    strSvgfile_g = nullptr;
    m_filelength = 0;
}

} // namespace

// A sheet is read as CSS reads one: an at-rule ends at its block or at its ";" (minifiers write no ";"
// before a "}"), and "<!--" and "-->" at its top are passed over, as written or as escaped text.
TEST(SvgStyleSheet, AtRulesAndCommentMarkersEndWhereCssEndsThem)
{
    ExpectSheetCases({
        {"a minified @font-face", Cdata("@font-face{font-family:F;src:url(f.woff)}" + Hide()), kHidden},
        {"a minified @page", Style("@page{margin:0}" + Hide()), kHidden},
        {"an at-rule block holding a string with a brace", Style("@font-face{src:url(\"}{\")}" + Hide()), kHidden},
        {"an @import statement", Style("@import url(a.css);" + Hide()), kHidden},
        {"@keyframes with blocks of their own", Style("@keyframes k{from{opacity:0}to{opacity:1}}" + Hide()),
         kHidden},
        {"comment markers around the sheet in CDATA", Cdata("<!-- " + Hide() + " -->"), kHidden},
        {"comment markers as escaped text", Style("&lt;!-- " + Hide() + " --&gt;"), kHidden},
        {"comment markers between rules", Cdata(".x{fill:red}-->" + Hide() + "<!--"), kHidden},
    });
}

// A style element's text is all its text and CDATA children together, whatever comments split it;
// CDATA outside a style element (desc, metadata, script) is no style sheet text.
TEST(SvgStyleSheet, TheSheetIsTheTextOfTheStyleElements)
{
    ExpectSheetCases({
        {"a rule split by an XML comment", "<style>.h{fill:none;<!-- a note -->stroke:none}</style>", kHidden},
        {"a rule split by a CDATA section", "<style>.h{fill:none;<![CDATA[stroke:none}]]></style>", kHidden},
        {"a rule over two CDATA sections", "<style><![CDATA[.h{fill:none;]]><![CDATA[stroke:none}]]></style>",
         kHidden},
        {"a style element in defs", "<defs>" + Cdata(Hide()) + "</defs>", kHidden},
        {"a rule after the elements it styles", "", kHidden, kClassed + Style(Hide())},
        {"CDATA in desc is no sheet", "<desc><![CDATA[" + Hide() + "]]></desc>", kDrawn},
        {"CDATA in metadata is no sheet", "<metadata><![CDATA[" + Hide() + "]]></metadata>", kDrawn},
        {"CDATA in a script is no sheet", "<script><![CDATA[" + Hide() + "]]></script>", kDrawn},
        {"a style element's child element holds no sheet text", "<style><title>" + Hide() + "</title></style>",
         kDrawn},
        {"a rule does not run on into the next style element", Style(".h{fill:none;") + Style("stroke:none}"),
         kDrawn},
        {"the line feeds and tabs of Illustrator's sheet", "<style type=\"text/css\">\n\t.h{fill:none;\n\tstroke:none;}\n</style>",
         kHidden},
    });
}

// Rules in an @media block, and a style element's own media list, count where they hold the screen.
TEST(SvgStyleSheet, MediaListsThatLeaveOutTheScreenApplyNothing)
{
    ExpectSheetCases({
        {"@media print", Style("@media print{" + Hide() + "}"), kDrawn},
        {"@media screen", Style("@media screen{" + Hide() + "}"), kHidden},
        {"@media all", Style("@media all{" + Hide() + "}"), kHidden},
        {"@media print, screen", Style("@media print, screen {" + Hide() + "}"), kHidden},
        {"@media only screen and a feature", Style("@media only screen and (min-width: 10px){" + Hide() + "}"),
         kHidden},
        {"@media of a feature alone", Style("@media (min-width: 10px){" + Hide() + "}"), kHidden},
        {"@media not print", Style("@media not print{" + Hide() + "}"), kHidden},
        {"@media not screen", Style("@media not screen{" + Hide() + "}"), kDrawn},
        {"@MEDIA PRINT in capitals", Style("@MEDIA PRINT{" + Hide() + "}"), kDrawn},
        {"a rule after @media print applies", Style("@media print{.x{fill:red}}" + Hide()), kHidden},
        {"@media print inside @media screen", Style("@media screen{@media print{" + Hide() + "}}"), kDrawn},
        {"a style element for print", "<style media=\"print\">" + Hide() + "</style>", kDrawn},
        // The rect's 80 mm outline in dashes of 2 mm every 32 mm was cut as four paths.
        {"a dash pattern for print leaves one whole outline",
         Style("@media print { .c { stroke-dasharray: 2 30 } } .c { fill: black }"), kDrawn,
         "<rect class=\"c\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"},
        {"a style element for screen", "<style media=\"screen\">" + Hide() + "</style>", kHidden},
    });
}

// Only the rules of an @media block whose media hold the screen apply: the block of any other at-rule
// (key frames, a font face, a page, a condition) holds no rule that applies, nor does a query of "not"
// without a media type.
TEST(SvgStyleSheet, OnlyTheBlocksOfMediaForTheScreenHoldRulesThatApply)
{
    ExpectSheetCases({
        {"@keyframes", Style("@keyframes k{" + Hide() + "}"), kDrawn},
        {"@font-face", Style("@font-face{" + Hide() + "}"), kDrawn},
        {"@page", Style("@page{" + Hide() + "}"), kDrawn},
        {"@supports", Style("@supports (display:grid){" + Hide() + "}"), kDrawn},
        {"@media screen inside @supports", Style("@supports (display:grid){@media screen{" + Hide() + "}}"), kDrawn},
        {"@supports inside @media screen", Style("@media screen{@supports (display:grid){" + Hide() + "}}"), kDrawn},
        {"@media screen inside @media all", Style("@media all{@media screen{" + Hide() + "}}"), kHidden},
        {"@media not", Style("@media not{" + Hide() + "}"), kDrawn},
        {"@media not and a comment", Style("@media not /* x */ {" + Hide() + "}"), kDrawn},
        {"a style element for not", "<style media=\"not\">" + Hide() + "</style>", kDrawn},
    });
}

// An escaped character is part of its token: it ends no selector, block or declaration and opens no
// string, and it stands for its character in a name. A string that never ends stops at its line's end.
TEST(SvgStyleSheet, EscapesAndUnterminatedStringsAreReadAsCssTokenizesThem)
{
    auto classed = [](const std::string &classes) {
        return "<rect class=\"" + classes + "\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
    };
    const std::string hide = kHide;
    ExpectSheetCases({
        {"an escaped comma parts no selector list", Style(".a\\,.h{" + hide + "}"), kDrawn},
        {"a class whose name holds an escaped comma", Style(".a\\,{" + hide + "}"), kHidden, classed("a,")},
        {"a hexadecimal escape and the blank after it", Style(".\\68 {" + hide + "}"), kHidden},
        {"six hexadecimal digits", Style(".\\000068{" + hide + "}"), kHidden},
        {"an escaped letter", Style(".\\h{" + hide + "}"), kHidden},
        {"an escape inside a longer name", Style(".x\\79 z{" + hide + "}"), kHidden, classed("xyz")},
        {"an escaped brace ends no block", Style(".h{x:\\};" + hide + "}"), kHidden},
        {"an escaped quote opens no string", Style(".x{x:\\\"}" + Hide()), kHidden},
        {"a declaration's escaped semicolon leaves display alone", Style(".h{fill:red\\;display:none}"), kDrawn},
        {"an escaped name of a property", Style(".h{fi\\ll:none;stroke:none}"), kHidden},
        {"a string that never ends stops at its line's end", Style(".x{font-family:\"F\n}\n" + Hide()), kHidden},
        {"at a carriage return too", "<style>.x{font-family:'F&#13;}&#13;" + Hide() + "</style>", kHidden},
        {"an escaped line break goes on with the string", Style(".x{content:\"a\\\n}\"}" + Hide()), kHidden},
    });
}

// Only a class selector alone names a class: white space of any kind parts the parts of a selector.
TEST(SvgStyleSheet, WhiteSpaceOfAnyKindPartsSelectors)
{
    ExpectSheetCases({
        {"a line feed makes a descendant selector", Style(".h\nrect{" + std::string(kHide) + "}"), kDrawn},
        {"a tab does", Style(".h\trect{" + std::string(kHide) + "}"), kDrawn},
        {"a carriage return does", "<style>.h&#13;rect{" + std::string(kHide) + "}</style>", kDrawn},
        {"which names no class of the joined name", Style(".h\nrect{" + std::string(kHide) + "}"), kDrawn,
         "<rect class=\"hrect\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"},
        {"a line feed before the block leaves the class alone", Style(".h\n{" + std::string(kHide) + "}"), kHidden},
        {"a selector list over lines", Style(".x,\n.h{" + std::string(kHide) + "}"), kHidden},
    });
}

// CSS's cascade among the rules: every rule that matches applies, the later one in the sheet winning,
// whatever the order of the names in the class attribute; !important declarations of the sheet come
// after the style attribute's normal ones.
TEST(SvgStyleSheet, MatchingRulesCascadeInSheetOrder)
{
    const std::string twoClasses = "<rect class=\"a h\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
    const std::string twoClassesTurned = "<rect class=\"h a\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
    ExpectSheetCases({
        {"an empty rule before the hiding one", Style(".h{}" + Hide()), kHidden},
        {"a later rule draws again", Style(Hide() + ".h{fill:red}"), kDrawn},
        {"a later rule in a later style element", Style(Hide()) + Style(".h{fill:red}"), kDrawn},
        {"a rule of another class later in the sheet wins", Style(Hide() + ".a{fill:red}"), kDrawn, twoClasses},
        {"whatever the order of the names", Style(Hide() + ".a{fill:red}"), kDrawn, twoClassesTurned},
        {"the later rule hides", Style(".a{fill:red}" + Hide()), kHidden, twoClasses},
        {"the later rule hides whatever the order", Style(".a{fill:red}" + Hide()), kHidden, twoClassesTurned},
        {"a rule of both classes' list", Style(".a, .h{" + std::string(kHide) + "}"), kHidden, twoClasses},
        {"a declaration the rule sets again later", Style(".h{fill:red;fill:none;stroke:none}"), kHidden},
        {"!important beats a later rule", Style(".h{fill:none!important;stroke:none!important}.h{fill:red}"),
         kHidden},
        {"!important with blanks and a comment", Style(".h{fill:none ! important;stroke:none /**/ !important}"),
         kHidden},
        {"!IMPORTANT in capitals", Style(".h{fill:none!IMPORTANT;stroke:none}"), kHidden},
        {"a later !important beats an earlier one", Style(".h{fill:red!important}.h{fill:none!important;stroke:none}"),
         kHidden},
        {"the sheet's !important beats the style attribute", Style(".h{fill:none!important;stroke:none!important}"),
         kHidden, "<rect class=\"h\" style=\"fill:red\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"},
        {"the style attribute's !important beats the sheet's",
         Style(".h{fill:none!important;stroke:none!important}"), kDrawn,
         "<rect class=\"h\" style=\"fill:red!important\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"},
        {"a rule set twice over by many rules of the name", Style(std::string(".h{fill:red}") + Hide() + ".h{}"),
         kHidden},
        {"property names in any case", Style(".h{FILL:none;Stroke:none}"), kHidden},
        {"a declaration without a colon drops alone", Style(".h{fill;fill:none;stroke:none}"), kHidden},
        {"a semicolon inside a string ends no declaration",
         Style(".h{font-family:\"a;fill:red\";fill:none;stroke:none}"), kHidden},
    });
}

// The names of a class attribute stand apart by XML white space, also written as character references;
// a comma belongs to the name.
TEST(SvgStyleSheet, ClassNamesStandApartByXmlWhiteSpace)
{
    auto classed = [](const std::string &classes) {
        return "<rect class=\"" + classes + "\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
    };
    const std::string sheet = Style(Hide());
    ExpectSheetCases({
        {"a blank", sheet, kHidden, classed("a h")},
        {"a tab reference", sheet, kHidden, classed("a&#9;h")},
        {"a line feed reference", sheet, kHidden, classed("a&#10;h")},
        {"a carriage return reference", sheet, kHidden, classed("a&#13;h")},
        {"a tab and line feeds as written", sheet, kHidden, classed("a\t\n h\n")},
        {"a comma belongs to the name", sheet, kDrawn, classed("a,h")},
        {"a name with a comma matches no selector list", Style(".a,h{" + std::string(kHide) + "}"), kDrawn,
         classed("a,h")},
        {"names around the class", sheet, kHidden, classed("  x  h  y  ")},
        {"a longer name that begins with the class", sheet, kDrawn, classed("hh")},
        {"a name that ends with the class", sheet, kDrawn, classed("xh")},
    });
}

// A class name takes the declarations of the rules of the document's style sheet that have the class
// alone as one of their selectors, matched as a whole name, and only those rules' declarations; the
// sheet is the text of every style element, with or without CDATA.
TEST(SvgStyleSheet, ClassNamesTakeTheRulesOfTheirClass)
{
    auto style = [](const std::string &cdata) { return "<style><![CDATA[" + cdata + "]]></style>"; };
    const std::string longName(62, 'q');
    const std::string longerName(80, 'q');
    struct Case {
        const char *behaviour;
        std::string body;
        std::string classes;
        const char *fill;
        const char *stroke;
    } cases[] = {
        {"a class's declarations", style(".st0{fill:none;stroke:#000000;}"), "st0", "none", "#000000"},
        {"st1 does not take the rule of .st10 ahead of its own", style(".st10{fill:red}.st1{fill:blue}"), "st1",
         "blue", ""},
        {"st10 is found as it stands", style(".st1{fill:blue}.st10{fill:red}"), "st10", "red", ""},
        {"q does not take the rule of .xq", style(".xq{fill:red}"), "q", "green", ""},
        {"a is not found inside black", style(".x{fill:black}.a{stroke:blue}"), "a", "green", "blue"},
        {"k keeps its letter in stroke", style(".k{stroke:blue}"), "k", "green", "blue"},
        {"the name's letters stay in the declarations", style(".b{stroke:blue}"), "b", "green", "blue"},
        {"a class's declarations and no other rule's", style(".c{fill:red}.d{stroke:blue}"), "c", "red", ""},
        {"line feeds and tabs in the section", style("\n.c {\n\tfill:red;\n\tstroke:blue;\n}"), "c", "red",
         "blue"},
        {"no } after the name: the rest of the section", style(".c{fill:red;stroke:blue"), "c", "red", "blue"},
        {"an absent name changes nothing", style(".c{fill:red}"), "d", "green", ""},
        {"two style elements: the rules of both", style(".c{fill:red}") + style(".c{stroke:blue}"), "c", "red",
         "blue"},
        {"two sections in one style element: the rules of both",
         "<style><![CDATA[.c{fill:red}]]><![CDATA[.c {stroke:blue}]]></style>", "c", "red", "blue"},
        {"two style elements: the later rule wins", style(".c{fill:red}") + style(".c{fill:blue}"), "c", "blue", ""},
        {"a later section holds the rule when no earlier one has it",
         "<style><![CDATA[.x{fill:red}]]><![CDATA[.c{stroke:blue}]]></style>", "c", "green", "blue"},
        {"an empty name is skipped", style(".c{fill:red}"), " c", "red", ""},
        {"two classes, each its own rule", style(".k1{fill:red}.k2{stroke:blue}"), "k1 k2", "red", "blue"},
        {"the later rule wins over an earlier one", style(".k1{fill:red}.k2{fill:blue}"), "k1 k2", "blue", ""},
        {"whatever the order of the names", style(".k1{fill:red}.k2{fill:blue}"), "k2 k1", "blue", ""},
        {"names with a comma are one name", style(".k1{fill:red}.k2{fill:blue}"), "k1,k2", "green", ""},
        {"a name of 62 characters", style("." + longName + "{fill:red}"), longName, "red", ""},
        {"a name of 80 characters is matched whole", style("." + longerName + "{fill:red}"), longerName, "red", ""},
        {"a document without CDATA", "<rect/>", "c", "green", ""},
        {"a style element without CDATA, as Illustrator writes it",
         "<style type=\"text/css\">\n\t.c{fill:none;stroke:none;}\n</style>", "c", "none", "none"},
        {"an entity in a style element's text", "<style>.c{fill:red}.d&gt;.e{stroke:blue}</style>", "c", "red", ""},
        {"every selector of a list", style(".a, .c {fill:red}"), "c", "red", ""},
        {"the first selector of a list", style(".c,.a{fill:red}"), "c", "red", ""},
        {"a class inside a longer selector is not the class alone", style(".c:hover{fill:red}.c.d{stroke:blue}"),
         "c", "green", ""},
        {"a rule inside a comment is no rule", style("/* .c{fill:blue} */.c{fill:red}"), "c", "red", ""},
        {"a comma inside a comment parts no selectors", style("div /*, .c ,*/ {fill:red}"), "c", "green", ""},
        {"rules inside an at-rule's block count", style("@media screen{.c{fill:red}}"), "c", "red", ""},
        {"a CDATA section outside a style element is no sheet", "<defs><![CDATA[.c{fill:red}]]></defs>", "c",
         "green", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::string doc = "<svg>" + c.body + "<rect/></svg>";
        StartDocument(doc);
        strcpy(styledatagroup.fill, "green");
        std::string value = c.classes;
        testing::internal::CaptureStderr();
        Parseotherelements("class", &value[0]);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_STREQ(styledatagroup.fill, c.fill);
        EXPECT_STREQ(styledatagroup.stroke, c.stroke);
    }
    EndDocument();
}

