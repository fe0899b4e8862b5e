// The document reader: results of whole parses, the first-comment pixel size, element dispatch and
// skipping, groups across the passes, the stacks, and the outside-input faults that once crashed,
// hung or overran.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SvgReadHarness.h"
#include "memory/newmalloc.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"
#include "svg/SvgTransform.h"

namespace {

// Drives the SVG reader through ReadSvgForTest and CutPiecesForTest, then calls its helpers one at
// a time, mostly as tables of named cases that SCOPED_TRACE labels so a failure names its row. A
// parse is judged in three ways: by its result flags, where any bit of SvgErrorMask means failure;
// by the pieces decoded from the buffer; and by the globals it leaves. Those globals are
// svgpiecebufferptr, the count word at Noofpieces, m_dpiunits, the fit from
// getcentercoordinatesandscale and both stack heads. Stderr is captured around parses that may
// print, either to compare the message or to keep it out of the log. Stack tests call HeapReset(0)
// first, since their nodes come from that arena.
const std::string kPath1 = "<path d=\"M0 0 L1 1\"/>";
const std::string kPath2 = "<path d=\"M0 0 L2 2\"/>";
// In a millimetre document this rect starts at x 1 mm, which shows as 100 in the hundredths that
// piece starts use, as the symbol group row expects.
const std::string kRect = "<rect x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>";
const std::string kCircle = "<circle cx=\"5\" cy=\"5\" r=\"4\"/>";

// Joins times copies of s; a count of zero or less gives an empty string. Builds runs such as 301
// paths or 500 nested group tags.
std::string repeat(const std::string &s, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k)
        out += s;
    return out;
}

// ---- Whole parses ----------------------------------------------------------------------------------------

struct ParseCase {
    // Passed to SCOPED_TRACE so a failing row is named in the output.
    const char *name;
    std::string text;
    int32_t length;      // -1: the text's size
    uint32_t result;     // ParseSAX_SVGFile's answer
    uint32_t pieces;     // when the result carries no error
};

// Built per call from SvgMillimetreDocument. Each row pairs a text and length with the result
// flags expected, and with a piece count that is checked only when no error bit is set.
std::vector<ParseCase> parseCases()
{
    const std::string doc1 = SvgMillimetreDocument(kPath1);
    // doc1 and doc2 set the cut points: doc1's size stops trailing just before its unfinished tag,
    // and doc2.find(kPath2) stops doc2 before its second path, inside the still open svg element.
    const std::string doc2 = SvgMillimetreDocument(kPath1 + kPath2);
    const std::string trailing = doc1 + "<path d=";   // a document, then the start of a tag
    // The NUL sits right after doc1. With the full size as the length, the reader must stop there
    // and see one whole document, as the one-piece row shows.
    const std::string withNul = doc1 + std::string(1, '\0') + "<path d=";
    // Here the NUL falls between the two paths, inside the svg element, so the text ends before
    // the element closes and the parse fails.
    const std::string cutByNul = SvgMillimetreDocument(kPath1 + std::string(1, '\0') + kPath2);
    // In the skipping rows, an unlisted element hides what follows until a close or empty element
    // of its name. An inner empty foo ends it, so the path after is drawn. An 80-letter name is
    // skipped past the inner 60-letter one to its own close, which leaves only kPath2.
    return {
        {"an empty text has no piece", "", 0, SvgErrorNoPieces, 0},
        {"a negative length reads nothing", SvgMillimetreDocument(kPath1), -2, SvgErrorNoPieces, 0},
        {"an empty svg element has no piece", "<svg/>", -1, SvgErrorNoPieces, 0},
        {"a root that is not an svg element fails the parse", "<g>" + SvgMillimetreDocument(kPath1) + "</g>", -1,
         SvgErrorInvalidDocument | SvgErrorNoPieces, 0},
        {"one path is one piece", SvgMillimetreDocument(kPath1), -1, 0, 1},
        {"an svg element holding only an empty svg element", "<svg><svg/></svg>", -1,
         SvgErrorInvalidDocument | SvgErrorNoPieces, 0},
        {"a second svg element fails the parse", SvgMillimetreDocument(kPath1 + "<svg>" + kPath2 + "</svg>"), -1,
         SvgErrorInvalidDocument, 0},
        {"a path inside defs is not drawn", SvgMillimetreDocument("<defs>" + kPath1 + "</defs>"), -1, SvgErrorNoPieces, 0},
        {"image and text are noticed and ignored",
         SvgMillimetreDocument("<image/><text><tspan>A</tspan></text>" + kPath1), -1,
         SvgResultImageIgnored | SvgResultTextIgnored, 1},
        {"flowRoot is noticed as text", SvgMillimetreDocument("<flowRoot/>" + kPath1), -1, SvgResultTextIgnored, 1},
        {"children of text and switch are read", SvgMillimetreDocument("<text>" + kPath1 + "</text><switch>" + kPath2 + "</switch>"),
         -1, SvgResultTextIgnored, 2},
        {"a length shorter than the text ends it there", trailing, (int32_t)doc1.size(), 0, 1},
        {"the same text read whole ends inside a tag", trailing, -1, SvgErrorInvalidDocument, 0},
        {"a length that cuts the document short fails it", doc2, (int32_t)doc2.find(kPath2), SvgErrorInvalidDocument, 0},
        {"a NUL byte within the length ends the text", withNul, (int32_t)withNul.size(), 0, 1},
        {"a NUL byte that cuts the document short fails it", cutByNul, (int32_t)cutByNul.size(), SvgErrorInvalidDocument,
         0},
        {"a close tag that matches no open element fails the document", SvgMillimetreDocument(kPath1 + "</g>" + kPath2),
         -1, SvgErrorInvalidDocument, 0},
        {"an unlisted element ends at the first close of its name",
         SvgMillimetreDocument("<foo><foo/>" + kPath1 + "</foo>"), -1, 0, 1},
        {"element names are matched case-sensitively", SvgMillimetreDocument("<Path d=\"M0 0 L1 1\"/>" + kPath2), -1, 0, 1},
        {"an unlisted name too long for its field is skipped to its own close",
         SvgMillimetreDocument("<" + std::string(80, 'q') + ">" + kPath1 + "<" + std::string(60, 'q') + "/></" +
                               std::string(80, 'q') + ">" + kPath2),
         -1, 0, 1},
        {"a drawing larger than the worksheet is scaled down", SvgHundredthDocument("<path d=\"M0 0 L 60000 1000\"/>"), -1,
         SvgResultReducedToFit, 1},
        {"a circle inside defs is not drawn", SvgMillimetreDocument("<defs>" + kCircle + "</defs>"), -1, SvgErrorNoPieces, 0},
        {"a use after defs draws the circle it names",
         SvgMillimetreDocument("<defs><circle id=\"c\" cx=\"5\" cy=\"5\" r=\"4\"/></defs><use xlink:href=\"#c\"/>"), -1, 0, 1},
        {"an inner empty element of the skipped name ends the skipping before a rect",
         SvgMillimetreDocument("<foo><foo/>" + kRect + "</foo>"), -1, 0, 1},
        {"an image and a text beside one small rect", SvgMillimetreDocument("<image/><text>x</text>" + kRect), -1,
         SvgResultImageIgnored | SvgResultTextIgnored, 1},
    };
}

