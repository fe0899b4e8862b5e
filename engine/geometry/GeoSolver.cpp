// Scalar equation solvers, vectors, lines and line segments.
#include "geometry/GeoSolver.h"

#include <cmath>

// --- Solvers --------------------------------------------------------------------------------------

double geoCuberoot(double v)
{
    if (std::fabs(v) < GEO_TOLERANCE)
        return 0.0;
    const double w = std::fabs(v);
    // Newton's step from above: it falls monotonically until rounding stops it; the answer is the last
    // value that the step did not lower. Starting from max(w, 1) keeps the start above the root.
    double x = w > 1.0 ? w : 1.0;
    for (;;) {
        const double next = ((x + x) + w / (x * x)) / 3.0;
        if (!(next < x))
            break;
        x = next;
    }
    return v > 0 ? x : -x;
}

int geoSolve2DegEquation(double roots[2], double a, double b, double c)
{
    const double D = ((-4.0 * a) * c) + b * b;
    if (D > 0) {
        const double r = std::sqrt(D);
        roots[0] = (r - b) / (a + a);
        roots[1] = (-b - r) / (a + a);
        return 2;
    }
    if (std::fabs(D) < GEO_TOLERANCE) {
        roots[0] = b / (a * -2.0);
        return 1;
    }
    return 0;
}

int geoSolve3DegEquation(double roots[3], double a, double b, double c, double d)
{
    // Cardano on the depressed cubic y^3 - 3p*y - 2q = 0 with x = y - h.
    const double c1 = c / a;
    const double d1 = d / a;
    const double h = b / (a * 3.0);
    const double p = h * h - c1 / 3.0;
    const double q = ((((-2.0 * h) * h) + c1) * h - d1) * 0.5;
    const double D = q * q - (p * p) * p;
    // A double (or triple) root is recognised by D vanishing against the size of its two terms. D scales
    // with the sixth power of the roots' spread, so an absolute 1e-5 would already take roots about 0.3
    // apart for a double root and report a point between them.
    const bool doubleRoot = std::fabs(D) <= GEO_TOLERANCE * (q * q + std::fabs((p * p) * p));
    if (!doubleRoot && D > 0) {
        const double r = std::sqrt(D);
        const double w = q > 0 ? q + r : q - r;
        const double m = geoCuberoot(w);
        // The cube root reads a w within 1e-5 of 0 as 0, where p / m is infinite. As |w| >= sqrt(D), D is
        // below 1e-10 then and p and q are tiny too: the cubic is within rounding of (x + h)^3 and gets the
        // double-root answer below, the one an absolute test of D against 1e-5 gives.
        if (m != 0.0) {
            roots[0] = ((p / m) + m) - h;
            return 1;
        }
    }
    if (doubleRoot || D > 0) {
        const double m = geoCuberoot(q);
        roots[0] = (m + m) - h;
        roots[1] = (-m) - h;
        return 2;
    }
    // Three real roots. Rounding can push the cosine a hair past +-1 for large coefficients, where acos
    // would give NaN roots; the true value lies inside [-1, 1].
    double cosine = q / (p * std::sqrt(p));
    if (cosine > 1.0)
        cosine = 1.0;
    else if (cosine < -1.0)
        cosine = -1.0;
    const double theta = std::acos(cosine);
    const double s = std::sqrt(p) + std::sqrt(p);
    roots[0] = s * std::cos(theta / 3.0) - h;
    roots[1] = s * std::cos((GEO_2PI + theta) / 3.0) - h;
    roots[2] = s * std::cos((theta + 12.566370614359172) / 3.0) - h;
    return 3;
}

int geoSolve2x2LinearEquation(double &x, double &y, double a, double b, double c, double d, double e, double f)
{
    const double det = a * d - b * c;
    if (std::fabs(det) < GEO_TOLERANCE)
        return 0;
    x = (d * e - b * f) / det;
    y = (a * f - c * e) / det;
    return 1;
}

// --- Vectors and points ---------------------------------------------------------------------------

int geoIsPointEqual(const FPoint &P, const FPoint &Q)
{
    return std::fabs(Q.x - P.x) < GEO_TOLERANCE && std::fabs(Q.y - P.y) < GEO_TOLERANCE ? 1 : 0;
}

double geoVectorCosValue(const FPoint &u, const FPoint &v)
{
    return (static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y) /
           (std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)) *
            std::hypot(static_cast<double>(u.x), static_cast<double>(u.y)));
}

