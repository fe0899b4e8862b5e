// The basic shapes read through the document reader: the records each writes, the visibility rule and
// the rollbacks with their piece counts, rounded rect corners, points lists, shapes reached through use,
// the room rules, and the drawing's extent against values computed independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "SvgReadHarness.h"
#include "geometry/GeoBezier.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"
#include "svg/SvgShapes.h"

namespace {

// One user unit is one hundredth of a millimetre: coordinates reach the buffer as they are written.
std::string Doc(const std::string &body) { return SvgHundredthDocument(body); }

// Expected group of a path. Type 1 holds cubic segments of six coordinates each (two control
// points and an end point), so its count is a sixth of its coordinates. Any other type, 0 in the
// tables, holds plain points, one per pair. The path's start point belongs to no group.
struct Group {
    uint32_t type;
    std::vector<int32_t> coords;   // x, y, x, y, ...
};

// Expected path. In the tables, closed outlines carry flags 14: rect, circle, ellipse, polygon,
// and a polyline that returns to its start. Open ones, a line or an open polyline, carry 7.
struct Path {
    uint32_t flags;
    int32_t startX, startY;
    std::vector<Group> groups;
};

// Compares a decoded path with the expected one: flags with their closed word, start, groups and
// counts; S follows from the groups.
void ExpectPath(const DecodedPath &got, const Path &want)
{
    EXPECT_EQ(got.flags, want.flags);
    // The fifth word is tied to the flags. It is 0x3F000000 exactly when the path is closed (flags
    // 14) and zero for an open one, so a wrong flag also shows up in this word.
    EXPECT_EQ(got.word5, want.flags == 14 ? 0x3F000000u : 0u);
    // The header word is 4 for every shape in these tables.
    EXPECT_EQ(got.header, 4u);
    EXPECT_EQ(got.startX, want.startX);
    EXPECT_EQ(got.startY, want.startY);
    ASSERT_EQ(got.groups.size(), want.groups.size());
    EXPECT_EQ(got.groupCount, (uint32_t)want.groups.size());
    // The recorded size is a fixed 28 bytes plus, per group, 8 bytes for its type and count words
    // and 4 bytes per coordinate. For example, the line's one group of two coordinates gives 28 +
    // 8 + 8 = 44, and the rect's four points give 28 + 8 + 32 = 68.
    uint32_t size = 28;
    for (size_t i = 0; i < want.groups.size(); ++i) {
        SCOPED_TRACE("group " + std::to_string(i));
        const Group &w = want.groups[i];
        EXPECT_EQ(got.groups[i].type, w.type);
        // The circle's group of 24 coordinates counts as four segments. The line's group of 2
        // coordinates counts as one point.
        EXPECT_EQ(got.groups[i].count, (uint32_t)(w.coords.size() / (w.type == 1 ? 6 : 2)));
        EXPECT_EQ(got.groups[i].coords, w.coords);
        size += 8 + 4 * (uint32_t)w.coords.size();
    }
    EXPECT_EQ(got.size, size);
}

// Piece header before the fit: left, top, width, height of the piece rectangle, colour, L.
struct Header {
    int32_t x, y, width, height;
    uint32_t colour;
    uint32_t length;
};

// Without the fit, word3 and word4 hold the piece's left and top as signed integers. In the tables
// the length L is the single path's size plus 12. For example, 44 + 12 = 56 for the line and 68 +
// 12 = 80 for the rect.
void ExpectHeader(const DecodedPiece &got, const Header &want)
{
    EXPECT_EQ((int32_t)got.word3, want.x);
    EXPECT_EQ((int32_t)got.word4, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.colour, want.colour);
    EXPECT_EQ(got.length, want.length);
}

// Reads a document without the fit and checks what every successful parse must keep. The documents are
// well formed: the loader has nothing to report, also where a pass ends early (a full buffer, a use).
SvgReadOutcome Read(const std::string &body, uint32_t capacity = SvgTestBufferSize)
{
    // Stderr is captured across the whole read, so any message the loader prints fails the test,
    // including one printed on a pass that stops early.
    testing::internal::CaptureStderr();
    // The false argument keeps the fit off, so coordinates stay as written in hundredths and piece
    // headers hold integer corners.
    SvgReadOutcome o = ReadSvgForTest(Doc(body), false, -1, capacity);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The problem text is required to be empty only when no error bit is set, since a read that
    // failed may carry a message for its caller to check.
    if ((o.result & SvgErrorMask) == 0) {
        EXPECT_EQ(o.problem, "");
    }
    return o;
}

// Its start point (7, 7) lets a test recognise it. Rows expecting a single piece after a hidden
// shape rely on it being the only piece left.
const char *kMarker = "<line x1=\"7\" y1=\"7\" x2=\"8\" y2=\"8\"/>";   // a piece of its own to count against

}  // namespace

// ---- One row per shape ---------------------------------------------------------------------------------

TEST(SvgShapes, EachShapeWritesItsRecord)
{
    // Each row places one element alone in the document and gives the header and path it must
    // produce. Colour 0xFFFFFF is what a piece of its own carries, against 0 for a group piece.
    struct Case {
        const char *behaviour;
        const char *element;
        // The header rectangle is the shape's box. The line from (10, 20) to (110, 20) is 100 wide
        // and 0 high, and the circle of radius 50 at (100, 100) spans 50 to 150 both ways.
        Header header;
        // The circle's path starts at its rightmost point (150, 100) and runs in four cubic
        // quarters through (100, 150), (50, 100) and (100, 50) back to the start. The ellipse
        // keeps the same order with its own radii: 100 + 16.57 rounds to 117 and 100 + 33.14 to
        // 133.
        Path path;
    } cases[] = {
        {"a line", "<line x1=\"10\" y1=\"20\" x2=\"110\" y2=\"20\"/>", {10, 20, 100, 0, 0xFFFFFF, 56},
         {7, 10, 20, {{0, {110, 20}}}}},
        {"a rect", "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\"/>", {10, 20, 100, 50, 0xFFFFFF, 80},
         {14, 10, 20, {{0, {110, 20, 110, 70, 10, 70, 10, 20}}}}},
        {"a rect with rx 0 and ry 0", "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\" rx=\"0\" ry=\"0\"/>",
         {10, 20, 100, 50, 0xFFFFFF, 80}, {14, 10, 20, {{0, {110, 20, 110, 70, 10, 70, 10, 20}}}}},
        // k = 50 * 4 * 0.41421356 / 3 = 27.61: the controls round to 128 and 72.
        {"a circle", "<circle cx=\"100\" cy=\"100\" r=\"50\"/>", {50, 50, 100, 100, 0xFFFFFF, 144},
         {14, 150, 100,
          {{1, {150, 128, 128, 150, 100, 150, 72, 150, 50, 128, 50, 100, 50, 72, 72, 50, 100, 50, 128, 50, 150, 72,
                150, 100}}}}},
        // kx = 60 * 4 * 0.41421356 / 3 = 33.14, ky = 16.57.
        {"an ellipse", "<ellipse cx=\"100\" cy=\"100\" rx=\"60\" ry=\"30\"/>", {40, 70, 120, 60, 0xFFFFFF, 144},
         {14, 160, 100,
          {{1, {160, 117, 133, 130, 100, 130, 67, 130, 40, 117, 40, 100, 40, 83, 67, 70, 100, 70, 133, 70, 160, 83,
                160, 100}}}}},
        {"a polyline back at its start is closed", "<polyline points=\"10,20 30,40 10,20\"/>",
         {10, 20, 20, 20, 0xFFFFFF, 64}, {14, 10, 20, {{0, {30, 40, 10, 20}}}}},
        {"an open polyline", "<polyline points=\"10,20 30,40 50,20\"/>", {10, 20, 40, 20, 0xFFFFFF, 64},
         {7, 10, 20, {{0, {30, 40, 50, 20}}}}},
        {"a polygon gets its closing point", "<polygon points=\"0,0 10,0 10,10\"/>", {0, 0, 10, 10, 0xFFFFFF, 72},
         {14, 0, 0, {{0, {10, 0, 10, 10, 0, 0}}}}},
        {"a polygon back at its start gets none", "<polygon points=\"0,0 10,0 0,0\"/>", {0, 0, 10, 0, 0xFFFFFF, 64},
         {14, 0, 0, {{0, {10, 0, 0, 0}}}}},
    };
    // Each case must read without error into exactly one piece of one path, so every record is
    // checked on its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(c.element);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.pieces.count, 1u);
        const DecodedPiece &pc = o.pieces.pieces[0];
        ExpectHeader(pc, c.header);
        ASSERT_EQ(pc.paths.size(), 1u);
        ExpectPath(pc.paths[0], c.path);
    }
}