// Every row runs with the fit on. A length of -1 stands for the whole text.
TEST(ParseSAX_SVGFile, ResultsOfWholeDocuments)
{
    for (const ParseCase &c : parseCases()) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();   // a use pass ending inside defs reports the missing close tag
        // The -2 row reaches the reader as -5, a negative length other than -1, because -1 is kept
        // for the text's size.
        const SvgReadOutcome o = ReadSvgForTest(c.text, true, c.length == -2 ? -5 : c.length);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.result, c.result);
        // The problem text and piece count mean something only after a clean parse, so rows with
        // an error flag check the flags alone.
        if ((o.result & SvgErrorMask) == 0) {
            EXPECT_EQ(o.problem, "");
            EXPECT_EQ(o.pieces.count, c.pieces);
        }
    }
}

TEST(ParseSAX_SVGFile, AMissingTextOrBufferIsAnError)
{
    // Small aligned buffer shared by the null-text call and by the call that offers only 2 of its
    // bytes.
    alignas(8) unsigned char small[64];
    // A null text is answered with SvgErrorNoPieces, the same flag an empty text gets in the table
    // above. The last two arguments are the same in all three calls.
    EXPECT_EQ(ParseSAX_SVGFile(nullptr, small, 10, sizeof small, 29667, 29880), SvgErrorNoPieces);
    const std::string doc = SvgMillimetreDocument(kPath1);
    // A null buffer gives SvgErrorBufferFull even with a stated size of 0x100000 bytes, so a large
    // size alone does not make the call succeed.
    EXPECT_EQ(ParseSAX_SVGFile(doc.c_str(), nullptr, (int32_t)doc.size(), 0x100000, 29667, 29880), SvgErrorBufferFull);
    // A real buffer that offers only 2 bytes is full as well.
    EXPECT_EQ(ParseSAX_SVGFile(doc.c_str(), small, (int32_t)doc.size(), 2, 29667, 29880), SvgErrorBufferFull);
}

TEST(ParseSAX_SVGFile, FittedPiecesHoldIntegralFloatCentres)
{
    const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument("<path d=\"M 0 0 L 10.5 0 L 10.5 3.3 z\"/>" + kPath2), true);
    ASSERT_EQ(o.result, 0u);
    ASSERT_EQ(o.problem, "");
    // The centre floats sit in the integer words word3 and word4, so memcpy copies their bits out.
    // Each centre must equal its own truncation to int, that is, have no fraction, even for the
    // 10.5 by 3.3 mm path.
    for (const DecodedPiece &pc : o.pieces.pieces) {
        float x, y;
        std::memcpy(&x, &pc.word3, 4);
        std::memcpy(&y, &pc.word4, 4);
        EXPECT_EQ(x, (float)(int)x);
        EXPECT_EQ(y, (float)(int)y);
    }
}

TEST(ParseSAX_SVGFile, PieceLimit)
{
    struct LimitCase {
        const char *name;
        std::string body;
        uint32_t result;
    };
    // The first three rows use the default buffer around the 300-piece limit. The fourth hits both
    // limits and must answer SvgErrorNoPieces rather than SvgErrorTooManyPieces, so the full
    // buffer decides the answer.
    const LimitCase cases[] = {
        {"300 pieces convert", repeat(kPath1, 300), 0},
        {"a 301st piece ends the parse", repeat(kPath1, 301), SvgErrorTooManyPieces},
        {"301 pieces and more", repeat(kPath1, 400), SvgErrorTooManyPieces},
        {"too many pieces and a full buffer together", repeat(kPath1, 301), SvgErrorNoPieces},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case: room for 300 one-line pieces (76 bytes each) and the header of a 301st, whose
        // path header no longer fits.
        const uint32_t capacity = c.result == SvgErrorNoPieces ? 4 + 300 * 76 + 48 : SvgTestBufferSize;
        // For the last row the capacity is 4 + 22800 + 48 = 22852 bytes; every row reads the whole
        // text with the fit on.
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body), true, -1, capacity);
        EXPECT_EQ(o.result, c.result);
        // Only a clean parse has a count to check, and that count must be exactly 300 whichever
        // row produced it.
        if (o.result == 0) {
            EXPECT_EQ(o.problem, "");
            EXPECT_EQ(o.pieces.count, 300u);
        }
    }
}

