// Cubic Bezier curves.
#include "geometry/GeoBezier.h"

#include "geometry/GeoSolver.h"

#include <cmath>
#include <limits>

namespace {

// lerp(a, b, t) = (float)(b*t + a*u) with u = 1 - t formed once by the caller.
inline FPoint lerp(const FPoint &a, const FPoint &b, double t, double u)
{
    FPoint r;
    r.x = static_cast<float>(b.x * t + a.x * u);
    r.y = static_cast<float>(b.y * t + a.y * u);
    return r;
}

inline bool inParamWindow(double v)
{
    // Written so that NaN falls outside.
    return v >= -GEO_TOLERANCE && v <= GEO_PARAM_MAX;
}

} // namespace

// --- Splitting ------------------------------------------------------------------------------------

void geoBezierLeftPortion(GeoBezier &bz, double t)
{
    // de Casteljau from the end: each step reads the points before it overwrites them.
    const double u = 1.0 - t;
    bz.p3 = lerp(bz.p2, bz.p3, t, u);
    bz.p2 = lerp(bz.p1, bz.p2, t, u);
    bz.p1 = lerp(bz.p0, bz.p1, t, u);
    bz.p3 = lerp(bz.p2, bz.p3, t, u);
    bz.p2 = lerp(bz.p1, bz.p2, t, u);
    bz.p3 = lerp(bz.p2, bz.p3, t, u);
}

void geoBezierRightPortion(GeoBezier &bz, double t)
{
    // de Casteljau from the start.
    const double u = 1.0 - t;
    bz.p0 = lerp(bz.p0, bz.p1, t, u);
    bz.p1 = lerp(bz.p1, bz.p2, t, u);
    bz.p2 = lerp(bz.p2, bz.p3, t, u);
    bz.p0 = lerp(bz.p0, bz.p1, t, u);
    bz.p1 = lerp(bz.p1, bz.p2, t, u);
    bz.p0 = lerp(bz.p0, bz.p1, t, u);
}

void geoBezierPortionBezier(const double range[2], GeoBezier &bz)
{
    const double t0 = range[0];
    const double t1 = range[1];
    const bool toEnd = std::fabs(t1 - 1.0) < GEO_TOLERANCE;
    if (std::fabs(t0) < GEO_TOLERANCE) {
        if (!toEnd)
            geoBezierLeftPortion(bz, t1);
        return;
    }
    geoBezierRightPortion(bz, t0);
    // The remaining curve spans [t0, 1]: t1 is rescaled onto it.
    if (!toEnd)
        geoBezierLeftPortion(bz, (t1 - t0) / (1.0 - t0));
}

void geoDivideBezier(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &L1, FPoint &L2,
                     FPoint &M, FPoint &R1, FPoint &R2, double t)
{
    const double u = 1.0 - t;
    const FPoint l1 = lerp(P0, P1, t, u);
    const FPoint a = lerp(P1, P2, t, u);
    const FPoint r2 = lerp(P2, P3, t, u);
    const FPoint l2 = lerp(l1, a, t, u);
    const FPoint r1 = lerp(a, r2, t, u);
    const FPoint m = lerp(l2, r1, t, u);
    L1 = l1;
    L2 = l2;
    M = m;
    R1 = r1;
    R2 = r2;
}

namespace {

// Deepest halving of the flattening. The spread of a piece halves at each level, and float coordinates
// span at most 2^128 down to 2^-149 (277 halvings), so a curve that flattens at all does so well above
// this depth. Pieces that never turn flat are taken as flat here instead of exhausting the stack: NaN or
// infinite coordinates, and a tolerance finer than the float spacing of the points, where halving stops
// making progress.
constexpr int kMaxFlattenDepth = 300;

int flatten(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint *out, unsigned &count,
            double tolerance, unsigned capacity, int depth)
{
    const double wx = P3.x - P0.x, wy = P3.y - P0.y;
    const double L = std::hypot(wx, wy);
    double d1, d2;
    if (L > 0.01) {
        // Distances of the controls from the chord line.
        d1 = std::fabs(wx * static_cast<double>(P1.y - P0.y) - wy * static_cast<double>(P1.x - P0.x)) / L;
        d2 = std::fabs(wx * static_cast<double>(P2.y - P0.y) - wy * static_cast<double>(P2.x - P0.x)) / L;
    } else {
        // A (nearly) closed piece: distances of the controls from the ends.
        d1 = std::hypot(static_cast<double>(P1.x - P0.x), static_cast<double>(P1.y - P0.y));
        d2 = std::hypot(static_cast<double>(P2.x - P3.x), static_cast<double>(P2.y - P3.y));
    }
    if ((tolerance > d1 && tolerance > d2) || depth >= kMaxFlattenDepth) {
        if (count >= capacity)
            return 0;
        out[count++] = P0;
        return 1;
    }
    FPoint L1, L2, M, R1, R2;
    geoDivideBezier(P0, P1, P2, P3, L1, L2, M, R1, R2, 0.5);
    if (!flatten(P0, L1, L2, M, out, count, tolerance, capacity, depth + 1))
        return 0;
    return flatten(M, R1, R2, P3, out, count, tolerance, capacity, depth + 1);
}

} // namespace

