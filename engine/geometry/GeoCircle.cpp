// Circles, arcs and cubic interpolating splines.
#include "geometry/GeoCircle.h"

#include "geometry/GeoAffine.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Direction of (dx, dy) as a circle parameter in [0, 1): the angle from the reference direction (100, 0).
double directionParam(double dx, double dy)
{
    double a = std::atan2(100.0 * dy - 0.0 * dx, 0.0 * dy + 100.0 * dx);
    if (a < 0)
        a += GEO_2PI;
    return a / GEO_2PI;
}

// Whether the circle parameter u lies on the arc, and its arc parameter there. On an arc that runs past
// angle 0 the part after 0 has small circle parameters: a full turn is added to them, so that the arc
// parameter keeps growing from the start to the end.
bool arcParam(double u, double start, double sweep, double &w)
{
    const double s0 = start / GEO_2PI;
    const double e0 = (start + sweep) / GEO_2PI;
    double angle = u * GEO_2PI;
    if (e0 < 1) {
        if (!(s0 <= u && u <= e0))
            return false;
    } else if (u < s0) {
        if (!(u <= e0 - 1))
            return false;
        angle += GEO_2PI;
    }
    w = (angle - start) / sweep;
    return true;
}

FPoint pointAtAngle(const FPoint &c, double r, double angle)
{
    return {static_cast<float>(std::cos(angle) * r) + c.x, static_cast<float>(std::sin(angle) * r) + c.y};
}

// An array of doubles from the system heap, freed on every way out.
std::unique_ptr<double[]> workArray(int n)
{
    return std::unique_ptr<double[]>(new (std::nothrow) double[n]);
}

} // namespace

// --- Measures -------------------------------------------------------------------------------------

double GetCircleLength(double r)
{
    return r * GEO_2PI;
}

double GetArcLength(double r, double angle)
{
    return std::fabs(angle) * r;
}

double GetArcStringLength(double r, double angle)
{
    const double s = std::sin(std::fabs(angle) * 0.5);
    return (s + s) * r;
}

double GetCircleArea(double r)
{
    return r * (GEO_PI * r);
}

double GetArcFanArea(double r, double angle)
{
    return ((std::fabs(angle) * 0.5) * r) * r;
}

// --- Circles and arcs -----------------------------------------------------------------------------

int geoGetCircleFrom3Point(const FPoint &P0, const FPoint &P1, const FPoint &P2, FPoint &centre, double &radius)
{
    // x^2 + y^2 + D*x + E*y + F = 0 through the three points.
    const FPoint *p[3] = {&P0, &P1, &P2};
    float M[9], rhs[3], sol[3];
    for (int k = 0; k < 3; ++k) {
        M[k * 3 + 0] = p[k]->x;
        M[k * 3 + 1] = p[k]->y;
        M[k * 3 + 2] = 1.0f;
        rhs[k] = -((p[k]->y * p[k]->y) + (p[k]->x * p[k]->x));
    }
    if (!geoSolveNxNLinearEquation(3, M, rhs, sol))
        return 0; // collinear points
    const float D = sol[0], E = sol[1], F = sol[2];
    centre = {D * -0.5f, E * -0.5f};
    const float e = E * 0.5f, d = D * 0.5f;
    radius = std::sqrt(static_cast<double>((e * e + d * d) - F));
    return 1;
}

int geoGetCircleLineCrossPointParam(const FPoint &c, const FPoint &A, const FPoint &B, double t[2], double r)
{
    const double bx = B.x - A.x, by = B.y - A.y;
    const double px = c.x - A.x, py = c.y - A.y;
    const double L2 = by * by + bx * bx;
    // A line of (nearly) zero length has no direction and no parameters.
    if (L2 < GEO_TOLERANCE * GEO_TOLERANCE)
        return 0;
    const double t0 = (py * by + px * bx) / L2;
    const double cross = bx * py - px * by;
    const double disc = (L2 * r) * r - cross * cross;
    if (std::fabs(disc) < GEO_TOLERANCE) {
        t[0] = t0; // tangent
        return 1;
    }
    if (disc > 0) {
        const double e = std::sqrt(disc) / L2;
        t[0] = t0 + e;
        t[1] = t0 - e;
        return 2;
    }
    return 0;
}

int geoGetCircleLineCrossPointLineCircleParam(const FPoint &c, const FPoint &A, const FPoint &B, double t[2],
                                              double u[2], double r)
{
    const int n = geoGetCircleLineCrossPointParam(c, A, B, t, r);
    for (int i = 0; i < n; ++i) {
        const double v = 1.0 - t[i];
        const float x = static_cast<float>(B.x * t[i] + A.x * v);
        const float y = static_cast<float>(B.y * t[i] + A.y * v);
        u[i] = directionParam(x - c.x, y - c.y);
    }
    return n;
}

