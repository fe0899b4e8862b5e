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
    if (std::fabs(D) <= GEO_TOLERANCE * (q * q + std::fabs((p * p) * p))) {
        const double m = geoCuberoot(q);
        roots[0] = (m + m) - h;
        roots[1] = (-m) - h;
        return 2;
    }
    if (D > 0) {
        const double r = std::sqrt(D);
        const double w = q > 0 ? q + r : q - r;
        const double m = geoCuberoot(w);
        roots[0] = ((p / m) + m) - h;
        return 1;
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

// --- Lines and segments ---------------------------------------------------------------------------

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
