// Rectangles, point arrays, polygons and triangles.
#include "geometry/GeoPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The initialisers run left, top, right, bottom, and width and height are signed. For {10, 0, 4,
// 5} the width is right minus left, 4 - 10 = -6, and the height is bottom minus top, 5 - 0 = 5.
// Normalising swaps the reversed pair in place.
TEST(GeoRect, WidthHeightAndNormalize)
{
    FRect r = {10, 0, 4, 5};
    EXPECT_EQ(geoRectWidth(r), -6.0f) << "width of a rectangle that is not normalised is negative";
    EXPECT_EQ(geoRectHeight(r), 5.0f);
    geoRectNormalize(r);
    EXPECT_EQ(geoRectWidth(r), 6.0f);
    EXPECT_EQ(r.left, 4.0f);
    EXPECT_EQ(r.right, 10.0f);

    // Top 9 lies below bottom -3, so normalising swaps them and the height becomes 9 - (-3) = 12.
    FRect flipped = {0, 9, 1, -3};
    geoRectNormalize(flipped);
    EXPECT_EQ(flipped.top, -3.0f);
    EXPECT_EQ(flipped.bottom, 9.0f);
    EXPECT_EQ(geoRectHeight(flipped), 12.0f);

    // Computed in float: 16777217 is not a float, so the difference of two floats rounds in float.
    const FRect wide = {-0.5f, 0, 16777216.0f, 0};
    // The exact difference 16777216 - (-0.5) = 16777216.5 lies between the floats 16777216 and
    // 16777218, and it rounds to the nearer one.
    EXPECT_EQ(geoRectWidth(wide), 16777216.0f);
}

// Each case reverses only the first count slots. Slot i must then hold what slot count-1-i held.
// With count 5, slot 2 maps to itself, and counts 0 and 1 must change nothing.
TEST(GeoReversePoints, ReversesWholePointsInPlace)
{
    struct Case {
        const char *name;
        unsigned count;
    } cases[] = {{"empty", 0}, {"one point", 1}, {"even count", 4}, {"odd count keeps the middle", 5}};
    for (const Case &c : cases) {
        // The array is refilled for every case, so each reversal starts from the same x = i, y =
        // 10*i values.
        FPoint pts[5];
        for (unsigned i = 0; i < 5; ++i)
            pts[i] = {(float)i, (float)(10 * i)};
        geoReversePoints(pts, c.count);
        for (unsigned i = 0; i < c.count; ++i) {
            EXPECT_EQ(pts[i].x, (float)(c.count - 1 - i)) << c.name;
            EXPECT_EQ(pts[i].y, (float)(10 * (c.count - 1 - i))) << c.name;
        }
        // Slots at or past count must keep their values, so the reversal may not write beyond the
        // given count.
        for (unsigned i = c.count; i < 5; ++i)
            EXPECT_EQ(pts[i].x, (float)i) << c.name << ": points past the count stay";
    }
}

// These cases show the answer codes: 0 for no contact with the boundary, 1 for a crossing or touch
// (a corner counts), and 2 for overlap along an edge. A segment wholly inside answers 0 because
// only edges are tested.
TEST(GeoChkLSegPolygonCross, SegmentAgainstASquare)
{
    const FPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        const char *name;
        FPoint A, B;
        unsigned count;
        int expected;
    } cases[] = {
        {"a polygon of two points answers 0", {-5, 5}, {15, 5}, 2, 0},
        {"segment wholly inside answers 0", {2, 2}, {8, 8}, 4, 0},
        {"segment from inside to outside answers 1", {5, 5}, {15, 5}, 4, 1},
        {"segment across the whole square", {-5, 5}, {15, 5}, 4, 1},
        {"segment outside answers 0", {11, 0}, {20, 10}, 4, 0},
        {"collinear segment short of the edge is rejected by the boxes", {-5, 0}, {-1, 0}, 4, 0},
        {"segment overlapping the bottom edge answers 2", {-5, 0}, {5, 0}, 4, 2},
        {"closing edge is tested", {-5, 5}, {1, 5}, 4, 1},
        {"segment touching a corner", {10, 10}, {20, 20}, 4, 1},
    };
    // The closing-edge case can only answer 1 through the edge from (0,10) back to (0,0), which
    // joins the last point to the first.
    for (const Case &c : cases)
        EXPECT_EQ(geoChkLSegPolygonCross(c.A, c.B, square, c.count), c.expected) << c.name;
}

