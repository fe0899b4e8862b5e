// Equation solvers, vectors and line segments.
#include "geometry/GeoSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// Perfect cubes must come out exact (tolerance 0), and inputs of magnitude 5e-6 must give exactly
// 0.
TEST(GeoCuberoot, KnownValues)
{
    struct Case {
        const char *name;
        double v;
        double expected;
        double tolerance;
    } cases[] = {
        {"27 gives exactly 3", 27.0, 3.0, 0.0},
        {"-8 gives exactly -2", -8.0, -2.0, 0.0},
        {"1e6 gives exactly 100", 1e6, 100.0, 0.0},
        {"0.5 falls from the start value 1", 0.5, 0.7937005259840998, 1e-15},
        {"5e-6 is within the tolerance of 0", 5e-6, 0.0, 0.0},
        {"-5e-6 is within the tolerance of 0", -5e-6, 0.0, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(geoCuberoot(c.v), c.expected, c.tolerance) << c.name;
}

TEST(GeoCuberoot, CubesBackOverManyMagnitudes)
{
    // v grows by a factor of 3.7 from 1e-4 to just under 1e12, which covers about sixteen decades.
    for (double v = 1e-4; v < 1e12; v *= 3.7) {
        const double r = geoCuberoot(v);
        // The check uses the ratio of the cube to v, so a single tolerance of 1e-14 holds at every
        // magnitude.
        EXPECT_NEAR(r * r * r / v, 1.0, 1e-14) << v;
        // A negative input must return exactly the negated root, not merely a close one.
        EXPECT_EQ(geoCuberoot(-v), -r) << v;
    }
}

// The order of the roots is part of the check. For (x-1)(x-2)(x-3) they come out 3, 1, 2. A triple
// root returns a count of 2 with the value 1 twice, and x³ = 8 returns its single real root 2.
TEST(GeoSolve3DegEquation, BranchesAndRootOrder)
{
    struct Case {
        const char *name;
        double a, b, c, d;
        int count;
        double roots[3];
    } cases[] = {
        {"three real roots in the order 3, 1, 2", 1, -6, 11, -6, 3, {3, 1, 2}},
        {"triple root takes the D near 0 branch", 1, -3, 3, -1, 2, {1, 1, 0}},
        {"one real root", 1, 0, 0, -8, 1, {2, 0, 0}},
        {"leading coefficient is divided out", 2, -12, 22, -12, 3, {3, 1, 2}},
    };
    for (const Case &c : cases) {
        // The roots start at zero, and only the first count entries are compared.
        double roots[3] = {0, 0, 0};
        ASSERT_EQ(geoSolve3DegEquation(roots, c.a, c.b, c.c, c.d), c.count) << c.name;
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-9) << c.name << " root " << i;
    }
}

TEST(GeoSolve3DegEquation, RandomCubicsWithThreeRootsGiveRootsOfTheCubic)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pick(-50.0, 50.0);
    for (int n = 0; n < 500; ++n) {
        double r[3] = {pick(rng), pick(rng), pick(rng)};
        std::sort(r, r + 3);
        // Cases with roots closer than 0.5 are skipped, so that every kept cubic has three
        // well-separated roots.
        if (r[1] - r[0] < 0.5 || r[2] - r[1] < 0.5)
            continue;
        // (x - r0)(x - r1)(x - r2)
        const double b = -(r[0] + r[1] + r[2]);
        // Vieta's relations give c as the sum of the pairwise products and d as minus the product
        // of all three.
        const double c = r[0] * r[1] + r[0] * r[2] + r[1] * r[2];
        const double d = -r[0] * r[1] * r[2];
        double got[3];
        ASSERT_EQ(geoSolve3DegEquation(got, 1.0, b, c, d), 3);
        // Both lists are sorted, because the solver returns its roots in its own order.
        std::sort(got, got + 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(got[i]));
            // The tolerance grows with the root, so a root of 40 may be off by 4.1e-5.
            EXPECT_NEAR(got[i], r[i], 1e-6 * (1 + std::fabs(r[i])));
        }
    }
}

