// The g, symbol and use parsers with the use passes they start: references, translations, nesting,
// cycles and the bounds on re-reading, seen through the pieces that a parse leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SvgReadHarness.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"

namespace {

// A one-line path starting at (x, y) user units (x * 100, y * 100 in the buffer), with an optional id.
std::string P(int x, const char *id = nullptr, int y = 0)
{
    std::string s = "<path";
    if (id)
        s += std::string(" id=\"") + id + "\"";
    return s + " d=\"M " + std::to_string(x) + " " + std::to_string(y) + " l 1 1\"/>";
}

std::string use(const std::string &ref, const std::string &more = "")
{
    return "<use xlink:href=\"" + ref + "\"" + (more.empty() ? "" : " " + more) + "/>";
}

using Start = std::pair<int32_t, int32_t>;
using Piece = std::vector<Start>;   // the start point of each path

struct UseCase {
    const char *name;
    std::string body;
    std::vector<Piece> pieces;
};

std::string chain(int links)
{
    // u1 -> p, u2 -> u1, ..., u<links> -> u<links - 1>, all in defs, and a use of the last one: links + 1
    // passes nested in one another.
    std::string defs = "<defs>" + P(3, "p") + "<use id=\"u1\" xlink:href=\"#p\"/>";
    for (int k = 2; k <= links; ++k)
        defs += "<use id=\"u" + std::to_string(k) + "\" xlink:href=\"#u" + std::to_string(k - 1) + "\"/>";
    return defs + "</defs>" + use("#u" + std::to_string(links));
}

std::vector<UseCase> useCases()
{
    return {
        {"a use of a path in defs draws it", "<defs>" + P(3, "p") + "</defs>" + use("#p"), {{{300, 0}}}},
        {"a forward reference draws the later element", use("#p") + "<defs>" + P(3, "p") + "</defs>", {{{300, 0}}}},
        {"a forward reference to a drawn element draws it twice", use("#p") + P(3, "p"), {{{300, 0}}, {{300, 0}}}},
        {"a missing reference draws nothing", use("#none") + P(5), {{{500, 0}}}},
        {"a reference that is not #id draws nothing", "<defs>" + P(3, "p") + "</defs>" + use("xp") + P(5),
         {{{500, 0}}}},
        {"a reference without # draws nothing", "<defs>" + P(3, "pp") + "</defs>" + use("pp") + P(5), {{{500, 0}}}},
        {"a reference into another file draws nothing", "<defs>" + P(3, "p") + "</defs>" + use("other.svg#p") + P(5),
         {{{500, 0}}}},
        {"an empty reference draws nothing", "<defs>" + P(3, "") + "</defs>" + use("") + use("#") + P(5), {{{500, 0}}}},
        {"a use without a reference does not repeat the last one",
         "<defs>" + P(3, "p") + "</defs>" + use("#p") + "<use/><use x=\"4\"/>", {{{300, 0}}}},
        {"x and y translate, in either order", "<defs>" + P(3, "p") + "</defs>" + use("#p", "x=\"10\" y=\"5\"") +
                                                   use("#p", "y=\"5\" x=\"10\""),
         {{{1300, 500}}, {{1300, 500}}}},
        {"the use's transform acts outside its x, whatever the order",
         "<defs>" + P(3, "p") + "</defs>" + use("#p", "transform=\"scale(2)\" x=\"10\"") +
             use("#p", "x=\"10\" transform=\"scale(2)\""),
         {{{2600, 0}}, {{2600, 0}}}},
        {"a use of a g outside every g is one group piece",
         "<defs><g id=\"g1\">" + P(3) + P(4) + "</g></defs>" + use("#g1"), {{{300, 0}, {400, 0}}}},
        {"a use of a symbol outside every g gives a piece per element",
         "<defs><symbol id=\"s\">" + P(3) + P(4) + "</symbol></defs>" + use("#s"), {{{300, 0}}, {{400, 0}}}},
        {"a use inside a g joins the group piece", "<defs>" + P(3, "p") + "</defs><g>" + P(5) + use("#p") + "</g>",
         {{{500, 0}, {300, 0}}}},
        {"a use after a g is a piece of its own", "<defs>" + P(3, "p") + "</defs><g>" + P(5) + "</g>" + use("#p"),
         {{{500, 0}}, {{300, 0}}}},
        {"a nested use draws through both translations",
         "<defs>" + P(3, "p") + "<g id=\"g1\">" + use("#p", "x=\"5\"") + "</g></defs>" + use("#g1", "x=\"10\""),
         {{{1800, 0}}}},
        {"after a nested use the enclosing pass goes on with its own reference",
         "<defs><g id=\"g1\">" + use("#p") + P(7) + "</g>" + P(3, "p") + "</defs>" + use("#g1"), {{{300, 0}, {700, 0}}}},
        {"a nested use with children still hands its close back",
         "<defs>" + P(3, "p") + "<g id=\"g1\"><use xlink:href=\"#p\"><title>t</title></use>" + P(7) + "</g></defs>" +
             use("#g1", "x=\"10\"") + P(9),
         {{{1300, 0}, {1700, 0}}, {{900, 0}}}},
        {"a nested use of a missing reference leaves the transforms balanced",
         "<defs><g id=\"g1\">" + use("#none", "x=\"50\"") + P(7) + "</g></defs>" + use("#g1", "x=\"10\"") + P(9),
         {{{1700, 0}}, {{900, 0}}}},
        // A use whose target holds it, or uses that refer to each other, draw nothing (SVG's error); a use
        // of such a target from outside draws what the target draws without them.
        {"a use inside its own referenced element draws nothing", "<g id=\"a\">" + P(5) + use("#a", "x=\"20\"") + "</g>",
         {{{500, 0}}}},
        {"a use of itself draws nothing", "<use id=\"u\" xlink:href=\"#u\"/>" + P(5), {{{500, 0}}}},
        {"two uses referencing each other draw nothing",
         "<defs><g id=\"a\">" + use("#b") + P(5) + "</g><g id=\"b\">" + use("#a") + P(6) + "</g></defs>" + use("#a"),
         {{{500, 0}}}},
        {"a cycle of three uses draws nothing of itself",
         "<g id=\"a\">" + P(1) + use("#b") + "</g><g id=\"b\">" + P(2) + use("#c") + "</g><g id=\"c\">" + P(3) +
             use("#a") + "</g>",
         {{{100, 0}}, {{200, 0}}, {{300, 0}}}},
        {"a use of an element holding a cycle draws the element",
         "<defs><g id=\"a\">" + P(5) + use("#a") + "</g></defs>" + use("#a", "x=\"10\""), {{{1500, 0}}}},
        {"two uses of one target are no cycle", "<defs>" + P(3, "p") + "<g id=\"t\">" + use("#p") + use("#p", "x=\"1\"") +
                                                    "</g></defs>" + use("#t") + use("#t", "x=\"10\""),
         {{{300, 0}, {400, 0}}, {{1300, 0}, {1400, 0}}}},
        // The children of a use are not drawn, only its target.
        {"a child written inside a use is drawn once, as the target",
         "<use xlink:href=\"#c\" x=\"20\">" + P(3, "c") + "</use>", {{{2300, 0}}}},
        {"the other children of a use are not drawn", "<defs>" + P(3, "p") + "</defs><use xlink:href=\"#p\">" + P(7) +
                                                          "<g>" + P(8) + "</g></use>" + P(9),
         {{{300, 0}}, {{900, 0}}}},
        {"a chain of uses within the nesting bound draws", chain(6), {{{300, 0}}}},
        {"a chain of 12 uses draws", chain(12) + P(5), {{{300, 0}}, {{500, 0}}}},
    };
}

TEST(UsePass, ReferencesAndTranslations)
{
    // Each case on its own: one that fails does not hide the next.
    for (const UseCase &c : useCases()) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.result, 0u);
        EXPECT_EQ(o.problem, "");
        EXPECT_EQ(o.pieces.count, c.pieces.size());
        for (size_t k = 0; k < c.pieces.size() && k < o.pieces.pieces.size(); ++k) {
            const DecodedPiece &pc = o.pieces.pieces[k];
            EXPECT_EQ(pc.paths.size(), c.pieces[k].size()) << "piece " << k;
            for (size_t p = 0; p < pc.paths.size() && p < c.pieces[k].size(); ++p) {
                EXPECT_EQ(pc.paths[p].startX, c.pieces[k][p].first) << "piece " << k << " path " << p;
                EXPECT_EQ(pc.paths[p].startY, c.pieces[k][p].second) << "piece " << k << " path " << p;
            }
        }
        EXPECT_EQ(Transformmatrix, nullptr);
        EXPECT_EQ(styledatagroupList, nullptr);
    }
}

