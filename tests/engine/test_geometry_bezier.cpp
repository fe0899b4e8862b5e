// Cubic Bezier curves.
#include "geometry/GeoBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Independent evaluation in double by de Casteljau.
void evalCasteljau(const GeoBezier &b, double t, double &x, double &y)
{
    const double px[4] = {b.p0.x, b.p1.x, b.p2.x, b.p3.x};
    const double py[4] = {b.p0.y, b.p1.y, b.p2.y, b.p3.y};
    double ax[4], ay[4];
    for (int i = 0; i < 4; ++i) {
        ax[i] = px[i];
        ay[i] = py[i];
    }
    // Each level replaces the first `level` points by interpolations between neighbours, so 4
    // points shrink to 3, then 2, then 1, leaving the curve point in ax[0], ay[0]; a t outside [0,
    // 1] extrapolates the same polynomial.
    for (int level = 3; level > 0; --level)
        for (int i = 0; i < level; ++i) {
            ax[i] = ax[i] + (ax[i + 1] - ax[i]) * t;
            ay[i] = ay[i] + (ay[i + 1] - ay[i]) * t;
        }
    x = ax[0];
    y = ay[0];
}

// Four control points drawn uniformly from [-range, range] as floats.
GeoBezier randomCurve(std::mt19937 &rng, double range)
{
    std::uniform_real_distribution<float> pick(-(float)range, (float)range);
    GeoBezier b;
    b.p0 = {pick(rng), pick(rng)};
    b.p1 = {pick(rng), pick(rng)};
    b.p2 = {pick(rng), pick(rng)};
    b.p3 = {pick(rng), pick(rng)};
    return b;
}

// Exact comparison of all eight coordinates, used where two routes must produce identical floats.
bool samePoints(const GeoBezier &a, const GeoBezier &b)
{
    return a.p0.x == b.p0.x && a.p0.y == b.p0.y && a.p1.x == b.p1.x && a.p1.y == b.p1.y && a.p2.x == b.p2.x &&
           a.p2.y == b.p2.y && a.p3.x == b.p3.x && a.p3.y == b.p3.y;
}

// Its y(t) = 30t(1 - t) peaks at t = 0.5 with y = 7.5, while x(t) = 30t^2 - 20t^3 rises
// monotonically from 0 to 10.
const GeoBezier kArch = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(GeoBezierPortion, PortionsAgreeWithTheOneSidedCuts)
{
    GeoBezier whole = kArch;
    const double all[2] = {0, 1};
    // PortionBezier takes {t0, t1} and must yield the very same floats as one or two one-sided
    // cuts.
    geoBezierPortionBezier(all, whole);
    EXPECT_TRUE(samePoints(whole, kArch)) << "{0, 1} leaves the curve unchanged";

    GeoBezier a = kArch, b = kArch;
    const double tail[2] = {0.25, 1};
    geoBezierPortionBezier(tail, a);
    // RightPortion keeps [t, 1] and LeftPortion keeps [0, t], each renumbered to run from 0 to 1.
    geoBezierRightPortion(b, 0.25);
    EXPECT_TRUE(samePoints(a, b)) << "{0.25, 1} is the right portion at 0.25";

    a = kArch;
    b = kArch;
    const double mid[2] = {0.25, 0.75};
    geoBezierPortionBezier(mid, a);
    geoBezierRightPortion(b, 0.25);
    // After the right cut, the old parameter 0.75 sits at (0.75 - 0.25) / (1 - 0.25) = 2/3 of the
    // remaining curve.
    geoBezierLeftPortion(b, (0.75 - 0.25) / (1 - 0.25));
    EXPECT_TRUE(samePoints(a, b)) << "{0.25, 0.75} cuts right at 0.25 then left at 2/3";

    a = kArch;
    b = kArch;
    const double head[2] = {0, 0.4};
    geoBezierPortionBezier(head, a);
    geoBezierLeftPortion(b, 0.4);
    EXPECT_TRUE(samePoints(a, b)) << "{0, 0.4} is the left portion at 0.4";

    a = kArch;
    geoBezierLeftPortion(a, 1.0);
    EXPECT_TRUE(samePoints(a, kArch)) << "left portion at 1 is the same curve";
    a = kArch;
    // At 0 the left portion degenerates and all four points coincide with P0.
    geoBezierLeftPortion(a, 0.0);
    const GeoBezier collapsed = {kArch.p0, kArch.p0, kArch.p0, kArch.p0};
    EXPECT_TRUE(samePoints(a, collapsed)) << "left portion at 0 collapses onto P0";
}

TEST(GeoBezierPortion, PortionEndsAndInteriorLieOnTheOriginalCurve)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int n = 0; n < 300; ++n) {
        const GeoBezier curve = randomCurve(rng, 1000);
        double t0 = unit(rng), t1 = unit(rng);
        if (t0 > t1)
            std::swap(t0, t1);
        // Windows narrower than 0.01 are skipped.
        if (t1 - t0 < 0.01)
            continue;
        GeoBezier part = curve;
        const double range[2] = {t0, t1};
        geoBezierPortionBezier(range, part);
        // B_part(v) = B(t0 + v*(t1 - t0)); float storage after each lerp bounds the error.
        for (double v : {0.0, 0.3, 1.0}) {
            double ex, ey, gx, gy;
            evalCasteljau(curve, t0 + v * (t1 - t0), ex, ey);
            evalCasteljau(part, v, gx, gy);
            EXPECT_NEAR(gx, ex, 1e-3) << "t0 " << t0 << " t1 " << t1 << " v " << v;
            EXPECT_NEAR(gy, ey, 1e-3) << "t0 " << t0 << " t1 " << t1 << " v " << v;
        }
    }
}