// This unprefixed form answers 1 for a crossing or a touch, 0 for parallel or missed segments, and
// 2 for collinear segments even when they are apart. Compare geoChkLSegLSegCross below.
TEST(ChkLSegLSegCross, CrossingsTouchingAndOneLine)
{
    struct Case {
        const char *name;
        FPoint A, B, E, F;
        int expected;
    } cases[] = {
        {"touching end counts", {0, 0}, {2, 0}, {1, 0}, {1, 5}, 1},
        {"one line without overlap answers 2", {0, 0}, {2, 0}, {3, 0}, {4, 0}, 2},
        {"parallel apart answers 0", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 0},
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1},
        {"crossing with the other direction", {2, 2}, {0, 0}, {0, 2}, {2, 0}, 1},
        {"lines cross beyond the second segment", {0, 0}, {2, 0}, {1, 1}, {1, 5}, 0},
        {"lines cross beyond the first segment", {0, 0}, {2, 0}, {3, -1}, {3, 1}, 0},
        {"shared end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChkLSegLSegCross(c.A, c.B, c.E, c.F), c.expected) << c.name;
}

// Pi in double, used for the expected vector angles.
const double kPi = 3.141592653589793;

TEST(GeoSolve3DegEquation, CloseDistinctRootsAreNotTakenForADoubleRoot)
{
    // (x - 0.5)(x - 0.6)(x - 0.7): D is about 1e-9, far below an absolute 1e-5, yet the roots are apart.
    double roots[3];
    // The coefficients follow from Vieta: 0.5+0.6+0.7 = 1.8, 0.3+0.35+0.42 = 1.07 and 0.5·0.6·0.7
    // = 0.21.
    ASSERT_EQ(geoSolve3DegEquation(roots, 1, -1.8, 1.07, -0.21), 3);
    std::sort(roots, roots + 3);
    EXPECT_NEAR(roots[0], 0.5, 1e-9);
    EXPECT_NEAR(roots[1], 0.6, 1e-9);
    EXPECT_NEAR(roots[2], 0.7, 1e-9);

    // A true double root still takes the double-root branch: (x - 1)^2 (x + 2).
    ASSERT_EQ(geoSolve3DegEquation(roots, 1, 0, -3, 2), 2);
    EXPECT_NEAR(roots[0], -2, 1e-9);
    EXPECT_NEAR(roots[1], 1, 1e-9);
}

TEST(GeoSolve3DegEquation, NearPerfectCubesKeepAFiniteRoot)
{
    // (x - r)^3 + e*(x - r) with a small e: one real root r, and D so small (about e^3 / 27) that the
    // Cardano step's cube root would read its argument as 0. The root must come out finite and right.
    struct Case {
        const char *name;
        double a, b, c, d;
        double root;
    } cases[] = {
        {"x^3 + 0.001x", 1, 0, 0.001, 0, 0.0},
        {"(x - 0.1)^3 + 0.001(x - 0.1)", 1, -0.3, 0.031, -0.0011, 0.1},
        {"scaled by the leading coefficient", 250, 0, 0.25, 0, 0.0},
    };
    for (const Case &c : cases) {
        double roots[3];
        // Any count from 1 up is accepted, but every root returned must be the single real root.
        const int n = geoSolve3DegEquation(roots, c.a, c.b, c.c, c.d);
        ASSERT_GE(n, 1) << c.name;
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(std::isfinite(roots[i])) << c.name << " root " << i;
            EXPECT_NEAR(roots[i], c.root, 1e-9) << c.name << " root " << i;
        }
    }
}

// A double root counts once, and the order of the two roots follows the sign of a. For a = -1, b =
// 0, c = 4, the +sqrt(D) root (0+4)/(-2) = -2 comes first.
TEST(GeoSolve2DegEquation, RootCounts)
{
    struct Case {
        const char *name;
        double a, b, c;
        int count;
        double r0, r1;
    } cases[] = {
        {"double root 1", 1, -2, 1, 1, 1, 0},
        {"no real root", 1, 0, 1, 0, 0, 0},
        {"two roots, the larger first for a > 0", 1, -3, 2, 2, 2, 1},
        {"negative leading coefficient", -1, 0, 4, 2, -2, 2},
    };
    for (const Case &c : cases) {
        // The -9 sentinels make unwritten slots visible, and only the first count roots are
        // compared.
        double r[2] = {-9, -9};
        ASSERT_EQ(geoSolve2DegEquation(r, c.a, c.b, c.c), c.count) << c.name;
        const double expected[2] = {c.r0, c.r1};
        for (int i = 0; i < c.count; ++i)
            EXPECT_NEAR(r[i], expected[i], 1e-12) << c.name << " root " << i;
    }
}

