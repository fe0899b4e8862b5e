// Circles, arcs and splines.
#include "geometry/GeoCircle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

const double kPi = 3.141592653589793;

// Each case pairs a library result with its closed form. The sign cases show that arc length and
// sector area use the sweep's size: radius 2 with sweep -pi gives length 2*pi and area 4*pi/2 =
// 2*pi. A chord of radius 1 over pi/2 is 2*sin(pi/4) = sqrt(2).
TEST(GeoCircleMeasures, KnownValues)
{
    struct Case {
        const char *name;
        double got, expected;
    } cases[] = {
        {"circle length", GetCircleLength(2), 4 * kPi},
        {"arc length ignores the sign", GetArcLength(2, -kPi), 2 * kPi},
        {"chord of a half circle is the diameter", GetArcStringLength(1, kPi), 2},
        {"chord of a quarter", GetArcStringLength(1, kPi / 2), std::sqrt(2.0)},
        {"circle area", GetCircleArea(3), 9 * kPi},
        {"sector of a half circle", GetArcFanArea(2, -kPi), 2 * kPi},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-12) << c.name;
}

// The first triple has a right angle at the origin, so the segment from (2,0) to (0,2) is a
// diameter, giving centre (1,1) and radius sqrt(2).
TEST(GeoGetCircleFrom3Point, CircleThroughThePointsOrRefusal)
{
    // Sentinel outputs let the refusal case below check that a failed call writes nothing.
    FPoint c = {-7, -7};
    double r = -1;
    ASSERT_EQ(geoGetCircleFrom3Point({0, 0}, {2, 0}, {0, 2}, c, r), 1);
    EXPECT_NEAR(c.x, 1.0, 1e-6);
    EXPECT_NEAR(c.y, 1.0, 1e-6);
    EXPECT_NEAR(r, std::sqrt(2.0), 1e-6);

    c = {-7, -7};
    r = -1;
    // Collinear points have no circumcircle, so the call must return 0 and c and r must keep their
    // sentinels.
    EXPECT_EQ(geoGetCircleFrom3Point({0, 0}, {1, 1}, {2, 2}, c, r), 0) << "collinear points";
    EXPECT_EQ(c.x, -7.0f) << "outputs left alone";
    EXPECT_EQ(r, -1.0);

    // A fixed seed gives the same random circles on every run, so a failure can be reproduced.
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> pick(-50, 50), angle(0, 2 * kPi), radius(1, 40);
    for (int n = 0; n < 200; ++n) {
        const double cx = pick(rng), cy = pick(rng), rr = radius(rng);
        const double a[3] = {angle(rng), angle(rng), angle(rng)};
        FPoint p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = {(float)(cx + rr * std::cos(a[k])), (float)(cy + rr * std::sin(a[k]))};
        // Keep the points well apart so that the float system is well conditioned.
        if (std::fabs(std::sin((a[0] - a[1]) / 2) * std::sin((a[1] - a[2]) / 2) * std::sin((a[2] - a[0]) / 2)) < 0.05)
            continue;
        // The skip above drops triangles whose area, 2*rr^2 times that sine product, is under
        // 0.1*rr^2. The 2% tolerance absorbs the float rounding of the sample points, which a
        // flatter triangle would magnify.
        ASSERT_EQ(geoGetCircleFrom3Point(p[0], p[1], p[2], c, r), 1);
        EXPECT_NEAR(c.x, cx, 2e-2 * rr);
        EXPECT_NEAR(c.y, cy, 2e-2 * rr);
        EXPECT_NEAR(r, rr, 2e-2 * rr);
    }
}