TEST(GeoCircle2Bezier, TwelvePointsInOrderWithTheControlDistance)
{
    // k is computed in double in this order and rounded once to float; the points are compared
    // with ==, so any other rounding order can fail.
    const float k = (float)(40.0 * 0.4142135600000001 / 3.0);
    EXPECT_NEAR(k, 5.5228477f, 1e-6f);
    FPoint out[12];
    // Twelve points run counter-clockwise from (r, 0): index 3q starts quarter q, 3q + 1 and 3q +
    // 2 are its controls, and the last quarter ends back at out[0].
    geoCircle2Bezier({0, 0}, out, 10.0);
    const FPoint expected[12] = {{10, 0}, {10, k}, {k, 10}, {0, 10}, {-k, 10}, {-10, k},
                                 {-10, 0}, {-10, -k}, {-k, -10}, {0, -10}, {k, -10}, {10, -k}};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(out[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ(out[i].y, expected[i].y) << "point " << i;
    }
}

TEST(GeoCircle2Bezier, QuarterMidpointsLieOnTheCircle)
{
    struct Case {
        const char *name;
        FPoint centre;
        double r;
    } cases[] = {
        {"unit circle at the origin", {0, 0}, 1.0},
        {"radius 10 off the origin", {3, -4}, 10.0},
        {"large circle in hundredths of a millimetre", {15000, 14000}, 12000.0},
    };
    for (const Case &c : cases) {
        FPoint out[12];
        geoCircle2Bezier(c.centre, out, c.r);
        for (int q = 0; q < 4; ++q) {
            const FPoint &start = out[3 * q];
            // The modulo wraps the fourth quarter's end back to out[0].
            const FPoint &end = out[(3 * q + 3) % 12];
            GeoBezier b = {start, out[3 * q + 1], out[3 * q + 2], end};
            double x, y;
            evalCasteljau(b, 0.5, x, y);
            const double dist = std::hypot(x - c.centre.x, y - c.centre.y);
            // The distance is divided by the radius, so the 1e-5 bound is relative and holds for
            // radius 12000 as well as 1.
            EXPECT_NEAR(dist / c.r, 1.0, 1e-5) << c.name << " quarter " << q;
        }
    }
}

TEST(GeoGetPointOnBezierByParam, MatchesDeCasteljauAndHitsTheEnds)
{
    std::mt19937 rng(3);
    for (int n = 0; n < 200; ++n) {
        const GeoBezier b = randomCurve(rng, 30000);
        FPoint p;
        // At t = 0 and t = 1 the result must be exactly P0 and P3, with no rounding residue from
        // the other weights.
        geoGetPointOnBezierByParam(b.p0, b.p1, b.p2, b.p3, p, 0.0);
        EXPECT_EQ(p.x, b.p0.x);
        EXPECT_EQ(p.y, b.p0.y);
        geoGetPointOnBezierByParam(b.p0, b.p1, b.p2, b.p3, p, 1.0);
        EXPECT_EQ(p.x, b.p3.x);
        EXPECT_EQ(p.y, b.p3.y);
        for (double t : {0.1, 0.5, 0.77}) {
            double x, y;
            evalCasteljau(b, t, x, y);
            geoGetPointOnBezierByParam(b.p0, b.p1, b.p2, b.p3, p, t);
            // A tolerance of 0.01 on coordinates up to 30000 leaves room for float rounding of the
            // result.
            EXPECT_NEAR(p.x, x, 0.01);
            EXPECT_NEAR(p.y, y, 0.01);
        }
    }
}

// The point at the thumbnail's ten chord parameters m * 0.1, as a caller's loop with constant
// parameters evaluates it, against the weights and sums computed at run time from the same parameter:
// bit for bit.
TEST(GeoGetPointOnBezierByParam, FixedParametersGiveTheRunTimeValues)
{
    std::mt19937 rng(5);
    // Comparing bit patterns also separates +0 from -0, which == would treat as equal.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (int n = 0; n < 2000; ++n) {
        // Odd n uses coordinates up to 30000 and even n up to 3e7, where float spacing is coarse
        // and rounding differences show.
        const GeoBezier b = randomCurve(rng, n % 2 ? 30000 : 3e7);
        for (int m = 1; m <= 10; ++m) {
            FPoint p;
            geoGetPointOnBezierByParam(b.p0, b.p1, b.p2, b.p3, p, m * 0.1);
            // volatile forces m * 0.1 to be read as a run-time value, so the reference below is
            // not built from a constant expression.
            volatile double runTime = m * 0.1;
            const double t = runTime, u = 1.0 - t;
            // Bernstein weights u^3, 3u^2 t, 3u t^2 and t^3 with exactly this grouping; the sum
            // runs left to right in double and is rounded to float once.
            const double w[4] = {(u * u) * u, (u * (3.0 * u)) * t, ((3.0 * u) * t) * t, (t * t) * t};
            const float x = (float)(((b.p0.x * w[0] + b.p1.x * w[1]) + b.p2.x * w[2]) + b.p3.x * w[3]);
            const float y = (float)(((b.p0.y * w[0] + b.p1.y * w[1]) + b.p2.y * w[2]) + b.p3.y * w[3]);
            // ASSERT stops at the first mismatching bit pattern and reports the curve index and m.
            ASSERT_EQ(bits(p.x), bits(x)) << n << " at " << m;
            ASSERT_EQ(bits(p.y), bits(y)) << n << " at " << m;
        }
    }
}

TEST(GeoGetBezierMinRect, KnownBoxes)
{
    struct Case {
        const char *name;
        GeoBezier b;
        FRect expected;
    } cases[] = {
        {"arch: bottom at the quadratic stationary point 7.5", kArch, {0, 0, 10, 7.5f}},
        {"end points span the box", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 0, 3, 3}},
        {"reversed end points still normalised", {{3, 3}, {2, 2}, {1, 1}, {0, 0}}, {0, 0, 3, 3}},
        {"S curve overshoots on both sides", {{0, 0}, {10, 10}, {-10, 10}, {0, 20}}, {-2.886751f, 0, 2.886751f, 20}},
    };
    // For the S curve x(t) = 30t(1 - t)(1 - 2t); with s = t - 0.5 that is 60s^3 - 15s, stationary
    // at s = ±1/sqrt(12), where x = ∓10/sqrt(12) ≈ ∓2.886751. Its y controls 0, 10, 10, 20 stay
    // within the end range, so y spans 0 to 20.
    for (const Case &c : cases) {
        FRect r;
        // Reversed end points must still yield left <= right and top <= bottom.
        geoGetBezierMinRect(c.b.p0, c.b.p1, c.b.p2, c.b.p3, r);
        EXPECT_NEAR(r.left, c.expected.left, 1e-5) << c.name;
        EXPECT_NEAR(r.top, c.expected.top, 1e-5) << c.name;
        EXPECT_NEAR(r.right, c.expected.right, 1e-5) << c.name;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-5) << c.name;
    }
}

