// Rectangles, point arrays, polygons and triangles.
#include "geometry/GeoPolygon.h"

#include <gtest/gtest.h>

namespace {

TEST(GeoRect, WidthHeightAndNormalize)
{
    FRect r = {10, 0, 4, 5};
    EXPECT_EQ(geoRectWidth(r), -6.0f) << "width of a rectangle that is not normalised is negative";
    EXPECT_EQ(geoRectHeight(r), 5.0f);
    geoRectNormalize(r);
    EXPECT_EQ(geoRectWidth(r), 6.0f);
    EXPECT_EQ(r.left, 4.0f);
    EXPECT_EQ(r.right, 10.0f);

    FRect flipped = {0, 9, 1, -3};
    geoRectNormalize(flipped);
    EXPECT_EQ(flipped.top, -3.0f);
    EXPECT_EQ(flipped.bottom, 9.0f);
    EXPECT_EQ(geoRectHeight(flipped), 12.0f);

    // Computed in float: 16777217 is not a float, so the difference of two floats rounds in float.
    const FRect wide = {-0.5f, 0, 16777216.0f, 0};
    EXPECT_EQ(geoRectWidth(wide), 16777216.0f);
}

TEST(GeoReversePoints, ReversesWholePointsInPlace)
{
    struct Case {
        const char *name;
        unsigned count;
    } cases[] = {{"empty", 0}, {"one point", 1}, {"even count", 4}, {"odd count keeps the middle", 5}};
    for (const Case &c : cases) {
        FPoint pts[5];
        for (unsigned i = 0; i < 5; ++i)
            pts[i] = {(float)i, (float)(10 * i)};
        geoReversePoints(pts, c.count);
        for (unsigned i = 0; i < c.count; ++i) {
            EXPECT_EQ(pts[i].x, (float)(c.count - 1 - i)) << c.name;
            EXPECT_EQ(pts[i].y, (float)(10 * (c.count - 1 - i))) << c.name;
        }
        for (unsigned i = c.count; i < 5; ++i)
            EXPECT_EQ(pts[i].x, (float)i) << c.name << ": points past the count stay";
    }
}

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
    for (const Case &c : cases)
        EXPECT_EQ(geoChkLSegPolygonCross(c.A, c.B, square, c.count), c.expected) << c.name;
}

} // namespace