// t is the position along A->B, 0 at A and 1 at B, and u is the fraction of a full turn from +x.
// For the horizontal secant, the crossing at x=1 has t=(1+2)/4=0.75 and u=0. In both two-crossing
// cases the crossing with the larger t comes first.
TEST(GeoCircleLineCross, ParametersOfTheCrossings)
{
    struct Case {
        const char *name;
        FPoint c, A, B;
        double r;
        int count;
        double t[2], u[2];
    } cases[] = {
        {"secant through the centre", {0, 0}, {-2, 0}, {2, 0}, 1, 2, {0.75, 0.25}, {0, 0.5}},
        {"tangent line", {0, 0}, {-2, 1}, {2, 1}, 1, 1, {0.5, 0}, {0.25, 0}},
        {"line apart", {0, 0}, {-2, 2}, {2, 2}, 1, 0, {0, 0}, {0, 0}},
        {"zero-length line has no crossing", {0, 0}, {1, 0}, {1, 0}, 1, 0, {0, 0}, {0, 0}},
        {"vertical secant", {5, 5}, {5, 0}, {5, 10}, 2, 2, {0.7, 0.3}, {0.25, 0.75}},
    };
    for (const Case &c : cases) {
        // The -9 sentinels make any slot the function fails to write stand out; only the first
        // count entries are checked.
        double t[2] = {-9, -9}, u[2] = {-9, -9};
        // Both functions must report the same count. The second call overwrites t and also fills
        // u, so the t values checked come from the second call.
        ASSERT_EQ(geoGetCircleLineCrossPointParam(c.c, c.A, c.B, t, c.r), c.count) << c.name;
        ASSERT_EQ(geoGetCircleLineCrossPointLineCircleParam(c.c, c.A, c.B, t, u, c.r), c.count) << c.name;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_TRUE(std::isfinite(t[i])) << c.name;
            EXPECT_NEAR(t[i], c.t[i], 1e-9) << c.name;
            EXPECT_NEAR(u[i], c.u[i], 1e-9) << c.name;
        }
    }
}

// Radii 2 at distance 2 cross at (1, ±sqrt(3)). The lower point lies at 300 degrees on the first
// circle (5/6) and 240 degrees on the second (4/6); the upper one lies at 60 and 120 degrees (1/6
// and 2/6).
TEST(GeoGetCircleCircleCrossPointParam, CrossingsTouchingAndApart)
{
    double u1[2], u2[2];
    ASSERT_EQ(geoGetCircleCircleCrossPointParam({0, 0}, {2, 0}, u1, u2, 2, 2), 2);
    EXPECT_NEAR(u1[0], 5.0 / 6, 1e-7) << "lower point first";
    EXPECT_NEAR(u2[0], 4.0 / 6, 1e-7);
    EXPECT_NEAR(u1[1], 1.0 / 6, 1e-7);
    EXPECT_NEAR(u2[1], 2.0 / 6, 1e-7);

    // Radii 1 at distance 2 meet only at (1,0), which is angle 0 on the first circle and half a
    // turn on the second.
    ASSERT_EQ(geoGetCircleCircleCrossPointParam({0, 0}, {2, 0}, u1, u2, 1, 1), 1) << "touching";
    EXPECT_NEAR(u1[0], 0.0, 1e-9);
    EXPECT_NEAR(u2[0], 0.5, 1e-9);
    // The refusals cover centres farther apart than r1+r2, a small circle inside a big one (0.5 <
    // 3-1) and a shared centre; each must give 0.
    EXPECT_EQ(geoGetCircleCircleCrossPointParam({0, 0}, {5, 0}, u1, u2, 1, 1), 0) << "apart";
    EXPECT_EQ(geoGetCircleCircleCrossPointParam({0, 0}, {0.5f, 0}, u1, u2, 3, 1), 0) << "nested";
    EXPECT_EQ(geoGetCircleCircleCrossPointParam({1, 1}, {1, 1}, u1, u2, 3, 3), 0) << "concentric";
}