TEST(GeoGetBezierMinRect, RandomCurvesAgainstDenseSampling)
{
    std::mt19937 rng(5);
    for (int n = 0; n < 300; ++n) {
        const GeoBezier b = randomCurve(rng, 1000);
        FRect r;
        geoGetBezierMinRect(b.p0, b.p1, b.p2, b.p3, r);
        // The sentinels lie far outside the ±1000 coordinate range, so the first sample replaces
        // them.
        double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
        // 20001 samples at steps of 1/20000 in t.
        for (int i = 0; i <= 20000; ++i) {
            double x, y;
            evalCasteljau(b, i / 20000.0, x, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // Sampling can only see less than the exact box; the step bounds how much less.
        const double slack = 1e-3;
        // The box may exceed the samples by up to 1e-3 but must not fall short of them by more
        // than 1e-4.
        EXPECT_LE(r.left, minX + 1e-4);
        EXPECT_GE(r.left, minX - slack);
        EXPECT_GE(r.right, maxX - 1e-4);
        EXPECT_LE(r.right, maxX + slack);
        EXPECT_LE(r.top, minY + 1e-4);
        EXPECT_GE(r.top, minY - slack);
        EXPECT_GE(r.bottom, maxY - 1e-4);
        EXPECT_LE(r.bottom, maxY + slack);
    }
}

// The box is the full search's (Find3DegBezierMaxMin per axis, rounded to float) bit for bit, also where
// the box can be read off the end points: monotone curves on integer and fractional grids, end values
// at and near zero beside large ones, equal and signed-zero end values, curves close to quadratic.
TEST(GeoGetBezierMinRect, EqualsTheFullSearchBitForBit)
{
    std::mt19937 rng(11);
    // The reference for each axis is the full search in double, with each bound rounded to float
    // once.
    auto full = [](double q0, double q1, double q2, double q3, float &lo, float &hi) {
        double l, h;
        Find3DegBezierMaxMin(l, h, q0, q1, q2, q3);
        lo = (float)l;
        hi = (float)h;
    };
    // memcmp equality needs identical bits, so +0 and -0 differ and a NaN matches only a NaN with
    // the same bits.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    struct Family {
        const char *behaviour;
        int kind;
    } families[] = {
        {"monotone on the integer grid of hundredths of a millimetre", 0},
        {"monotone fractional values", 1},
        {"an end value at zero or tiny beside large ones", 2},
        {"equal end values and signed zeros", 3},
        {"control values just inside and just outside the end values", 4},
        {"curves close to quadratic", 5},
        {"curves close to quadratic with small values", 7},
        {"any curve", 6},
        {"extreme magnitudes: infinities, NaN, the largest floats, subnormals", 8},
    };
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const Family &f : families) {
        for (int n = 0; n < 20000; ++n) {
            float q[2][4];
            // q[0] holds the four x values and q[1] the four y values; both axes are drawn from
            // the same family.
            for (float *v : q) {
                // a and b are integers in [-30000, 29999], and c1 and c2 lie between them. Where
                // the controls stay in that range, the convex hull keeps the curve inside the end
                // values, so the box equals the ends.
                const double a = std::floor(unit(rng) * 60000.0) - 30000.0;
                const double b = std::floor(unit(rng) * 60000.0) - 30000.0;
                const double lo = std::fmin(a, b), hi = std::fmax(a, b);
                double c1 = lo + (hi - lo) * unit(rng), c2 = lo + (hi - lo) * unit(rng);
                // kind picks the family: 0 integers, 1 the same divided by 7, 2 one end tiny or
                // zero, 3 ends equal up to sign, 4 controls one float step inside or outside the
                // end range, 5 and 7 raised quadratics, 8 extreme magnitudes, anything else
                // general values.
                switch (f.kind) {
                case 0: v[0] = (float)a; v[3] = (float)b; v[1] = (float)std::floor(c1); v[2] = (float)std::floor(c2); break;
                case 1: v[0] = (float)(a / 7.0); v[3] = (float)(b / 7.0); v[1] = (float)(c1 / 7.0); v[2] = (float)(c2 / 7.0); break;
                case 2: {
                    // The tiny end values include both signed zeros and 1e-40f, a subnormal float.
                    const float tiny[] = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-3f, 0.5f, 1.0f, 1e-40f};
                    v[0] = tiny[rng() % 8];
                    // The other end is an end of the grid range scaled by 1 to 1000, so it can
                    // reach 3e7 in size.
                    v[3] = (float)(unit(rng) < 0.5 ? hi : lo) * (float)(1 + rng() % 1000);
                    const float l = std::fmin(v[0], v[3]), h = std::fmax(v[0], v[3]);
                    v[1] = l + (h - l) * (float)unit(rng);
                    v[2] = l + (h - l) * (float)unit(rng);
                    // The swap puts the tiny value at either end.
                    if (rng() % 2) std::swap(v[0], v[3]);
                    break;
                }
                case 3: {
                    // One draw in three sets e to 0, so the sign choices below give +0 and -0
                    // ends.
                    const float e = rng() % 3 == 0 ? 0.0f : (float)a;
                    v[0] = rng() % 2 ? e : -e;
                    v[3] = rng() % 2 ? e : -e;
                    v[1] = rng() % 2 ? v[0] : (float)c1;
                    v[2] = rng() % 2 ? v[3] : (float)c2;
                    break;
                }
                case 4: {
                    v[0] = (float)a; v[3] = (float)b;
                    const float l = std::fmin(v[0], v[3]), h = std::fmax(v[0], v[3]);
                    // nextafter moves one control a single float step below or above the low end,
                    // and the other a single step above or below the high end.
                    v[1] = rng() % 2 ? std::nextafter(l, -1e30f) : std::nextafter(l, 1e30f);
                    v[2] = rng() % 2 ? std::nextafter(h, 1e30f) : std::nextafter(h, -1e30f);
                    break;
                }
                case 5: {
                    // q3 - 3 q2 + 3 q1 - q0 close to zero: a quadratic written as a cubic, nudged.
                    v[0] = (float)a; v[3] = (float)b;
                    const double m = lo + (hi - lo) * unit(rng);
                    // (2m + a)/3 and (2m + b)/3 raise a quadratic with control m to a cubic, whose
                    // cubic term cancels in exact arithmetic; a = 0, m = 3, b = 6 gives controls
                    // 0, 2, 4, 6.
                    v[1] = (float)((2.0 * m + a) / 3.0);
                    v[2] = (float)((2.0 * m + b) / 3.0);
                    if (rng() % 2) v[1] = std::nextafter(v[1], 1e30f);
                    break;
                }
                case 7: {
                    v[0] = (float)(a / 3000.0); v[3] = (float)(b / 3000.0);
                    // The quadratic's control at an end puts its vertex there.
                    const int at = rng() % 3;
                    // at 0 or 1 sets m to an end value; otherwise m is drawn inside the range and
                    // scaled down by 3000 like the ends.
                    const double m = at == 0 ? v[0] : at == 1 ? v[3] : (lo + (hi - lo) * unit(rng)) / 3000.0;
                    v[1] = (float)((2.0 * m + v[0]) / 3.0);
                    v[2] = (float)((2.0 * m + v[3]) / 3.0);
                    // One control moves by up to ±2e-5, enough to leave the exact quadratic.
                    v[rng() % 2 + 1] += (float)((unit(rng) - 0.5) * 4e-5);
                    break;
                }
                case 8: {
                    // Scaled up until |end| * 2^20 overflows, down to subnormals, or replaced outright.
                    const float big = std::numeric_limits<float>::max();
                    const float odd[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN(), big, -big, 1e-45f, -1e-45f, 0.0f};
                    // The factor is either 2^100 times 1 to 200000 or 2^-140, which reaches from
                    // near the float limit down into the subnormal range.
                    const float factor = rng() % 2 ? 0x1p100f * (float)(1 + rng() % 200000) : 0x1p-140f;
                    for (int k = 0; k < 4; ++k) v[k] = (float)(std::floor(unit(rng) * 2e3) - 1e3) * factor;
                    // Half the time one of the four values is replaced by an infinity, NaN, the
                    // largest float, the smallest subnormal or zero.
                    if (rng() % 2) v[rng() % 4] = odd[rng() % 8];
                    break;
                }
                default:
                    // General values: integers up to 1e5 in size, divided by 1, 2 or 3.
                    for (int k = 0; k < 4; ++k) v[k] = (float)(std::floor(unit(rng) * 2e5) - 1e5) / (float)(1 + rng() % 3);
                    break;
                }
            }
            FRect r;
            // Point k is assembled from the two axes as (q[0][k], q[1][k]).
            geoGetBezierMinRect({q[0][0], q[1][0]}, {q[0][1], q[1][1]}, {q[0][2], q[1][2]}, {q[0][3], q[1][3]}, r);
            float l, h, t, b;
            full(q[0][0], q[0][1], q[0][2], q[0][3], l, h);
            full(q[1][0], q[1][1], q[1][2], q[1][3], t, b);
            // The first mismatch stops the test and prints the family and all eight coordinates.
            ASSERT_TRUE(same(r.left, l) && same(r.right, h) && same(r.top, t) && same(r.bottom, b))
                << f.behaviour << ": x " << q[0][0] << " " << q[0][1] << " " << q[0][2] << " " << q[0][3] << " y "
                << q[1][0] << " " << q[1][1] << " " << q[1][2] << " " << q[1][3];
        }
    }
}