double geoVectorSinValue(const FPoint &u, const FPoint &v)
{
    return (static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x) /
           (std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)) *
            std::hypot(static_cast<double>(u.x), static_cast<double>(u.y)));
}

double geoVectorTanValue(const FPoint &u, const FPoint &v)
{
    return (static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x) /
           (static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y);
}

double geoVectorAngle(const FPoint &u, const FPoint &v)
{
    const double a = std::atan2(static_cast<double>(u.x) * v.y - static_cast<double>(u.y) * v.x,
                                static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y);
    return a < 0 ? a + GEO_2PI : a;
}

void geoVector2UnitVector(const FPoint &v, FPoint &out)
{
    const double h = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (h < GEO_TOLERANCE)
        return; // no direction
    out.x = static_cast<float>(v.x / h);
    out.y = static_cast<float>(v.y / h);
}

void geoVector2NormalUnitVector(const FPoint &v, int side, FPoint &out)
{
    const double h = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
    if (h < GEO_TOLERANCE)
        return; // no direction
    if (side != 0) {
        out.x = static_cast<float>(-v.y / h);
        out.y = static_cast<float>(v.x / h);
    } else {
        out.x = static_cast<float>(v.y / h);
        out.y = static_cast<float>(-v.x / h);
    }
}

// --- Lines and segments ---------------------------------------------------------------------------

namespace {

// Box rejection of two segments with the tolerance as margin, x before y: true when they are apart.
bool boxesApart(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F)
{
    const double axes[2][4] = {{A.x, B.x, E.x, F.x}, {A.y, B.y, E.y, F.y}};
    for (const auto &v : axes) {
        const double lo = v[0] < v[1] ? v[0] : v[1];
        const double hi = v[0] < v[1] ? v[1] : v[0];
        if (v[2] > hi + GEO_TOLERANCE && v[3] > hi + GEO_TOLERANCE)
            return true;
        if (lo > v[2] + GEO_TOLERANCE && lo > v[3] + GEO_TOLERANCE)
            return true;
    }
    return false;
}

// Parameter snapping of the segment crossing: near 0 becomes 0, near 1 becomes 1.
double snap(double v)
{
    if (v <= GEO_TOLERANCE)
        return 0.0;
    if (v >= 0.99999)
        return 1.0;
    return v;
}

bool inParamWindow(double v)
{
    return v >= -GEO_TOLERANCE && v <= GEO_PARAM_MAX;
}

// Parameter on the segment from S (direction d) of the projection of P.
double projectParam(const FPoint &S, double dx, double dy, const FPoint &P)
{
    const double ex = P.x - S.x, ey = P.y - S.y;
    return ((ex * dx) + dy * ey) / (dx * dx + dy * dy);
}

} // namespace

void geoGetPointOnLineByParam(const FPoint &A, const FPoint &B, FPoint &out, double t)
{
    const double u = 1.0 - t;
    const float x = static_cast<float>(B.x * t + A.x * u);
    const float y = static_cast<float>(B.y * t + A.y * u);
    out.x = x;
    out.y = y;
}

double geoGetPPDDist(const FPoint &A, const FPoint &B, const FPoint &P)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double ex = P.x - A.x, ey = P.y - A.y;
    const double L = std::hypot(dx, dy);
    if (L < GEO_TOLERANCE)
        return std::hypot(ex, ey); // no line: the distance to A
    return std::fabs(dx * ey - dy * ex) / L;
}

int geoGetLineLineCrossPoint(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F, FPoint &out)
{
    // The lines dyA*x - dxA*y = C1 and dyB*x - dxB*y = C2, coefficients in float.
    const float dxA = B.x - A.x, dyA = B.y - A.y;
    const float dxB = F.x - E.x, dyB = F.y - E.y;
    const float C1 = A.x * B.y - A.y * B.x;
    const float C2 = E.x * F.y - E.y * F.x;
    const double den = static_cast<double>(dxA) * dyB - static_cast<double>(dyA) * dxB;
    if (std::fabs(den) < GEO_TOLERANCE) {
        out = {0, 0};
        return 0; // parallel
    }
    out.x = static_cast<float>((static_cast<double>(dxA) * C2 - static_cast<double>(dxB) * C1) / den);
    out.y = static_cast<float>((static_cast<double>(dyA) * C2 - static_cast<double>(dyB) * C1) / den);
    return 1;
}