// A line through the origin at the given circle parameter crosses the unit circle there and half a
// turn further on.
void lineThroughCentre(double u, FPoint &A, FPoint &B)
{
    // a is the line's angle in radians. The ends sit 2 units out on opposite sides, so the segment
    // spans the unit circle for any u.
    const double a = u * 2 * kPi;
    A = {(float)(-2 * std::cos(a)), (float)(-2 * std::sin(a))};
    B = {(float)(2 * std::cos(a)), (float)(2 * std::sin(a))};
}

TEST(GeoArcCrossings, ArcsThatRunPastAngleZero)
{
    // Start 3*pi/2, sweep pi: the arc covers circle parameters [0.75, 1) and [0, 0.25].
    struct Case {
        const char *name;
        double u;  // the line's direction; it also crosses at u + 0.5
        int count; // crossings on the arc
        double w;  // arc parameter of the one on the arc
    } cases[] = {
        {"0.9 lies on the arc before angle 0", 0.4, 1, 0.3},
        {"0.1 lies on the arc after angle 0 with a growing arc parameter", 0.1, 1, 0.7},
        {"0.5 and 0.0: only 0.0 lies on it", 0.0, 1, 0.5},
    };
    // The expected w is (angle - start)/sweep, adding a turn where needed. Crossing 0.9 is at
    // 1.8*pi, so w = 1.8-1.5 = 0.3; crossing 0.1 is at 0.2*pi, taken as 2.2*pi, so w = 0.7.
    for (const Case &c : cases) {
        FPoint A, B;
        lineThroughCentre(c.u, A, B);
        double t[2], w[2];
        ASSERT_EQ(geoGetArcLineCrossPointLineCircleParam({0, 0}, A, B, t, w, 1.0, 1.5 * kPi, kPi), c.count) << c.name;
        EXPECT_NEAR(w[0], c.w, 1e-6) << c.name;
        // A crossing reached by wrapping past angle zero must still map into the arc's range,
        // never to a negative parameter.
        EXPECT_GE(w[0], 0.0) << c.name;
    }
    double t[2], w[2];
    FPoint A, B;
    lineThroughCentre(0.1, A, B);
    // With start 1 rad and a sweep of 5e-6, the arc holds neither crossing (0.2*pi and 1.2*pi), so
    // the count must be zero.
    EXPECT_EQ(geoGetArcLineCrossPointLineCircleParam({0, 0}, A, B, t, w, 1.0, 1.0, 5e-6), 0) << "vanishing sweep";

    // Two unit circles 1 apart cross at circle parameters 1/6 and 5/6 on the first.
    double w1[2], w2[2];
    // The crossings lie at (0.5, ±sqrt(3)/2). On the second circle they sit at 120 and 240
    // degrees, inside its arc from 0.5*pi to 1.5*pi. On the first they sit at 300 and 60 degrees,
    // inside its arc from 1.5*pi to 2.5*pi.
    ASSERT_EQ(geoGetArcArcCrossPointParam({0, 0}, {1, 0}, w1, w2, 1, 1.5 * kPi, kPi, 1, 0.5 * kPi, kPi), 2);
    // 5/6 of a turn is 5*pi/3, giving w1 = 5/3 - 3/2 = 1/6. The 1/6 crossing is taken one turn on,
    // at 7*pi/3, giving 5/6.
    EXPECT_NEAR(w1[0], (5.0 / 6 * 2 * kPi - 1.5 * kPi) / kPi, 1e-6);
    EXPECT_NEAR(w1[1], ((1.0 / 6 + 1) * 2 * kPi - 1.5 * kPi) / kPi, 1e-6);
    // A first arc that starts at 0.5*pi and spans only 0.1 rad holds neither 60 nor 300 degrees,
    // so no crossing is reported.
    EXPECT_EQ(geoGetArcArcCrossPointParam({0, 0}, {1, 0}, w1, w2, 1, 0.5 * kPi, 0.1, 1, 0.5 * kPi, kPi), 0);
}