// The use pass ends right after the close of the referenced element, wherever it stands: by its own stop,
// which the loader does not report.
TEST(UsePass, AReferenceUnderDefsStopsAfterItsCloseWithoutAMessage)
{
    testing::internal::CaptureStderr();
    SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument("<defs>" + P(3, "p") + "</defs>" + use("#p")), true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.pieces.count, 1u);
    EXPECT_EQ(err, "");

    testing::internal::CaptureStderr();
    o = ReadSvgForTest(SvgMillimetreDocument(use("#p") + P(3, "p")), true);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.pieces.count, 2u);
    EXPECT_EQ(err, "");
}

TEST(UsePass, ThePieceLimitHoldsForPiecesMadeInsideAUsePass)
{
    struct LimitCase {
        const char *name;
        int paths;
        uint32_t result;
    };
    const LimitCase cases[] = {
        {"300 pieces through one use", 300, 0},
        {"301 pieces through one use", 301, SvgErrorTooManyPieces},
        {"310 pieces through one use", 310, SvgErrorTooManyPieces},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::string symbol = "<defs><symbol id=\"s\">";
        for (int k = 0; k < c.paths; ++k)
            symbol += P(k % 50);
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(symbol + "</symbol></defs>" + use("#s")), true);
        EXPECT_EQ(o.result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(o.pieces.count, 300u);
        }
    }
}

