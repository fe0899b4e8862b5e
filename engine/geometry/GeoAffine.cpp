// Dense float matrices, affine transforms and the projective transform.
#include "geometry/GeoAffine.h"

#include "geometry/GeoPolygon.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Forward and back substitution on a factorisation made by LUDecomposition, for one right-hand side.
// rhs(j) gives the right-hand value of original row j; the solution lands in out(r), which the later
// steps read back as floats. Products are taken in float; running values are doubles.
template <typename Rhs, typename Out>
void luSubstitute(int n, const float *a, const int *perm, Rhs rhs, Out out)
{
    // Forward pass: y(j) is the right-hand value of row perm[j] minus the multipliers stored left
    // of the diagonal in that row times the y values already found. The diagonal of L is 1, so
    // there is no division. Running j upward matters because out(k) for k < j must already hold
    // y(k).
    for (int j = 0; j < n; ++j) {
        double v = rhs(perm[j]);
        for (int k = 0; k < j; ++k)
            v -= static_cast<float>(a[perm[j] * n + k] * out(k));
        out(j) = static_cast<float>(v);
    }
    // Back pass over the upper part: each x(r) reads only the x(g) with g > r, so r must run
    // downward. It divides by the pivot, which LUDecomposition has held at or above 1e-5.
    for (int r = n - 1; r >= 0; --r) {
        double v = out(r);
        for (int g = r + 1; g < n; ++g)
            v -= static_cast<float>(a[perm[r] * n + g] * out(g));
        out(r) = static_cast<float>(v / a[perm[r] * n + r]);
    }
}

} // namespace

// --- Matrix toolkit -------------------------------------------------------------------------------

float geoMatrixGetAt(const float *m, int i, int j, int c)
{
    return m[i * c + j];
}

void geoMatrixSetAt(float *m, int i, int j, int c, float value)
{
    m[i * c + j] = value;
}

// M must not share storage with A or B: each element is written while later sums still read A's
// row i and B's columns. For example, a 2x3 times a 3x2 gives four elements of three products
// each.
void geoMatrixMultiply(int r, int k, int c, float *M, const float *A, const float *B)
{
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            float sum = 0.0f;
            for (int q = 0; q < k; ++q)
                sum += A[i * k + q] * B[q * c + j];
            M[i * c + j] = sum;
        }
}

void geoMatrixMultiply2(int n, float *A, const float *B)
{
    if (n <= 0)
        return;
    // The work row holds A's row i before it is overwritten, since every element of that row sums
    // over the whole old row. B is read throughout the loop, so it must not be A.
    std::unique_ptr<float[]> row(new (std::nothrow) float[n]);
    if (!row)
        return; // no work row: A stays as it was
    for (int i = 0; i < n; ++i) {
        std::memcpy(row.get(), A + i * n, sizeof(float) * n);
        for (int j = 0; j < n; ++j) {
            float sum = 0.0f;
            for (int q = 0; q < n; ++q)
                sum += row[q] * B[q * n + j];
            A[i * n + j] = sum;
        }
    }
}