int geoGetLineLineCrossParam(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F, double &s, double &t)
{
    const double dxA = B.x - A.x, dyA = B.y - A.y;
    const double dxB = F.x - E.x, dyB = F.y - E.y;
    const double ex = E.x - A.x, ey = E.y - A.y;
    const double den = dxB * dyA - dxA * dyB;
    if (std::fabs(den) < GEO_TOLERANCE) {
        s = 0;
        t = 0;
        return 0; // parallel
    }
    s = (dxB * ey - dyB * ex) / den;
    t = (dxA * ey - dyA * ex) / den;
    return 1;
}

int geoIsInSameSide(const FPoint &A, const FPoint &B, const FPoint &P, const FPoint &Q)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double c1 = dx * static_cast<double>(P.y - A.y) - dy * static_cast<double>(P.x - A.x);
    const double c2 = dx * static_cast<double>(Q.y - A.y) - dy * static_cast<double>(Q.x - A.x);
    return (c1 > 0 && c2 > 0) || (c1 < 0 && c2 < 0) ? 1 : 0;
}

double geoFindPPDFootPointParam(const FPoint &A, const FPoint &B, const FPoint &P)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    return (dx * static_cast<double>(P.x - A.x) + dy * static_cast<double>(P.y - A.y)) / (dx * dx + dy * dy);
}

void geoFindPPDFootPoint(const FPoint &A, const FPoint &B, const FPoint &P, FPoint &out)
{
    const double t = geoFindPPDFootPointParam(A, B, P);
    geoGetPointOnLineByParam(A, B, out, t);
}

int geoMakeLSegParallel(const FPoint &A, const FPoint &B, FPoint &A2, FPoint &B2, double distance)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double L = std::hypot(dx, dy);
    if (L < GEO_TOLERANCE)
        return 0; // no direction to move along
    const float ox = static_cast<float>((dy * distance) / L);
    const float oy = static_cast<float>((dx * distance) / L);
    A2 = {A.x - ox, A.y + oy};
    B2 = {B.x - ox, B.y + oy};
    return 1;
}

int geoClassifyPointPosForLSeg(const FPoint &A, const FPoint &B, const FPoint &P)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double ex = P.x - A.x, ey = P.y - A.y;
    const double cross = dx * ey - dy * ex;
    if (cross > GEO_TOLERANCE)
        return 1;
    if (cross < -GEO_TOLERANCE)
        return 0;
    if (std::fabs(ex) < GEO_TOLERANCE && std::fabs(ey) < GEO_TOLERANCE)
        return 5; // at A
    if (std::fabs(P.x - B.x) < GEO_TOLERANCE && std::fabs(P.y - B.y) < GEO_TOLERANCE)
        return 6; // at B
    if (dx * ex + dy * ey < 0)
        return 3; // before A
    const double fx = A.x - B.x, fy = A.y - B.y;
    const double gx = P.x - B.x, gy = P.y - B.y;
    if (fx * gx + fy * gy < 0)
        return 2; // beyond B
    // A segment whose ends are one point within 1e-5 on both axes has no inside: a point that is at
    // neither end lies off it. (Its cross product stays below 1e-5 for points far from it.)
    if (std::fabs(dx) < GEO_TOLERANCE && std::fabs(dy) < GEO_TOLERANCE)
        return 2;
    return 4;
}

double geoGetLSeg2PointMinDistance(const FPoint &A, const FPoint &B, const FPoint &P)
{
    const double dx = B.x - A.x, dy = B.y - A.y;
    const double len2 = dy * dy + dx * dx;
    const double toA = std::hypot(static_cast<double>(A.x - P.x), static_cast<double>(A.y - P.y));
    if (std::fabs(len2) < GEO_TOLERANCE)
        return toA;
    const double ex = P.x - A.x, ey = P.y - A.y;
    const double t = (ey * dy + ex * dx) / len2;
    if (t < 0)
        return toA;
    if (t > 1.0)
        return std::hypot(static_cast<double>(B.x - P.x), static_cast<double>(B.y - P.y));
    return std::fabs(dx * ey - ex * dy) / std::hypot(dx, dy);
}

int geoChkPointOnLSeg(const FPoint &A, const FPoint &B, const FPoint &P, double tolerance)
{
    const double loX = A.x < B.x ? A.x : B.x, hiX = A.x < B.x ? B.x : A.x;
    const double loY = A.y < B.y ? A.y : B.y, hiY = A.y < B.y ? B.y : A.y;
    if (P.x < loX - tolerance || P.x > hiX + tolerance || P.y < loY - tolerance || P.y > hiY + tolerance)
        return 0;
    return geoGetLSeg2PointMinDistance(A, B, P) <= tolerance ? 1 : 0;
}