// top holds the smaller y and bottom the larger, as the circle case below shows with 4-2 and 4+2.
TEST(GeoGetArcMinRect, KnownBoxesAndWrappingArcs)
{
    FRect r;
    geoGetArcMinRect({0, 0}, r, 1, 0, kPi / 2);
    // The end at pi/2 has a cosine of about 6e-17, not 0, and the box keeps that computed value.
    EXPECT_EQ(r.left, (float)std::cos(kPi / 2)) << "nothing is snapped";
    EXPECT_EQ(r.top, 0.0f);
    EXPECT_EQ(r.right, 1.0f);
    EXPECT_EQ(r.bottom, 1.0f);

    // From 3*pi/2 through 3*pi: passes +x at 2*pi, +y at 5*pi/2 and -x at 3*pi.
    geoGetArcMinRect({0, 0}, r, 1, 1.5 * kPi, 1.5 * kPi);
    // The start point (0,-1) sets top and the point at 3*pi sets left, even though both lie
    // outside a single 0..2*pi pass.
    EXPECT_EQ(r.left, -1.0f);
    EXPECT_EQ(r.top, -1.0f);
    EXPECT_EQ(r.right, 1.0f);
    EXPECT_EQ(r.bottom, 1.0f);

    geoGetCircleMinRect({3, 4}, r, 2);
    EXPECT_TRUE(r.left == 1 && r.top == 2 && r.right == 5 && r.bottom == 6);
}

// Each arc is sampled at 20001 evenly spaced angles. With steps of at most 2*pi/20000, a sampled
// extreme misses the true one by under 1.3e-6 at radius 100, so the slack mostly covers float
// rounding of box coordinates near 120.
TEST(GeoGetArcMinRect, RandomArcsAgainstSampling)
{
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> start(0, 2 * kPi), sweep(0.01, 2 * kPi), radius(1, 100);
    for (int n = 0; n < 300; ++n) {
        const double s0 = start(rng), sw = sweep(rng), rr = radius(rng);
        const FPoint c = {10, -20};
        FRect r;
        geoGetArcMinRect(c, r, rr, s0, sw);
        double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
        // i runs to 20000 inclusive so that both ends of the arc are sampled.
        for (int i = 0; i <= 20000; ++i) {
            const double a = s0 + sw * i / 20000.0;
            minX = std::min(minX, c.x + rr * std::cos(a));
            maxX = std::max(maxX, c.x + rr * std::cos(a));
            minY = std::min(minY, c.y + rr * std::sin(a));
            maxY = std::max(maxY, c.y + rr * std::sin(a));
        }
        const double slack = rr * 1e-6 + 1e-4;
        EXPECT_NEAR(r.left, minX, slack) << "start " << s0 << " sweep " << sw;
        EXPECT_NEAR(r.right, maxX, slack) << "start " << s0 << " sweep " << sw;
        EXPECT_NEAR(r.top, minY, slack) << "start " << s0 << " sweep " << sw;
        EXPECT_NEAR(r.bottom, maxY, slack) << "start " << s0 << " sweep " << sw;
    }
}