TEST(GeoGetBezierLSegCrossParam, CountsAndParameterWindow)
{
    // Evenly spaced controls make this cubic a uniform line, x(t) = 30t with y = 0.
    const GeoBezier line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    struct Case {
        const char *name;
        GeoBezier b;
        FPoint L0, L1;
        int count;
        double t0, s0;
    } cases[] = {
        {"arch crossed by a horizontal segment twice", kArch, {-5, 5}, {15, 5}, 2, -1, -1},
        {"arch crossed by a vertical segment at its middle", kArch, {5, -1}, {5, 20}, 1, 0.5, (7.5 + 1) / 21.0},
        {"crossing at segment parameter 1 counts", kArch, {5, -1}, {5, 7.5f}, 1, 0.5, 1.0},
        {"crossing just beyond the segment end does not", kArch, {5, -1}, {5, 7.49f}, 0, 0, 0},
        {"curve lying on the segment's line has no single crossing", line, {-5, 0}, {40, 0}, 0, 0, 0},
        {"straight curve with evenly spaced controls crossed once", line, {15, -5}, {15, 5}, 1, 0.5, 0.5},
        {"boxes apart are rejected", kArch, {20, 0}, {30, 10}, 0, 0, 0},
        {"a point segment never crosses", kArch, {5, 7.5f}, {5, 7.5f}, 0, 0, 0},
        // y(t) = -100 (t^3 + 0.001 t): the crossing cubic is within rounding of a perfect cube at t = 0.
        {"crossing where the cubic is nearly a perfect cube",
         {{0, 0}, {100.0f / 3, -0.1f / 3}, {200.0f / 3, -0.2f / 3}, {100, -100.1f}}, {-10, 0}, {200, 0}, 1, 0.0,
         10.0 / 210},
    };
    for (const Case &c : cases) {
        // The -9 sentinels can never be a valid parameter, so a missing write shows.
        double t[3] = {-9, -9, -9}, s[3] = {-9, -9, -9};
        // The call returns the crossing count and writes curve parameters to t and segment
        // parameters to s. For the segment at x = 5, the arch gives x(0.5) = 5 with y = 7.5; on a
        // segment from y = -1 to 20 (length 21) that is s = 8.5/21. A segment ending at 7.5 yields
        // s = 1 and counts; one ending at 7.49 misses.
        const int n = geoGetBezierLSegCrossParam(c.b.p0, c.b.p1, c.b.p2, c.b.p3, c.L0, c.L1, t, s);
        ASSERT_EQ(n, c.count) << c.name;
        // Parameters are checked only for single crossings; the two-crossing case tests just the
        // count. In the near-cube case the segment from x = -10 to 200 meets x = 0 at s = 10/210.
        if (c.count == 1) {
            EXPECT_NEAR(t[0], c.t0, 1e-6) << c.name;
            EXPECT_NEAR(s[0], c.s0, 1e-6) << c.name;
        }
    }
}