int geoGetArcLineCrossPointLineCircleParam(const FPoint &c, const FPoint &A, const FPoint &B, double t[2],
                                           double w[2], double r, double start, double sweep)
{
    if (std::fabs(sweep) < GEO_TOLERANCE)
        return 0;
    double tt[2], uu[2];
    const int n = geoGetCircleLineCrossPointLineCircleParam(c, A, B, tt, uu, r);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        double wv;
        if (!arcParam(uu[i], start, sweep, wv))
            continue;
        t[kept] = tt[i];
        w[kept] = wv;
        ++kept;
    }
    return kept;
}

int geoGetCircleCircleCrossPointParam(const FPoint &c1, const FPoint &c2, double u1[2], double u2[2], double r1,
                                      double r2)
{
    const float dxf = c2.x - c1.x, dyf = c2.y - c1.y;
    const double dx = dxf, dy = dyf;
    const double L2 = dyf * dyf + dxf * dxf;
    if (L2 < GEO_TOLERANCE)
        return 0; // concentric
    const double a = ((r1 * r1 + L2) - r2 * r2) * 0.5;
    const double h = (L2 * r1) * r1 - a * a;
    if (h <= -GEO_TOLERANCE)
        return 0; // apart or nested
    auto record = [&](int i, double ox, double oy) {
        const FPoint X = {static_cast<float>(ox / L2) + c1.x, static_cast<float>(oy / L2) + c1.y};
        u1[i] = directionParam(X.x - c1.x, X.y - c1.y);
        u2[i] = directionParam(X.x - c2.x, X.y - c2.y);
    };
    if (std::fabs(h) < GEO_TOLERANCE) {
        record(0, dx * a, dy * a); // touching
        return 1;
    }
    const double s = std::sqrt(h);
    record(0, dx * a + dy * s, dy * a - dx * s);
    record(1, dx * a - dy * s, dy * a + dx * s);
    return 2;
}

int geoGetArcArcCrossPointParam(const FPoint &c1, const FPoint &c2, double w1[2], double w2[2], double r1,
                                double start1, double sweep1, double r2, double start2, double sweep2)
{
    if (std::fabs(sweep1) < GEO_TOLERANCE || std::fabs(sweep2) < GEO_TOLERANCE)
        return 0;
    double u1[2], u2[2];
    const int n = geoGetCircleCircleCrossPointParam(c1, c2, u1, u2, r1, r2);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        double a, b;
        if (!arcParam(u1[i], start1, sweep1, a) || !arcParam(u2[i], start2, sweep2, b))
            continue;
        w1[kept] = a;
        w2[kept] = b;
        ++kept;
    }
    return kept;
}

void geoGetCircleMinRect(const FPoint &c, FRect &out, double r)
{
    const float rf = static_cast<float>(r);
    out = {c.x - rf, c.y - rf, c.x + rf, c.y + rf};
}

void geoGetArcMinRect(const FPoint &c, FRect &out, double r, double start, double sweep)
{
    const double cx = c.x, cy = c.y;
    const double end = sweep + start;
    const double x0 = cx + r * std::cos(start), y0 = cy + r * std::sin(start);
    const double x1 = cx + r * std::cos(end), y1 = cy + r * std::sin(end);
    double left = x0 < x1 ? x0 : x1, right = x0 < x1 ? x1 : x0;
    double top = y0 < y1 ? y0 : y1, bottom = y0 < y1 ? y1 : y0;
    // Every quarter angle m*pi/2 that the arc spans puts one side on the circle: +x, +y, -x, -y in turn.
    // Four consecutive quarters cover all four sides, so at most four are looked at.
    // (Angles beyond 1e15 are left to their end points: whole quarters no longer step there.)
    if (std::fabs(start) < 1e15 && std::fabs(end) < 1e15) {
        double m = std::ceil(start / kHalfPi) - 1.0;
        while (m * kHalfPi < start)
            m += 1.0; // the first quarter angle not before the start, whatever the division rounded
        for (int seen = 0; seen < 4 && m * kHalfPi <= end; ++seen, m += 1.0) {
            switch (static_cast<int>(std::fmod(std::fmod(m, 4.0) + 4.0, 4.0))) {
            case 0:
                right = cx + r;
                break;
            case 1:
                bottom = cy + r;
                break;
            case 2:
                left = cx - r;
                break;
            default:
                top = cy - r;
                break;
            }
        }
    }
    out = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)};
}

void geoGetPointOnCircleByParam(const FPoint &c, FPoint &out, double r, double param)
{
    out = pointAtAngle(c, r, param * GEO_2PI);
}

void geoGetPointOnArcByParam(const FPoint &c, FPoint &out, double r, double start, double sweep, double param)
{
    out = pointAtAngle(c, r, sweep * param + start);
}

