// The g, symbol and use parsers with the use passes they start: references, translations, nesting,
// cycles and the bounds on re-reading, seen through the pieces that a parse leaves.
#include <gtest/gtest.h>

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
    // u1 -> p, u2 -> u1, ..., u<links> -> u<links - 1>, all in defs, and a use of the last one.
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
        {"the first character of the reference is passed over unchecked", "<defs>" + P(3, "p") + "</defs>" + use("xp"),
         {{{300, 0}}}},
        {"a reference without # loses its first character", "<defs>" + P(3, "pp") + "</defs>" + use("pp") + P(5),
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
        {"a use inside its own referenced element ends", "<g id=\"a\">" + P(5) + use("#a") + "</g>", {{{500, 0}, {500, 0}}}},
        {"two uses referencing each other end",
         "<defs><g id=\"a\">" + use("#b") + P(5) + "</g><g id=\"b\">" + use("#a") + P(6) + "</g></defs>" + use("#a"),
         {{{600, 0}, {500, 0}}}},
        {"a chain of uses within the nesting bound draws", chain(6), {{{300, 0}}}},
        {"a chain of uses beyond the nesting bound draws nothing", chain(12) + P(5), {{{500, 0}}}},
    };
}

TEST(UsePass, ReferencesAndTranslations)
{
    for (const UseCase &c : useCases()) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body));
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        ASSERT_EQ(o.pieces.count, c.pieces.size());
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            const DecodedPiece &pc = o.pieces.pieces[k];
            ASSERT_EQ(pc.paths.size(), c.pieces[k].size()) << "piece " << k;
            for (size_t p = 0; p < pc.paths.size(); ++p) {
                EXPECT_EQ(pc.paths[p].startX, c.pieces[k][p].first) << "piece " << k << " path " << p;
                EXPECT_EQ(pc.paths[p].startY, c.pieces[k][p].second) << "piece " << k << " path " << p;
            }
        }
        EXPECT_EQ(Transformmatrix, nullptr);
        EXPECT_EQ(styledatagroupList, nullptr);
    }
}

TEST(UsePass, AReferenceUnderDefsStopsAfterItsCloseWithTheLoadersMessage)
{
    testing::internal::CaptureStderr();
    SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument("<defs>" + P(3, "p") + "</defs>" + use("#p")), true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.pieces.count, 1u);
    EXPECT_NE(err.find("Missing close tag </defs> under parent <svg>!"), std::string::npos) << err;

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

TEST(UsePass, FanningOutUsesEndWithinTheReadBudget)
{
    // Every level uses the one below four times: 4^10 passes if nothing bounded them.
    std::string defs = "<defs><g id=\"g0\">" + use("#none") + "</g>";
    for (int level = 1; level <= 10; ++level) {
        const std::string below = "#g" + std::to_string(level - 1);
        defs += "<g id=\"g" + std::to_string(level) + "\">" + use(below) + use(below) + use(below) + use(below) + "</g>";
    }
    testing::internal::CaptureStderr(); // every pass ends inside defs, with the loader's message
    const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(defs + "</defs>" + use("#g10") + P(5)));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(o.result, 0u);
    EXPECT_EQ(o.pieces.count, 1u);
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