// Both routes must give the same twelve points bit for bit when both radii equal the circle's
// radius. This includes a radius of 0, a negative radius and a centre far from the origin.
TEST(SvgShapes, EllipseWithEqualRadiiIsTheCircle)
{
    const struct {
        float cx, cy, r;
    } cases[] = {{0, 0, 1}, {100.5f, -20.25f, 37.7f}, {-3, 4, 0}, {1e4f, 2e4f, -123.4f}};
    for (const auto &c : cases) {
        FPoint circle[12];
        geoCircle2Bezier({c.cx, c.cy}, circle, c.r);
        FPoint e[12];
        // Ellipse2Bezier takes its twelve outputs split around the two radii, e[0] to e[4] before
        // them and e[5] to e[11] after. This makes e line up index by index with the circle's
        // array.
        Ellipse2Bezier({c.cx, c.cy}, e[0], e[1], e[2], e[3], e[4], c.r, c.r, e[5], e[6], e[7], e[8], e[9], e[10],
                       e[11]);
        for (int i = 0; i < 12; ++i) {
            // Exact float equality: the two routes must compute the same values, not merely close
            // ones.
            EXPECT_EQ(e[i].x, circle[i].x) << i;
            EXPECT_EQ(e[i].y, circle[i].y) << i;
        }
    }
}

// ---- Visibility and the rollbacks ----------------------------------------------------------------------

