// Equation solvers, vectors and line segments.
#include "geometry/GeoSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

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
    for (double v = 1e-4; v < 1e12; v *= 3.7) {
        const double r = geoCuberoot(v);
        EXPECT_NEAR(r * r * r / v, 1.0, 1e-14) << v;
        EXPECT_EQ(geoCuberoot(-v), -r) << v;
    }
}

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
        if (r[1] - r[0] < 0.5 || r[2] - r[1] < 0.5)
            continue;
        // (x - r0)(x - r1)(x - r2)
        const double b = -(r[0] + r[1] + r[2]);
        const double c = r[0] * r[1] + r[0] * r[2] + r[1] * r[2];
        const double d = -r[0] * r[1] * r[2];
        double got[3];
        ASSERT_EQ(geoSolve3DegEquation(got, 1.0, b, c, d), 3);
        std::sort(got, got + 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(got[i]));
            EXPECT_NEAR(got[i], r[i], 1e-6 * (1 + std::fabs(r[i])));
        }
    }
}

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

} // namespace