// A document read whole with its use passes: its result word, the pieces it drew when it succeeded and
// what it printed on standard error.
struct UseReadCase {
    const char *name;
    std::string body;
    uint32_t result;
    uint32_t pieces;
    std::string message;
};

template <size_t N>
void ExpectUseReads(const UseReadCase (&cases)[N])
{
    for (const UseReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body), true);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(o.result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(o.pieces.count, c.pieces);
        }
    }
}

// A use pass reads its target's subtree alone, so re-reading grows with what the uses draw, not with the
// document's length; the bounds on nesting and re-reading are far beyond what drawings need, and a
// parse that reaches one fails with its reason.
TEST(UsePass, TheReReadingBoundsHoldOnlyHostileDocuments)
{
    std::string manyUses = "<defs>" + P(3, "p") + "</defs>" + P(5) + "<!--" + std::string(100000, 'x') + "-->";
    for (int k = 0; k < 200; ++k)
        manyUses += use("#p", "x=\"" + std::to_string(k % 90) + "\"");
    std::string drawnChain = P(1, "c0");
    for (int k = 1; k <= 9; ++k)
        drawnChain += "<use id=\"c" + std::to_string(k) + "\" xlink:href=\"#c" + std::to_string(k - 1) + "\" x=\"1\"/>";
    // Every level uses the one below four times: 4^10 passes if nothing bounded them.
    std::string fanOut = "<defs><g id=\"g0\">" + use("#none") + "</g>";
    for (int level = 1; level <= 10; ++level) {
        const std::string below = "#g" + std::to_string(level - 1);
        fanOut += "<g id=\"g" + std::to_string(level) + "\">" + use(below) + use(below) + use(below) + use(below) + "</g>";
    }
    fanOut = P(5) + fanOut + "</defs>" + use("#g10");
    std::string emptyGroupUses = "<defs><g id=\"e\"></g></defs>";
    for (int k = 0; k < 16500; ++k)
        emptyGroupUses += "<use xlink:href=\"#e\"/>";
    const std::string budgetMessage = "mxml: Use elements re-read more than " + std::to_string(SvgUseReadBudget >> 20) +
                                      " MiB, each counting its target's bytes and " +
                                      std::to_string(SvgUsePassCharge) + " more!\n";
    const UseReadCase cases[] = {
        {"200 uses in 107 KB draw 200 pieces", manyUses, 0, 201, ""},
        {"a chain of 9 uses each drawn draws 10 pieces", drawnChain, 0, 10, ""},
        {"a chain at the nesting bound draws", chain(SvgUseMaxNesting - 1), 0, 1, ""},
        {"a chain beyond the nesting bound fails", P(5) + chain(SvgUseMaxNesting), SvgErrorInvalidDocument, 0,
         "mxml: Use elements nested more than " + std::to_string(SvgUseMaxNesting) + " deep!\n"},
        {"uses fanning out beyond the re-read budget fail", fanOut, SvgErrorInvalidDocument, 0, budgetMessage},
        // Each pass counts 512 bytes beside its target's: 16,500 uses of an empty group re-read 180 KB of
        // targets and are charged 8.4 MiB.
        {"16,500 uses of an empty group are charged for their passes", P(5) + emptyGroupUses, SvgErrorInvalidDocument, 0,
         budgetMessage},
    };
    ExpectUseReads(cases);
}