int geoArc2ApproxLSegs(const FPoint &c, int addEnd, FPoint *out, unsigned &count, unsigned capacity, double r,
                       double start, double sweep)
{
    // Number of chords: each spans twice the half-angle whose chord strays 0.5 from the arc.
    double n = 1.0;
    if (r > 0.25) {
        const double theta = std::acos((r - 0.5) / r);
        const double k = sweep / (theta + theta);
        n = std::trunc(k);
        if (k - n > 0)
            n += 1.0;
        if (!(n >= 0))
            n = 0; // negative or NaN sweep: no chord
    }
    auto append = [&](double angle) {
        if (count >= capacity)
            return false;
        out[count++] = {static_cast<float>(c.x + r * std::cos(angle)), static_cast<float>(c.y + r * std::sin(angle))};
        return true;
    };
    // The count stays a double: a huge sweep runs out of room long before it could overflow.
    for (double i = 0; i < n; i += 1.0)
        if (!append((i * sweep) / n + start))
            return 0;
    if (sweep > 0 && addEnd != 0 && !append(start + sweep))
        return 0;
    return 1;
}

// --- Splines --------------------------------------------------------------------------------------

int geoSplineNonPeriodicCalc2ndDerive(const double *x, const double *y, int n, double *z)
{
    if (n < 3)
        return 0;
    std::unique_ptr<double[]> h = workArray(n), d = workArray(n);
    if (!h || !d)
        return 0;
    for (int i = 0; i <= n - 2; ++i) {
        h[i] = x[i + 1] - x[i];
        d[i + 1] = (y[i + 1] - y[i]) / h[i];
    }
    z[0] = 0;
    z[n - 1] = 0;
    // Tridiagonal elimination: d holds the slopes and then, entry by entry, the reduced diagonal.
    z[1] = (d[2] - d[1]) - h[0] * z[0];
    d[1] = (x[2] - x[0]) + (x[2] - x[0]);
    for (int i = 1; i <= n - 3; ++i) {
        const double t = h[i] / d[i];
        z[i + 1] = (d[i + 2] - d[i + 1]) - z[i] * t;
        d[i + 1] = 2.0 * (x[i + 2] - x[i]) - t * h[i];
    }
    z[n - 2] = z[n - 2] - z[n - 1] * h[n - 2];
    for (int i = n - 2; i >= 1; --i)
        z[i] = (z[i] - h[i] * z[i + 1]) / d[i];
    return 1;
}

int SplineNonPeriodicCalc2ndDeriveXYCore(double *diff, int n, double *z)
{
    if (n < 3)
        return 0;
    z[0] = 0;
    z[n - 1] = 0;
    z[1] = (diff[2] - diff[1]) - z[0];
    diff[1] = 4.0;
    for (int i = 1; i <= n - 3; ++i) {
        const double t = 1.0 / diff[i];
        z[i + 1] = (diff[i + 2] - diff[i + 1]) - t * z[i];
        diff[i + 1] = 4.0 - t;
    }
    z[n - 2] = z[n - 2] - z[n - 1];
    for (int i = n - 2; i >= 1; --i)
        z[i] = (z[i] - z[i + 1]) / diff[i];
    return 1;
}

namespace {

// The cyclic tridiagonal elimination shared by both periodic tables: h the interval widths, d the
// diagonal, w the slopes on entry (w[n] = w[0]) and the border column afterwards.
void periodicSolve(const double *h, double *d, double *w, int n, double *z)
{
    for (int i = 1; i <= n; ++i)
        z[i] = w[i] - w[i - 1];
    w[1] = h[0];
    w[n - 1] = h[n - 1];
    w[n] = d[n];
    for (int i = 2; i <= n - 2; ++i)
        w[i] = 0;
    for (int i = 1; i <= n - 1; ++i) {
        const double t = h[i] / d[i];
        z[i + 1] = z[i + 1] - z[i] * t;
        d[i + 1] = d[i + 1] - h[i] * t;
        w[i + 1] = w[i + 1] - t * w[i];
    }
    w[0] = w[n];
    z[0] = z[n];
    for (int i = n - 2; i >= 0; --i) {
        const double t = h[i] / d[i + 1];
        z[i] = z[i] - z[i + 1] * t;
        w[i] = w[i] - t * w[i + 1];
    }
    const double t = z[0] / w[0];
    z[0] = t;
    z[n] = t;
    for (int i = 1; i <= n - 1; ++i)
        z[i] = (z[i] - w[i] * t) / d[i];
}

} // namespace