// Parameter 0.25 is a quarter turn from +x, giving (1, 2+3) = (1,5). On the arc, half of a pi/2
// sweep from pi is 5*pi/4, giving (-sqrt(2), -sqrt(2)) at radius 2.
TEST(GeoPointsOnCircleAndArc, ByParameter)
{
    FPoint p;
    geoGetPointOnCircleByParam({1, 2}, p, 3, 0.25);
    EXPECT_NEAR(p.x, 1.0, 1e-6);
    EXPECT_NEAR(p.y, 5.0, 1e-6);
    geoGetPointOnArcByParam({0, 0}, p, 2, kPi, kPi / 2, 0.5);
    EXPECT_NEAR(p.x, -std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(p.y, -std::sqrt(2.0), 1e-6);
}

// The chord counts fit a 0.5 sagitta limit: 16 chords over pi give 100*(1-cos(pi/32)) ≈ 0.48,
// while 15 would give about 0.55. At radius 0.2 a single chord strays only 0.2, so start and end
// suffice.
TEST(GeoArc2ApproxLSegs, PointCountsRoomAndChordError)
{
    struct Case {
        const char *name;
        double r, sweep;
        int addEnd;
        unsigned capacity;
        int answer;
        unsigned count;
    } cases[] = {
        {"half circle of radius 100 takes 16 chords and the end", 100, kPi, 1, 100, 1, 17},
        {"without the end point", 100, kPi, 0, 100, 1, 16},
        {"small radius: start and end only", 0.2, kPi, 1, 100, 1, 2},
        {"too little room", 100, kPi, 1, 10, 0, 10},
        {"no room for the end point", 100, kPi, 1, 16, 0, 16},
        {"negative sweep gives no chord", 100, -1, 1, 100, 1, 0},
    };
    for (const Case &c : cases) {
        std::vector<FPoint> out(c.capacity);
        unsigned count = 0;
        // A return of 0 means the room ran out, yet count still reports the points written: 10 of
        // 17, or all 16 chord starts without the end.
        EXPECT_EQ(geoArc2ApproxLSegs({0, 0}, c.addEnd, out.data(), count, c.capacity, c.r, 0, c.sweep), c.answer)
            << c.name;
        // A negative sweep counts as success with no points written.
        EXPECT_EQ(count, c.count) << c.name;
    }

    // Every chord's midpoint strays at most 0.5 from the circle.
    std::vector<FPoint> out(200);
    unsigned count = 0;
    // Radius 500 from 0.3 rad over 4 rad tests a start off the axis and a sweep past pi.
    ASSERT_EQ(geoArc2ApproxLSegs({0, 0}, 1, out.data(), count, 200, 500, 0.3, 4.0), 1);
    for (unsigned i = 0; i + 1 < count; ++i) {
        const double mx = 0.5 * ((double)out[i].x + out[i + 1].x), my = 0.5 * ((double)out[i].y + out[i + 1].y);
        // Each chord midpoint sits inside the circle by that chord's sagitta, which must stay
        // within 0.5 plus float slack.
        EXPECT_LE(500 - std::hypot(mx, my), 0.5 + 1e-3);
        // Each vertex lies on the circle; 1e-3 covers float rounding at coordinates up to 500.
        EXPECT_NEAR(std::hypot(out[i].x, out[i].y), 500, 1e-3);
    }
}

// The natural spline through (0,0),(1,1),(2,0) has second derivative -3 at x=1, so the table holds
// one sixth of it, -0.5. Then S(0.5) = -3*0.5^3/6 + (1+3/6)*0.5 = -0.0625 + 0.75 = 0.6875, and
// symmetry gives the same value at 1.5.
TEST(GeoSpline, NaturalSplineTableAndValueFromTheExample)
{
    const double x[3] = {0, 1, 2}, y[3] = {0, 1, 0};
    double z[3] = {9, 9, 9};
    // z starts at 9, so the zero ends prove that the function writes them.
    ASSERT_EQ(geoSplineNonPeriodicCalc2ndDerive(x, y, 3, z), 1);
    EXPECT_EQ(z[0], 0.0);
    EXPECT_EQ(z[1], -0.5);
    EXPECT_EQ(z[2], 0.0);
    EXPECT_EQ(geoSplineNonPeriodicGetValue(x, y, z, 3, 0.5), 0.6875);
    EXPECT_EQ(geoSplineNonPeriodicGetValue(x, y, z, 3, 1.5), 0.6875);
}

// Checks that the cubic pieces interpolate the knots and join with equal first and second derivatives.
// eval(t) evaluates the spline; knots are x[0..last].
template <typename Eval>
void expectSmoothInterpolation(const double *x, const double *y, int last, Eval eval, bool periodic, const char *what)
{
    // h=1e-6 suits first differences. The second differences below use H=1e-3, because dividing by
    // h*h would scale rounding error up by 1e12.
    const double h = 1e-6;
    for (int i = 0; i <= last; ++i)
        EXPECT_NEAR(eval(x[i]), y[i], 1e-9 * (1 + std::fabs(y[i]))) << what << " knot " << i;
    // A natural spline has no piece beyond its end knots, so only interior knots are checked. A
    // periodic spline is checked at every knot, including the join.
    for (int i = periodic ? 0 : 1; i <= (periodic ? last : last - 1); ++i) {
        // One-sided derivatives from the pieces left and right of the knot (a periodic knot 0 is
        // approached from the left through the end of the period).
        const double xi = x[i];
        const double P = x[last] - x[0];
        // For periodic knot 0 the left piece is the last one, so the left samples are taken just
        // below x[last].
        const double xl = (periodic && i == 0) ? x[last] : xi;
        auto left = [&](double d) { return eval(xl - d); };
        auto right = [&](double d) { return eval(xi + d); };
        // These are second-order one-sided differences: each uses samples at 0, h and 2h on its
        // own side only, so neither estimate reaches across the knot into the other piece.
        const double dl = (3 * left(0) - 4 * left(h) + left(2 * h)) / (2 * h);
        const double dr = (-3 * right(0) + 4 * right(h) - right(2 * h)) / (2 * h);
        EXPECT_NEAR(dl, dr, 1e-3) << what << " first derivative at knot " << i;
        const double H = 1e-3;
        const double sl = (left(0) - 2 * left(H) + left(2 * H)) / (H * H);
        const double sr = (right(0) - 2 * right(H) + right(2 * H)) / (H * H);
        EXPECT_NEAR(sl, sr, 2e-2 * (1 + std::fabs(sl))) << what << " second derivative at knot " << i;
        (void)P;
    }
}

TEST(GeoSpline, RandomNaturalSplinesInterpolateSmoothly)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> step(0.5, 3.0), value(-5, 5);
    // Steps of 0.5 to 3 keep the knots strictly increasing and apart.
    for (int n : {3, 4, 5, 9}) {
        std::vector<double> x(n), y(n), z(n);
        x[0] = value(rng);
        for (int i = 1; i < n; ++i)
            x[i] = x[i - 1] + step(rng);
        for (int i = 0; i < n; ++i)
            y[i] = value(rng);
        ASSERT_EQ(geoSplineNonPeriodicCalc2ndDerive(x.data(), y.data(), n, z.data()), 1);
        // A natural spline has zero second derivative at both ends, which the table stores as
        // exactly 0.
        EXPECT_EQ(z[0], 0.0);
        EXPECT_EQ(z[n - 1], 0.0);
        auto eval = [&](double t) { return geoSplineNonPeriodicGetValue(x.data(), y.data(), z.data(), n, t); };
        expectSmoothInterpolation(x.data(), y.data(), n - 1, eval, false, "natural");
    }
}