TEST(GeoGetBezierLSegCrossParam, RootJustPastOneStaysUnclamped)
{
    // The straight curve reaches x = 30 at t = 1 with speed 30; the segment at x = 30.000004 (inside the
    // box test's 1e-5 margin) is crossed at t = 1.00000013, which is kept as it is.
    const GeoBezier line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    double t[3], s[3];
    // The vertical segment runs from y = -1 to 1, so the crossing at y = 0 has s = 0.5.
    const int n = geoGetBezierLSegCrossParam(line.p0, line.p1, line.p2, line.p3, {30.000004f, -1}, {30.000004f, 1}, t, s);
    ASSERT_EQ(n, 1);
    EXPECT_GT(t[0], 1.0);
    EXPECT_LT(t[0], 1.00001);
    EXPECT_NEAR(s[0], 0.5, 1e-9);
}

TEST(GeoGetBezierLSegCrossParam, RaysFromTheCentreCrossAQuarterEllipseOnce)
{
    // How the elliptical arcs use the crossing: the ray from the centre at an angle inside the quarter,
    // as long as width and height together, crosses the quarter's cubic exactly once.
    struct Case {
        const char *name;
        FPoint c;
        float rx, ry;
    } cases[] = {
        {"circle", {0, 0}, 10, 10},
        {"wide ellipse off the origin", {1500, -700}, 2000, 20},
        {"tall ellipse", {-3, 4}, 0.5f, 50},
    };
    for (const Case &c : cases) {
        // Control offsets for the quarter from (cx + rx, cy) to (cx, cy + ry), using the circle's
        // constant scaled by each radius.
        const float kx = (float)(((c.rx * 4.0) * 0.4142135600000001) / 3.0);
        const float ky = (float)(((c.ry * 4.0) * 0.4142135600000001) / 3.0);
        const GeoBezier q = {
            {c.c.x + c.rx, c.c.y}, {c.c.x + c.rx, c.c.y + ky}, {c.c.x + kx, c.c.y + c.ry}, {c.c.x, c.c.y + c.ry}};
        // The ray length 2rx + 2ry exceeds the larger radius, so every ray reaches past the
        // quarter.
        const double len = 2.0 * c.rx + 2.0 * c.ry;
        // At 0 and 90 degrees the ray passes through the quarter's end points, where the crossing
        // lies at t = 0 and t = 1; each must still count once.
        for (int deg = 0; deg <= 90; deg += 5) {
            const double a = deg * 3.141592653589793 / 180.0;
            const FPoint end = {(float)(std::cos(a) * len) + c.c.x, (float)(std::sin(a) * len) + c.c.y};
            double t[3], s[3];
            ASSERT_EQ(geoGetBezierLSegCrossParam(q.p0, q.p1, q.p2, q.p3, c.c, end, t, s), 1) << c.name << " " << deg;
            double x, y;
            evalCasteljau(q, t[0], x, y);
            // This is the matching point on the segment; the tolerance scales with len, so the
            // wide and tall ellipses are judged alike.
            const double lx = c.c.x + s[0] * ((double)end.x - c.c.x), ly = c.c.y + s[0] * ((double)end.y - c.c.y);
            EXPECT_NEAR(x, lx, 1e-3 * len) << c.name << " " << deg;
            EXPECT_NEAR(y, ly, 1e-3 * len) << c.name << " " << deg;
        }
    }
}

// Crossings found independently: sign changes of the curve put into the line's equation, on a fine
// parameter grid, refined by bisection. Answers -1 when a crossing lies too close to a window end or to
// another crossing for the grid to decide.
int sampledCrossings(const GeoBezier &b, const FPoint &L0, const FPoint &L1)
{
    // g(t) is the cross product of P(t) - L0 with the segment direction, so its sign tells which
    // side of the line the curve is on, and it is zero on the line.
    const double dx = (double)L1.x - L0.x, dy = (double)L1.y - L0.y;
    auto g = [&](double t) {
        double x, y;
        evalCasteljau(b, t, x, y);
        return (x - L0.x) * dy - (y - L0.y) * dx;
    };
    const int steps = 20000;
    // The grid runs slightly past [0, 1], so roots at the curve's ends are bracketed by a sign
    // change.
    const double lo = -0.01, hi = 1.01;
    int count = 0;
    double last = -1;
    double prevT = lo, prevG = g(lo);
    for (int i = 1; i <= steps; ++i) {
        const double t = lo + (hi - lo) * i / steps;
        const double gt = g(t);
        // Only sign changes are seen, so a curve that touches the line without crossing it is not
        // counted.
        if ((prevG < 0) != (gt < 0)) {
            double a = prevT, c = t, ga = prevG;
            // Sixty halvings shrink the interval of 1.02/20000 ≈ 5.1e-5 far below double spacing.
            for (int k = 0; k < 60; ++k) {
                const double m = 0.5 * (a + c);
                const double gm = g(m);
                if ((ga < 0) == (gm < 0)) {
                    a = m;
                    ga = gm;
                } else {
                    c = m;
                }
            }
            const double root = 0.5 * (a + c);
            double x, y;
            evalCasteljau(b, root, x, y);
            // The segment parameter is read along the larger component of the direction, which
            // avoids dividing by a tiny difference.
            const double sv = std::fabs(dx) > std::fabs(dy) ? (x - L0.x) / dx : (y - L0.y) / dy;
            // A root within 1e-3 of a window end or of the previous root makes the grid's answer
            // unreliable, so -1 tells the caller to skip the count.
            if (std::fabs(root) < 1e-3 || std::fabs(root - 1) < 1e-3 || std::fabs(sv) < 1e-3 ||
                std::fabs(sv - 1) < 1e-3 || root - last < 1e-3)
                return -1;
            last = root;
            // A root counts only if it is inside both the curve window [0, 1] and the segment
            // window [0, 1].
            if (root >= 0 && root <= 1 && sv >= 0 && sv <= 1)
                ++count;
        }
        prevT = t;
        prevG = gt;
    }
    return count;
}