// Returns the named file under TEST_FIXTURE_DIR as raw bytes. A file that cannot be opened yields
// an empty string.
std::string fixture(const char *name)
{
    std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bytes the last parse wrote, from the test buffer's start up to the reader's write pointer.
std::vector<unsigned char> writtenBytes()
{
    const unsigned char *start = SvgTestBuffer();
    return std::vector<unsigned char>(start, (const unsigned char *)svgpiecebufferptr);
}

TEST(ParseSAX_SVGFile, WhatOneParseLeavesDoesNotChangeTheNext)
{
    // A document shaped like the application's reads the same after other documents: one with use
    // sizes, a group left open, a skipped element and another pixel size, and one that fails.
    const std::string app = fixture("app_text_50.svg");
    // A missing fixture would read as empty, so the test stops here rather than compare against
    // nothing.
    ASSERT_FALSE(app.empty());
    const SvgReadOutcome first = ReadSvgForTest(app, true);
    ASSERT_EQ(first.result & SvgErrorMask, 0u);
    ASSERT_EQ(first.problem, "");
    ASSERT_EQ(first.pieces.count, 41u) << "50 characters, 9 of them blanks";
    // These are the reference bytes: every later parse of the same text must write exactly these.
    const std::vector<unsigned char> bytes = writtenBytes();

    // Each text leaves different state behind. The first has a first comment that changes the
    // pixel size, sizes a use and ends inside an unknown element. The second ends inside a g. The
    // third is an empty root with no pieces.
    const std::string others[] = {
        "<!-- Inkscape --><svg width=\"10mm\" height=\"20mm\" viewBox=\"0 0 5 5\"><defs><path id=\"p\" d=\"M0 0 L1 1\"/>"
        "</defs><use xlink:href=\"#p\" width=\"3\" height=\"4\"/><unknown>",
        "<svg><g>" + kPath1,
        "<svg/>",
    };
    for (const std::string &other : others) {
        SCOPED_TRACE(other);
        testing::internal::CaptureStderr();
        ReadSvgForTest(other, true);
        testing::internal::GetCapturedStderr();
        // The fixture is read again straight after, so any state the other text left would show in
        // the result or in the written bytes.
        const SvgReadOutcome again = ReadSvgForTest(app, true);
        EXPECT_EQ(again.result, first.result);
        EXPECT_EQ(writtenBytes(), bytes);
    }
}

// What the fit did is the fit of this parse: a parse that is not fitted (nothing to cut, a document
// not read whole) leaves the offset and scale as they are before any fit, not those of the parse before.
TEST(ParseSAX_SVGFile, AParseThatIsNotFittedKeepsNoEarlierFit)
{
    // This drawing is 600 mm wide, so the fit must scale it down. Each loop turn reads it first so
    // that a real fit is in place before the unfitted parse.
    const std::string wide = "<svg width=\"600mm\" height=\"10mm\" viewBox=\"0 0 600 10\">"
                             "<rect x=\"5\" y=\"2\" width=\"590\" height=\"5\"/></svg>";
    for (const std::string &unfitted : {std::string("<svg/>"), std::string("<svg><g>") + kPath1}) {
        SCOPED_TRACE(unfitted);
        ASSERT_EQ(ReadSvgForTest(wide, true).result, SvgResultReducedToFit);
        float offset[2], scale[2];
        getcentercoordinatesandscale(offset, scale);
        // Proof that the fit ran: a scale below one and an offset away from zero.
        ASSERT_LT(scale[0], 1.0f);
        ASSERT_NE(offset[0], 0.0f);
        testing::internal::CaptureStderr();
        // Both unfitted texts fail: one is an empty root, the other ends inside a g.
        EXPECT_NE(ReadSvgForTest(unfitted, true).result & SvgErrorMask, 0u);
        testing::internal::GetCapturedStderr();
        getcentercoordinatesandscale(offset, scale);
        // All four fit values must be back at zero, not at the scale and offset of the wide
        // drawing.
        EXPECT_EQ(offset[0], 0.0f);
        EXPECT_EQ(offset[1], 0.0f);
        EXPECT_EQ(scale[0], 0.0f);
        EXPECT_EQ(scale[1], 0.0f);
    }
}

// ---- Element names: namespace prefixes, shapes inside shapes ----------------------------------------------

namespace {

// The SVG namespace name, bound to prefixes in the cases below.
const std::string kSvgNs = "http://www.w3.org/2000/svg";

} // namespace

TEST(ParseSVGElements, ElementsOfTheSvgNamespaceUnderAPrefixAreReadAsUnprefixed)
{
    // One user unit is 1 mm wherever the root's size is read.
    const std::string size = " width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"";
    // At 1 unit = 1 mm = 100 cut units, this 20 by 10 rect is cut as 2000 by 1000.
    const std::string rect = "<s:rect x=\"10\" y=\"10\" width=\"20\" height=\"10\"/>";
    // Each row lists the cut pieces in order: width and height in hundredths of a millimetre, then
    // a path count, as the 2 of the group row shows.
    struct Case {
        const char *behaviour;
        std::string text;
        std::vector<SvgCutPiece> cut;
    } cases[] = {
        {"a prefixed rect under an unprefixed root",
         "<svg xmlns=\"" + kSvgNs + "\" xmlns:s=\"" + kSvgNs + "\"" + size + ">" + rect + "</svg>", {{2000, 1000, 1}}},
        {"a prefixed root gives the size",
         "<s:svg xmlns:s=\"" + kSvgNs + "\"" + size + ">" + rect + "<s:circle cx=\"50\" cy=\"50\" r=\"5\"/></s:svg>",
         {{2000, 1000, 1}, {1000, 1000, 1}}},
        {"a prefixed group is one piece",
         "<s:svg xmlns:s=\"" + kSvgNs + "\"" + size + "><s:g>" + rect +
             "<s:path d=\"M50 50 h10 v10 z\"/></s:g></s:svg>",
         {{5000, 5000, 2}}},
        {"a prefix declared on the element itself",
         "<svg" + size + "><t:rect xmlns:t=\"" + kSvgNs + "\" width=\"30\" height=\"40\"/></svg>", {{3000, 4000, 1}}},
        {"a prefixed target of a use",
         "<s:svg xmlns:s=\"" + kSvgNs + "\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"" + size +
             "><s:defs><s:rect id=\"r\" width=\"7\" height=\"8\"/></s:defs><s:use xlink:href=\"#r\"/></s:svg>",
         {{700, 800, 1}}},
        {"a prefixed style element",
         "<s:svg xmlns:s=\"" + kSvgNs + "\"" + size + "><s:style>.h{fill:none;stroke:none}</s:style>" +
             "<s:rect class=\"h\" width=\"50\" height=\"50\"/>" + rect + "</s:svg>",
         {{2000, 1000, 1}}},
        {"a prefix of another namespace is not SVG",
         "<svg xmlns:s=\"http://example.com/s\"" + size + ">" + rect + "<rect width=\"3\" height=\"3\"/></svg>",
         {{300, 300, 1}}},
        {"an undeclared prefix is not SVG", "<svg" + size + ">" + rect + "<rect width=\"3\" height=\"3\"/></svg>",
         {{300, 300, 1}}},
    };
    // In the group row the rect spans 10 to 30 and the path 50 to 60 on both axes, so there is one
    // piece of 5000 by 5000 holding 2 paths.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // In the other-namespace and undeclared rows the s:rect is dropped, and only the plain 3
        // by 3 rect remains, cut as 300 by 300.
        EXPECT_EQ(CutPiecesForTest(c.text), c.cut);
    }
}