TEST(GeoSpline, RandomPeriodicSplinesInterpolateSmoothlyAcrossThePeriod)
{
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> step(0.5, 3.0), value(-5, 5);
    for (int n : {3, 4, 6, 10}) {
        // n intervals need n+1 knots. y[n] repeats y[0] so the curve closes, and the function is
        // given n.
        std::vector<double> x(n + 1), y(n + 1), z(n + 1);
        x[0] = value(rng);
        for (int i = 1; i <= n; ++i)
            x[i] = x[i - 1] + step(rng);
        for (int i = 0; i < n; ++i)
            y[i] = value(rng);
        y[n] = y[0];
        ASSERT_EQ(geoSplinePeriodicCalc2ndDerive(x.data(), y.data(), n, z.data()), 1);
        // The table entry at the join must equal the start's entry, so the second derivative
        // matches across the period.
        EXPECT_EQ(z[n], z[0]);
        auto eval = [&](double t) { return geoSplinePeriodicGetValue(x.data(), y.data(), z.data(), n, t); };
        expectSmoothInterpolation(x.data(), y.data(), n, eval, true, "periodic");

        const double P = x[n] - x[0];
        const double t = x[0] + 0.37 * P;
        // Arguments several periods out must reduce to the same phase.
        EXPECT_NEAR(eval(t + 3 * P), eval(t), 1e-9) << "a few periods out";
        EXPECT_NEAR(eval(t - 5 * P), eval(t), 1e-9);
    }
}