int geoSplinePeriodicCalc2ndDerive(const double *x, const double *y, int n, double *z)
{
    if (n < 3)
        return 0;
    std::unique_ptr<double[]> h = workArray(n + 1), d = workArray(n + 1), w = workArray(n + 1);
    if (!h || !d || !w)
        return 0;
    for (int i = 0; i <= n - 1; ++i) {
        h[i] = x[i + 1] - x[i];
        w[i] = (y[i + 1] - y[i]) / h[i];
    }
    h[n] = h[0];
    w[n] = w[0];
    for (int i = 1; i <= n - 1; ++i)
        d[i] = 2.0 * (x[i + 1] - x[i - 1]);
    d[n] = 2.0 * (h[n - 1] + h[0]);
    periodicSolve(h.get(), d.get(), w.get(), n, z);
    return 1;
}

int SplinePeriodicCalc2ndDeriveXYCore(double *diff, int n, double *z)
{
    if (n < 3)
        return 0;
    std::unique_ptr<double[]> h = workArray(n + 1), d = workArray(n + 1);
    if (!h || !d)
        return 0;
    for (int i = 0; i <= n; ++i) {
        h[i] = 1.0;
        d[i] = 4.0;
    }
    periodicSolve(h.get(), d.get(), diff, n, z);
    return 1;
}

namespace {

double splineValue(const double *x, const double *y, const double *z, int last, double t)
{
    int lo = 0, hi = last;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (t > x[mid])
            lo = mid + 1;
        else
            hi = mid;
    }
    // Outside the knots the end cubics continue.
    const int i = lo > 0 ? lo - 1 : 0;
    const int j = i + 1;
    const double h = x[j] - x[i];
    const double e = t - x[i];
    return ((((y[j] - y[i]) / h - ((z[i] + z[i]) + z[j]) * h) + (3.0 * z[i] + ((z[j] - z[i]) * e) / h) * e) * e) + y[i];
}

} // namespace

double geoSplineNonPeriodicGetValue(const double *x, const double *y, const double *z, int n, double t)
{
    return splineValue(x, y, z, n - 1, t);
}

double geoSplinePeriodicGetValue(const double *x, const double *y, const double *z, int n, double t)
{
    const double P = x[n] - x[0];
    if (P > 0) {
        // Whole periods one at a time, as far as a few periods out; beyond that the loop would run
        // for a very long time, so the distance is reduced to one period first (fmod is exact).
        constexpr double kFewPeriods = 16.0;
        if (t > x[n] + kFewPeriods * P || t < x[0] - kFewPeriods * P) {
            t = x[0] + std::fmod(t - x[0], P);
            if (t < x[0])
                t += P;
        }
        while (t > x[n])
            t -= P;
        while (t < x[0])
            t += P;
    }
    return splineValue(x, y, z, n, t);
}

int geoSpline2Bezier(const FPoint *points, int count, int open, FPoint *out, int &outCount, int capacity)
{
    if (count < 3)
        return 0;
    const int segments = open ? count - 1 : count;
    if (capacity - outCount < 3 * segments)
        return 0; // too little room: nothing written
    const int size = count + 1;
    std::unique_ptr<double[]> dx = workArray(size), dy = workArray(size), zx = workArray(size), zy = workArray(size);
    if (!dx || !dy || !zx || !zy)
        return 0;
    if (open) {
        for (int i = 1; i < count; ++i) {
            dx[i] = points[i].x - points[i - 1].x;
            dy[i] = points[i].y - points[i - 1].y;
        }
        dx[0] = dy[0] = 0;
        if (!SplineNonPeriodicCalc2ndDeriveXYCore(dx.get(), count, zx.get()) ||
            !SplineNonPeriodicCalc2ndDeriveXYCore(dy.get(), count, zy.get()))
            return 0;
    } else {
        for (int i = 0; i < count; ++i) {
            const FPoint &q = points[i + 1 < count ? i + 1 : 0];
            dx[i] = q.x - points[i].x;
            dy[i] = q.y - points[i].y;
        }
        dx[count] = dx[0];
        dy[count] = dy[0];
        if (!SplinePeriodicCalc2ndDeriveXYCore(dx.get(), count, zx.get()) ||
            !SplinePeriodicCalc2ndDeriveXYCore(dy.get(), count, zy.get()))
            return 0;
    }
    for (int i = 0; i < segments; ++i) {
        const FPoint &P = points[i];
        const FPoint &Q = points[i + 1 < count ? i + 1 : 0];
        auto controls = [&](float p, float q, const double *z, float &c1, float &c2) {
            const double b = static_cast<double>(static_cast<float>(q - p)) - ((z[i] + z[i]) + z[i + 1]);
            c1 = static_cast<float>(b / 3.0 + p);
            c2 = static_cast<float>(((b + b) / 3.0 + (z[i] * 3.0) / 3.0) + p);
        };
        FPoint c1, c2;
        controls(P.x, Q.x, zx.get(), c1.x, c2.x);
        controls(P.y, Q.y, zy.get(), c1.y, c2.y);
        out[outCount++] = P;
        out[outCount++] = c1;
        out[outCount++] = c2;
    }
    return 1;
}