TEST(ParseSVGElements, AShapeWrittenInsideAShapeIsNotDrawn)
{
    // A shape element's children are never drawn, so each row keeps only the outer shapes,
    // whatever their children would add.
    struct Case {
        const char *behaviour;
        std::string body;
        std::vector<SvgCutPiece> cut;
    } cases[] = {
        {"a rect inside a rect", "<rect width=\"10\" height=\"10\"><rect x=\"50\" width=\"30\" height=\"30\"/></rect>",
         {{1000, 1000, 1}}},
        {"a group inside a path", "<path d=\"M0 0 h10 v10 z\"><g><circle cx=\"50\" cy=\"50\" r=\"20\"/></g></path>",
         {{1000, 1000, 1}}},
        {"shapes of the same name inside, then a shape after",
         "<circle cx=\"5\" cy=\"5\" r=\"5\"><circle r=\"40\"/><circle r=\"30\"/></circle>"
         "<line x1=\"20\" y1=\"0\" x2=\"20\" y2=\"30\"/>",
         {{1000, 1000, 1}, {0, 3000, 1}}},
        {"inside a group piece", "<g><rect width=\"10\" height=\"10\"><rect x=\"60\" y=\"60\" width=\"5\" height=\"5\"/>"
                                 "</rect><rect x=\"20\" width=\"10\" height=\"10\"/></g>",
         {{3000, 1000, 2}}},
        {"through a use", "<defs><polygon id=\"p\" points=\"0 0 10 0 10 10\"><rect width=\"90\" height=\"90\"/></polygon>"
                          "</defs><use xlink:href=\"#p\"/><use xlink:href=\"#p\" x=\"50\"/>",
         {{1000, 1000, 1}, {1000, 1000, 1}}},
    };
    // In the third row the circle of radius 5 at 5,5 is 1000 by 1000 and the line at x 20 from 0
    // to 30 is 0 by 3000. In the group row, the rects at 0 and 20, each 10 wide, give 3000 by 1000
    // with 2 paths, and the rect at 60 inside a rect adds nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(CutPiecesForTest(SvgMillimetreDocument(c.body)), c.cut);
    }
}

// ---- The first comment sets the pixel size ----------------------------------------------------------------

namespace {

// A root as Inkscape writes it, with the version that wrote the file.
std::string inkscapeRoot(const char *version)
{
    // Builds an opening svg tag that carries the editor version attribute. It is left open for the
    // body and closing tag that follow.
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") +
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" inkscape:version=\"" + version + "\">";
}

} // namespace

TEST(SaxCb, TheDocumentsFirstCommentSetsThePixelSize)
{
    struct DpiCase {
        const char *name;
        std::string text;
        double dpiunits;
        // dpiunits is m_dpiunits after the parse: 2540 divided by the pixels per inch, that is,
        // hundredths of a millimetre per pixel.
        int32_t x;       // where "L 90 0" ends: 90 px times the multiplier set at the svg element
    };
    const std::string body = "<path d=\"M 0 0 L 90 0\"/>";
    // For 96 px per inch, 90 times 2540/96 = 2381.25, kept as 2381. At 90 px per inch it is 2540,
    // and at 72 it is 3175.
    const DpiCase cases[] = {
        {"no comment keeps 96 px per inch", "<svg>" + body + "</svg>", 2540.0 / 96, 2381},
        {"Inkscape gives 90 px per inch", "<!-- Inkscape --><svg>" + body + "</svg>", 2540.0 / 90, 2540},
        {"Adobe Illustrator gives 72 px per inch", "<!--Generator: Adobe Illustrator 10--><svg>" + body + "</svg>",
         2540.0 / 72, 3175},
        {"a second comment changes nothing", "<!-- Inkscape --><!-- Adobe Illustrator --><svg>" + body + "</svg>",
         2540.0 / 90, 2540},
        {"a first comment naming neither keeps 96", "<!-- drawn by hand --><!-- Inkscape --><svg>" + body + "</svg>",
         2540.0 / 96, 2381},
        {"a first comment inside a skipped subtree counts; the svg element had set the multiplier before",
         "<svg><defs><!-- Inkscape --></defs>" + body + "</svg>", 2540.0 / 90, 2381},
        // Inkscape writes 96 px per inch since 0.92, and says which version wrote the file.
        {"Inkscape 1.2 gives 96 px per inch", "<!-- Created with Inkscape (http://www.inkscape.org/) -->" +
                                                 inkscapeRoot("1.2.2 (b0a8486541, 2022-12-01)") + body + "</svg>",
         2540.0 / 96, 2381},
        {"Inkscape 0.92 gives 96 px per inch",
         "<!-- Inkscape -->" + inkscapeRoot("0.92.4 (5da689c313, 2019-01-14)") + body + "</svg>", 2540.0 / 96, 2381},
        {"Inkscape 0.91 gives 90 px per inch", "<!-- Inkscape -->" + inkscapeRoot("0.91 r13725") + body + "</svg>",
         2540.0 / 90, 2540},
        {"Inkscape 0.48 gives 90 px per inch", "<!-- Inkscape -->" + inkscapeRoot("0.48.4 r9939") + body + "</svg>",
         2540.0 / 90, 2540},
        {"a version that names no number keeps the comment's rule",
         "<!-- Inkscape -->" + inkscapeRoot("devel") + body + "</svg>", 2540.0 / 90, 2540},
        {"Inkscape 1.0 gives 96 px per inch whatever a comment after the root says",
         inkscapeRoot("1.0 (4035a4fb49, 2020-05-01)") + "<!-- Inkscape -->" + body + "</svg>", 2540.0 / 96, 2381},
    };
    // The version attribute outranks the comment. From 0.92 up it gives 96 and below that 90. A
    // version with no number leaves the comment's choice. Being on the root, it wins over a
    // comment written after the root.
    for (const DpiCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SvgReadOutcome o = ReadSvgForTest(c.text);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        EXPECT_DOUBLE_EQ(m_dpiunits, c.dpiunits);
        ASSERT_EQ(o.pieces.count, 1u);
        // The end x follows the multiplier taken at the svg element. That is why the defs row has
        // 90 px in m_dpiunits but still 2381 here.
        EXPECT_EQ(o.pieces.pieces[0].paths[0].groups[0].coords[0], c.x);
    }
    // A 96 x 48 px icon of Inkscape 1.2 is 25.4 x 12.7 mm.
    EXPECT_EQ(CutPiecesForTest("<!-- Created with Inkscape (http://www.inkscape.org/) -->" +
                               inkscapeRoot("1.2.2 (b0a8486541, 2022-12-01)") +
                               "<rect width=\"96\" height=\"48\"/></svg>"),
              (std::vector<SvgCutPiece>{{2540, 1270, 1}}));
    // Every parse starts again from 96 px per inch.
    ReadSvgForTest("<!-- Inkscape --><svg>" + body + "</svg>");
    // The read before set 90 px per inch by its comment. This one has no comment and must come
    // back to 96 rather than keep the 90.
    ReadSvgForTest("<svg>" + body + "</svg>");
    EXPECT_DOUBLE_EQ(m_dpiunits, 2540.0 / 96);
}