TEST(GeoSpline, PeriodicValueFarOutsideThePeriodReturnsPromptly)
{
    const double x[4] = {0, 1, 2, 3}, y[4] = {0, 1, -1, 0};
    double z[4];
    ASSERT_EQ(geoSplinePeriodicCalc2ndDerive(x, y, 3, z), 1);
    const auto started = std::chrono::steady_clock::now();
    const double far = geoSplinePeriodicGetValue(x, y, z, 3, 3e15 + 0.5);
    const double farBelow = geoSplinePeriodicGetValue(x, y, z, 3, -3e15 + 0.5);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_NEAR(far, geoSplinePeriodicGetValue(x, y, z, 3, 0.5), 1e-9);
    EXPECT_NEAR(farBelow, geoSplinePeriodicGetValue(x, y, z, 3, 0.5), 1e-9);
}

// The third argument 1 gives an open chain: each of the 2 segments writes its start and two
// controls, 6 points in all, leaving the last end point unwritten. The controls around (1,1)
// mirror along a level tangent, at (2/3,1) and (4/3,1).
TEST(GeoSpline2Bezier, OpenChainFromTheExampleAndRefusals)
{
    const FPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
    FPoint out[8];
    for (FPoint &p : out)
        p = {-9, -9};
    int count = 0;
    ASSERT_EQ(geoSpline2Bezier(pts, 3, 1, out, count, 8), 1);
    ASSERT_EQ(count, 6);
    const FPoint expected[6] = {{0, 0}, {1.0f / 3, 0.5f}, {2.0f / 3, 1}, {1, 1}, {4.0f / 3, 1}, {5.0f / 3, 0.5f}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-6) << i;
    }
    EXPECT_EQ(out[6].x, -9.0f) << "the final end point is left to the caller";

    count = 0;
    EXPECT_EQ(geoSpline2Bezier(pts, 2, 1, out, count, 8), 0) << "two points";
    // count marks where writing begins. With 3 places used, 5 of 8 remain for the 6 needed, so the
    // call returns 0 and leaves count at 3.
    count = 3;
    EXPECT_EQ(geoSpline2Bezier(pts, 3, 1, out, count, 8), 0) << "five free places for six";
    EXPECT_EQ(count, 3);
}

// Closed mode (0) writes 3 points for each input point, 15 for 5, with the last segment running
// back to the first point.
TEST(GeoSpline2Bezier, ClosedChainIsSmoothAtEveryPoint)
{
    const FPoint pts[5] = {{0, 0}, {10, -2}, {14, 6}, {6, 12}, {-3, 7}};
    FPoint out[15];
    int count = 0;
    ASSERT_EQ(geoSpline2Bezier(pts, 5, 0, out, count, 15), 1);
    ASSERT_EQ(count, 15);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[3 * i].x, pts[i].x);
        EXPECT_EQ(out[3 * i].y, pts[i].y);
        // Unit knots: the controls on both sides of a point mirror each other through it.
        const FPoint &before = out[(3 * i + 14) % 15];
        const FPoint &after = out[3 * i + 1];
        EXPECT_NEAR(pts[i].x - before.x, after.x - pts[i].x, 1e-4) << i;
        EXPECT_NEAR(pts[i].y - before.y, after.y - pts[i].y, 1e-4) << i;
    }
}

} // namespace