int geoBezier2ApproxLSegs(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint *out,
                          unsigned &count, double tolerance, unsigned capacity)
{
    if (!(tolerance > 0))
        tolerance = 0.5;
    return flatten(P0, P1, P2, P3, out, count, tolerance, capacity, 0);
}

// --- Arcs and circles as cubics -------------------------------------------------------------------

void geoArc2Bezier(const FPoint &centre, FPoint &P0, FPoint &P1, FPoint &P2, FPoint &P3, double radius, double start,
                   double sweep)
{
    const double k = (std::tan(0.25 * sweep) * 4.0) / 3.0;
    const double cs = std::cos(sweep), ss = std::sin(sweep);
    const double c0 = std::cos(start), s0 = std::sin(start);
    const double r = radius;
    // The arc from angle 0 to the sweep, then turned by the start angle and moved to the centre.
    const FPoint local[4] = {{static_cast<float>(r), 0.0f},
                             {static_cast<float>(r), static_cast<float>(k * r)},
                             {static_cast<float>((k * ss + cs) * r), static_cast<float>((ss - k * cs) * r)},
                             {static_cast<float>(cs * r), static_cast<float>(ss * r)}};
    FPoint *outs[4] = {&P0, &P1, &P2, &P3};
    for (int i = 0; i < 4; ++i) {
        const double a = local[i].x, b = local[i].y;
        const float x = static_cast<float>(c0 * a - s0 * b);
        const float y = static_cast<float>(s0 * a + c0 * b);
        *outs[i] = {x + centre.x, y + centre.y};
    }
}

void geoQuarterArc2Bezier(const FPoint &centre, FPoint &P0, FPoint &P1, FPoint &P2, FPoint &P3, double radius)
{
    const float rf = static_cast<float>(radius);
    const float k = geoCircleControl(radius);
    const float cx = centre.x, cy = centre.y;
    P0 = {cx + rf, cy};
    P1 = {cx + rf, cy + k};
    P2 = {cx + k, cy + rf};
    P3 = {cx, cy + rf};
}

void geoCircle2Bezier(const FPoint &centre, FPoint out[12], double radius)
{
    const float rf = static_cast<float>(radius);
    const float k = geoCircleControl(radius);
    const float cx = centre.x;
    const float cy = centre.y;
    out[0] = {cx + rf, cy};
    out[1] = {cx + rf, cy + k};
    out[2] = {cx + k, cy + rf};
    out[3] = {cx, cy + rf};
    out[4] = {cx - k, cy + rf};
    out[5] = {cx - rf, cy + k};
    out[6] = {cx - rf, cy};
    out[7] = {cx - rf, cy - k};
    out[8] = {cx - k, cy - rf};
    out[9] = {cx, cy - rf};
    out[10] = {cx + k, cy - rf};
    out[11] = {cx + rf, cy - k};
}

// --- Evaluation -----------------------------------------------------------------------------------
// geoGetPointOnBezierByParam is defined in the header.

void geoBezierDiff1st(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &out, double t)
{
    const double u = 1.0 - t;
    const double b0 = (-3.0 * u) * u;
    const double b1 = (1.0 - 3.0 * t) * (3.0 * u);
    const double b2 = (2.0 - 3.0 * t) * (3.0 * t);
    const double b3 = (3.0 * t) * t;
    geoBezierWeightedSum(P0, P1, P2, P3, b0, b1, b2, b3, out);
}