TEST(GeoSolve2x2LinearEquation, SolutionOrRefusal)
{
    double x = -9, y = -9;
    // The arguments read row by row, then the right-hand side: 2x + y = 5, x + 3y = 10, which
    // gives x = 1, y = 3.
    ASSERT_EQ(geoSolve2x2LinearEquation(x, y, 2, 1, 1, 3, 5, 10), 1);
    EXPECT_NEAR(2 * x + y, 5, 1e-12);
    EXPECT_NEAR(x + 3 * y, 10, 1e-12);
    x = y = -9;
    // The determinant 1·4 - 2·2 is 0, so the answer is 0 and x and y keep their sentinels.
    EXPECT_EQ(geoSolve2x2LinearEquation(x, y, 1, 2, 2, 4, 1, 1), 0);
    EXPECT_EQ(x, -9.0) << "outputs left alone";
}

TEST(GeoVectors, AnglesAndUnitVectors)
{
    // The angle runs counter-clockwise from the first vector to the second, in [0, 2π).
    EXPECT_NEAR(geoVectorAngle({1, 0}, {0, -1}), 1.5 * kPi, 1e-12) << "3*pi/2, not -pi/2";
    EXPECT_NEAR(geoVectorAngle({1, 0}, {0, 1}), 0.5 * kPi, 1e-12);
    // cos = 6 / (2·√18) ≈ 0.707. The sin case has cross product -6 over the same lengths, and tan
    // is cross over dot = 2/1.
    EXPECT_NEAR(geoVectorCosValue({2, 0}, {3, 3}), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(geoVectorSinValue({2, 0}, {3, -3}), -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(geoVectorTanValue({1, 0}, {1, 2}), 2.0, 1e-12);
    EXPECT_FALSE(std::isfinite(geoVectorCosValue({0, 0}, {1, 0}))) << "zero vectors are not checked";

    // A difference of 1e-6 counts as equal, while 1e-4 does not.
    EXPECT_EQ(geoIsPointEqual({1, 1}, {1.000001f, 1}), 1);
    EXPECT_EQ(geoIsPointEqual({1, 1}, {1.0001f, 1}), 0);

    FPoint u = {-9, -9};
    // The 3-4-5 vector divided by its length 5 gives (0.6, 0.8).
    geoVector2UnitVector({3, 4}, u);
    EXPECT_FLOAT_EQ(u.x, 0.6f);
    EXPECT_FLOAT_EQ(u.y, 0.8f);
    u = {-9, -9};
    geoVector2UnitVector({0, 0.000001f}, u);
    EXPECT_EQ(u.x, -9.0f) << "nothing written for a vanishing vector";

    FPoint n;
    // Flag 1 gives the left normal (-y, x)/5, and flag 0 gives the right normal (y, -x)/5.
    geoVector2NormalUnitVector({3, 4}, 1, n);
    EXPECT_FLOAT_EQ(n.x, -0.8f);
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    geoVector2NormalUnitVector({3, 4}, 0, n);
    EXPECT_FLOAT_EQ(n.x, 0.8f);
    EXPECT_FLOAT_EQ(n.y, -0.6f);
}

TEST(GeoLines, PointsDistancesFeetAndCrossings)
{
    FPoint p;
    // The result is A + 0.25·(B - A) = (2.5, 5).
    geoGetPointOnLineByParam({0, 0}, {10, 20}, p, 0.25);
    EXPECT_EQ(p.x, 2.5f);
    EXPECT_EQ(p.y, 5.0f);

    EXPECT_NEAR(geoGetPPDDist({0, 0}, {10, 0}, {5, 3}), 3, 1e-12);
    EXPECT_NEAR(geoGetPPDDist({0, 0}, {10, 0}, {20, -3}), 3, 1e-12) << "the line, not the segment";
    EXPECT_NEAR(geoGetPPDDist({1, 1}, {1, 1}, {4, 5}), 5, 1e-12) << "a point: the distance to it";

    // The projection of (3,7) onto the x-axis falls at 3 of 10 units, which is parameter 0.3.
    EXPECT_NEAR(geoFindPPDFootPointParam({0, 0}, {10, 0}, {3, 7}), 0.3, 1e-7);
    geoFindPPDFootPoint({0, 0}, {0, 10}, {4, 6}, p);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_NEAR(p.y, 6.0f, 1e-6);

    ASSERT_EQ(geoGetLineLineCrossPoint({0, 0}, {2, 2}, {0, 2}, {2, 0}, p), 1);
    EXPECT_NEAR(p.x, 1, 1e-6);
    EXPECT_NEAR(p.y, 1, 1e-6);
    p = {5, 5};
    EXPECT_EQ(geoGetLineLineCrossPoint({0, 0}, {1, 0}, {0, 1}, {1, 1}, p), 0);
    // Parallel lines answer 0, yet (0, 0) is still written to the output.
    EXPECT_TRUE(p.x == 0 && p.y == 0) << "parallel lines answer the point (0, 0)";

    double s = -9, t = -9;
    // A + s(B-A) = (4s, 0) meets E + t(F-E) = (1, -1+4t) where s = 0.25 and t = 0.25.
    ASSERT_EQ(geoGetLineLineCrossParam({0, 0}, {4, 0}, {1, -1}, {1, 3}, s, t), 1);
    EXPECT_NEAR(s, 0.25, 1e-12);
    EXPECT_NEAR(t, 0.25, 1e-12);
    EXPECT_EQ(geoGetLineLineCrossParam({0, 0}, {4, 0}, {0, 1}, {4, 1}, s, t), 0);
    EXPECT_TRUE(s == 0 && t == 0);

    EXPECT_EQ(geoIsInSameSide({0, 0}, {10, 0}, {1, 1}, {5, 3}), 1);
    EXPECT_EQ(geoIsInSameSide({0, 0}, {10, 0}, {1, 1}, {5, -3}), 0);
    // The side test is strict, so a point on the line is not on either side.
    EXPECT_EQ(geoIsInSameSide({0, 0}, {10, 0}, {1, 0}, {5, 3}), 0) << "a point on the line";

    FPoint A2 = {-9, -9}, B2;
    // The left normal of (10,0) is (0,1), so both ends move up by 2. A zero-length segment answers
    // 0 and writes nothing.
    ASSERT_EQ(geoMakeLSegParallel({0, 0}, {10, 0}, A2, B2, 2), 1);
    EXPECT_TRUE(A2.x == 0 && A2.y == 2 && B2.x == 10 && B2.y == 2) << "moved along the left normal";
    A2 = {-9, -9};
    EXPECT_EQ(geoMakeLSegParallel({1, 1}, {1, 1}, A2, B2, 2), 0);
    EXPECT_EQ(A2.x, -9.0f);

    EXPECT_NEAR(geoLSegLength({1, 1}, {4, 5}), 5, 1e-12);
}

TEST(GeoClassifyPointPosForLSeg, PositionCodes)
{
    struct Case {
        const char *name;
        FPoint A, B, P;
        int expected;
    } cases[] = {
        {"at A", {0, 0}, {10, 0}, {0, 0}, 5},
        {"at B", {0, 0}, {10, 0}, {10, 0}, 6},
        {"between the ends", {0, 0}, {10, 0}, {5, 0}, 4},
        {"on the line before A", {0, 0}, {10, 0}, {-1, 0}, 3},
        {"on the line beyond B", {0, 0}, {10, 0}, {11, 0}, 2},
        {"left side", {0, 0}, {10, 0}, {5, 1}, 1},
        {"right side", {0, 0}, {10, 0}, {5, -1}, 0},
        {"zero-length segment: a point elsewhere is off it", {3, 3}, {3, 3}, {5, 5}, 2},
        {"zero-length segment: its own point is at its end", {3, 3}, {3, 3}, {3, 3}, 5},
        // The cross product with a segment 5e-6 long stays below 1e-5 for points up to 2 units beside it.
        {"segment shorter than the tolerance: a point beside it is off it", {0, 0}, {5e-6f, 0}, {2.5e-6f, 0.5f}, 2},
        {"segment shorter than the tolerance: a point near its end is at it", {0, 0}, {5e-6f, 0}, {2.5e-6f, 5e-6f}, 5},
    };
    // For the short segment, the cross product 5e-6 · 0.5 = 2.5e-6 falls within the tolerance, so
    // the point is read as lying on the line and then placed beyond B.
    for (const Case &c : cases)
        EXPECT_EQ(geoClassifyPointPosForLSeg(c.A, c.B, c.P), c.expected) << c.name;
}

TEST(GeoSegmentDistances, MinimumDistanceAndPointOnSegment)
{
    struct Case {
        const char *name;
        FPoint P;
        double distance;
        int onWithin1;
    } cases[] = {
        {"beside the middle", {5, 3}, 3, 0},
        {"before A: distance to A", {-3, 4}, 5, 0},
        {"beyond B: distance to B", {13, -4}, 5, 0},
        {"within the tolerance", {5, 0.5f}, 0.5, 1},
        {"beyond B within the tolerance", {10.5f, 0}, 0.5, 1},
    };
    // The distance clamps to the nearer end outside the segment: (-3,4) is 5 from A and (13,-4) is
    // 5 from B. A point counts as on the segment when its distance is within the given 1.0.
    for (const Case &c : cases) {
        EXPECT_NEAR(geoGetLSeg2PointMinDistance({0, 0}, {10, 0}, c.P), c.distance, 1e-6) << c.name;
        EXPECT_EQ(geoChkPointOnLSeg({0, 0}, {10, 0}, c.P, 1.0), c.onWithin1) << c.name;
    }
    EXPECT_NEAR(geoGetLSeg2PointMinDistance({2, 2}, {2, 2}, {5, 6}), 5, 1e-12) << "a point segment";
}

// Boxes are compared first, so collinear segments that lie apart answer 0 here, where
// ChkLSegLSegCross answers 2. Collinear overlap answers 2.
TEST(GeoChkLSegLSegCross, BoxRejectionComesFirst)
{
    EXPECT_EQ(geoChkLSegLSegCross({0, 0}, {2, 0}, {3, 0}, {4, 0}), 0) << "one line, apart boxes";
    EXPECT_EQ(geoChkLSegLSegCross({0, 0}, {2, 0}, {1, 0}, {1, 5}), 1);
    EXPECT_EQ(geoChkLSegLSegCross({0, 0}, {2, 0}, {1, 0}, {3, 0}), 2) << "overlapping on one line";
}

TEST(GeoGetLSegLSegCrossParam, CrossingPairs)
{
    struct Case {
        const char *name;
        FPoint A, B, E, F;
        int count;
        double s[4], t[4];
    } cases[] = {
        {"two equal segments", {0, 0}, {10, 0}, {0, 0}, {10, 0}, 2, {0, 1}, {0, 1}},
        {"proper crossing", {0, 0}, {4, 0}, {1, -1}, {1, 3}, 1, {0.25}, {0.25}},
        {"crossing near an end snaps", {0, 0}, {10, 0}, {9.99995f, -1}, {9.99995f, 1}, 1, {1.0}, {0.5}},
        {"lines cross beyond the segments", {0, 0}, {4, 0}, {5, -1}, {5, 3}, 0, {}, {}},
        {"overlap on one line", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 2, {0.5, 1}, {0, 0.5}},
        {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {}, {}},
        {"zero-length segment on the other", {4, 0}, {4, 0}, {0, 0}, {10, 0}, 1, {0}, {0.4}},
        {"zero-length segment within the tolerance of the other", {4, 0.00001f}, {4, 0.00001f}, {0, 0}, {10, 0}, 1, {0}, {0.4}},
        {"zero-length segment off the other's line", {4, 3}, {4, 3}, {0, 0}, {10, 10}, 0, {}, {}},
        {"other segment of zero length off the line", {0, 0}, {10, 10}, {4, 3}, {4, 3}, 0, {}, {}},
        {"other segment of zero length on it", {0, 0}, {10, 10}, {4, 4}, {4, 4}, 1, {0.4}, {0}},
        {"both points, equal", {2, 2}, {2, 2}, {2, 2}, {2, 2}, 1, {0}, {0}},
    };
    for (const Case &c : cases) {
        // The -9 sentinels show any slot left unwritten, and only the first count pairs are
        // compared.
        double s[4] = {-9, -9, -9, -9}, t[4] = {-9, -9, -9, -9};
        ASSERT_EQ(geoGetLSegLSegCrossParam(c.A, c.B, c.E, c.F, s, t), c.count) << c.name;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_NEAR(s[i], c.s[i], 1e-6) << c.name << " pair " << i;
            EXPECT_NEAR(t[i], c.t[i], 1e-6) << c.name << " pair " << i;
        }
    }
}

} // namespace