TEST(GeoGetBezierLSegCrossParam, CrossingsAgreeWithSamplingAndLieOnBothCurves)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pick(-100.0f, 100.0f);
    int found = 0, triples = 0;
    for (int n = 0; n < 2000; ++n) {
        const GeoBezier b = randomCurve(rng, 100);
        const FPoint L0 = {pick(rng), pick(rng)}, L1 = {pick(rng), pick(rng)};
        double t[3], s[3];
        const int count = geoGetBezierLSegCrossParam(b.p0, b.p1, b.p2, b.p3, L0, L1, t, s);
        const int expected = sampledCrossings(b, L0, L1);
        // Cases the sampler cannot decide are skipped for the count, but every reported crossing
        // is still checked below.
        if (expected >= 0) {
            EXPECT_EQ(count, expected) << "case " << n;
        }
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(std::isfinite(t[i]) && std::isfinite(s[i]));
            // Each reported parameter may lie outside [0, 1] by at most 1e-5.
            EXPECT_GE(t[i], -1e-5);
            EXPECT_LE(t[i], 1.00001);
            EXPECT_GE(s[i], -1e-5);
            EXPECT_LE(s[i], 1.00001);
            double cx, cy;
            evalCasteljau(b, t[i], cx, cy);
            const double lx = L0.x + s[i] * ((double)L1.x - L0.x);
            const double ly = L0.y + s[i] * ((double)L1.y - L0.y);
            EXPECT_NEAR(cx, lx, 1e-3) << "case " << n;
            EXPECT_NEAR(cy, ly, 1e-3) << "case " << n;
            ++found;
        }
        triples += count == 3;
    }
    // These checks ensure the random data really produces crossings, including triple ones, rather
    // than passing with none.
    EXPECT_GT(found, 300) << "the random cases must exercise crossings";
    EXPECT_GT(triples, 5) << "and curves crossed three times";
}

const double kPi = 3.141592653589793;

TEST(GeoDivideBezier, HalvesAreTheTwoPortions)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> unit(0.05, 0.95);
    for (int n = 0; n < 100; ++n) {
        const GeoBezier b = randomCurve(rng, 500);
        const double t = unit(rng);
        FPoint L1, L2, M, R1, R2;
        // The split is at t: L1 and L2 are the left half's controls, M is the curve point at t,
        // and R1 and R2 are the right half's controls.
        geoDivideBezier(b.p0, b.p1, b.p2, b.p3, L1, L2, M, R1, R2, t);
        double mx, my;
        evalCasteljau(b, t, mx, my);
        EXPECT_NEAR(M.x, mx, 1e-3);
        EXPECT_NEAR(M.y, my, 1e-3);
        GeoBezier left = b, right = b;
        geoBezierLeftPortion(left, t);
        geoBezierRightPortion(right, t);
        const GeoBezier halves[2] = {{b.p0, L1, L2, M}, {M, R1, R2, b.p3}};
        const GeoBezier *cuts[2] = {&left, &right};
        // The halves are compared by evaluating both at three parameters rather than by control
        // points, which allows rounding differences between the two routes.
        for (int h = 0; h < 2; ++h)
            for (double v : {0.25, 0.5, 0.75}) {
                double ax, ay, bx, by;
                evalCasteljau(halves[h], v, ax, ay);
                evalCasteljau(*cuts[h], v, bx, by);
                EXPECT_NEAR(ax, bx, 1e-3);
                EXPECT_NEAR(ay, by, 1e-3);
            }
    }
}

TEST(GeoBezier2ApproxLSegs, FlatPiecesRoomAndTolerance)
{
    struct Case {
        const char *name;
        GeoBezier b;
        double tolerance;
        unsigned capacity;
        int answer;
        unsigned minCount, maxCount;
    } cases[] = {
        {"a straight cubic stores just its start", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.5, 10, 1, 1, 1},
        {"the arch needs several pieces", kArch, 0.1, 100, 1, 4, 32},
        {"a tolerance of 0 becomes 0.5", kArch, 0, 100, 1, 2, 8},
        {"running out of room answers 0", kArch, 0.001, 3, 0, 3, 3},
        {"a closed loop flattens by distances to its ends", {{0, 0}, {10, 10}, {-10, 10}, {0, 0}}, 0.5, 200, 1, 4, 64},
    };
    for (const Case &c : cases) {
        std::vector<FPoint> out(c.capacity);
        unsigned count = 0;
        // The call returns 1 when the polyline fits and 0 when room runs out; out holds the start
        // of each piece, beginning with P0 and leaving out P3. With capacity 3 and tolerance 0.001
        // the arch needs more pieces than fit, so it stops with 3 stored points.
        EXPECT_EQ(geoBezier2ApproxLSegs(c.b.p0, c.b.p1, c.b.p2, c.b.p3, out.data(), count, c.tolerance, c.capacity),
                  c.answer)
            << c.name;
        // Counts are checked as ranges; a tolerance of 0 must behave like 0.5, so it gives fewer
        // pieces than the 0.1 case.
        EXPECT_GE(count, c.minCount) << c.name;
        EXPECT_LE(count, c.maxCount) << c.name;
        EXPECT_EQ(out[0].x, c.b.p0.x) << c.name;
    }
}