TEST(SvgShapes, HiddenShapesLeaveNoTraceAndCountsStayTrue)
{
    // Setting both paints to none hides a shape. The rows below show that either one alone still
    // draws.
    const std::string hidden = " fill=\"none\" stroke=\"none\"";
    struct Case {
        const char *behaviour;
        std::string body;
        // Paths expected in each piece, in order. The trailing 1 in most rows is the marker line.
        std::vector<uint32_t> pathsPerPiece;
    } cases[] = {
        {"a hidden line", "<line x2=\"5\"" + hidden + "/>" + kMarker, {1}},
        {"a hidden rect", "<rect width=\"5\" height=\"5\"" + hidden + "/>" + kMarker, {1}},
        {"a hidden circle", "<circle r=\"5\"" + hidden + "/>" + kMarker, {1}},
        {"a hidden ellipse", "<ellipse rx=\"5\" ry=\"3\"" + hidden + "/>" + kMarker, {1}},
        {"a hidden polyline is taken back", "<polyline points=\"0 0 5 5\"" + hidden + "/>" + kMarker, {1}},
        {"a hidden own-piece polygon is taken back", "<polygon points=\"0 0 5 5 9 0\"" + hidden + "/>" + kMarker, {1}},
        {"fill and stroke after the points still count",
         "<polygon points=\"0 0 5 5\" fill=\"none\" style=\"stroke:none\"/>" + std::string(kMarker), {1}},
        {"a class that hides the shape", "<style><![CDATA[.h{fill:none;stroke:none}]]></style><rect class=\"h\" "
                                         "width=\"5\" height=\"5\"/>" + std::string(kMarker),
         {1}},
        {"fill none alone draws", "<rect width=\"5\" height=\"5\" fill=\"none\"/>" + std::string(kMarker), {1, 1}},
        {"stroke none alone draws", "<circle r=\"5\" stroke=\"none\"/>" + std::string(kMarker), {1, 1}},
        {"the comparison is case-sensitive", "<line x2=\"5\" fill=\"None\" stroke=\"none\"/>" + std::string(kMarker),
         {1, 1}},
        {"a polyline stroked #ffffffff is dropped whatever its fill",
         "<polyline points=\"0 0 5 5\" fill=\"red\" stroke=\"#ffffffff\"/>" + std::string(kMarker), {1}},
        {"#ffffffff hides only a polyline",
         "<polygon points=\"0 0 5 5\" stroke=\"#ffffffff\"/><line x2=\"5\" stroke=\"#ffffffff\"/>" +
             std::string(kMarker),
         {1, 1, 1}},
        {"the only path of a group taken back takes the group piece back",
         "<g><polygon points=\"0 0 10 0 10 10\"" + hidden + "/></g>" + kMarker, {1}},
        {"a hidden path after a drawn one keeps the group piece",
         "<g><rect width=\"5\" height=\"5\"/><polyline points=\"0 0 5 5\"" + hidden + "/></g>" + kMarker, {1, 1}},
        {"a hidden path before a drawn one", "<g><polyline points=\"0 0 5 5\"" + hidden + "/><circle r=\"2\"/></g>",
         {1}},
        {"every shape joins the group piece",
         "<g><line x2=\"5\"/><rect width=\"5\" height=\"5\"/><circle r=\"5\"/><ellipse rx=\"5\" ry=\"2\"/>"
         "<polyline points=\"0 0 1 1\"/><polygon points=\"0 0 1 1 2 0\"/></g>",
         {6}},
        {"shapes of nested groups join the outermost group piece",
         "<g><rect width=\"5\" height=\"5\"/><g><circle r=\"5\"/><g><line x2=\"1\"/></g></g></g>", {3}},
        {"two groups, two pieces", "<g><rect width=\"5\" height=\"5\"/><line x2=\"3\"/></g><g><circle r=\"5\"/></g>",
         {2, 1}},
        {"a group drawing nothing is no piece", "<g><line" + hidden + "/></g><g></g>" + kMarker, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(c.body);
        ASSERT_EQ(o.result, 0u);
        // Both the decoded pieces and the buffer's count word are compared. A rollback that
        // removes a piece's bytes must therefore also lower the count.
        ASSERT_EQ(o.pieces.pieces.size(), c.pathsPerPiece.size());
        EXPECT_EQ(o.pieces.count, (uint32_t)c.pathsPerPiece.size());
        for (size_t i = 0; i < c.pathsPerPiece.size(); ++i)
            EXPECT_EQ(o.pieces.pieces[i].paths.size(), c.pathsPerPiece[i]) << "piece " << i;
    }
}

// Each shape of no extent is read with the fit, first beside a 10 mm square at (40, 30) and then
// inside a group with it. The result must be one piece of one path, the square alone.
TEST(SvgShapes, ShapesThatDrawNothingAreNoPieceAndCountNowhere)
{
    // One user unit is 1 mm. Beside each shape that draws nothing stands a 10 mm square far from the
    // origin: the drawing is that square alone, neither moved nor scaled by the other shape's place.
    const std::string square = "<rect x=\"40\" y=\"30\" width=\"10\" height=\"10\"/>";
    struct Case {
        const char *behaviour;
        std::string shape;
    } cases[] = {
        {"a rect of width 0", "<rect x=\"0\" y=\"0\" width=\"0\" height=\"40\"/>"},
        {"a rect of height 0", "<rect x=\"-90\" y=\"0\" width=\"40\" height=\"0\"/>"},
        {"a rect without a width", "<rect x=\"0\" y=\"0\" height=\"40\"/>"},
        {"a rect of negative width", "<rect x=\"0\" y=\"0\" width=\"-20\" height=\"20\"/>"},
        {"a rect of negative height in another unit", "<rect x=\"0\" y=\"0\" width=\"20\" height=\"-2cm\"/>"},
        {"a rounded rect of width 0", "<rect x=\"0\" y=\"0\" width=\"0\" height=\"40\" rx=\"5\"/>"},
        {"a circle of radius 0", "<circle cx=\"200\" cy=\"200\" r=\"0\"/>"},
        {"a circle of negative radius", "<circle cx=\"0\" cy=\"0\" r=\"-30\"/>"},
        {"a circle without a radius", "<circle cx=\"-100\" cy=\"0\"/>"},
        {"an ellipse without radii", "<ellipse cx=\"0\" cy=\"0\"/>"},
        {"an ellipse of rx 0", "<ellipse cx=\"0\" cy=\"0\" rx=\"0\" ry=\"20\"/>"},
        {"an ellipse of ry 0", "<ellipse cx=\"0\" cy=\"0\" rx=\"20\" ry=\"0\"/>"},
        {"an ellipse of rx 0 and ry left to it", "<ellipse cx=\"0\" cy=\"0\" rx=\"0\"/>"},
        {"an ellipse of both radii auto", "<ellipse cx=\"0\" cy=\"0\" rx=\"auto\" ry=\"auto\"/>"},
        {"a line of no length", "<line x1=\"-200\" y1=\"5\" x2=\"-200\" y2=\"5\"/>"},
        {"a line without attributes", "<line/>"},
        {"a polyline of one pair", "<polyline points=\"-150 -150\"/>"},
        {"a polyline whose points coincide", "<polyline points=\"0 0 0 0 0 0\"/>"},
        {"a polygon whose points coincide", "<polygon points=\"-5 -5 -5 -5\"/>"},
        {"a circle without a radius at its own place", "<circle cx=\"5\" cy=\"6\"/>"},
        {"a circle of negative radius at its own place", "<circle cx=\"100\" cy=\"100\" r=\"-50\"/>"},
        {"an ellipse of negative radii", "<ellipse cx=\"100\" cy=\"100\" rx=\"-60\" ry=\"-30\"/>"},
        {"a polyline of one pair with a comma", "<polyline points=\"5,6\"/>"},
        // A transform that collapses the shape (its determinant is 0) leaves nothing to draw.
        {"a rect collapsed by matrix(0 0 0 0 0 0)",
         "<rect x=\"100\" y=\"100\" width=\"10\" height=\"10\" transform=\"matrix(0 0 0 0 0 0)\"/>"},
        {"a rect collapsed by scale(0) far off",
         "<rect width=\"10\" height=\"10\" transform=\"translate(500,0) scale(0)\"/>"},
        {"a group collapsed by scale(0) far off",
         "<g transform=\"translate(500,0) scale(0)\"><rect width=\"10\" height=\"10\"/><circle r=\"5\"/></g>"},
        {"a circle flattened by scale(1 0)", "<circle cx=\"-100\" cy=\"0\" r=\"20\" transform=\"scale(1 0)\"/>"},
        {"an ellipse under a matrix of determinant 0",
         "<ellipse cx=\"10\" cy=\"10\" rx=\"20\" ry=\"5\" transform=\"matrix(1 2 2 4 -90 0)\"/>"},
        {"a path flattened by scale(0 1)", "<path d=\"M-100 -100 L 200 200 L 0 50 z\" transform=\"scale(0 1)\"/>"},
        {"a polygon under a matrix of determinant 0",
         "<polygon points=\"0 0 100 0 0 100\" transform=\"matrix(1 1 1 1 0 0)\"/>"},
        {"a polyline flattened by scale(0, 5)", "<polyline points=\"0 0 100 0 0 100\" transform=\"scale(0, 5)\"/>"},
        {"a line collapsed by scale(0)", "<line x2=\"100\" y2=\"50\" transform=\"scale(0)\"/>"},
        {"a rect collapsed through a use", "<defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs>"
                                           "<use xlink:href=\"#r\" transform=\"scale(0)\"/>"},
    };
    for (const Case &c : cases) {
        // Running each shape both beside the square and in a group with it covers both the piece
        // of its own and the group piece. In the grouped run the single piece is the group,
        // holding only the square's path.
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(std::string(c.behaviour) + (grouped ? " in a group with the square" : " beside the square"));
            const std::string body = grouped ? "<g>" + c.shape + square + "</g>" : c.shape + square;
            // The true argument turns the fit on. With one user unit a millimetre, the 10 mm
            // square becomes 1000 by 1000 hundredths.
            const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(body), true);
            ASSERT_EQ(o.result, 0u) << "neither an error nor a scaling";
            ASSERT_EQ(o.problem, "");
            ASSERT_EQ(o.pieces.count, 1u);
            EXPECT_EQ(o.pieces.pieces[0].paths.size(), 1u);
            EXPECT_EQ(o.pieces.pieces[0].width, 1000);
            EXPECT_EQ(o.pieces.pieces[0].height, 1000);
            // The drawing is the square: it is moved to the origin and centred on its own middle.
            float cx, cy;
            // After the fit, word3 and word4 carry floats rather than integers, and memcpy takes
            // their bits without breaking aliasing rules. 500 is half of 1000, the square's
            // middle.
            std::memcpy(&cx, &o.pieces.pieces[0].word3, 4);
            std::memcpy(&cy, &o.pieces.pieces[0].word4, 4);
            EXPECT_EQ(cx, 500.0f);
            EXPECT_EQ(cy, 500.0f);
        }
    }

    // An icon set's group: a rect of no size far off beside a 10 mm square stretched the group's piece
    // to 296 x 204 mm and shrank the square to fit the mat.
    const SvgReadOutcome icon = ReadSvgForTest(
        SvgMillimetreDocument("<g><rect x=\"-300\" y=\"-200\" width=\"0\" height=\"0\"/>"
                              "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\"/></g>"),
        true);
    ASSERT_EQ(icon.result, 0u);
    ASSERT_EQ(icon.pieces.count, 1u);
    // The zero-sized rect at (-300, -200) adds nothing to the group's extent, so the piece is the
    // 10 mm square at 1000 by 1000.
    EXPECT_EQ(icon.pieces.pieces[0].width, 1000);
    EXPECT_EQ(icon.pieces.pieces[0].height, 1000);

    // Alone, such a shape leaves nothing to cut.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.behaviour) + " alone");
        // Without the square no shape leaves a piece, and the read reports SvgErrorNoPieces rather
        // than an empty success.
        EXPECT_EQ(ReadSvgForTest(SvgMillimetreDocument(c.shape), true).result, SvgErrorNoPieces);
    }
}

