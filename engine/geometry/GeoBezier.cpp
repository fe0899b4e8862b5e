// Cubic Bezier curves.
#include "geometry/GeoBezier.h"

#include "geometry/GeoSolver.h"

#include <cmath>

namespace {

// The double that 1.41421356 - 1 gives; with it k / r is about 0.5522847.
constexpr double kCircleControlFactor = 0.4142135600000001;

// lerp(a, b, t) = (float)(b*t + a*u) with u = 1 - t formed once by the caller.
inline FPoint lerp(const FPoint &a, const FPoint &b, double t, double u)
{
    FPoint r;
    r.x = (float)(b.x * t + a.x * u);
    r.y = (float)(b.y * t + a.y * u);
    return r;
}

// Control distance of the quarter circles.
inline float circleControl(double radius)
{
    return (float)(((radius * 4.0) * kCircleControlFactor) / 3.0);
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

// --- Arcs and circles as cubics -------------------------------------------------------------------

void geoCircle2Bezier(const FPoint &centre, FPoint out[12], double radius)
{
    const float rf = (float)radius;
    const float k = circleControl(radius);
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

void geoGetPointOnBezierByParam(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &out,
                                double t)
{
    const double u = 1.0 - t;
    const double b0 = (u * u) * u;
    const double b1 = (u * (3.0 * u)) * t;
    const double b2 = ((3.0 * u) * t) * t;
    const double b3 = (t * t) * t;
    const float x = (float)(((P0.x * b0 + P1.x * b1) + P2.x * b2) + P3.x * b3);
    const float y = (float)(((P0.y * b0 + P1.y * b1) + P2.y * b2) + P3.y * b3);
    out.x = x;
    out.y = y;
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

void geoGetBezierMinRect(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FRect &out)
{
    double minX, maxX, minY, maxY;
    Find3DegBezierMaxMin(minX, maxX, P0.x, P1.x, P2.x, P3.x);
    Find3DegBezierMaxMin(minY, maxY, P0.y, P1.y, P2.y, P3.y);
    out.left = (float)minX;
    out.top = (float)minY;
    out.right = (float)maxX;
    out.bottom = (float)maxY;
}