// A use draws what its target would draw standing where the use stands, and nothing that the document
// does not draw: the a element groups as a g does, defs and other unlisted elements below a target are
// skipped, a symbol draws only through a use, and SVG 2's plain href names the target as xlink:href does.
TEST(UsePass, DrawsWhatTheDocumentDraws)
{
    std::string deep = "<g id=\"t\">";
    for (int k = 0; k < 254; ++k)
        deep += "<g>";
    deep += P(1);
    for (int k = 0; k < 254; ++k)
        deep += "</g>";
    deep += "</g>";
    struct DrawCase {
        const char *name;
        std::string body;
        uint32_t result;
        std::vector<Piece> pieces;
    };
    const DrawCase cases[] = {
        {"the children of an a are drawn", "<a xlink:href=\"#x\">" + P(3) + "</a>" + P(5), 0, {{{300, 0}}, {{500, 0}}}},
        {"an a groups its children as a g does", "<a>" + P(3) + P(4) + "</a>" + P(5), 0,
         {{{300, 0}, {400, 0}}, {{500, 0}}}},
        {"an a inside a g joins the group piece", "<g>" + P(3) + "<a>" + P(4) + "</a></g>" + P(5), 0,
         {{{300, 0}, {400, 0}}, {{500, 0}}}},
        {"a use of an a draws its children as one piece", "<defs><a id=\"l\">" + P(3) + P(4) + "</a></defs>" + use("#l"),
         0, {{{300, 0}, {400, 0}}}},
        {"a use of 255 nested g keeps its depth and ends at its own close",
         deep + use("#t", "x=\"50\"") + P(7, nullptr, 30) + P(8, nullptr, 30), 0,
         {{{100, 0}}, {{5100, 0}}, {{700, 3000}}, {{800, 3000}}}},
        {"defs inside the target are not drawn", "<g id=\"t\"><defs>" + P(3) + "</defs>" + P(4) + "</g>" + use("#t", "x=\"10\""),
         0, {{{400, 0}}, {{1400, 0}}}},
        {"a target holding only defs draws nothing", "<g id=\"t\"><defs>" + P(3) + "</defs></g>" + use("#t"), 0, {}},
        {"an unlisted element inside the target is skipped as in the document",
         "<g id=\"t\"><clipPath>" + P(3) + "</clipPath>" + P(4) + "</g>" + use("#t", "x=\"10\""), 0,
         {{{400, 0}}, {{1400, 0}}}},
        {"a symbol draws only through its use", "<symbol id=\"s\">" + P(3) + "</symbol>" + use("#s", "x=\"10\"") + P(5), 0,
         {{{1300, 0}}, {{500, 0}}}},
        {"a symbol within the target draws nothing", "<defs><g id=\"t\"><symbol>" + P(3) + "</symbol>" + P(4) +
                                                         "</g></defs>" + use("#t"),
         0, {{{400, 0}}}},
        {"a symbol holding a symbol of its own leaves the stacks as it found them",
         "<g transform=\"translate(20)\"><symbol><symbol/>" + P(3) + "</symbol>" + P(4) + "</g>", 0, {{{2400, 0}}}},
        {"a use with a plain href draws its target", "<defs>" + P(3, "p") + "</defs>" + P(5) + "<use href=\"#p\"/>", 0,
         {{{500, 0}}, {{300, 0}}}},
        {"href wins over xlink:href, whatever the order",
         "<defs>" + P(3, "p") + P(4, "q") + "</defs><use href=\"#q\" xlink:href=\"#p\"/><use xlink:href=\"#p\" href=\"#q\"/>",
         0, {{{400, 0}}, {{400, 0}}}},
        {"an empty href wins over xlink:href and names nothing",
         "<defs>" + P(3, "p") + "</defs><use href=\"\" xlink:href=\"#p\"/>", 0, {}},
    };
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
        EXPECT_EQ(o.result, c.result);
        if (o.result != 0 || c.result != 0)
            continue;
        EXPECT_EQ(o.problem, "");
        EXPECT_EQ(o.pieces.count, c.pieces.size());
        if (o.pieces.count != c.pieces.size())
            continue;
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            const DecodedPiece &pc = o.pieces.pieces[k];
            EXPECT_EQ(pc.paths.size(), c.pieces[k].size()) << "piece " << k;
            if (pc.paths.size() != c.pieces[k].size())
                continue;
            for (size_t p = 0; p < pc.paths.size(); ++p) {
                EXPECT_EQ(pc.paths[p].startX, c.pieces[k][p].first) << "piece " << k << " path " << p;
                EXPECT_EQ(pc.paths[p].startY, c.pieces[k][p].second) << "piece " << k << " path " << p;
            }
        }
        EXPECT_EQ(Transformmatrix, nullptr);
        EXPECT_EQ(styledatagroupList, nullptr);
    }
}