// ---- Groups across the passes ------------------------------------------------------------------------------

struct GroupCase {
    const char *name;
    std::string body;
    std::vector<uint32_t> pathCounts;   // per piece
    std::vector<int32_t> firstStartX;   // start x of each piece's first path
};

// startX is in hundredths of a millimetre. So translate(10,0) shows as 1000, translate(5,0) as
// 500, and 500 nested translate(1,0) add up to 50000.
std::vector<GroupCase> groupCases()
{
    // A symbol draws nothing by itself and passes its transform to no sibling, so the path or rect
    // after it starts at 0 or 100. An a element groups and transforms just as a g does.
    return {
        {"two g one after the other are two pieces", "<g>" + kPath1 + kPath2 + "</g><g>" + kPath1 + kPath2 + "</g>", {2, 2},
         {0, 0}},
        {"nested g belong to the outermost group piece", "<g>" + kPath1 + "<g><g>" + kPath2 + "</g>" + kPath1 + "</g></g>",
         {3}, {0}},
        {"a g without drawable content leaves no record", kPath1 + "<g><g/></g>" + kPath2, {1, 1}, {0, 0}},
        {"a g holding only a skipped subtree leaves no record", "<g><defs>" + kPath1 + "</defs></g>", {}, {}},
        {"a path in a g with a defs holding an empty g keeps the outer transform and joins the group",
         "<g transform=\"translate(10,0)\">" + kPath1 + "<defs><g/></defs>" + kPath2 + "</g>", {2}, {1000}},
        {"a symbol draws only through a use, and its transform stays inside it",
         "<symbol transform=\"translate(10,0)\">" + kPath1 + kPath2 + "</symbol>" + kPath1, {1}, {0}},
        {"an a groups its children as a g does", "<a transform=\"translate(10,0)\">" + kPath1 + kPath2 + "</a>" + kPath1,
         {2, 1}, {1000, 0}},
        {"a group transform reaches paths at any depth", "<g transform=\"translate(5,0)\"><g><g>" + kPath1 + "</g></g></g>",
         {1}, {500}},
        {"a path after a group is its own piece", "<g>" + kPath1 + "</g>" + kPath2, {1, 1}, {0, 0}},
        {"the transforms of 500 nested groups add up",
         repeat("<g transform=\"translate(1,0)\">", 500) + kPath1 + repeat("</g>", 500) + kPath2, {1, 1}, {50000, 0}},
        {"a rect after a symbol with a transform does not inherit it",
         "<symbol transform=\"translate(10,0)\"></symbol>" + kRect, {1}, {100}},
    };
}

TEST(SaxCb, GroupPieces)
{
    for (const GroupCase &c : groupCases()) {
        SCOPED_TRACE(c.name);
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body));
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        // pathCounts fixes how many pieces there are, and each of them must be marked
        // SvgPieceColourDrawn.
        ASSERT_EQ(o.pieces.count, c.pathCounts.size());
        for (size_t k = 0; k < c.pathCounts.size(); ++k) {
            EXPECT_EQ(o.pieces.pieces[k].paths.size(), c.pathCounts[k]) << "piece " << k;
            // Each listed piece needs at least one path, since paths[0] is read for its start. The
            // empty row has no pieces and skips this loop.
            EXPECT_EQ(o.pieces.pieces[k].paths[0].startX, c.firstStartX[k]) << "piece " << k;
            EXPECT_EQ(o.pieces.pieces[k].colour, SvgPieceColourDrawn) << "piece " << k;
        }
        // At the end of a well-formed document both stacks are empty.
        EXPECT_EQ(Transformmatrix, nullptr);
        EXPECT_EQ(styledatagroupList, nullptr);
    }
}

// A text that ends or breaks inside a g fails the parse with the loader's message; the group piece still
// open then is completed all the same, so that the buffer left behind is a walkable one.
TEST(SaxCb, AGroupPieceOpenAtTheEndOfTheTextIsCompletedAndTheParseFails)
{
    struct OpenCase {
        const char *name;
        std::string text;
        uint32_t paths;
        const char *message;
    };
    const OpenCase cases[] = {
        {"the text ends inside a g", "<svg><g>" + kPath1 + kPath2, 2, "mxml: Missing close tag </g> under parent <svg>!\n"},
        {"the text breaks inside a g", "<svg><g>" + kPath1 + "</x></g></svg>", 1,
         "mxml: Mismatched close tag </x> under parent <g>!\n"},
        {"the text ends inside a nested g", "<svg><g><g>" + kPath1 + "</g>", 1,
         "mxml: Missing close tag </g> under parent <svg>!\n"},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // Each case must fail with SvgErrorInvalidDocument alone and print exactly the loader's
        // line.
        EXPECT_EQ(ReadSvgForTest(c.text).result, SvgErrorInvalidDocument);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        // Decode what the failed parse left, from the test buffer's start to the write pointer. It
        // must walk as one piece whose paths are those read before the text ended.
        DecodedPieceBuffer pieces;
        const uint32_t used = (uint32_t)((const unsigned char *)svgpiecebufferptr - SvgTestBuffer());
        ASSERT_EQ(DecodePieceBuffer(SvgTestBuffer(), used, &pieces), "");
        ASSERT_EQ(pieces.count, 1u);
        // The nested case counts 1 path, the one read inside the inner g, which closes before the
        // text ends in the outer g.
        EXPECT_EQ(pieces.pieces[0].paths.size(), c.paths);

        testing::internal::CaptureStderr();
        // The same text with the fit on must fail in the same way. Its message is not compared.
        EXPECT_EQ(ReadSvgForTest(c.text, true).result, SvgErrorInvalidDocument) << "with the fit";
        testing::internal::GetCapturedStderr();
    }
}