double LUDecomposition(int n, float *a, int *perm)
{
    if (n <= 0)
        return 1.0;
    // Each row is weighed by 1/(its largest magnitude), so pivots compete by relative size. Rows
    // {2, 100} and {1, 1} get scales 0.01 and 1, so in column 0 they compete as 0.02 against 1,
    // and the second row wins although 2 > 1.
    std::unique_ptr<float[]> scale(new (std::nothrow) float[n]);
    if (!scale)
        return 0.0; // answered as a singular matrix
    for (int i = 0; i < n; ++i) {
        perm[i] = i;
        double big = 0.0;
        for (int j = 0; j < n; ++j) {
            const double v = std::fabs(static_cast<double>(a[i * n + j]));
            if (v > big)
                big = v;
        }
        // An early 0.0 leaves perm only partly filled, so callers must not read it after a zero
        // answer.
        if (big < GEO_TOLERANCE)
            return 0.0; // a (nearly) zero row
        scale[i] = static_cast<float>(1.0 / big);
    }
    double det = 1.0;
    for (int k = 0; k < n; ++k) {
        // Scaled partial pivoting; the first of equal candidates wins.
        double best = -1.0;
        int winner = k;
        for (int r = k; r < n; ++r) {
            const int p = perm[r];
            const double v = static_cast<double>(scale[p]) * std::fabs(static_cast<double>(a[p * n + k]));
            if (v > best) {
                best = v;
                winner = r;
            }
        }
        // Only the permutation is swapped, never the stored rows. Each swap flips the
        // determinant's sign.
        if (winner != k) {
            const int v = perm[k];
            perm[k] = perm[winner];
            perm[winner] = v;
            det = -det;
        }
        const float pivot = a[perm[k] * n + k];
        // The determinant is the signed product of the pivots, built one factor per step.
        det = pivot * det;
        // A vanishing pivot leaves the factorisation unfinished: the matrix is reported singular, so
        // that no caller goes on to substitute through it.
        if (std::fabs(static_cast<double>(pivot)) < GEO_TOLERANCE)
            return 0.0;
        const float *pivotRow = a + perm[k] * n;
        // The multiplier row[k]/pivot is stored in place as the L entry, and the rest of the row
        // becomes the U part.
        for (int r = k + 1; r < n; ++r) {
            float *row = a + perm[r] * n;
            row[k] = row[k] / pivot;
            for (int j = k + 1; j < n; ++j)
                row[j] = row[j] - pivotRow[j] * row[k];
        }
    }
    return det;
}

double geoMatrixInvert(int n, const float *src, float *dst)
{
    // With n <= 0 this answers 1.0 and leaves dst untouched.
    if (n <= 0)
        return LUDecomposition(n, nullptr, nullptr);
    std::unique_ptr<float[]> work(new (std::nothrow) float[static_cast<size_t>(n) * n]);
    std::unique_ptr<int[]> perm(new (std::nothrow) int[n]);
    if (!work || !perm)
        return 0.0; // answered as a singular matrix
    std::memcpy(work.get(), src, sizeof(float) * n * n);
    const double det = LUDecomposition(n, work.get(), perm.get());
    // The product of the pivots can fall below 1e-5 even when every pivot passed. Two pivots of
    // 0.001 give 1e-6, so the inverse is not written although the factorisation finished.
    if (std::fabs(det) < GEO_TOLERANCE)
        return det;
    // Column i of the inverse solves A x = e_i. The right-hand side is 1 only for original row i,
    // and the solution is written down dst's column i with stride n.
    for (int i = 0; i < n; ++i)
        luSubstitute(
            n, work.get(), perm.get(), [i](int row) { return row == i ? 1.0 : 0.0; },
            [dst, n, i](int r) -> float & { return dst[r * n + i]; });
    return det;
}

int geoSolveNxNLinearEquation(int n, const float *A, const float *b, float *x)
{
    if (n <= 0)
        return 1; // nothing to solve
    std::unique_ptr<float[]> work(new (std::nothrow) float[static_cast<size_t>(n) * n]);
    std::unique_ptr<int[]> perm(new (std::nothrow) int[n]);
    if (!work || !perm)
        return 0;
    std::memcpy(work.get(), A, sizeof(float) * n * n);
    const double det = LUDecomposition(n, work.get(), perm.get());
    if (std::fabs(det) < GEO_TOLERANCE)
        return 0;
    luSubstitute(
        n, work.get(), perm.get(), [b](int row) { return static_cast<double>(b[row]); },
        [x](int r) -> float & { return x[r]; });
    return 1;
}

// --- Affine transforms ----------------------------------------------------------------------------

void geoAffineSetIdentity(GeoAffine &A)
{
    // The fields are in the order xx, xy, yx, yy, tx, ty, as the brace list in
    // geoSetAffineTransform shows.
    A = {1, 0, 0, 1, 0, 0};
}

void geoAffineMoveBy(GeoAffine &A, double dx, double dy)
{
    A.tx += dx;
    A.ty += dy;
}