// A use of a symbol with a viewBox shows the viewBox in the use's own size, as preserveAspectRatio says
// (xMidYMid meet by default): scaled by size / viewBox size and moved by -min; without a size, the
// use's size is 100% of the root's viewBox. The size is that use's own and goes with it; no other
// element's viewBox scales anything.
TEST(UsePass, ASymbolsViewBoxFitsItsUsesSize)
{
    auto symbol = [](const std::string &attributes, const std::string &shape) {
        return "<symbol id=\"s\" " + attributes + ">" + shape + "</symbol>";
    };
    const std::string box5 = "<rect x=\"5\" y=\"5\" width=\"10\" height=\"10\"/>";
    const std::string box20 = "<rect x=\"20\" y=\"20\" width=\"10\" height=\"10\"/>";
    const std::string tall = "<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\"/>";
    const std::string use20 = "<use xlink:href=\"#s\" x=\"50\" y=\"50\" width=\"20\" height=\"20\"/>";
    struct Case {
        const char *behaviour;
        std::string body;
        std::vector<SvgPieceBox> pieces;
    } cases[] = {
        {"scaled by size over viewBox and moved by its minimum", symbol("viewBox=\"5 5 10 10\"", box5) + use20,
         {{5000, 5000, 2000, 2000, 1}}},
        {"a minimum beyond the size mirrors nothing", symbol("viewBox=\"20 20 10 10\"", box20) + use20,
         {{5000, 5000, 2000, 2000, 1}}},
        {"another aspect is met and centred", symbol("viewBox=\"0 0 10 20\"", tall) + use20,
         {{5500, 5000, 1000, 2000, 1}}},
        {"xMinYMin aligns it at the start", symbol("viewBox=\"0 0 10 20\" preserveAspectRatio=\"xMinYMin\"", tall) + use20,
         {{5000, 5000, 1000, 2000, 1}}},
        {"none stretches it", symbol("viewBox=\"0 0 10 20\" preserveAspectRatio=\"none\"", tall) + use20,
         {{5000, 5000, 2000, 2000, 1}}},
        {"slice fills the size", symbol("viewBox=\"0 0 10 20\" preserveAspectRatio=\"xMidYMid slice\"", tall) + use20,
         {{5000, 4000, 2000, 4000, 1}}},
        {"a use without a size takes the root's viewBox", symbol("viewBox=\"0 0 10 10\"", box5) +
                                                               "<use xlink:href=\"#s\"/>",
         {{5000, 5000, 10000, 10000, 1}}},
        {"a use of half the root's width in percent", symbol("viewBox=\"0 0 10 10\"", box5) +
                                                          "<use xlink:href=\"#s\" width=\"50%\" height=\"50%\"/>",
         {{2500, 2500, 5000, 5000, 1}}},
        {"a symbol without a viewBox keeps its scale", symbol("", box5) + use20, {{5500, 5500, 1000, 1000, 1}}},
        {"a use of no width draws nothing", symbol("viewBox=\"0 0 10 10\"", box5) +
                                                "<use xlink:href=\"#s\" width=\"0\" height=\"20\"/>" + box20,
         {{2000, 2000, 1000, 1000, 1}}},
        {"the use's size does not stay for a later viewBox",
         symbol("viewBox=\"0 0 10 10\"", box5) + "<use xlink:href=\"#s\" width=\"40\" height=\"40\"/>" +
             "<g viewBox=\"0 0 10 10\"><rect x=\"60\" y=\"60\" width=\"5\" height=\"5\"/></g>",
         {{2000, 2000, 4000, 4000, 1}, {6000, 6000, 500, 500, 1}}},
        {"a use's size does not scale a g", "<g id=\"g\" viewBox=\"0 0 10 10\">" + box5 +
                                                "</g><use xlink:href=\"#g\" x=\"50\" width=\"40\" height=\"40\"/>",
         {{500, 500, 1000, 1000, 1}, {5500, 500, 1000, 1000, 1}}},
        {"a viewBox on a shape scales nothing", "<rect viewBox=\"0 0 1 1\" x=\"5\" y=\"5\" width=\"10\" height=\"10\"/>",
         {{500, 500, 1000, 1000, 1}}},
        {"a nested use of the symbol takes its own size",
         symbol("viewBox=\"0 0 10 10\"", box5) + "<defs><g id=\"t\"><use xlink:href=\"#s\" width=\"20\" height=\"20\"/></g></defs>" +
             "<use xlink:href=\"#t\" x=\"50\" width=\"60\" height=\"60\"/>",
         {{6000, 1000, 2000, 2000, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument(c.body)), c.pieces);
    }
}

// Every load of a parse works in the same arena: a nested pass reads what the main pass has read, with
// the work buffers the main pass grew, and a nested pass that cannot read its part fails the parse.
TEST(UsePass, ANestedPassReadsWholeOrFailsTheParse)
{
    const std::string rect = "<rect id=\"r\" x=\"1\" y=\"1\" width=\"5\" height=\"5\"";
    const UseReadCase cases[] = {
        {"a use pass re-reads a 300 KB attribute the main pass read",
         "<desc data-x=\"" + std::string(300000, 'A') + "\"/>" + rect + "/>" + use("#r", "x=\"20\""), 0, 2, ""},
        {"a use pass re-reads a 300 KB comment the main pass read",
         "<!--" + std::string(300000, 'A') + "-->" + rect + "/>" + use("#r", "x=\"20\""), 0, 2, ""},
        {"a use pass without room for its target's attributes fails the parse",
         rect + " data-x=\"" + std::string(400000, 'A') + "\"/><g data-y=\"" + std::string(300000, 'B') + "\">" +
             use("#r", "x=\"20\"") + "</g>",
         SvgErrorInvalidDocument, 0, "mxml: Unable to allocate memory for attribute 'data-x' of <rect>!\n"},
    };
    ExpectUseReads(cases);
}

TEST(ParseGAttributes, OpensTheGroupPieceOnlyForTheOutermostG)
{
    // The group piece is one piece with the paths of every level, and its colour says a path drew.
    const SvgReadOutcome o =
        ReadSvgForTest(SvgMillimetreDocument("<g>" + P(1) + "<g>" + P(2) + "<g>" + P(3) + "</g></g></g>"));
    ASSERT_EQ(o.result, 0u);
    ASSERT_EQ(o.problem, "");
    ASSERT_EQ(o.pieces.count, 1u);
    EXPECT_EQ(o.pieces.pieces[0].paths.size(), 3u);
    EXPECT_EQ(o.pieces.pieces[0].colour, SvgPieceColourDrawn);
    EXPECT_EQ(GroupPiece.size, nullptr);
    EXPECT_EQ(Groupindex, 0);
}

} // namespace