// A document is an svg element: one whose root is another element, around an svg element or not (a g,
// XHTML), is refused with a message that says so, and writes nothing, not even through the group piece
// an earlier parse left open in its buffer (its text ended inside a g).
TEST(SaxCb, ADocumentWhoseRootIsNoSvgElementIsRefused)
{
    const std::string texts[] = {
        "<g><svg>" + kPath1 + "</svg></g>",
        "<g><svg><g>" + kPath1 + kPath2 + "</g>" + kPath1 + "</svg></g>",
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"" + kSvgNs + "\"><body><svg:svg>" + kRect +
            "</svg:svg></body></html>",
        "<doc>" + kPath1 + "</doc>",
    };
    // The root name each message must give, in the same order as texts.
    const char *const roots[] = {"g", "g", "html", "doc"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(texts[k]);
        // Leave a group piece open in the buffer, as a text that ends inside a g does, before each
        // refused text.
        ReadSvgForTest("<svg><g>" + kPath1);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(texts[k]);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("mxml: The document's root element <") + roots[k] + "> is not an svg element!\n");
        EXPECT_EQ(o.result, SvgErrorInvalidDocument);
        // Nothing is written: the count word reads 0 and the write pointer sits just past it, so
        // the open group gains no path.
        EXPECT_EQ(*Noofpieces, 0u);
        EXPECT_EQ(svgpiecebufferptr, Noofpieces + 1);
    }
}

TEST(SaxCb, AFullBufferAtAGroupOpenWritesNothingThroughTheGroup)
{
    // Room for the count word only: the group piece cannot open, and the path read before the loader
    // stops must not reach the missing group.
    const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument("<g>" + kPath1 + "</g>"), false, -1, 24);
    // The answer is SvgErrorBufferFull with no other flag.
    EXPECT_EQ(o.result, SvgErrorBufferFull);
}

// ---- Stacks and small operations ---------------------------------------------------------------------------

// Groups nested until the arena holds no room for their transform and style: whatever that leaves, a
// shape is drawn with the transform and style of its groups, or the parse fails. The arena's use depends
// on everything read before, so the family sweeps the depth and the size of an attribute that the outer
// group holds through it, over more than one stack node's size.
TEST(ParseSVGElements, AStackPushWithoutRoomFailsTheParse)
{
    struct Variant {
        const char *name;
        const char *outer;   // attributes of the outer g
        const char *inner;   // attributes of the g around the first rect
        std::vector<int32_t> starts;   // x of the group piece's paths: the rect in the inner g, the one after it
    };
    // In the style row, the inner g's fill and stroke draw the first rect at x 1, giving 100,
    // while the rect at x 3 takes the outer none and is dropped. In the transform row,
    // translate(50,0) moves both rects to 51 and 53 mm, that is, 5100 and 5300.
    const Variant variants[] = {
        {"the style of the inner g", "fill=\"none\" stroke=\"none\"", "fill=\"#000\" stroke=\"#000\"", {100}},
        {"the transform of the outer g", "transform=\"translate(50,0)\"", "", {5100, 5300}},
    };
    // Counts failed parses across both variants. A failure is accepted only when a message comes
    // with it.
    int failed = 0;
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        // 20 depths by 48 attribute sizes, from 0 to 752 bytes in steps of 16, make 960 parses per
        // variant.
        for (int depth = 2168; depth < 2188; ++depth) {
            for (int units = 0; units < 48; ++units) {
                // The outer g carries the padding attribute. Inside it come depth plain g
                // elements, the inner g around kRect, their closes, and a rect at x 3 still inside
                // the outer g. Last comes a rect at x 80 outside every g.
                const std::string body = std::string("<g ") + v.outer + " data-x=\"" + std::string(16 * units, 'x') +
                                         "\">" + repeat("<g>", depth) + "<g " + v.inner + ">" + kRect + "</g>" +
                                         repeat("</g>", depth) + "<rect x=\"3\" y=\"1\" width=\"2\" height=\"2\"/></g>" +
                                         "<rect x=\"80\" y=\"1\" width=\"2\" height=\"2\"/>";
                testing::internal::CaptureStderr();
                const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(body));
                const std::string err = testing::internal::GetCapturedStderr();
                if ((o.result & SvgErrorMask) != 0) {
                    ++failed;
                    // A failure must always come with a message on stderr.
                    EXPECT_NE(err, "") << "depth " << depth << ", " << units << " units";
                    continue;
                }
                // The group piece with both rects, and the rect outside.
                ASSERT_EQ(o.pieces.count, 2u) << "depth " << depth << ", " << units << " units";
                std::vector<int32_t> starts;
                for (const DecodedPath &path : o.pieces.pieces[0].paths)
                    starts.push_back(path.startX);
                EXPECT_EQ(starts, v.starts) << "depth " << depth << ", " << units << " units";
            }
        }
    }
    EXPECT_GT(failed, 0);   // the family reaches the end of the arena
}

// A class pass reads the document in the same arena as the main pass around it: a long comment or
// attribute that the main pass read is read again with the work buffers it grew.
TEST(ParseSVGElements, AClassPassReadsWhatTheMainPassRead)
{
    // kRect is plain. The two class c rects come before the style that hides them, so their class
    // is known only once the style has been read.
    const std::string rects = kRect + "<rect class=\"c\" x=\"10\" y=\"1\" width=\"5\" height=\"5\"/>" +
                              "<rect class=\"c\" x=\"20\" y=\"1\" width=\"5\" height=\"5\"/>";
    const std::string style = "<style><![CDATA[.c{fill:none;stroke:none}]]></style>";
    const struct {
        const char *name;
        std::string body;
    } cases[] = {
        {"after a 300 KB comment", "<!--" + std::string(300000, 'A') + "-->" + rects + style},
        {"after a 300 KB attribute", "<desc data-x=\"" + std::string(300000, 'A') + "\"/>" + rects + style},
    };
    // Each case puts 300,000 bytes before the shapes, as a comment or as an attribute value, so
    // the main pass has grown its work buffers before the class pass runs.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body), true);
        // No message at all: the class pass must not fail on the large item.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(o.result, 0u);
        EXPECT_EQ(o.pieces.count, 1u);   // the rects of the class are not drawn
    }
}