// Pi in double, used for the triangle angles below.
const double kPi = 3.141592653589793;
// Shared 10 by 10 square, listed in the same order as the positive-area case of the orientation
// test.
const FPoint kSquare[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// A polygon and the answer a whole-polygon test gives for it.
struct PolygonCase {
    const char *name;
    const FPoint *poly;
    unsigned count;
    // The code the function under test must return for poly and count.
    int expected;
};

TEST(GeoRect, EqualityIntersectionUnionAndPointTest)
{
    // A difference of 1e-6 still counts as equal, while 1e-3 does not.
    EXPECT_EQ(geoIsRectEqual({0, 0, 10, 10}, {0.000001f, 0, 10, 10}), 1);
    EXPECT_EQ(geoIsRectEqual({0, 0, 10, 10}, {0, 0, 10, 10.001f}), 0);

    FRect out = {-9, -9, -9, -9};
    // Rectangles that touch along x = 10 intersect in a zero-width rectangle, and the call still
    // answers 1.
    ASSERT_EQ(geoIntersectRect({0, 0, 10, 10}, {10, 0, 20, 10}, out), 1) << "a shared edge counts";
    EXPECT_TRUE(out.left == 10 && out.top == 0 && out.right == 10 && out.bottom == 10);
    ASSERT_EQ(geoIntersectRect({0, 0, 10, 10}, {5, -5, 15, 5}, out), 1);
    EXPECT_TRUE(out.left == 5 && out.top == 0 && out.right == 10 && out.bottom == 5);
    // The output is reset to -9 so that any write made on a failed intersection would show.
    out = {-9, -9, -9, -9};
    EXPECT_EQ(geoIntersectRect({0, 0, 10, 10}, {11, 0, 20, 10}, out), 0);
    EXPECT_EQ(out.left, -9.0f) << "output left alone";

    // The union takes the smaller left and top and the larger right and bottom: left min(0,-3) =
    // -3, top min(5,7) = 5, right max(10,4) = 10, bottom max(10,20) = 20.
    geoUnionRect({0, 5, 10, 10}, {-3, 7, 4, 20}, out);
    EXPECT_TRUE(out.left == -3 && out.top == 5 && out.right == 10 && out.bottom == 20);

    struct Case {
        const char *name;
        FPoint P;
        int expected;
    } cases[] = {
        {"inside", {5, 5}, 1},
        {"on the left side within the tolerance", {0.000001f, 5}, 0},
        {"on the bottom side", {5, 10}, 0},
        {"corner", {10, 10}, 0},
        {"below, in line with the right side", {10, 11}, -1},
        {"right of it", {11, 5}, -1},
    };
    // The answer is 1 inside, 0 on the border and -1 outside. A point 0.000001 from the left side
    // is already on it.
    for (const Case &c : cases)
        EXPECT_EQ(geoChkPointInRect(c.P, {0, 0, 10, 10}), c.expected) << c.name;
}

// The count is passed by reference and trimmed in place. Closed also drops a last point that
// repeats the first. For the first case, the near repeat (0, 0.000001) merges into (0, 0), and the
// closing (0, 0) then goes, which leaves 2.
TEST(GeoPointArrays, DuplicatesLeftmostAndBox)
{
    struct Case {
        const char *name;
        std::vector<FPoint> pts;
        int closed;
        unsigned count;
    } cases[] = {
        {"near repeat and closing repeat go", {{0, 0}, {0, 0.000001f}, {1, 0}, {0, 0}}, 1, 2},
        {"open keeps the closing repeat", {{0, 0}, {0, 0.000001f}, {1, 0}, {0, 0}}, 0, 3},
        {"a run of repeats becomes one point", {{1, 1}, {1, 1}, {1, 1}, {2, 2}, {2, 2}}, 0, 2},
        {"all points equal keep one when open", {{1, 1}, {1, 1}, {1, 1}}, 0, 1},
        {"all points equal, closed: the one kept is the first, and goes as its closing repeat",
         {{1, 1}, {1, 1}, {1, 1}}, 1, 0},
        {"a single point is left as it is", {{1, 1}}, 1, 1},
    };
    for (const Case &c : cases) {
        // The case data is copied, so the untouched original is still there to compare the first
        // point against.
        std::vector<FPoint> pts = c.pts;
        unsigned count = (unsigned)pts.size();
        geoRemoveDuplicatePoints(pts.data(), count, c.closed);
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(pts[0].x, c.pts[0].x) << c.name << ": the first point is kept";
    }

    const FPoint pts[5] = {{3, 1}, {-2, 5}, {4, 4}, {-2, -7}, {0, 9}};
    // Index 1 wins over index 3, which has the same x = -2 and a smaller y, so the lower index
    // takes ties.
    EXPECT_EQ(geoFindLeftmostPnt(pts, 5), 1) << "the first of equals";
    EXPECT_EQ(geoFindLeftmostPnt(pts, 1), 0);
    FRect box;
    // The box spans x from -2 to 4 and y from -7 to 9 over the five points.
    geoGetPointsMinRect(pts, 5, box);
    EXPECT_TRUE(box.left == -2 && box.top == -7 && box.right == 4 && box.bottom == 9);
    // With one point, the box collapses onto that point.
    geoGetPointsMinRect(pts, 1, box);
    EXPECT_TRUE(box.left == 3 && box.top == 1 && box.right == 3 && box.bottom == 1);
}

TEST(GeoChkPointInPolygon, InsideBorderOutside)
{
    // The repeated (10,0) makes a zero-length edge between indices 1 and 2.
    const FPoint withRepeat[5] = {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Vertex (5,3) cuts a notch down from the top. At x = 5 the notch runs from y = 3 to 10, so
    // (5,8) is outside. At x = 2 the edge from (5,3) to (0,10) is at y = 7.2, so (2,4) lies below
    // it and inside.
    const FPoint concave[6] = {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}, {0, 5}};
    // An edge about 5e-6 long in the right side: a point a unit inside, level with it, stays inside.
    const FPoint nearRepeat[6] = {{0, 0}, {10, 0}, {10, 5}, {10, 5.000005f}, {10, 10}, {0, 10}};
    struct Case {
        const char *name;
        const FPoint *poly;
        unsigned count;
        FPoint P;
        int expected;
    } cases[] = {
        {"inside the square", kSquare, 4, {5, 5}, 1},
        {"on the right edge", kSquare, 4, {10, 5}, 0},
        {"outside", kSquare, 4, {15, 5}, -1},
        {"on the top edge", kSquare, 4, {5, 10}, 0},
        {"at a corner", kSquare, 4, {0, 0}, 0},
        {"level with a vertex, outside", kSquare, 4, {-5, 10}, -1},
        {"a repeated point does not put everything on the border", withRepeat, 5, {5, 5}, 1},
        {"repeated point: outside stays outside", withRepeat, 5, {15, 5}, -1},
        {"a near-repeated point does not put a point beside it on the border", nearRepeat, 6, {9, 5.0000025f}, 1},
        {"in the notch of a concave polygon", concave, 6, {5, 8}, -1},
        {"beside the notch", concave, 6, {2, 4}, 1},
        {"empty polygon is outside", kSquare, 0, {5, 5}, -1},
    };
    // Codes as for rectangles: 1 inside, 0 on the border, -1 outside. A count of 0 answers -1.
    for (const Case &c : cases)
        EXPECT_EQ(geoChkPointInPolygon(c.poly, c.count, c.P), c.expected) << c.name;
}

TEST(GeoChkPointInPolygon, RandomPointsAgainstAWindingCount)
{
    // Independent check: the winding number by summed angles.
    const FPoint star[10] = {{0, 10}, {2, 3}, {9, 3}, {3, -1}, {6, -8}, {0, -4}, {-6, -8}, {-3, -1}, {-9, 3}, {-2, 3}};
    // A fixed seed makes any failing point repeat from run to run.
    std::mt19937 rng(15);
    // The range -11..11 covers the star's extent (x -9..9, y -8..10) with a margin, so points land
    // both inside and outside.
    std::uniform_real_distribution<float> pick(-11, 11);
    for (int n = 0; n < 2000; ++n) {
        const FPoint P = {pick(rng), pick(rng)};
        double total = 0;
        for (int i = 0; i < 10; ++i) {
            const FPoint &a = star[i], &b = star[(i + 1) % 10];
            // atan2(cross, dot) gives the signed angle from a-P to b-P. Taken over all edges, the
            // sum is about ±2π inside and about 0 outside. The differences are formed in double so
            // that float rounding does not enter.
            total += std::atan2(((double)a.x - P.x) * ((double)b.y - P.y) - ((double)a.y - P.y) * ((double)b.x - P.x),
                                ((double)a.x - P.x) * ((double)b.x - P.x) + ((double)a.y - P.y) * ((double)b.y - P.y));
        }
        // Pi splits the two outcomes midway. This reference has no border answer, so no point may
        // fall exactly on an edge.
        const int expected = std::fabs(total) > kPi ? 1 : -1;
        EXPECT_EQ(geoChkPointInPolygon(star, 10, P), expected) << P.x << ", " << P.y;
    }
}

// The codes are 0 for the order with positive area, 1 for the other order, and -1 when no turn
// exists (collinear points, coincident points or a single point).
TEST(GeoChkPolygonOrientation, TurnAtTheLeftmostVertex)
{
    const FPoint ccw[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const FPoint cw[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const FPoint line[3] = {{0, 0}, {1, 1}, {2, 2}};
    const FPoint same[3] = {{1, 1}, {1, 1}, {1, 1}};
    // Vertices at indices 0, 1 and 4 share the least x, and index 0 at (0,5) is taken first. Its
    // neighbours (0,10) and (0,0) are collinear with it, so the turn is straight and the function
    // has to look at another vertex to answer 0.
    const FPoint straightAtLeft[5] = {{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PolygonCase cases[] = {
        {"positive area", ccw, 4, 0},
        {"the other order", cw, 4, 1},
        {"three points on one line", line, 3, -1},
        {"all points equal", same, 3, -1},
        {"a single point", ccw, 1, -1},
        {"straight turn at the leftmost vertex moves on", straightAtLeft, 5, 0},
    };
    for (const PolygonCase &c : cases)
        EXPECT_EQ(geoChkPolygonOrientation(c.poly, c.count), c.expected) << c.name;
}

// Codes shown: 0 simple, 1 edges cross, 2 two edges overlap on one line, 3 consecutive points
// coincide, 4 adjacent edges fold back.
TEST(GeoChkPolygonSelfCross, SimpleCrossingFoldingAndRepeats)
{
    const FPoint bowTie[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    // The path (0,0) to (5,0) to (2,0) runs back along the same line, so the two adjacent edges
    // overlap.
    const FPoint fold[3] = {{0, 0}, {5, 0}, {2, 0}};
    const FPoint repeat[4] = {{0, 0}, {10, 0}, {10, 0}, {0, 10}};
    // The last point equals the first, so the closing edge has zero length. This gives the same
    // code 3 as a repeat inside the list.
    const FPoint closingRepeat[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    // Edge (0,0)-(10,0) and edge (15,0)-(5,0) share the stretch from x = 5 to 10 on y = 0.
    const FPoint overlap[8] = {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 0}, {5, 0}, {5, -5}, {0, -5}};
    const PolygonCase cases[] = {
        {"plain square", kSquare, 4, 0},
        {"bow tie", bowTie, 4, 1},
        {"adjacent edges fold back", fold, 3, 4},
        {"two consecutive points coincide", repeat, 4, 3},
        {"the last point repeats the first", closingRepeat, 4, 3},
        {"two edges on one line", overlap, 8, 2},
        {"a single point", kSquare, 1, 0},
    };
    for (const PolygonCase &c : cases)
        EXPECT_EQ(geoChkPolygonSelfCross(c.poly, c.count), c.expected) << c.name;
}

TEST(GeoPolygonPolygon, CrossingAndPosition)
{
    const FPoint inner[4] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    const FPoint across[4] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const FPoint apart[3] = {{20, 20}, {30, 20}, {25, 30}};
    EXPECT_EQ(geoChkPolygonPolygonCross(kSquare, 4, inner, 4), 0);
    EXPECT_EQ(geoChkPolygonPolygonCross(kSquare, 4, across, 4), 1);
    // With only two points, the second list is not a polygon, and the answer is 0.
    EXPECT_EQ(geoChkPolygonPolygonCross(kSquare, 4, across, 2), 0) << "fewer than three points";
    EXPECT_EQ(geoChkPolygonPolygonPosition(kSquare, 4, inner, 4), 1) << "second inside the first";
    EXPECT_EQ(geoChkPolygonPolygonPosition(inner, 4, kSquare, 4), 2) << "first inside the second";
    EXPECT_EQ(geoChkPolygonPolygonPosition(kSquare, 4, apart, 3), 0);
    // Vertex (5,5) of the second lies inside the square, and vertex (0,0) of the square lies
    // outside the second, so the answer is 1 even though the outlines cross.
    EXPECT_EQ(geoChkPolygonPolygonPosition(kSquare, 4, across, 4), 1)
        << "vertices only: the first decided vertex of each counts, crossing edges are the caller's test";
}

TEST(GeoPolygonMeasures, AreaOutlineAndTriangles)
{
    const FPoint reversed[4] = {{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    EXPECT_EQ(geoGetPolygonArea(kSquare, 4), 100.0);
    // The area is taken as an absolute value, so reversing the vertex order still gives 100.
    EXPECT_EQ(geoGetPolygonArea(reversed, 4), 100.0) << "never negative";
    EXPECT_EQ(geoGetPolygonArea(kSquare, 0), 0.0);
    EXPECT_EQ(geoGetPolygonOutlineLength(kSquare, 4), 40.0);
    EXPECT_EQ(geoGetTriangleArea({0, 0}, {4, 0}, {0, 3}), 6.0);
    // Swapping two vertices flips the sign of the cross product but not the area 4*3/2 = 6.
    EXPECT_EQ(geoGetTriangleArea({0, 0}, {0, 3}, {4, 0}), 6.0);

    double out[2] = {-9, -9};
    // The law of cosines gives 5² = 3² + x² - 2·3·x·cos(π/2), so x² = 16 and x = ±4. Only the
    // positive root is written.
    ASSERT_EQ(geoGetTriangleNeighborSideLength(out, kPi / 2, 3, 5), 1) << "the negative candidate -4 is dropped";
    EXPECT_NEAR(out[0], 4, 1e-12);
    // Two triangles: the angle 30 degrees next to side 2 with the opposite side 1.5.
    ASSERT_EQ(geoGetTriangleNeighborSideLength(out, kPi / 6, 2, 1.5), 2);
    // Both roots satisfy 1.5² = 2² + x² - 2·2·x·cos30°. Here x² - 3.464x + 1.75 = 0 has
    // discriminant 12 - 7 = 5, which gives x ≈ 2.85 and x ≈ 0.61.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(1.5 * 1.5, 4 + out[i] * out[i] - 2 * 2 * out[i] * std::cos(kPi / 6), 1e-12);
    // With opposite side 0.5, the discriminant is 12 - 4·(4 - 0.25) = -3 < 0, so there is no
    // triangle and the answer is 0.
    EXPECT_EQ(geoGetTriangleNeighborSideLength(out, kPi / 6, 2, 0.5), 0) << "too short to reach";
    // sqrt(3² + 4² - 2·3·4·cos90°) = 5, and with π/3 and sides 1, 1: sqrt(1 + 1 - 1) = 1.
    EXPECT_NEAR(geoGetTriangleOppositeSideLength(kPi / 2, 3, 4), 5, 1e-12);
    EXPECT_NEAR(geoGetTriangleOppositeSideLength(kPi / 3, 1, 1), 1, 1e-12);
}

} // namespace