// ---- Use passes against their expansion --------------------------------------------------------------------

namespace {

// Random documents of g, symbol, defs, path and use elements, each read twice: as written, and with
// every use replaced by a copy of the element it names, the use's transform and translation written
// into the copy's transform (into each child's of a symbol, which draws only through a use). Both must
// give the same pieces: a use draws what the document would draw with its target in its place, and
// nothing of what is written inside it. A use names its target by href where it has one, else by
// xlink:href, and only as "#id". A use on a reference cycle (its target holds it, or holds a use whose
// target does, and so on; a use's own children do not count), or that would nest more than
// SvgUseMaxNesting passes, stands for nothing.
struct DocNode {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<int> kids;
    bool titled = false;   // a use with a title child
};

struct RandomDocument {
    std::vector<DocNode> nodes;   // node 0 is the svg element
    std::map<std::string, int> ids;
    uint64_t state;

    explicit RandomDocument(uint64_t seed) : state(seed) { build(); }

    uint32_t next(uint32_t n)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(state >> 33) % n;
    }
    std::string num(int lo, int hi) { return std::to_string(lo + (int)next((uint32_t)(hi - lo + 1))); }

    // inDefs: below a defs, where a defs would end the outer one's skipping at its own close.
    int make(int depth, bool inDefs = false)
    {
        DocNode n;
        const uint32_t r = next(100);
        n.tag = depth > 3 || r < 40 ? "path" : r < 60 ? "g" : r < 70 ? "symbol" : r < 78 ? (inDefs ? "g" : "defs") : "use";
        if (n.tag == "path")
            n.attrs.push_back({"d", "M" + num(0, 50) + " " + num(0, 50) + " l" + num(1, 9) + " " + num(1, 9)});
        if (n.tag != "defs" && next(10) < 4) {
            const std::string id = "i" + std::to_string(nodes.size());
            n.attrs.push_back({"id", id});
            ids[id] = (int)nodes.size();
        }
        if ((n.tag == "g" || n.tag == "symbol") && next(10) < 4) {
            static const char *const kTransforms[] = {"translate(4,-3)", "scale(2)", "translate(3) scale(2)"};
            n.attrs.push_back({"transform", kTransforms[next(3)]});
        }
        if (n.tag == "use")
            n.titled = next(10) < 2;
        const int index = (int)nodes.size();
        nodes.push_back(n);
        // A use holds children now and then: they are not drawn (none is a defs, as below a defs).
        const uint32_t kids = n.tag == "use" ? (next(10) < 2 ? 1 + next(2) : 0) : n.tag == "path" ? 0 : next(5);
        for (uint32_t k = kids; k > 0; --k) {
            const int kid = make(depth + 1, inDefs || n.tag == "defs" || n.tag == "use");
            nodes[index].kids.push_back(kid);
        }
        return index;
    }