TEST(GeoBezier2ApproxLSegs, PolylineStaysWithinTheToleranceOfTheCurve)
{
    std::mt19937 rng(13);
    for (int n = 0; n < 50; ++n) {
        const GeoBezier b = randomCurve(rng, 200);
        std::vector<FPoint> out(100000);
        unsigned count = 0;
        ASSERT_EQ(geoBezier2ApproxLSegs(b.p0, b.p1, b.p2, b.p3, out.data(), count, 0.25, 100000), 1);
        // Keeping the stored starts and appending P3 closes the polyline from P0 to P3.
        out.resize(count);
        out.push_back(b.p3);
        // Every curve sample lies within the tolerance of some chord.
        for (int i = 0; i <= 200; ++i) {
            double x, y;
            evalCasteljau(b, i / 200.0, x, y);
            double best = 1e30;
            for (size_t k = 0; k + 1 < out.size(); ++k) {
                const double ax = out[k].x, ay = out[k].y, bx = out[k + 1].x, by = out[k + 1].y;
                const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
                double u = len2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / len2 : 0;
                u = u < 0 ? 0 : (u > 1 ? 1 : u);
                best = std::min(best, std::hypot(ax + u * dx - x, ay + u * dy - y));
            }
            EXPECT_LE(best, 0.25) << "case " << n << " sample " << i;
        }
    }
}

TEST(GeoBezier2ApproxLSegs, CurvesThatNeverTurnFlatEndAtTheDepthLimit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = 3e38f;
    struct Case {
        const char *name;
        GeoBezier b;
        double tolerance;
    } cases[] = {
        {"NaN control", {{0, 0}, {nan, 1}, {2, 2}, {3, 0}}, 0.5},
        {"infinite end", {{0, 0}, {1, 1}, {2, 2}, {inf, 0}}, 0.5},
        {"huge finite span", {{-big, -big}, {big, -big}, {-big, big}, {big, big}}, 0.5},
        {"tolerance finer than the float spacing", {{0, 0}, {1, 3}, {2, -3}, {3, 0}}, 1e-30},
    };
    // These inputs never flatten: NaN and infinite coordinates, a span near the float limit, or a
    // tolerance below float spacing.
    for (const Case &c : cases) {
        // The room of 2000 points is smaller than the number of pieces the depth limit produces,
        // so each call must stop on capacity.
        std::vector<FPoint> out(2000);
        unsigned count = 0;
        const int answer = geoBezier2ApproxLSegs(c.b.p0, c.b.p1, c.b.p2, c.b.p3, out.data(), count, c.tolerance, 2000);
        // Each piece at the depth limit stores a point, until the room runs out.
        EXPECT_EQ(answer, 0) << c.name;
        EXPECT_EQ(count, 2000u) << c.name;
    }
}

TEST(GeoArc2Bezier, ArcCubicsLieOnTheCircle)
{
    struct Case {
        const char *name;
        FPoint c;
        double r, start, sweep;
    } cases[] = {
        {"quarter from angle 0", {0, 0}, 10, 0, kPi / 2},
        {"turned and moved", {5, -3}, 4, 1.0, 1.2},
        {"small arc", {0, 0}, 100, 2.0, 0.1},
    };
    for (const Case &c : cases) {
        FPoint P0, P1, P2, P3;
        // The arguments are the centre, the four output points, the radius, and the start angle
        // and sweep, both in radians.
        geoArc2Bezier(c.c, P0, P1, P2, P3, c.r, c.start, c.sweep);
        EXPECT_NEAR(P0.x, c.c.x + c.r * std::cos(c.start), 1e-4) << c.name;
        EXPECT_NEAR(P0.y, c.c.y + c.r * std::sin(c.start), 1e-4) << c.name;
        EXPECT_NEAR(P3.x, c.c.x + c.r * std::cos(c.start + c.sweep), 1e-4) << c.name;
        EXPECT_NEAR(P3.y, c.c.y + c.r * std::sin(c.start + c.sweep), 1e-4) << c.name;
        const GeoBezier b = {P0, P1, P2, P3};
        for (double t : {0.25, 0.5, 0.75}) {
            double x, y;
            evalCasteljau(b, t, x, y);
            // Interior points must lie within 0.1% of the radius from the centre.
            EXPECT_NEAR(std::hypot(x - c.c.x, y - c.c.y), c.r, 1e-3 * c.r) << c.name;
        }
    }
    FPoint q[4], circle[12];
    // The quarter and the circle's first four points must be equal floats under ==.
    geoQuarterArc2Bezier({2, 3}, q[0], q[1], q[2], q[3], 7);
    geoCircle2Bezier({2, 3}, circle, 7);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i].x, circle[i].x) << "the quarter is the circle's first quarter";
        EXPECT_EQ(q[i].y, circle[i].y);
    }
}