void geoBezierDiff2nd(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &out, double t)
{
    const double u = 1.0 - t;
    const double b0 = 6.0 * u;
    const double b1 = 6.0 * (3.0 * t - 2.0);
    const double b2 = 6.0 * (1.0 - 3.0 * t);
    const double b3 = 6.0 * t;
    geoBezierWeightedSum(P0, P1, P2, P3, b0, b1, b2, b3, out);
}

double geoBezierCurvature(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, double t)
{
    FPoint d1, d2;
    geoBezierDiff1st(P0, P1, P2, P3, d1, t);
    geoBezierDiff2nd(P0, P1, P2, P3, d2, t);
    const double speed = std::hypot(static_cast<double>(d1.x), static_cast<double>(d1.y));
    if (speed < GEO_TOLERANCE)
        return 0.0; // no direction, no curvature
    const float cross = d1.x * d2.y - d2.x * d1.y;
    return cross / ((speed * speed) * speed);
}

int geoMakeBezierParallel(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &Q0, FPoint &Q1,
                          FPoint &Q2, FPoint &Q3, double distance)
{
    const double ts[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    FPoint S[4];
    for (int i = 0; i < 4; ++i) {
        FPoint b, d;
        geoGetPointOnBezierByParam(P0, P1, P2, P3, b, ts[i]);
        geoBezierDiff1st(P0, P1, P2, P3, d, ts[i]);
        const double len = std::hypot(static_cast<double>(d.x), static_cast<double>(d.y));
        if (len < GEO_TOLERANCE)
            return 0; // no normal at this sample
        const float ux = static_cast<float>(d.x / len), uy = static_cast<float>(d.y / len);
        S[i] = {b.x - static_cast<float>(uy * distance), b.y + static_cast<float>(ux * distance)};
    }
    // The cubic through the four samples at t = 0, 1/3, 2/3, 1.
    const float Ax = (27.0f * S[1].x - 8.0f * S[0].x) - S[3].x, Ay = (27.0f * S[1].y - 8.0f * S[0].y) - S[3].y;
    const float Bx = (27.0f * S[2].x - S[0].x) - 8.0f * S[3].x, By = (27.0f * S[2].y - S[0].y) - 8.0f * S[3].y;
    Q0 = S[0];
    Q1 = {static_cast<float>((2.0 * Ax - Bx) / 18.0), static_cast<float>((2.0 * Ay - By) / 18.0)};
    Q2 = {static_cast<float>((2.0 * Bx - Ax) / 18.0), static_cast<float>((2.0 * By - Ay) / 18.0)};
    Q3 = S[3];
    return 1;
}

// --- Crossings, bounds and length -----------------------------------------------------------------

int geoGetBezierLSegCrossParam(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, const FPoint &L0,
                               const FPoint &L1, double t[3], double s[3])
{
    // Quick rejection: the control polygon's box must meet the segment's box within the tolerance.
    const float cminX = std::fmin(std::fmin(P0.x, P1.x), std::fmin(P2.x, P3.x));
    const float cmaxX = std::fmax(std::fmax(P0.x, P1.x), std::fmax(P2.x, P3.x));
    const float cminY = std::fmin(std::fmin(P0.y, P1.y), std::fmin(P2.y, P3.y));
    const float cmaxY = std::fmax(std::fmax(P0.y, P1.y), std::fmax(P2.y, P3.y));
    const float lminX = std::fmin(L0.x, L1.x), lmaxX = std::fmax(L0.x, L1.x);
    const float lminY = std::fmin(L0.y, L1.y), lmaxY = std::fmax(L0.y, L1.y);
    if (std::fmin(cmaxX, lmaxX) + GEO_TOLERANCE < std::fmax(cminX, lminX))
        return 0;
    if (std::fmin(cmaxY, lmaxY) + GEO_TOLERANCE < std::fmax(cminY, lminY))
        return 0;

    const float dxf = L1.x - L0.x;
    const float dyf = L1.y - L0.y;
    if (std::fabs(dxf) < GEO_TOLERANCE && std::fabs(dyf) < GEO_TOLERANCE)
        return 0; // a point, not a segment
    const double dx = dxf, dy = dyf;

    // Power form per axis, in float.
    const double a3x = ((3.0f * P1.x) + (P3.x - 3.0f * P2.x)) - P0.x;
    const double a2x = ((P2.x - 2.0f * P1.x) + P0.x) * 3.0f;
    const double a1x = (P1.x - P0.x) * 3.0f;
    const double a0x = P0.x;
    const double a3y = ((3.0f * P1.y) + (P3.y - 3.0f * P2.y)) - P0.y;
    const double a2y = ((P2.y - 2.0f * P1.y) + P0.y) * 3.0f;
    const double a1y = (P1.y - P0.y) * 3.0f;
    const double a0y = P0.y;

    // The curve put into the line's implicit equation (X - L0.x)*dy - (Y - L0.y)*dx = 0.
    const double c3 = a3x * dy - a3y * dx;
    const double c2 = a2x * dy - a2y * dx;
    const double c1 = a1x * dy - a1y * dx;
    const double c0 = (a0x * dy - a0y * dx) - (L0.x * dy - L0.y * dx);

    double roots[3];
    int n = 0;
    if (std::fabs(c3) >= GEO_TOLERANCE) {
        n = geoSolve3DegEquation(roots, c3, c2, c1, c0);
    } else if (std::fabs(c2) >= GEO_TOLERANCE) {
        const double D = (-4.0 * c2) * c0 + c1 * c1;
        if (D > 0) {
            const double r = std::sqrt(D);
            roots[0] = (r - c1) / (2.0 * c2);
            roots[1] = (-c1 - r) / (2.0 * c2);
            n = 2;
        } else if (std::fabs(D) < GEO_TOLERANCE) {
            roots[0] = c1 / (c2 * -2.0);
            n = 1;
        } else {
            return 0;
        }
    } else if (std::fabs(c1) >= GEO_TOLERANCE) {
        // The curve runs along a straight line in the parameter: one linear root. The quadratic formula
        // would divide 0 by 0 here.
        roots[0] = -c0 / c1;
        n = 1;
    } else {
        return 0; // the whole curve lies on the line (or is a point): no single crossing
    }

    // Keep the roots inside the parameter window whose segment parameter lies inside it too, packed.
    const bool onX = std::fabs(dx) > std::fabs(dy);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const double tv = roots[i];
        if (!inParamWindow(tv))
            continue;
        const double sv = onX ? (((((a3x * tv) * tv) * tv + (a2x * tv) * tv) + a1x * tv) + a0x - L0.x) / dx
                              : (((((a3y * tv) * tv) * tv + (a2y * tv) * tv) + a1y * tv) + a0y - L0.y) / dy;
        s[i] = sv;
        if (!inParamWindow(sv))
            continue;
        t[kept] = tv;
        s[kept] = sv;
        ++kept;
    }

    // Drop repeated crossings (a double root reported twice).
    for (int k = 0; k < kept; ++k) {
        for (int l = k + 1; l < kept;) {
            if (std::fabs(t[k] - t[l]) <= GEO_TOLERANCE && std::fabs(s[k] - s[l]) <= GEO_TOLERANCE) {
                for (int m = l; m + 1 < kept; ++m) {
                    t[m] = t[m + 1];
                    s[m] = s[m + 1];
                }
                --kept;
            } else {
                ++l;
            }
        }
    }
    return kept;
}