    // The node a use names, or -1.
    int targetOf(const DocNode &n) const
    {
        const std::string href = attr(n, "href").empty() ? attr(n, "xlink:href") : attr(n, "href");
        if (href.size() < 2 || href[0] != '#')
            return -1;
        const auto found = ids.find(href.substr(1));
        return found == ids.end() ? -1 : found->second;
    }

    // Whether the use at index reaches itself: from its target along what each element holds (a use's
    // children are not drawn) and each use's target.
    bool onCycle(int index) const
    {
        std::vector<bool> seen(nodes.size(), false);
        std::vector<int> todo;
        if (targetOf(nodes[index]) >= 0)
            todo.push_back(targetOf(nodes[index]));
        while (!todo.empty()) {
            const int v = todo.back();
            todo.pop_back();
            if (v == index)
                return true;
            if (seen[v])
                continue;
            seen[v] = true;
            if (nodes[v].tag == "use") {
                if (targetOf(nodes[v]) >= 0)
                    todo.push_back(targetOf(nodes[v]));
            } else {
                todo.insert(todo.end(), nodes[v].kids.begin(), nodes[v].kids.end());
            }
        }
        return false;
    }

    void build()
    {
        nodes.push_back({"svg", {{"width", "100mm"}, {"height", "100mm"}, {"viewBox", "0 0 100 100"}}, {}});
        for (uint32_t k = 1 + next(6); k > 0; --k) {
            const int kid = make(0);
            nodes[0].kids.push_back(kid);
        }
        // References, translations and a transform for every use, in a random attribute order.
        std::vector<std::string> names;
        for (const auto &id : ids)
            names.push_back(id.first);
        for (DocNode &n : nodes) {
            if (n.tag != "use")
                continue;
            auto reference = [&]() -> std::string {
                const uint32_t r = next(20);
                if (names.empty() || r < 2)
                    return "#missing";
                const std::string name = names[next((uint32_t)names.size())];
                return r == 2 ? name : "#" + name;   // without "#" it names nothing
            };
            n.attrs.push_back({"xlink:href", reference()});
            if (next(10) < 2)
                n.attrs.push_back({"href", reference()});   // which wins
            if (next(2))
                n.attrs.push_back({"x", num(-5, 5)});
            if (next(2))
                n.attrs.push_back({"y", num(-5, 5)});
            if (next(10) < 3)
                n.attrs.push_back({"transform", "translate(1,2)"});
            for (size_t k = n.attrs.size(); k > 1; --k)
                std::swap(n.attrs[k - 1], n.attrs[next((uint32_t)k)]);
        }
    }

    std::string attr(const DocNode &n, const std::string &name) const
    {
        for (const auto &a : n.attrs)
            if (a.first == name)
                return a.second;
        return "";
    }