void geoAffineScale(GeoAffine &A, double cx, double cy, double sx, double sy)
{
    // Scaling after the old transform multiplies the x output row (xx, xy, tx) by sx and the y row
    // by sy, then recentres. For the identity scaled by 2 about (10, 0), tx = 2*(0-10)+10 = -10,
    // so x = 10 still maps to 10.
    A.xx *= sx;
    A.xy *= sx;
    A.yx *= sy;
    A.yy *= sy;
    A.tx = sx * (A.tx - cx) + cx;
    A.ty = sy * (A.ty - cy) + cy;
}

void geoAffineRotateSinCos(GeoAffine &A, double cx, double cy, double s, double c)
{
    // The copy is needed because every new entry mixes two old ones.
    const GeoAffine o = A;
    A.xx = c * o.xx - s * o.yx;
    A.xy = c * o.xy - s * o.yy;
    A.yx = s * o.xx + c * o.yx;
    A.yy = s * o.xy + c * o.yy;
    A.tx = cx + (c * (o.tx - cx) - s * (o.ty - cy));
    A.ty = cy + (s * (o.tx - cx) + c * (o.ty - cy));
}

void geoAffineRotateRad(GeoAffine &A, double cx, double cy, double angle)
{
    geoAffineRotateSinCos(A, cx, cy, std::sin(angle), std::cos(angle));
}

void geoAffineRotateDeg(GeoAffine &A, double cx, double cy, double angle)
{
    geoAffineRotateRad(A, cx, cy, (angle * GEO_PI) / 180.0);
}

void geoAffineFlipHorizontal(GeoAffine &A, double x0)
{
    // Gives x' = 2*x0 - x on the old output. The identity flipped about x0 = 5 gets tx = 10, so x
    // = 3 maps to 7.
    A.xx = -A.xx;
    A.xy = -A.xy;
    A.tx = x0 - (A.tx - x0);
}

void geoAffineFlipVertical(GeoAffine &A, double y0)
{
    A.yx = -A.yx;
    A.yy = -A.yy;
    A.ty = y0 - (A.ty - y0);
}

void geoAffineInverse(GeoAffine &A)
{
    // This is the closed-form 2x2 inverse with the translation carried back through it. A zero d
    // divides through to inf or NaN.
    const GeoAffine o = A;
    const double d = o.xx * o.yy - o.xy * o.yx;
    A.xx = o.yy / d;
    A.xy = -o.xy / d;
    A.yx = -o.yx / d;
    A.yy = o.xx / d;
    A.tx = (o.xy * o.ty - o.yy * o.tx) / d;
    A.ty = (o.yx * o.tx - o.xx * o.ty) / d;
}

int geoSetAffineTransform(const FPoint src[3], const FPoint dst[3], GeoAffine &A)
{
    // Columns are the source points in homogeneous form.
    const float M[9] = {src[0].x, src[1].x, src[2].x, src[0].y, src[1].y, src[2].y, 1.0f, 1.0f, 1.0f};
    float inv[9];
    // The determinant of M is zero when the source points are collinear; (0,0), (1,1), (2,2) give
    // 0.
    if (std::fabs(geoMatrixInvert(3, M, inv)) < GEO_TOLERANCE)
        return 0; // collinear source points
    double row[2][3];
    // Since (a, b, c) times M gives the three destination x values, (a, b, c) is those values
    // times M's inverse. Column j of inv yields coefficient j, for x and for y alike.
    for (int j = 0; j < 3; ++j) {
        float sx = 0.0f, sy = 0.0f;
        for (int i = 0; i < 3; ++i) {
            sx = sx + dst[i].x * inv[i * 3 + j];
            sy = sy + dst[i].y * inv[i * 3 + j];
        }
        row[0][j] = sx;
        row[1][j] = sy;
    }
    // Coefficient 2 of each row is the translation.
    A = {row[0][0], row[0][1], row[1][0], row[1][1], row[0][2], row[1][2]};
    return 1;
}