void Find3DegBezierMaxMin(double &min, double &max, double q0, double q1, double q2, double q3)
{
    double lo = q0 < q3 ? q0 : q3;
    double hi = q0 < q3 ? q3 : q0;
    auto offer = [&](double v) {
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    };
    const double a3 = (q3 - (q2 - q1) * 3.0) - q0;
    const double a2 = ((q2 - 2.0 * q1) + q0) * 3.0;
    const double a1 = (q1 - q0) * 3.0;
    if (std::fabs(a3) < GEO_TOLERANCE) {
        // At most quadratic: one stationary point, or none for a straight run.
        if (std::fabs(a2) >= GEO_TOLERANCE) {
            const double t = a1 / (-2.0 * a2);
            if (0.0 <= t && t <= 1.0)
                offer((a1 * t + (a2 * t) * t) + q0);
        }
    } else {
        const double D = a2 * a2 - a1 * (3.0 * a3);
        if (D > 0) {
            const double r = std::sqrt(D);
            const double ts[2] = {(r - a2) / (3.0 * a3), (-a2 - r) / (3.0 * a3)};
            for (double t : ts) {
                if (0.0 <= t && t <= 1.0) {
                    const double u = 1.0 - t;
                    offer(((((u * u) * u) * q0 + ((u * (3.0 * u)) * t) * q1) + (((3.0 * u) * t) * t) * q2) +
                          ((t * t) * t) * q3);
                }
            }
        }
    }
    min = lo;
    max = hi;
}