// A size that is positive as written but nothing once resolved, a share of a root that has no size, is
// no size: the shape is no piece, and a drawing of nothing else has nothing to cut.
TEST(SvgShapes, ShapesOfNoSizeOnceResolvedAreNoPiece)
{
    // The root has neither a size nor a viewBox; the square beside each shape is 5 mm in absolute units.
    const std::string root = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    // The root has no size, so each shape's percentages resolve to zero width or radius. The
    // square keeps 5 mm, which is 500 by 500 in hundredths.
    const std::string square = "<rect x=\"40mm\" y=\"30mm\" width=\"5mm\" height=\"5mm\"/>";
    struct Case {
        const char *behaviour;
        std::string shape;
    } cases[] = {
        {"a rect of half the root's width and height", "<rect width=\"50%\" height=\"50%\"/>"},
        {"a rect of half the root's height", "<rect x=\"-9mm\" width=\"10mm\" height=\"50%\"/>"},
        {"a rect of half the root's width", "<rect y=\"80mm\" width=\"50%\" height=\"10mm\"/>"},
        {"a rounded rect of percentages", "<rect width=\"50%\" height=\"50%\" rx=\"2mm\"/>"},
        {"a circle of a tenth of the root's diagonal", "<circle cx=\"90mm\" cy=\"90mm\" r=\"10%\"/>"},
        {"an ellipse of percentages", "<ellipse cx=\"-50mm\" rx=\"10%\" ry=\"20%\"/>"},
        {"an ellipse of a percentage wide", "<ellipse cx=\"-50mm\" rx=\"10%\" ry=\"4mm\"/>"},
    };
    for (const Case &c : cases) {
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(std::string(c.behaviour) + (grouped ? " in a group with the square" : " beside the square"));
            const std::string body = grouped ? "<g>" + c.shape + square + "</g>" : c.shape + square;
            // Grouped or not, the cut is the square alone: one piece of 500 by 500.
            EXPECT_EQ(CutPiecesForTest(root + body + "</svg>"), (std::vector<SvgCutPiece>{{500, 500, 1}}));
        }
        SCOPED_TRACE(std::string(c.behaviour) + " alone");
        // Alone, the shape resolved to no size leaves nothing, just as a shape written with zero
        // size does.
        EXPECT_EQ(ReadSvgForTest(root + c.shape + "</svg>", true).result, SvgErrorNoPieces);
    }
}

// A group that a transform collapses, far away, neither stretches the drawing nor shrinks the square
// beside it to fit the mat (one user unit is 1 mm).
TEST(SvgShapes, ACollapsedGroupFarOffLeavesTheSquareItsSize)
{
    // The group's transform scales its rect to nothing at (500, 0), while the 80 mm square keeps
    // 8000 by 8000. The collapsed group therefore neither widens the extent nor causes a shrink to
    // fit.
    EXPECT_EQ(CutPiecesForTest(SvgMillimetreDocument("<g transform=\"translate(500,0) scale(0)\"><rect width=\"10\" "
                                                     "height=\"10\"/></g><rect width=\"80\" height=\"80\"/>")),
              (std::vector<SvgCutPiece>{{8000, 8000, 1}}));
}

// A group piece is written with colour 0, while a shape outside any group gets 0xFFFFFF. The
// second piece here is the lone rect.
TEST(SvgShapes, GroupOfShapesKeepsColourZero)
{
    const SvgReadOutcome o =
        Read("<g><rect width=\"5\" height=\"5\"/><circle r=\"3\"/></g><rect width=\"1\" height=\"1\"/>");
    ASSERT_EQ(o.result, 0u);
    ASSERT_EQ(o.pieces.count, 2u);
    EXPECT_EQ(o.pieces.pieces[0].colour, 0u);
    EXPECT_EQ(o.pieces.pieces[1].colour, 0xFFFFFFu);
}

// ---- Rounded rect --------------------------------------------------------------------------------------

namespace {

// Distance-like error of (x, y) from the ellipse with centre (cx, cy) and radii a, b, in units.
double EllipseError(double x, double y, double cx, double cy, double a, double b)
{
    // r is 1 on the ellipse, less than 1 inside and greater than 1 outside. For example, a point
    // at (cx + 1.1a, cy) gives r = 1.1.
    const double r = std::sqrt(((x - cx) / a) * ((x - cx) / a) + ((y - cy) / b) * ((y - cy) / b));
    // Scaling |r - 1| by the shorter radius turns it into roughly buffer units, so one tolerance
    // fits every radius. With a = 10 and b = 8, the point above is 0.8 off.
    return std::fabs(r - 1.0) * std::fmin(a, b);
}

}  // namespace