void geoAffineTransformSSHORT(const GeoAffine &A, SSHORT &x, SSHORT &y)
{
    auto toShort = [](double v) -> SSHORT {
        // 2.5 becomes 3 and -2.5 becomes -3. A result of 40000.4 rounds to 40000, whose low 16
        // bits read as -25536.
        v += v >= 0 ? 0.5 : -0.5; // halves away from zero
        // Saturate to the 32-bit range before truncating (NaN becomes 0), then keep the low 16 bits.
        int32_t i;
        // v == v is false only for NaN.
        if (!(v == v))
            i = 0;
        else if (v >= 2147483647.0)
            i = INT32_MAX;
        else if (v <= -2147483648.0)
            i = INT32_MIN;
        else
            i = static_cast<int32_t>(v);
        return static_cast<SSHORT>(static_cast<uint16_t>(static_cast<uint32_t>(i)));
    };
    const double px = x;
    const double py = y;
    x = toShort((A.xx * px + A.xy * py) + A.tx);
    y = toShort((A.yx * px + A.yy * py) + A.ty);
}

void geoAffineTransformFloat(const GeoAffine &A, float &x, float &y)
{
    const double px = x;
    const double py = y;
    x = static_cast<float>((A.xx * px + A.xy * py) + A.tx);
    y = static_cast<float>((A.yx * px + A.yy * py) + A.ty);
}

// geoAffineTransformFPoint is defined in the header.

void geoAffineTransformFRect(const GeoAffine &A, FRect &r)
{
    FPoint corner[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (FPoint &c : corner)
        geoAffineTransformFPoint(A, c);
    // The box starts from the first mapped corner, so that it is right wherever the corners land.
    geoGetPointsMinRect(corner, 4, r);
}

double geoAffineDeterminant(const GeoAffine &A)
{
    return A.xx * A.yy - A.xy * A.yx;
}

int geoAffineIsSimilar(const GeoAffine &A)
{
    // The entries are narrowed to float first, so the test judges the values at float precision. A
    // pure rotation passes (cos, sin against -sin, cos), and so does a mirror.
    const double xx = static_cast<float>(A.xx), xy = static_cast<float>(A.xy);
    const double yx = static_cast<float>(A.yx), yy = static_cast<float>(A.yy);
    // The two columns have equal length and are orthogonal.
    return std::fabs(std::hypot(xx, yx) - std::hypot(xy, yy)) < GEO_TOLERANCE &&
                   std::fabs(xx * xy + yx * yy) < GEO_TOLERANCE
               ? 1
               : 0;
}

// --- Projective transform -------------------------------------------------------------------------

int geoSetQuadTransform(const FPoint src[4], const FPoint dst[4], GeoQuadTrans &Q)
{
    // Each point pair gives two rows from u = (h0 x + h1 y + h2)/(h6 x + h7 y + 1) with the
    // denominator multiplied out: h0 x + h1 y + h2 - h6 x u - h7 y u = u, and the same for v.
    float M[64];
    float rhs[8];
    for (int k = 0; k < 4; ++k) {
        const float x = src[k].x, y = src[k].y, u = dst[k].x, v = dst[k].y;
        const float r0[8] = {x, y, 1, 0, 0, 0, -(x * u), -(y * u)};
        const float r1[8] = {0, 0, 0, x, y, 1, -(x * v), -(y * v)};
        std::memcpy(M + (2 * k) * 8, r0, sizeof r0);
        std::memcpy(M + (2 * k + 1) * 8, r1, sizeof r1);
        rhs[2 * k] = u;
        rhs[2 * k + 1] = v;
    }
    float h[8];
    if (!geoSolveNxNLinearEquation(8, M, rhs, h))
        return 0;
    // Q is written only after a successful solve, so a singular system leaves it as it was.
    for (int i = 0; i < 8; ++i)
        Q.h[i] = h[i];
    return 1;
}

void geoQuadTransTransform(const GeoQuadTrans &Q, FPoint &p)
{
    const double x = p.x, y = p.y;
    const double X = (Q.h[0] * x + Q.h[1] * y) + Q.h[2];
    const double Y = (Q.h[3] * x + Q.h[4] * y) + Q.h[5];
    // h8 is fixed at 1, which is the normalisation that leaves eight unknowns.
    const double w = (Q.h[6] * x + Q.h[7] * y) + 1.0;
    p.x = static_cast<float>(X / w);
    p.y = static_cast<float>(Y / w);
}