TEST(GeoBezierDerivatives, AgreeWithDifferencesOfTheCurve)
{
    std::mt19937 rng(17);
    for (int n = 0; n < 50; ++n) {
        const GeoBezier b = randomCurve(rng, 100);
        for (double t : {0.0, 0.3, 0.8, 1.0}) {
            // These are central differences with step 1e-4; at t = 0 and 1 the reference
            // extrapolates the polynomial just outside [0, 1].
            const double h = 1e-4;
            double x0, y0, x1, y1;
            evalCasteljau(b, t - h, x0, y0);
            evalCasteljau(b, t + h, x1, y1);
            FPoint d1;
            geoBezierDiff1st(b.p0, b.p1, b.p2, b.p3, d1, t);
            EXPECT_NEAR(d1.x, (x1 - x0) / (2 * h), 1e-2);
            EXPECT_NEAR(d1.y, (y1 - y0) / (2 * h), 1e-2);
            FPoint da, db, d2;
            geoBezierDiff1st(b.p0, b.p1, b.p2, b.p3, da, t - h);
            geoBezierDiff1st(b.p0, b.p1, b.p2, b.p3, db, t + h);
            geoBezierDiff2nd(b.p0, b.p1, b.p2, b.p3, d2, t);
            // The second derivative is checked against differences of float first derivatives
            // divided by 2e-4, which magnifies their rounding, hence the loose 0.5.
            EXPECT_NEAR(d2.x, ((double)db.x - da.x) / (2 * h), 0.5);
            EXPECT_NEAR(d2.y, ((double)db.y - da.y) / (2 * h), 0.5);
        }
    }
}

TEST(GeoBezierCurvature, CircleLineAndStandstill)
{
    FPoint q[4];
    geoQuarterArc2Bezier({0, 0}, q[0], q[1], q[2], q[3], 10);
    // A quarter circle of radius 10 traced counter-clockwise has signed curvature +1/10; reversing
    // the points gives -1/10.
    for (double t : {0.0, 0.5, 1.0})
        EXPECT_NEAR(geoBezierCurvature(q[0], q[1], q[2], q[3], t), 0.1, 3e-3) << "counter-clockwise circle, t " << t;
    EXPECT_NEAR(geoBezierCurvature(q[3], q[2], q[1], q[0], 0.5), -0.1, 3e-3) << "clockwise";
    const GeoBezier line = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    EXPECT_EQ(geoBezierCurvature(line.p0, line.p1, line.p2, line.p3, 0.4), 0.0);
    const FPoint p = {4, 4};
    EXPECT_EQ(geoBezierCurvature(p, p, p, p, 0.5), 0.0) << "zero speed answers 0";
}

TEST(GeoMakeBezierParallel, OffsetsAlongTheLeftNormal)
{
    const GeoBezier line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    FPoint Q[4];
    // For direction (1, 0) the left normal is (0, 1), so an offset of 2 moves every control to y =
    // 2 and the call answers 1.
    ASSERT_EQ(geoMakeBezierParallel(line.p0, line.p1, line.p2, line.p3, Q[0], Q[1], Q[2], Q[3], 2), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Q[i].x, 10.0 * i, 1e-4) << i;
        EXPECT_NEAR(Q[i].y, 2.0, 1e-6) << i;
    }

    FPoint q[4];
    geoQuarterArc2Bezier({0, 0}, q[0], q[1], q[2], q[3], 10);
    // The quarter runs counter-clockwise, so its left normal points at the centre and an offset of
    // 1 yields radius 9 within 1e-2.
    ASSERT_EQ(geoMakeBezierParallel(q[0], q[1], q[2], q[3], Q[0], Q[1], Q[2], Q[3], 1), 1);
    const GeoBezier inner = {Q[0], Q[1], Q[2], Q[3]};
    for (double t : {0.0, 1.0 / 3, 0.5, 2.0 / 3, 1.0}) {
        double x, y;
        evalCasteljau(inner, t, x, y);
        EXPECT_NEAR(std::hypot(x, y), 9.0, 1e-2) << "t " << t;
    }

    // A control on the start point gives zero speed there.
    const GeoBezier cusp = {{0, 0}, {0, 0}, {5, 5}, {10, 0}};
    for (FPoint &p : Q)
        p = {-9, -9};
    // Failure is reported with 0, and the -9 sentinels reveal whether anything was written.
    EXPECT_EQ(geoMakeBezierParallel(cusp.p0, cusp.p1, cusp.p2, cusp.p3, Q[0], Q[1], Q[2], Q[3], 1), 0);
    EXPECT_EQ(Q[0].x, -9.0f) << "outputs left alone";
}

TEST(GeoGetBezierLength, ChordSumsWithAtLeastTenChords)
{
    const GeoBezier line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_NEAR(geoGetBezierLength(line.p0, line.p1, line.p2, line.p3, 10), 30, 1e-5);
    EXPECT_EQ(geoGetBezierLength(kArch.p0, kArch.p1, kArch.p2, kArch.p3, 3),
              geoGetBezierLength(kArch.p0, kArch.p1, kArch.p2, kArch.p3, 10))
        << "steps 3 still uses 10 chords";
    FPoint q[4];
    geoQuarterArc2Bezier({0, 0}, q[0], q[1], q[2], q[3], 10);
    // A quarter of radius 10 is 2π*10/4 = 5π ≈ 15.708 long, and 1000 chords reach that within
    // 1e-2.
    EXPECT_NEAR(geoGetBezierLength(q[0], q[1], q[2], q[3], 1000), 5 * kPi, 1e-2);
}

TEST(Find3DegBezierMaxMin, OneAxisExtremes)
{
    struct Case {
        const char *name;
        double q[4];
        double min, max;
    } cases[] = {
        {"arch from the example", {0, 10, 10, 0}, 0, 7.5},
        {"monotone", {0, 1, 2, 3}, 0, 3},
        {"S shape with both extremes inside", {0, 10, -10, 0}, -2.886751345948129, 2.886751345948129},
        {"constant", {4, 4, 4, 4}, 4, 4},
    };
    for (const Case &c : cases) {
        double lo, hi;
        // The call returns the minimum and maximum of one cubic coordinate over [0, 1]. The S
        // case's ±2.886751345948129 is ±10/sqrt(12), the stationary values derived for the S curve
        // above, and a constant cubic answers its value twice.
        Find3DegBezierMaxMin(lo, hi, c.q[0], c.q[1], c.q[2], c.q[3]);
        EXPECT_NEAR(lo, c.min, 1e-9) << c.name;
        EXPECT_NEAR(hi, c.max, 1e-9) << c.name;
    }
}

} // namespace