int geoChkLSegLSegCross(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F)
{
    if (boxesApart(A, B, E, F))
        return 0;
    return ChkLSegLSegCross(A, B, E, F);
}

int ChkLSegLSegCross(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F)
{
    const double dPx = B.x - A.x, dPy = B.y - A.y;
    const double dQx = F.x - E.x, dQy = F.y - E.y;
    const double ex = E.x - A.x, ey = E.y - A.y;
    const double den = dPx * dQy - dPy * dQx;
    const double num = ex * dQy - ey * dQx;
    const double m = ex * dPy - ey * dPx;
    if (std::fabs(den) < GEO_TOLERANCE)
        return std::fabs(num) < GEO_TOLERANCE ? 2 : 0; // parallel: on one line or apart
    // num / den and m / den are the crossing's parameters; the ends count, no tolerance.
    if (den > 0)
        return (0 <= num && num <= den && 0 <= m && m <= den) ? 1 : 0;
    return (den <= num && num <= 0 && den <= m && m <= 0) ? 1 : 0;
}

int geoGetLSegLSegCrossParam(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F, double s[4], double t[4])
{
    if (boxesApart(A, B, E, F))
        return 0;
    const double dPx = B.x - A.x, dPy = B.y - A.y;
    const double dQx = F.x - E.x, dQy = F.y - E.y;
    const double ex = E.x - A.x, ey = E.y - A.y;
    const double den = dPx * dQy - dPy * dQx;
    if (std::fabs(den) > GEO_TOLERANCE) {
        const double tv = (dPy * ex - dPx * ey) / den;
        if (tv > GEO_PARAM_MAX)
            return 0;
        const double sv = (dQy * ex - ey * dQx) / den;
        if (sv < -GEO_TOLERANCE || sv > GEO_PARAM_MAX || tv < -GEO_TOLERANCE)
            return 0;
        s[0] = snap(sv);
        t[0] = snap(tv);
        return 1;
    }

    // Parallel. A segment shorter than the tolerance is a point: it meets the other segment only where
    // it lies on it (the one-line test below would pass it for any position, and its own projections
    // divide by its vanishing length).
    const bool pointP = std::hypot(dPx, dPy) < GEO_TOLERANCE;
    const bool pointQ = std::hypot(dQx, dQy) < GEO_TOLERANCE;
    if (pointP && pointQ) {
        if (!geoIsPointEqual(A, E))
            return 0;
        s[0] = 0;
        t[0] = 0;
        return 1;
    }
    if (pointP) {
        if (!geoChkPointOnLSeg(E, F, A, GEO_TOLERANCE))
            return 0;
        const double v = projectParam(E, dQx, dQy, A);
        s[0] = 0;
        t[0] = snap(v);
        return 1;
    }
    if (pointQ) {
        if (!geoChkPointOnLSeg(A, B, E, GEO_TOLERANCE))
            return 0;
        const double v = projectParam(A, dPx, dPy, E);
        s[0] = snap(v);
        t[0] = 0;
        return 1;
    }

    if (!(std::fabs(dPx * ey - dPy * ex) < GEO_TOLERANCE))
        return 0; // parallel lines apart
    // On one line: the ends of each segment projected on the other.
    int n = 0;
    const double vE = projectParam(A, dPx, dPy, E);
    if (inParamWindow(vE)) {
        s[n] = snap(vE);
        t[n] = 0;
        ++n;
    }
    const double vF = projectParam(A, dPx, dPy, F);
    if (inParamWindow(vF)) {
        s[n] = snap(vF);
        t[n] = 1;
        ++n;
    }
    auto stored = [&](double sWant, double tv) {
        for (int k = 0; k < n; ++k)
            if (std::fabs(s[k] - sWant) < GEO_TOLERANCE && std::fabs(t[k] - tv) < GEO_TOLERANCE)
                return true;
        return false;
    };
    const double vA = projectParam(E, dQx, dQy, A);
    if (inParamWindow(vA) && !stored(0.0, vA)) {
        s[n] = 0;
        t[n] = snap(vA);
        ++n;
    }
    const double vB = projectParam(E, dQx, dQy, B);
    if (inParamWindow(vB) && !stored(1.0, vB)) {
        s[n] = 1;
        t[n] = snap(vB);
        ++n;
    }
    return n;
}

double geoLSegLength(const FPoint &A, const FPoint &B)
{
    return std::hypot(static_cast<double>(B.x - A.x), static_cast<double>(B.y - A.y));
}