TEST(SvgShapes, RoundedRectCornersAreArcsOfTheirEllipses)
{
    // A picture of 300 x 200 mm over a 30000 x 25000 box scaled apart: a user unit is 1 along x and 0.8
    // along y, so the axis a radius is measured on shows in its size.
    const std::string svg =
        "<svg width=\"300mm\" height=\"200mm\" viewBox=\"0 0 30000 25000\" preserveAspectRatio=\"none\">";
    // Rows give the whole radii after the y scale and the limits. rx 12 alone is 12 along x and
    // 9.6 along y, expected as 9. rx 120 is held to 100, half the width of 200, and ry 60 becomes
    // 48. rx 90 alone would be 72 along y but stops at 50, half the height of 100.
    struct Case {
        const char *behaviour;
        const char *radii;
        double a, b;   // whole radii expected, in buffer units
    } cases[] = {
        {"rx and ry", "rx=\"10\" ry=\"20\"", 10, 16},
        {"rx only: both radii are rx, each along its axis", "rx=\"10\"", 10, 8},
        {"ry only: both radii are ry, each along its axis", "ry=\"10\"", 10, 8},
        {"rx of -1 counts as missing", "rx=\"-1\" ry=\"10\"", 10, 8},
        {"ry of -1 counts as missing", "rx=\"12\" ry=\"-1\"", 12, 9},
        {"a negative rx is ignored: ry stands for both", "rx=\"-5\" ry=\"10\"", 10, 8},
        {"a negative ry in another unit is ignored: rx stands for both", "rx=\"12\" ry=\"-2mm\"", 12, 9},
        {"rx auto: ry stands for both", "rx=\"auto\" ry=\"10\"", 10, 8},
        {"ry auto: rx stands for both", "rx=\"12\" ry=\" Auto \"", 12, 9},
        {"rx is at most half the width", "rx=\"120\" ry=\"60\"", 100, 48},
        {"ry is at most half the height", "rx=\"10\" ry=\"200\"", 10, 50},
        {"rx alone stands for both before each is limited", "rx=\"90\"", 90, 50},
        {"ry alone stands for both before each is limited", "ry=\"150\"", 100, 50},
        {"units are cut before the plain number is kept", "rx=\"10px\"", 10, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // x 100, y 50 (40 in the buffer), width 200, height 125 (100 in the buffer).
        const std::string doc = svg + "<rect x=\"100\" y=\"50\" width=\"200\" height=\"125\" " + c.radii + "/></svg>";
        const SvgReadOutcome o = ReadSvgForTest(doc);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        ASSERT_EQ(o.pieces.count, 1u);
        ASSERT_EQ(o.pieces.pieces[0].paths.size(), 1u);
        const DecodedPath &p = o.pieces.pieces[0].paths[0];
        EXPECT_EQ(p.flags, 14u);
        ASSERT_EQ(p.groups.size(), 8u);
        // The rect in buffer units: 50 * 0.8 = 40 and (50 + 125) * 0.8 = 140.
        const double x0 = 100, y0 = 40, x1 = 300, y1 = 140;
        // Centres of the four corner ellipses, clockwise from top left. Each centre sits one
        // radius in from both sides that meet at its corner.
        const double cx[4] = {x0 + c.a, x1 - c.a, x1 - c.a, x0 + c.a};
        const double cy[4] = {y0 + c.b, y0 + c.b, y1 - c.b, y1 - c.b};
        // The corners' tangent points, clockwise from the left end of the top-left arc.
        const double from[4][2] = {{x0, y0 + c.b}, {x1 - c.a, y0}, {x1, y1 - c.b}, {x0 + c.a, y1}};
        // The far tangent point of each corner, where its arc hands over to the next side.
        const double to[4][2] = {{x0 + c.a, y0}, {x1, y0 + c.b}, {x1 - c.a, y1}, {x0, y1 - c.b}};
        // px, py walk the outline, beginning at the path's start, the left end of the top-left
        // arc. Each segment starts where the one before it ended.
        double px = p.startX, py = p.startY;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("corner " + std::to_string(k));
            EXPECT_NEAR(px, from[k][0], 1.0);
            EXPECT_NEAR(py, from[k][1], 1.0);
            // Groups alternate. Even indices hold a corner's arc of type 1 with one to five cubic
            // segments, and odd indices hold the side that follows as a single point of type 0.
            const DecodedGroup &arc = p.groups[2 * k];
            ASSERT_EQ(arc.type, 1u);
            ASSERT_GE(arc.count, 1u);
            EXPECT_LE(arc.count, 5u);
            for (uint32_t s = 0; s < arc.count; ++s) {
                const int32_t *q = &arc.coords[6 * s];
                const FPoint P0 = {(float)px, (float)py}, P1 = {(float)q[0], (float)q[1]},
                             P2 = {(float)q[2], (float)q[3]}, P3 = {(float)q[4], (float)q[5]};
                // Nine samples per segment at t = 0, 0.125, ..., 1, each required to lie within
                // 1.5 units of the corner's ellipse. Because 0.125 is exact in binary, t reaches
                // 1.0 and the end point is sampled too.
                for (double t = 0.0; t <= 1.0; t += 0.125) {
                    FPoint b;
                    geoGetPointOnBezierByParam(P0, P1, P2, P3, b, t);
                    EXPECT_LT(EllipseError(b.x, b.y, cx[k], cy[k], c.a, c.b), 1.5) << "t " << t;
                }
                px = q[4];
                py = q[5];
            }
            // After its segments, each arc must reach the corner's far tangent point within one
            // unit.
            EXPECT_NEAR(px, to[k][0], 1.0);
            EXPECT_NEAR(py, to[k][1], 1.0);
            const DecodedGroup &line = p.groups[2 * k + 1];
            ASSERT_EQ(line.type, 0u);
            ASSERT_EQ(line.count, 1u);
            px = line.coords[0];
            py = line.coords[1];
        }
        // The fourth side ends exactly on the start, so the outline closes without a gap.
        EXPECT_EQ(px, p.startX);
        EXPECT_EQ(py, p.startY);
    }
}

// Whatever the radii, the cut keeps the rect's size in hundredths and the path keeps eight groups:
// four arcs and four sides.
TEST(SvgShapes, RoundedCornersStayWithinTheRect)
{
    // One user unit is 1 mm: whatever the radii, the outline is the rect's box, of four corner arcs
    // and four sides.
    struct Case {
        const char *behaviour;
        const char *rect;
        SvgCutPiece piece;
    } cases[] = {
        {"rx beyond the width, ry within", "<rect width=\"50\" height=\"50\" rx=\"200\" ry=\"10\"/>", {5000, 5000, 1}},
        {"both beyond", "<rect x=\"10\" y=\"5\" width=\"80\" height=\"30\" rx=\"100\" ry=\"100\"/>", {8000, 3000, 1}},
        {"rx alone beyond the height", "<rect width=\"80\" height=\"30\" rx=\"20\"/>", {8000, 3000, 1}},
        {"ry alone beyond the width", "<rect width=\"30\" height=\"80\" ry=\"20\"/>", {3000, 8000, 1}},
        {"half the size exactly: a stadium", "<rect width=\"60\" height=\"20\" rx=\"10\"/>", {6000, 2000, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(CutPiecesForTest(SvgMillimetreDocument(c.rect)), std::vector<SvgCutPiece>{c.piece});
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.rect), true);
        ASSERT_EQ(o.result, 0u) << "not scaled";
        // In the stadium row, height 20 with rx 10 alone gives ry 10, half the height. Its
        // vertical sides therefore have no length yet still count among the eight groups.
        ASSERT_EQ(o.pieces.pieces.at(0).paths.at(0).groups.size(), 8u);
    }
}