namespace {

// One coordinate's bounds as geoGetBezierMinRect answers them, without the stationary points when it can
// be shown that they cannot change the answer; false when it cannot.
//
// When both control values lie between the end values lo and hi, the curve lies between them too (it is
// a convex combination of the four values), so every value that Find3DegBezierMaxMin offers from a
// stationary point is lo or hi up to its rounding error: Bernstein weights and sum are evaluated with at
// most ten roundings per term, so an offered value stays within 10.01 * 2^-53 * M of [lo, hi], M being
// the largest magnitude of the four. Rounded to float, a double that close to a float end value gives
// that end value back whenever half the float spacing next to it is larger: for an end value of at least
// M * 2^-20 in magnitude the half spacing is at least M * 2^-45. An end value of 0 has all four values on
// one side of it, where every product and sum keeps its sign, so no offered value crosses it. The
// quadratic branch (|a3| below the tolerance) drops the cubic term and is always taken the long way.
//
// The tests run on the floats themselves: a float comparison answers as the comparison of the two
// doubles, and |l| < M * 2^-20 (exact in double) is asked as |l| * 2^20 < M, exact in float except where
// it overflows to infinity, and there both answers are no.
inline bool boundsFromEnds(float q0, float q1, float q2, float q3, float &lo, float &hi)
{
    const float l = q0 < q3 ? q0 : q3;   // the same choice as Find3DegBezierMaxMin, down to a signed zero
    const float h = q0 < q3 ? q3 : q0;
    if (!(q1 >= l && q1 <= h && q2 >= l && q2 <= h))
        return false;   // also where an end is NaN
    const float absL = std::fabs(l);
    const float absH = std::fabs(h);
    const float m = absL < absH ? absH : absL;
    if (!(m <= std::numeric_limits<float>::max()))
        return false;
    if ((l != 0.0f && absL * 0x1p20f < m) || (h != 0.0f && absH * 0x1p20f < m))
        return false;
    const double a3 = (static_cast<double>(q3) - (static_cast<double>(q2) - static_cast<double>(q1)) * 3.0) -
                      static_cast<double>(q0);
    if (!(std::fabs(a3) >= GEO_TOLERANCE))
        return false;
    lo = l;
    hi = h;
    return true;
}

} // namespace

void geoGetBezierMinRect(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FRect &out)
{
    // Most curves of an outline run between their extremes (fonts put points there): their box comes
    // from the end points alone, with the same floats as the full search.
    float left, right, top, bottom;
    if (!boundsFromEnds(P0.x, P1.x, P2.x, P3.x, left, right)) {
        double minX, maxX;
        Find3DegBezierMaxMin(minX, maxX, P0.x, P1.x, P2.x, P3.x);
        left = static_cast<float>(minX);
        right = static_cast<float>(maxX);
    }
    if (!boundsFromEnds(P0.y, P1.y, P2.y, P3.y, top, bottom)) {
        double minY, maxY;
        Find3DegBezierMaxMin(minY, maxY, P0.y, P1.y, P2.y, P3.y);
        top = static_cast<float>(minY);
        bottom = static_cast<float>(maxY);
    }
    out.left = left;
    out.top = top;
    out.right = right;
    out.bottom = bottom;
}

double geoGetBezierLength(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, int steps)
{
    const int n = steps > 10 ? steps : 10;
    FPoint prev = P0;
    double length = 0.0;
    for (int i = 1; i <= n; ++i) {
        FPoint p;
        geoGetPointOnBezierByParam(P0, P1, P2, P3, p, static_cast<double>(i) / n);
        length += std::hypot(static_cast<double>(p.x - prev.x), static_cast<double>(p.y - prev.y));
        prev = p;
    }
    return length;
}