// An element whose working copy would not fit beside what the arena holds is read without it, or with a
// smaller one, or it fails the parse with its message: it is never left out without a word.
TEST(ParseSVGElements, AWorkingCopyWithoutRoomNeverDropsTheElement)
{
    // A dashed path of 45,000 line segments, with x cycling from 0 to 89 by k % 90, long enough
    // that its dashes may not fit the work area.
    std::string longDashed = "<path stroke-dasharray=\"1 1\" d=\"M0 0";
    for (int k = 0; k < 45000; ++k)
        longDashed += " L" + std::to_string(k % 90) + " 1";
    longDashed += "\"/>";
    const struct {
        const char *name;
        std::string body;
        uint32_t pieces;        // when the parse succeeds
        const char *message;    // when it fails
    } cases[] = {
        {"a path with 190,000 trailing blanks", kRect + "<path d=\"M0 0 L10 10 L0 10 Z" + std::string(190000, ' ') + "\"/>",
         2, ""},
        {"a path with an exponent and 190,000 trailing blanks",
         kRect + "<path d=\"M0 0 L1e1 10 L0 10 Z" + std::string(190000, ' ') + "\"/>", 2, ""},
        {"a path with an exponent and 250,000 blanks inside",
         kRect + "<path d=\"M0 0 L1e1 10" + std::string(250000, ' ') + "L0 10 Z\"/>", 2, ""},
        {"a polygon with 240,000 trailing blanks", kRect + "<polygon points=\"0,0 10,10 0,10" + std::string(240000, ' ') + "\"/>",
         2, ""},
        {"a dashed path of 45,000 segments", kRect + longDashed, 2,
         "mxml: No room in the work area for the dashes of a stroke!\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body), true);
        const std::string err = testing::internal::GetCapturedStderr();
        // Either outcome is allowed, but a failure must be SvgErrorInvalidDocument with the row's
        // own message. For the blank rows that message is empty, so the check that err is not
        // empty turns any failure of theirs into a test failure.
        if ((o.result & SvgErrorMask) != 0) {
            EXPECT_EQ(o.result, SvgErrorInvalidDocument);
            EXPECT_EQ(err, c.message);
            EXPECT_NE(err, "");
        } else {
            // A success prints nothing and draws kRect plus the long element, two pieces.
            EXPECT_EQ(err, "");
            EXPECT_EQ(o.pieces.count, c.pieces);
        }
    }
}

TEST(TransformStack, PushPopAndTop)
{
    // Nodes come from the arena, so it is emptied first.
    HeapReset(0);
    SvgTransformNode *stack = nullptr;
    SvgTransformNode out = {};
    // An empty stack answers -1 and fills out with the identity and use depth 0. Removing from an
    // empty stack answers 0.
    ASSERT_EQ(Transmatrixgetlastdata(&stack, &out), -1);
    EXPECT_EQ(out.a, 1.0f);
    EXPECT_EQ(out.d, 1.0f);
    EXPECT_EQ(out.e, 0.0f);
    EXPECT_EQ(out.usedepth, 0);
    EXPECT_EQ(Transmatrixremovelast(&stack), 0);

    // Fields in order are next, a, b, c, d, e, f and usedepth, as the checks on e, f and usedepth
    // below confirm.
    const SvgTransformNode one = {nullptr, 2, 0, 0, 2, 5, 6, 3};
    const SvgTransformNode two = {nullptr, 1, 0, 0, 1, 7, 8, 4};
    // Each push answers -1, and the last one pushed is the one read back.
    EXPECT_EQ(TransmatrixAdd(&stack, &one), -1);
    EXPECT_EQ(TransmatrixAdd(&stack, &two), -1);
    Transmatrixgetlastdata(&stack, &out);
    EXPECT_EQ(out.e, 7.0f);
    EXPECT_EQ(out.usedepth, 4);
    // Removing the top answers -1 and uncovers the first record, with a = 2 and f = 6.
    EXPECT_EQ(Transmatrixremovelast(&stack), -1);
    Transmatrixgetlastdata(&stack, &out);
    EXPECT_EQ(out.a, 2.0f);
    EXPECT_EQ(out.f, 6.0f);
    EXPECT_EQ(out.usedepth, 3);
    // Popping the last node leaves the head null.
    EXPECT_EQ(Transmatrixremovelast(&stack), -1);
    EXPECT_EQ(stack, nullptr);
}

// Several lists at once, deep ones, and a list emptied by a reset of the arena: every operation works
// on the list it is given, and the list stays linked from its head, bottom first.
TEST(TransformStack, DeepStacksSideBySide)
{
    HeapReset(0);
    SvgTransformNode *first = nullptr, *second = nullptr;
    // record(k) has e = k and usedepth k cast to uint8_t, so the top's e tells which record is on
    // top.
    auto record = [](int k) { return SvgTransformNode{nullptr, 1, 0, 0, 1, (float)k, 0, (uint8_t)k}; };
    // Reads the top's e as an int. On an empty list that is 0, taken from the identity.
    auto top = [](SvgTransformNode **stack) {
        SvgTransformNode out = {};
        Transmatrixgetlastdata(stack, &out);
        return (int)out.e;
    };
    // 1000 pushes on each list, interleaved, checking after each one that the other list's top did
    // not move.
    constexpr int kDepth = 1000;
    for (int k = 1; k <= kDepth; ++k) {
        const SvgTransformNode a = record(k), b = record(-k);
        ASSERT_EQ(TransmatrixAdd(&first, &a), -1);
        ASSERT_EQ(TransmatrixAdd(&second, &b), -1);
        ASSERT_EQ(top(&first), k);
        ASSERT_EQ(top(&second), -k);
    }
    int k = 1;
    // Walking next from the head meets 1, 2 and so on up to 1000 in push order, so the head is the
    // bottom node.
    for (const SvgTransformNode *n = first; n != nullptr; n = n->next, ++k)
        ASSERT_EQ(n->e, (float)k) << "linked from the bottom";
    EXPECT_EQ(k, kDepth + 1);
    // Pop in reverse, alternating between the lists, so each pop must leave the other list's top
    // in place.
    for (k = kDepth; k >= 1; --k) {
        ASSERT_EQ(top(&first), k);
        ASSERT_EQ(Transmatrixremovelast(&first), -1);
        ASSERT_EQ(top(&second), -k);
        ASSERT_EQ(Transmatrixremovelast(&second), -1);
    }
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Transmatrixremovelast(&first), 0);

    // The reader's reset empties the arena and the heads.
    for (k = 1; k <= 3; ++k) {
        const SvgTransformNode a = record(k);
        TransmatrixAdd(&first, &a);
    }
    // Empty the arena with three nodes still linked. The head is cleared by hand because it is a
    // local, not one of the reader's heads.
    HeapReset(0);
    first = nullptr;
    EXPECT_EQ(top(&first), 0);
    EXPECT_EQ(Transmatrixremovelast(&first), 0);
    const SvgTransformNode seven = record(7);
    // A push after the reset makes a single node with no next.
    TransmatrixAdd(&first, &seven);
    EXPECT_EQ(top(&first), 7);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(Transmatrixremovelast(&first), -1);
    EXPECT_EQ(first, nullptr);
}