TEST(SvgShapes, DegenerateRadiiDrawSquareCorners)
{
    // Shared opening of a rect at (10, 20), 100 by 50, that each row closes with its own radii.
    const std::string plain = "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\" ";
    struct Case {
        const char *behaviour;
        std::string rect;
        // A value of 1 is the single group of the four-point outline with square corners; 8 is the
        // rounded outline.
        int groups;   // groups of the rect's path; 0: the rect draws nothing
    } cases[] = {
        {"rx 0 and ry 5: square corners", plain + "rx=\"0\" ry=\"5\"/>", 1},
        {"rx 5 and ry 0: square corners", plain + "rx=\"5\" ry=\"0\"/>", 1},
        {"a radius below one unit: square corners", plain + "rx=\"0.9\"/>", 1},
        {"a negative rx alone is no radius: square corners", plain + "rx=\"-5\"/>", 1},
        {"rx -1 and no ry: square corners", plain + "rx=\"-1\"/>", 1},
        {"both radii negative: square corners", plain + "rx=\"-5\" ry=\"-5\"/>", 1},
        {"both radii auto: square corners", plain + "rx=\"auto\" ry=\"auto\"/>", 1},
        {"a negative ry beside rx 5: rounded by rx", plain + "rx=\"5\" ry=\"-5\"/>", 8},
        {"a whole radius of 1 at negative fractional corners",
         "<rect x=\"-10.6\" y=\"-10.6\" width=\"20\" height=\"20\" rx=\"1.5\"/>", 8},
        {"a whole radius of 1 at positive fractional corners",
         "<rect x=\"10.6\" y=\"10.5\" width=\"20.3\" height=\"20.8\" rx=\"1\"/>", 8},
        {"a huge radius", plain + "rx=\"1e30\"/>", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(c.rect + kMarker);
        ASSERT_EQ(o.result, 0u);
        // A row of 0 groups expects only the marker. Otherwise the rect's piece comes first and
        // the marker second.
        ASSERT_EQ(o.pieces.count, c.groups == 0 ? 1u : 2u);
        if (c.groups == 0)
            continue;
        const DecodedPath &p = o.pieces.pieces[0].paths[0];
        EXPECT_EQ(p.flags, 14u);
        EXPECT_EQ(p.groups.size(), (size_t)c.groups);
        // No group may hold more than five points or segments, even under a radius of 1e30.
        for (const DecodedGroup &g : p.groups)
            EXPECT_LE(g.count, 5u);
    }
}

// A radius that is no length (missing, auto, or negative, which SVG ignores as an invalid value) is
// left to the other one: each shape reads as the shape with both radii written out, its cut as big.
TEST(SvgShapes, RadiiLeftToTheOtherTakeIt)
{
    struct Case {
        const char *behaviour;
        std::string written, equivalent;
        // The cut of the written shape in the millimetre document. For example, the ellipse of ry
        // 7 alone is 14 mm across, giving 1400 by 1400.
        SvgCutPiece piece;   // in the millimetre document
    } cases[] = {
        {"a rect of a negative rx is the plain rect", "<rect x=\"10\" y=\"10\" width=\"10\" height=\"6\" rx=\"-2\"/>",
         "<rect x=\"10\" y=\"10\" width=\"10\" height=\"6\"/>", {1000, 600, 1}},
        {"a rect of a negative ry is rounded by rx", "<rect width=\"10\" height=\"6\" rx=\"2\" ry=\"-2\"/>",
         "<rect width=\"10\" height=\"6\" rx=\"2\" ry=\"2\"/>", {1000, 600, 1}},
        {"an ellipse of rx alone is the circle", "<ellipse cx=\"50\" cy=\"50\" rx=\"5\"/>",
         "<ellipse cx=\"50\" cy=\"50\" rx=\"5\" ry=\"5\"/>", {1000, 1000, 1}},
        {"an ellipse of ry alone", "<ellipse cx=\"50\" cy=\"50\" ry=\"7\"/>",
         "<ellipse cx=\"50\" cy=\"50\" rx=\"7\" ry=\"7\"/>", {1400, 1400, 1}},
        {"an ellipse of rx auto", "<ellipse cx=\"50\" cy=\"50\" rx=\"auto\" ry=\"3\"/>",
         "<ellipse cx=\"50\" cy=\"50\" rx=\"3\" ry=\"3\"/>", {600, 600, 1}},
        {"an ellipse of a negative rx", "<ellipse cx=\"50\" cy=\"50\" rx=\"-3\" ry=\"4\"/>",
         "<ellipse cx=\"50\" cy=\"50\" rx=\"4\" ry=\"4\"/>", {800, 800, 1}},
        {"an ellipse of a negative ry in another unit", "<ellipse cx=\"50\" cy=\"50\" rx=\"5mm\" ry=\"-1cm\"/>",
         "<ellipse cx=\"50\" cy=\"50\" rx=\"5mm\" ry=\"5mm\"/>", {3780, 3780, 1}},   // 5 mm is 18.9 user units
    };
    // A root whose axes are scaled apart: a radius left to the other is the same length in user space,
    // measured along its own axis.
    const std::string apart =
        "<svg width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\">";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(CutPiecesForTest(SvgMillimetreDocument(c.written)), std::vector<SvgCutPiece>{c.piece});
        // Each pair is read under two roots, one square and one with y squeezed to half. A radius
        // taken from the other one must stay the same user-space length, measured along its own
        // axis.
        for (const std::string &root : {std::string("<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">"), apart}) {
            const SvgReadOutcome want = ReadSvgForTest(root + c.equivalent + "</svg>");
            const SvgReadOutcome got = ReadSvgForTest(root + c.written + "</svg>");
            ASSERT_EQ(got.result, 0u);
            ASSERT_EQ(got.problem, "");
            ASSERT_EQ(want.pieces.count, 1u);
            ASSERT_EQ(got.pieces.count, 1u);
            // Equal bytes used and equal coordinates group by group mean the written shape
            // produced the very record of the equivalent one, not just a similar outline.
            EXPECT_EQ(got.pieces.bytesUsed, want.pieces.bytesUsed);
            const DecodedPiece &g = got.pieces.pieces[0], &w = want.pieces.pieces[0];
            EXPECT_EQ(g.width, w.width);
            EXPECT_EQ(g.height, w.height);
            ASSERT_EQ(g.paths.size(), w.paths.size());
            EXPECT_EQ(g.paths[0].startX, w.paths[0].startX);
            EXPECT_EQ(g.paths[0].startY, w.paths[0].startY);
            ASSERT_EQ(g.paths[0].groups.size(), w.paths[0].groups.size());
            for (size_t k = 0; k < w.paths[0].groups.size(); ++k)
                EXPECT_EQ(g.paths[0].groups[k].coords, w.paths[0].groups[k].coords) << "group " << k;
        }
    }
}

// ---- Points lists --------------------------------------------------------------------------------------

TEST(SvgShapes, PointsListsReadCompletePairsOnly)
{
    struct Case {
        const char *behaviour;
        const char *points;
        // Whole coordinates expected, start first. The rows round to the nearest unit with halves
        // away from zero: 0.5 gives 1, 10.5 gives 11, -1.5 gives -2 and -4.75 gives -5.
        std::vector<int32_t> pairs;   // empty: nothing is drawn
    } cases[] = {
        {"a leading blank", " 5 6 7 8", {5, 6, 7, 8}},
        {"an odd last number of one character is not read", "0 0 1 2 3", {0, 0, 1, 2}},
        {"an odd last number and a blank are not read", "0 0 1 2 3 ", {0, 0, 1, 2}},
        {"an odd last number of two characters is not read", "0 0 1 2 33", {0, 0, 1, 2}},
        {"exponents, and a sign that begins the next number", "1e1,1e1,2e1,1e1,2e1-0", {10, 10, 20, 10, 20, 0}},
        {"a point that begins the next number", "0.5.5 10.5.5 20 20", {1, 1, 11, 1, 20, 20}},
        {"the list ends at its first fault", "10 10 20 10 20 20 x 30 30", {10, 10, 20, 10, 20, 20}},
        {"a second comma is a fault", "1 , 2   3,\n4,, 5 6", {1, 2, 3, 4}},
        {"a comma before the first number is a fault", ",1 2 3 4", {}},
        {"a comma at the end is passed over", "1 2 3 4,", {1, 2, 3, 4}},
        {"a single number opens nothing", "5", {}},
        {"a number of several characters alone opens nothing", "55", {}},
        {"blanks only open nothing", "   ", {}},
        {"an empty text opens nothing", "", {}},
        {"commas, line breaks and tabs separate", "1,2\n3\t4\r5 6", {1, 2, 3, 4, 5, 6}},
        {"runs of blanks count once", "1  2 \n 3  4", {1, 2, 3, 4}},
        {"a single pair outlines nothing", "1 2", {}},
        {"negative and fractional numbers", "-1.5 2.25 -3 -4.75", {-2, 2, -3, -5}},
    };
    for (const Case &c : cases) {
        // Each list is tried on both elements, which read points the same way and differ only in
        // how they close.
        for (const char *element : {"polyline", "polygon"}) {
            SCOPED_TRACE(std::string(c.behaviour) + " (" + element + ")");
            const std::string body = std::string("<") + element + " points=\"" + c.points + "\"/>" + kMarker;
            const SvgReadOutcome o = Read(body);
            ASSERT_EQ(o.result, 0u);
            if (c.pairs.empty()) {
                EXPECT_EQ(o.pieces.count, 1u);   // the marker alone
                continue;
            }
            ASSERT_EQ(o.pieces.count, 2u);
            const DecodedPath &p = o.pieces.pieces[0].paths[0];
            EXPECT_EQ(p.startX, c.pairs[0]);
            EXPECT_EQ(p.startY, c.pairs[1]);
            // rest is what the single group must hold: every point after the start.
            std::vector<int32_t> rest(c.pairs.begin() + 2, c.pairs.end());
            // A polygon adds its start as a closing point unless its last point already equals it;
            // a polyline never does. For example, "0 0 1 2 3" reads (0, 0) and (1, 2), so the
            // polygon's group is 1, 2, 0, 0.
            const bool closedAgain =
                rest.size() >= 2 && rest[rest.size() - 2] == c.pairs[0] && rest.back() == c.pairs[1];
            if (std::string(element) == "polygon" && !(rest.empty() || closedAgain)) {
                rest.push_back(c.pairs[0]);
                rest.push_back(c.pairs[1]);
            }
            ASSERT_EQ(p.groups.size(), 1u);
            EXPECT_EQ(p.groups[0].coords, rest);
        }
    }
}

// Points lists as minifiers write them, cut as SVG renderers draw them (one user unit is 1 mm, and a
// 5 mm square stands beside each shape).
TEST(SvgShapes, PointsListsCutWhatTheirGrammarReads)
{
    // A 5 mm square at (90, 90) stands beside each shape and cuts as the last piece, 500 by 500.
    const std::string square = "<rect x=\"90\" y=\"90\" width=\"5\" height=\"5\"/>";
    struct Case {
        const char *behaviour;
        std::string shape;
        // The shape's cut comes first. The exponent list reads (10, 10), (20, 10), (20, 0), 10 mm
        // each way, so 1000 by 1000. The polygon with an odd number reads (10, 10), (40, 10), (40,
        // 30), so 3000 by 2000.
        std::vector<SvgCutPiece> pieces;
    } cases[] = {
        {"exponents and a sign that begins a number", "<polyline points=\"1e1,1e1,2e1,1e1,2e1-0\" stroke=\"black\"/>",
         {{1000, 1000, 1}, {500, 500, 1}}},
        {"the triangle before the fault", "<polygon points=\"10 10 20 10 20 20 x 30 30\"/>",
         {{1000, 1000, 1}, {500, 500, 1}}},
        {"an odd last number dropped", "<polygon points=\"10 10 40 10 40 30 70\"/>", {{3000, 2000, 1}, {500, 500, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(CutPiecesForTest(SvgMillimetreDocument(c.shape + square)), c.pieces);
    }
}

TEST(SvgShapes, APolygonCopyTheArenaCannotSupplyIsDoneWithout)
{
    // A points text of about 350 KB: its node copy and the polygon's working copy of twice its length do
    // not fit the arena together; the polygon then reads the text in place, as the polyline does.
    std::string points;
    // Eight characters per round until the text reaches 350000, so it ends on a blank after a
    // complete pair.
    while (points.size() < 350000)
        points += "0 0 1 1 ";
    struct Case {
        const char *behaviour;
        const char *element;
        // In both rows this is the shape's own piece, then the marker's.
        std::vector<uint32_t> pathsPerPiece;
    } cases[] = {
        {"the polygon draws", "polygon", {1, 1}},
        {"the polyline draws", "polyline", {1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(std::string("<") + c.element + " points=\"" + points + "\"/>" + kMarker);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.pieces.pieces.size(), c.pathsPerPiece.size());
        EXPECT_EQ(o.pieces.count, (uint32_t)c.pathsPerPiece.size());
        // The marker line is the last piece either way.
        EXPECT_EQ(o.pieces.pieces.back().paths.at(0).startX, 7);
    }
}

// ---- Shapes reached through use --------------------------------------------------------------------------

TEST(SvgShapes, ShapesThroughUse)
{
    struct Case {
        const char *behaviour;
        std::string body;
        // Each entry lists x then y for every path of that piece, in the order the paths were
        // written.
        std::vector<std::vector<int32_t>> starts;   // per piece: the start point of each path
    } cases[] = {
        {"a use of a g outside any group is one piece",
         "<defs><g id=\"G\"><rect x=\"1\" y=\"2\" width=\"5\" height=\"5\"/><circle cx=\"20\" cy=\"0\" r=\"3\"/>"
         "<line x1=\"4\" y1=\"4\"/></g></defs><use xlink:href=\"#G\"/>",
         {{1, 2, 23, 0, 4, 4}}},
        {"a use of shapes outside any group gives one piece each",
         "<defs><symbol id=\"S\"><rect x=\"1\" y=\"2\" width=\"5\" height=\"5\"/><line x1=\"4\" y1=\"4\"/></symbol>"
         "</defs><use xlink:href=\"#S\"/>",
         {{1, 2}, {4, 4}}},
        {"a use moves the shape by x and y", "<defs><rect id=\"r\" x=\"1\" y=\"2\" width=\"5\" height=\"5\"/></defs>"
                                             "<use xlink:href=\"#r\" y=\"5\" x=\"10\"/>",
         {{11, 7}}},
        {"a use inside a group adds to the group piece",
         "<defs><polygon id=\"p\" points=\"1 1 5 5\"/></defs><g><line x2=\"3\"/><use xlink:href=\"#p\"/></g>",
         {{0, 0, 1, 1}}},
        {"a hidden shape through use is taken back from the group",
         "<defs><polygon id=\"p\" points=\"1 1 5 5\" fill=\"none\" stroke=\"none\"/></defs>"
         "<g><use xlink:href=\"#p\"/></g><line x1=\"3\" y1=\"3\"/>",
         {{3, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A use of a g gathers its shapes into one piece, while a use of a symbol outside any
        // group gives each shape its own piece.
        const SvgReadOutcome o = Read(c.body);
        ASSERT_EQ(o.result, 0u);
        // A circle's path starts at its rightmost point, so cx 20 with r 3 gives (23, 0). A use's
        // x and y move the rect at (1, 2) to (11, 7). The hidden polygon leaves its group with no
        // path and hence no piece, so only the line at (3, 3) remains.
        ASSERT_EQ(o.pieces.pieces.size(), c.starts.size());
        for (size_t i = 0; i < c.starts.size(); ++i) {
            std::vector<int32_t> starts;
            for (const DecodedPath &p : o.pieces.pieces[i].paths) {
                starts.push_back(p.startX);
                starts.push_back(p.startY);
            }
            EXPECT_EQ(starts, c.starts[i]) << "piece " << i;
        }
    }
}

// ---- Room rules ------------------------------------------------------------------------------------------

TEST(SvgShapes, RoomRulesAndAFullBuffer)
{
    // A line piece ends at byte 80: the count word, the piece header and path count, the path header, the
    // group's type and count words and its point.
    struct Case {
        const char *behaviour;
        const char *element;
        // The buffer size the read is given. The rect row needs 4 + 24 + 4 + 72 = 104 bytes.
        uint32_t capacity;
        uint32_t result;
        uint32_t pieces;
    } cases[] = {
        {"a line that ends exactly at the capacity", "<line x2=\"5\"/>", 80, 0, 1},
        {"one byte less", "<line x2=\"5\"/>", 79, SvgErrorBufferFull, 1},
        {"no room for the piece header: nothing counted", "<line x2=\"5\"/>", 51, SvgErrorBufferFull, 0},
        {"a rect that fits", "<rect width=\"5\" height=\"5\"/>", 4 + 24 + 4 + 72, 0, 1},
        {"a rect one byte short", "<rect width=\"5\" height=\"5\"/>", 4 + 24 + 4 + 71, SvgErrorBufferFull, 1},
        // The point count word of a polyline or polygon is reserved with 24 bytes of room.
        {"a polygon with room for its count word", "<polygon points=\"0 0 5 5\"/>", 4 + 24 + 4 + 36 + 24, 0, 1},
        {"a polygon without", "<polygon points=\"0 0 5 5\"/>", 4 + 24 + 4 + 36 + 23, SvgErrorBufferFull, 1},
        {"a full buffer stops the pass", "<line x2=\"5\"/><line x2=\"6\"/><line/>", 80 + 75, SvgErrorBufferFull, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // At 79 bytes the line piece is still counted although the read reports a full buffer. At
        // 51 bytes the count stays 0. In the last row the third line has no length and draws
        // nothing.
        const SvgReadOutcome o = Read(c.element, c.capacity);
        // Only the error bits are compared.
        EXPECT_EQ(o.result & SvgErrorMask, c.result);
        // The count is read from the buffer itself, not the decoded list, so it shows what a
        // partial write left behind.
        EXPECT_EQ(GetSvgPieceCount(SvgTestBuffer()), c.pieces);
        // The write pointer, measured from the buffer's start, must never pass the capacity, even
        // when the read stops on a full buffer.
        EXPECT_LE((uint32_t)((const unsigned char *)svgpiecebufferptr - SvgTestBuffer()), c.capacity);
    }
}

// ---- Extent before the fit ---------------------------------------------------------------------------------

namespace {

// The exact box of a cubic, from dense sampling (independent of the reader's own curve box).
void CubicBox(const double p[8], double box[4])
{
    // The box starts at the first end point, and the sampling, which includes t = 1, adds the rest
    // of the curve.
    box[0] = box[2] = p[0];
    box[1] = box[3] = p[1];
    // The step is 1/20000. Near an extremum the curve is flat, so the sampled box falls short of
    // the true one by far less than the one-unit tolerance used below.
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0, u = 1 - t;
        // Bernstein form of the cubic with u = 1 - t.
        const double x = u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
        const double y = u * u * u * p[1] + 3 * u * u * t * p[3] + 3 * u * t * t * p[5] + t * t * t * p[7];
        box[0] = std::fmin(box[0], x);
        box[1] = std::fmin(box[1], y);
        box[2] = std::fmax(box[2], x);
        box[3] = std::fmax(box[3], y);
    }
}

}  // namespace

TEST(SvgShapes, ExtentBeforeTheFitMatchesAnIndependentComputation)
{
    double cubic[4];
    const double c1[8] = {0, 0, 0, 100, 100, 100, 100, 0};
    // For c1 the box is (0, 0)-(100, 75): y peaks at t = 0.5, where 3u²t·100 + 3ut²·100 = 37.5 +
    // 37.5.
    CubicBox(c1, cubic);
    double swirl[4];
    const double c2[8] = {10, 10, 200, -50, -80, 120, 60, 30};
    // c2's controls lie outside its end points, so its box reaches beyond both end points yet
    // stays well inside the box of the controls.
    CubicBox(c2, swirl);
    struct Case {
        const char *behaviour;
        std::string body;
        double box[4];   // left, top, right, bottom
    } cases[] = {
        {"a rect", "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\"/>", {10, 20, 110, 70}},
        {"a line", "<line x1=\"-5\" y1=\"30\" x2=\"40\" y2=\"-7\"/>", {-5, -7, 40, 30}},
        {"a small circle", "<circle cx=\"50\" cy=\"60\" r=\"10\"/>", {40, 50, 60, 70}},
        {"a small ellipse", "<ellipse cx=\"50\" cy=\"60\" rx=\"20\" ry=\"8\"/>", {30, 52, 70, 68}},
        {"a polygon", "<polygon points=\"3 9 -4 2 8 -6\"/>", {-4, -6, 8, 9}},
        {"a rounded rect", "<rect x=\"10\" y=\"20\" width=\"100\" height=\"50\" rx=\"8\"/>", {10, 20, 110, 70}},
        {"a path cubic", "<path d=\"M0 0 C 0 100 100 100 100 0\"/>", {cubic[0], cubic[1], cubic[2], cubic[3]}},
        {"a path cubic with its controls outside", "<path d=\"M10 10 C 200 -50 -80 120 60 30\"/>",
         {swirl[0], swirl[1], swirl[2], swirl[3]}},
        // translate(100, 50) . scale(2): (10, 10)-(30, 20) goes to (120, 70)-(160, 90).
        {"nested transforms", "<g transform=\"translate(100,50)\"><g transform=\"scale(2)\">"
                              "<rect x=\"10\" y=\"10\" width=\"20\" height=\"10\"/></g></g>",
         {120, 70, 160, 90}},
        // rotate(90): (x, y) goes to (-y, x).
        {"a rotation", "<rect width=\"100\" height=\"50\" transform=\"rotate(90)\"/>", {-50, 0, 0, 100}},
        {"a rotation about a point",
         "<rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" transform=\"rotate(180 10 10)\"/>", {-10, 0, 10, 10}},
        // The use's own transform acts outside its translation: ((x, y) + (5, 7)) * 2.
        {"a use with a transform", "<defs><rect id=\"r\" width=\"10\" height=\"10\"/></defs>"
                                   "<use xlink:href=\"#r\" x=\"5\" y=\"7\" transform=\"scale(2)\"/>",
         {10, 14, 30, 34}},
        {"several shapes", "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/><circle cx=\"200\" cy=\"-100\" r=\"5\"/>",
         {0, -105, 205, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Rotating 180 about (10, 10) maps x to 20 - x and y to 20 - y, so (10, 10)-(30, 20)
        // becomes (-10, 0)-(10, 10). The several-shapes row joins the line's (0, 0)-(1, 1) with
        // the circle's (195, -105)-(205, -95).
        const SvgReadOutcome o = Read(c.body);
        ASSERT_EQ(o.result, 0u);
        // These globals hold the extent the read gathered, in hundredths as written, since the fit
        // is off. Each edge may differ by one unit for rounding.
        EXPECT_NEAR(m_SvgCoordinateMinX, c.box[0], 1.0);
        EXPECT_NEAR(m_SvgCoordinateMinY, c.box[1], 1.0);
        EXPECT_NEAR(m_SvgCoordinateMaxX, c.box[2], 1.0);
        EXPECT_NEAR(m_SvgCoordinateMaxY, c.box[3], 1.0);
    }
}