    // The transform list of the uses around a copy, acting outside the element's own transform.
    static std::string join(const std::string &outer, const std::string &inner)
    {
        return outer.empty() ? inner : inner.empty() ? outer : outer + " " + inner;
    }

    // target: the element is the one a use stands for (a symbol draws only then, and then as its
    // children under its transform).
    std::string write(int index, bool expand, std::vector<std::string> &chain, const std::string &prefix,
                      bool target, bool skipped = false) const
    {
        const DocNode &n = nodes[index];
        // Inside what the reader skips (defs, a symbol not drawn through a use) a use stays as written:
        // a copy there could nest a defs in a defs, whose inner close ends the skipping.
        if (n.tag == "use" && expand && !skipped) {
            const std::string around = join(join(prefix, attr(n, "transform")),
                                            "translate(" + (attr(n, "x").empty() ? "0" : attr(n, "x")) + "," +
                                                (attr(n, "y").empty() ? "0" : attr(n, "y")) + ")");
            const int target = targetOf(n);
            if (target < 0 || onCycle(index) || chain.size() >= (size_t)SvgUseMaxNesting)
                return "";
            chain.push_back(attr(nodes[target], "id"));
            const std::string s = write(target, true, chain, around, true);
            chain.pop_back();
            return s;
        }
        if (n.tag == "symbol" && expand && target) {
            std::string s;
            for (int kid : n.kids)
                s += write(kid, expand, chain, join(prefix, attr(n, "transform")), false);
            return s;
        }
        std::string s = "<" + n.tag;
        std::string own = attr(n, "transform");
        if (expand && n.tag != "symbol" && n.tag != "defs") {
            own = join(prefix, own);
            if (!own.empty())
                s += " transform=\"" + own + "\"";
        }
        for (const auto &a : n.attrs)
            if (!(expand && a.first == "transform" && n.tag != "symbol" && n.tag != "defs"))
                s += " " + a.first + "=\"" + a.second + "\"";
        if (n.kids.empty() && !n.titled)
            return s + "/>";
        s += ">";
        if (n.titled)
            s += "\n<title>t</title>\n";
        const bool kidsSkipped = skipped || n.tag == "defs" || n.tag == "symbol" || n.tag == "use";
        for (int kid : n.kids)
            s += write(kid, expand, chain, "", false, kidsSkipped) + (index % 3 == 0 ? "\n" : "");
        return s + "</" + n.tag + ">";
    }

    // Whether some use of the document is on a reference cycle.
    bool holdsACycle() const
    {
        for (size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k].tag == "use" && onCycle((int)k))
                return true;
        return false;
    }

    std::string text(bool expand) const
    {
        std::vector<std::string> chain;
        return write(0, expand, chain, "", false);
    }
};

// The pieces a read left, as one comparable text.
std::string PiecesText(const SvgReadOutcome &o)
{
    std::string s = std::to_string(o.result) + " " + o.problem + " " + std::to_string(o.pieces.count) + ":";
    for (const DecodedPiece &pc : o.pieces.pieces) {
        s += " piece " + std::to_string(pc.width) + "x" + std::to_string(pc.height);
        for (const DecodedPath &path : pc.paths) {
            s += " (" + std::to_string(path.startX) + "," + std::to_string(path.startY);
            for (const DecodedGroup &g : path.groups)
                for (int32_t v : g.coords)
                    s += " " + std::to_string(v);
            s += ")";
        }
    }
    return s;
}

} // namespace

TEST(UsePass, ReadsLikeTheDocumentWithEveryUseExpanded)
{
    int withUse = 0;
    int withCycle = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        const RandomDocument doc(seed);
        const std::string written = doc.text(false);
        const std::string expanded = doc.text(true);
        if (written == expanded)
            continue;
        ++withUse;
        withCycle += doc.holdsACycle() ? 1 : 0;
        SCOPED_TRACE(written);
        testing::internal::CaptureStderr();   // passes ending inside defs report the missing close tag
        const std::string got = PiecesText(ReadSvgForTest(written));
        const bool balanced = Transformmatrix == nullptr && styledatagroupList == nullptr;
        const std::string want = PiecesText(ReadSvgForTest(expanded));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, want) << "expanded: " << expanded;
        EXPECT_TRUE(balanced);
    }
    EXPECT_GT(withUse, 200);   // the table is not vacuous
    EXPECT_GT(withCycle, 50);
}