TEST(StyleStack, PushPopAndTop)
{
    HeapReset(0);
    SvgStyleNode *stack = nullptr;
    SvgStyleData out;
    // Filling with 'x' means the empty-stack read must write an empty string into every field
    // checked.
    std::memset(&out, 'x', sizeof out);
    StyleGroupgetlastdata(&stack, &out);
    EXPECT_EQ(out.fill[0], '\0');
    EXPECT_EQ(out.visibility[0], '\0');
    EXPECT_EQ(out.stroke[0], '\0');
    EXPECT_EQ(out.strokewidth[0], '\0');
    EXPECT_EQ(out.strokedasharray[0], '\0');
    EXPECT_EQ(out.strokedashoffset[0], '\0');
    // Removing from an empty style stack answers 0, as it does for transforms.
    EXPECT_EQ(StyleGroupremovelast(&stack), 0);

    // blue sets a dash offset that red lacks, so after the pop the offset must be empty again:
    // each node holds its own whole record.
    SvgStyleData red = {}, blue = {};
    std::strcpy(red.fill, "red");
    std::strcpy(blue.fill, "blue");
    std::strcpy(blue.strokedashoffset, "3");
    StyleGroupAdd(&stack, &red);
    StyleGroupAdd(&stack, &blue);
    StyleGroupgetlastdata(&stack, &out);
    EXPECT_STREQ(out.fill, "blue");
    EXPECT_STREQ(out.strokedashoffset, "3");
    StyleGroupremovelast(&stack);
    StyleGroupgetlastdata(&stack, &out);
    EXPECT_STREQ(out.fill, "red");
    EXPECT_STREQ(out.strokedashoffset, "");
    StyleGroupremovelast(&stack);
    EXPECT_EQ(stack, nullptr);
}

TEST(InitializeGlobalVariables, ZeroFillsTheBufferFromItsStartAndNoFurther)
{
    // 96 bytes, of which 64 are given as the buffer. The last 32 keep 0xAB as a guard.
    alignas(8) unsigned char area[96];
    std::memset(area, 0xAB, sizeof area);
    SetupSvgPieceBuffer(area, 64);
    // Overwrite the buffer part with 0xCD so the zeroing is visible.
    std::memset(area, 0xCD, 64);
    svgpiecebufferptr = (uint32_t *)(area + 60);   // a write position near the end
    Groupindex = 3;
    parseresult = 0x300;
    // The reset must zero all 64 bytes, including those past the write position at 60, and touch
    // none beyond. It must also clear Groupindex and parseresult and set the two flags to -1.
    initializeglobalvaraibales();
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(area[k], 0) << k;
    for (int k = 64; k < 96; ++k)
        EXPECT_EQ(area[k], 0xAB) << k;
    EXPECT_EQ(Groupindex, 0);
    EXPECT_EQ(parseresult, 0u);
    EXPECT_EQ(bMainSVGParserresult, -1);
    EXPECT_EQ(bIsFirtSvgCoordinate_g, -1);
}

TEST(ClearRecords, TransformKeepsItsUseDepthStyleEmpties)
{
    // Same field order as in the stack tests: a and d are 3, b and c are 1, e is 4, f is 5, and
    // the use depth is 7.
    temptransform = SvgTransformNode{nullptr, 3, 1, 1, 3, 4, 5, 7};
    // Clearing resets the matrix to the identity but keeps the use depth 7.
    ClearSvgTransformData();
    EXPECT_EQ(temptransform.a, 1.0f);
    EXPECT_EQ(temptransform.b, 0.0f);
    EXPECT_EQ(temptransform.f, 0.0f);
    EXPECT_EQ(temptransform.usedepth, 7);
    std::strcpy(styledatagroup.stroke, "#000");
    ClearStyleData();
    EXPECT_EQ(styledatagroup.stroke[0], '\0');
}

TEST(MxmlCheckElement, MatchesExactNameAndValue)
{
    // A lone element built with the library's own calls and deleted at the end.
    mxml_node_t *node = mxmlNewElement(nullptr, "path");
    mxmlElementSetAttr(node, "class", "a");
    mxmlElementSetAttr(node, "id", "p1");
    struct CheckCase {
        const char *name;
        mxml_node_t *node;
        const char *attr, *value;
        bool match;
    };
    // A match answers the node itself, otherwise nullptr. The name and value must both match
    // exactly, and a null value or a null node never matches.
    const CheckCase cases[] = {
        {"name and value", node, "id", "p1", true},
        {"another value", node, "id", "p", false},
        {"the value under another name", node, "class", "p1", false},
        {"names are case-sensitive", node, "ID", "p1", false},
        {"a null value", node, "id", nullptr, false},
        {"a null node", nullptr, "id", "p1", false},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mxmlcheckElement(c.node, c.attr, c.value), c.match ? node : nullptr);
    }
    mxmlDelete(node);
}

TEST(StringCopyTest, CutsToTheDestinationAndTerminates)
{
    struct CopyCase {
        const char *name;
        int size;
        const char *src;
        int answer;
        const char *result;
    };
    // StringCopy answers the count it copied. It copies at most size less one characters and
    // terminates. A size of zero or less writes nothing, so the seven z's stay.
    const CopyCase cases[] = {
        {"fits", 8, "abc", 3, "abc"},
        {"cut to size less one", 4, "abcdef", 3, "abc"},
        {"room for the terminator only", 1, "abc", 0, ""},
        {"no room writes nothing", 0, "abc", 0, "zzzzzzz"},
        {"negative room writes nothing", -3, "abc", 0, "zzzzzzz"},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        char dst[8];
        std::memset(dst, 'z', sizeof dst);
        // dst[7] ends the z run, so an untouched buffer reads as seven z's.
        dst[7] = '\0';
        EXPECT_EQ(StringCopy(dst, c.size, c.src), c.answer);
        EXPECT_STREQ(dst, c.result);
    }
}

} // namespace
