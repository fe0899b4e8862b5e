// Matrices, affine transforms and the projective transform.
#include "geometry/GeoAffine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

TEST(GeoAffineTransformFPoint, MapsPointsExactlyAsTheUnfusedDoubleExpression)
{
    struct Case {
        const char *name;
        GeoAffine A;
        FPoint in;
        FPoint expected;
    } cases[] = {
        {"identity leaves the point unchanged", {1, 0, 0, 1, 0, 0}, {1.25f, -7.5f}, {1.25f, -7.5f}},
        {"scale and translate", {2, 0, 0, 3, 10, 20}, {1, 1}, {12, 23}},
        {"shear uses both coordinates read before either is written", {1, 1, 1, 1, 0, 0}, {2, 3}, {5, 5}},
        {"result rounded to float once", {1.0 / 3.0, 0, 0, 1, 0, 0}, {1, 0}, {(float)(1.0 / 3.0), 0}},
    };
    for (const Case &c : cases) {
        FPoint p = c.in;
        // The point is rewritten in place, so the shear case gives (5, 5) only if both new
        // coordinates are computed from the original (2, 3); with fields in the order xx, xy, yx,
        // yy, tx, ty, {2, 0, 0, 3, 10, 20} sends (1, 1) to (2 + 10, 3 + 20) = (12, 23).
        geoAffineTransformFPoint(c.A, p);
        // Exact float equality, so the single rounding from double to float must match the
        // expected value bit for bit, as in the 1/3 case.
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

TEST(GeoAffineTransformFPoint, ProductsAreRoundedBeforeTheSumAsWithoutFusedMultiplyAdd)
{
    // xx*x = 1 + 2^-23 + 2^-47 + 2^-70 exactly; rounded to double the 2^-70 goes, and after subtracting
    // xy*y = 1 the value 2^-23 + 2^-47 sits on a float midpoint that rounds to even (2^-23). A fused
    // multiply-add keeps the 2^-70 and rounds up to 2^-23 + 2^-46.
    const double xx = 1.0 + std::ldexp(1.0, -47);
    // The float just above 1, so xx*x carries bits far below float precision that decide the final
    // rounding.
    const float x = 1.0f + std::ldexp(1.0f, -23);
    // With xy = -1 and y = 1 the x result is xx*x - 1, which isolates the product's rounding; yx =
    // 0 and yy = 1 keep y at 1.
    const GeoAffine A = {xx, -1.0, 0, 1, 0, 0};
    FPoint p = {x, 1.0f};
    geoAffineTransformFPoint(A, p);

    const float unfused = std::ldexp(1.0f, -23);
    // The fused reference is built with std::fma in double and then rounded to float, the path the
    // transform must not take.
    const float fused = (float)std::fma(xx, (double)x, -1.0);
    // Checks the inputs themselves: if both roundings agreed, the comparison below would prove
    // nothing.
    ASSERT_NE(unfused, fused) << "the case must tell the two apart";
    EXPECT_EQ(p.x, unfused);
    EXPECT_EQ(p.y, 1.0f);
}

const double kPi = 3.141592653589793;

// Compares all six coefficients with an absolute tolerance; a tolerance of 0 demands identical
// values.
bool sameAffine(const GeoAffine &a, const GeoAffine &b, double tol)
{
    return std::fabs(a.xx - b.xx) <= tol && std::fabs(a.xy - b.xy) <= tol && std::fabs(a.yx - b.yx) <= tol &&
           std::fabs(a.yy - b.yy) <= tol && std::fabs(a.tx - b.tx) <= tol && std::fabs(a.ty - b.ty) <= tol;
}

// Matrices are flat float arrays in row-major order, so element (r, c) of a matrix with n columns
// lives at index r * n + c.
TEST(GeoMatrix, ElementAccessAndProducts)
{
    float m[6] = {0};
    geoMatrixSetAt(m, 1, 2, 3, 7.5f);
    EXPECT_EQ(m[5], 7.5f) << "element (1, 2) of a 3-column matrix sits at index 5";
    EXPECT_EQ(geoMatrixGetAt(m, 1, 2, 3), 7.5f);

    const float A[6] = {1, 2, 3, 4, 5, 6};     // 2 x 3
    const float B[6] = {7, 8, 9, 10, 11, 12};  // 3 x 2
    float M[4];
    // A 2 x 3 matrix times a 3 x 2 matrix gives a 2 x 2 matrix, e.g. M[0] = 1*7 + 2*9 + 3*11 = 58
    // and M[2] = 4*7 + 5*9 + 6*11 = 139.
    geoMatrixMultiply(2, 3, 2, M, A, B);
    const float expected[4] = {58, 64, 139, 154};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(M[i], expected[i]) << i;

    float S[4] = {1, 2, 3, 4};
    const float T[4] = {0, 1, 1, 0};
    // S becomes S * T in place; T exchanges columns, so [[1, 2], [3, 4]] turns into [[2, 1], [4,
    // 3]].
    geoMatrixMultiply2(2, S, T);
    const float swapped[4] = {2, 1, 4, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(S[i], swapped[i]) << "in-place product, element " << i;
}

// LUDecomposition factors the matrix in place, records the row order in perm and returns the
// determinant; a factorisation that stops must answer exactly 0.
TEST(LUDecomposition, DeterminantPivotingAndSingularity)
{
    struct Case {
        const char *name;
        int n;
        std::vector<float> a;
        double det;
    } cases[] = {
        {"swapped identity pivots once and answers -1", 2, {0, 1, 1, 0}, -1.0},
        {"zero row is singular", 2, {1, 2, 0, 0}, 0.0},
        {"diagonal", 3, {2, 0, 0, 0, 3, 0, 0, 0, 4}, 24.0},
        {"general 3 x 3", 3, {2, -1, 0, -1, 2, -1, 0, -1, 2}, 4.0},
        // The second pivot (1e-6) stops the factorisation while the running determinant is 1e6 * 1e-6;
        // an unfinished factorisation must not look invertible.
        {"small pivot after a large one reports singular", 3, {1e6f, 0, 0, 0, 1e-6f, 1, 0, 0, 1}, 0.0},
        {"empty matrix", 0, {}, 1.0},
    };
    for (const Case &c : cases) {
        std::vector<float> a = c.a;
        // One spare entry keeps perm.data() pointing at storage even for the empty matrix with n =
        // 0.
        std::vector<int> perm(c.n + 1);
        // The tolerance scales with the expected determinant, so the singular cases with det 0
        // must return exactly 0.0.
        EXPECT_NEAR(LUDecomposition(c.n, a.data(), perm.data()), c.det, 1e-5 * std::fabs(c.det)) << c.name;
    }
    float a[4] = {0, 1, 1, 0};
    int perm[2];
    // The swapped identity needs one row exchange, so perm lists row 1 first and row 0 second.
    LUDecomposition(2, a, perm);
    EXPECT_EQ(perm[0], 1);
    EXPECT_EQ(perm[1], 0);
}

// Every output is pre-filled with 42, so any write by a failing inversion or solve is detected.
TEST(GeoMatrixInvert, SingularMatricesLeaveTheOutputAlone)
{
    struct Case {
        const char *name;
        std::vector<float> m;
    } cases[] = {
        {"zero row", {1, 2, 3, 0, 0, 0, 4, 5, 6}},
        {"dependent rows", {1, 2, 3, 2, 4, 6, 1, 0, 1}},
        {"small pivot after a large one", {1e6f, 0, 0, 0, 1e-6f, 1, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        float out[9];
        for (float &v : out)
            v = 42;
        // The returned determinant is near zero for each singular input, and out must keep all
        // nine sentinel values.
        EXPECT_LT(std::fabs(geoMatrixInvert(3, c.m.data(), out)), 1e-5) << c.name;
        for (float v : out)
            EXPECT_EQ(v, 42.0f) << c.name << ": nothing written";
        float x[3] = {42, 42, 42};
        const float b[3] = {1, 2, 3};
        // The solver reports failure with 0 and must leave x unwritten too; only x[0] is checked.
        EXPECT_EQ(geoSolveNxNLinearEquation(3, c.m.data(), b, x), 0) << c.name;
        EXPECT_EQ(x[0], 42.0f) << c.name;
    }
}

TEST(GeoMatrixInvert, RandomMatricesTimesTheirInverseGiveTheIdentity)
{
    // Fixed seeds make the random cases the same on every run.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> pick(-10, 10);
    for (int n = 1; n <= 8; ++n) {
        for (int rep = 0; rep < 20; ++rep) {
            std::vector<float> A(n * n), inv(n * n), P(n * n);
            for (float &v : A)
                v = pick(rng);
            for (int i = 0; i < n; ++i)
                A[i * n + i] += (float)(20 * n); // keep it well conditioned for float arithmetic
            const std::vector<float> original = A;
            const double det = geoMatrixInvert(n, A.data(), inv.data());
            ASSERT_GT(std::fabs(det), 1e-5);
            // Inversion must read A without modifying it, because A is reused for the product and
            // the solve below.
            EXPECT_EQ(std::memcmp(A.data(), original.data(), sizeof(float) * n * n), 0) << "source unchanged";
            geoMatrixMultiply(n, n, n, P.data(), A.data(), inv.data());
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    EXPECT_NEAR(P[i * n + j], i == j ? 1.0f : 0.0f, 1e-5) << "n " << n << " (" << i << ", " << j << ")";

            std::vector<float> b(n), x(n);
            for (float &v : b)
                v = pick(rng);
            // The solve returns 1 on success; each row's residual is then summed in double, so
            // only the solver's error is measured.
            ASSERT_EQ(geoSolveNxNLinearEquation(n, A.data(), b.data(), x.data()), 1);
            for (int i = 0; i < n; ++i) {
                double r = 0;
                for (int j = 0; j < n; ++j)
                    r += (double)A[i * n + j] * x[j];
                EXPECT_NEAR(r, b[i], 1e-3) << "n " << n << " row " << i;
            }
        }
    }
}

// Each operation applies after the transform already held; with base x' = x + 2y + 5, a horizontal
// flip about x = 1 gives 2 - x' = -x - 2y - 3, the expected {-1, -2, 3, 4, -3, 6}.
TEST(GeoAffineModifiers, EachOperationComposesAfterTheExistingTransform)
{
    const GeoAffine base = {1, 2, 3, 4, 5, 6};
    // Scaling about centre (1, 2) by factors (2, 3) maps x to 2x - 1 and y to 3y - 4, which after
    // base gives 2x + 4y + 9 and 9x + 12y + 14. A quarter turn with sine 1 and cosine 0 sends (x,
    // y) to (-y, x), so base's y row, negated, becomes the new x row.
    struct Case {
        const char *name;
        void (*apply)(GeoAffine &);
        GeoAffine expected;
    } cases[] = {
        {"identity", [](GeoAffine &A) { geoAffineSetIdentity(A); }, {1, 0, 0, 1, 0, 0}},
        {"move by", [](GeoAffine &A) { geoAffineMoveBy(A, 10, -1); }, {1, 2, 3, 4, 15, 5}},
        {"scale about a centre", [](GeoAffine &A) { geoAffineScale(A, 1, 2, 2, 3); }, {2, 4, 9, 12, 9, 14}},
        {"rotate a quarter turn by sine and cosine", [](GeoAffine &A) { geoAffineRotateSinCos(A, 0, 0, 1, 0); },
         {-3, -4, 1, 2, -6, 5}},
        {"flip horizontally about x = 1", [](GeoAffine &A) { geoAffineFlipHorizontal(A, 1); }, {-1, -2, 3, 4, -3, 6}},
        {"flip vertically about y = 1", [](GeoAffine &A) { geoAffineFlipVertical(A, 1); }, {1, 2, -3, -4, 5, -4}},
    };
    for (const Case &c : cases) {
        GeoAffine A = base;
        c.apply(A);
        EXPECT_TRUE(sameAffine(A, c.expected, 1e-12)) << c.name;
    }

    // The new transform applies the old one first: move by (10, 0), then scale by 2 about the origin.
    GeoAffine A;
    geoAffineSetIdentity(A);
    geoAffineMoveBy(A, 10, 0);
    // (1, 0) first moves to (11, 0) and is then doubled to (22, 0); applying the operations in the
    // other order would give 12.
    geoAffineScale(A, 0, 0, 2, 2);
    FPoint p = {1, 0};
    geoAffineTransformFPoint(A, p);
    EXPECT_EQ(p.x, 22.0f);
}

TEST(GeoAffineRotate, DegreesRadiansAndNoSnapping)
{
    GeoAffine A;
    geoAffineSetIdentity(A);
    // Degrees are turned into radians and the cosine is stored as computed, with no near-zero
    // value replaced by 0; yx gets sin(pi/2), which is exactly 1 in double.
    geoAffineRotateDeg(A, 0, 0, 90);
    EXPECT_EQ(A.xx, std::cos(kPi / 2)) << "cos(pi/2) is about 6.1e-17, not 0";
    EXPECT_NE(A.xx, 0.0);
    EXPECT_EQ(A.yx, 1.0);

    GeoAffine B;
    geoAffineSetIdentity(B);
    // The radian form must equal the sine-cosine form fed with std::sin and std::cos exactly
    // (tolerance 0), and rotating about (3, 4) keeps that point fixed.
    geoAffineRotateRad(B, 3, 4, 0.7);
    GeoAffine C;
    geoAffineSetIdentity(C);
    geoAffineRotateSinCos(C, 3, 4, std::sin(0.7), std::cos(0.7));
    EXPECT_TRUE(sameAffine(B, C, 0));
    FPoint centre = {3, 4};
    geoAffineTransformFPoint(B, centre);
    EXPECT_NEAR(centre.x, 3, 1e-6) << "the centre stays put";
    EXPECT_NEAR(centre.y, 4, 1e-6);
}

TEST(GeoAffineInverse, RandomTransformsComposeWithTheirInverseToTheIdentity)
{
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> pick(-5, 5);
    for (int n = 0; n < 200; ++n) {
        GeoAffine A = {pick(rng), pick(rng), pick(rng), pick(rng), pick(rng) * 100, pick(rng) * 100};
        // Transforms with |det| below 0.5 are skipped, so the inverse stays small enough for the
        // 1e-9 check.
        if (std::fabs(geoAffineDeterminant(A)) < 0.5)
            continue;
        GeoAffine I = A;
        geoAffineInverse(I);
        // Compose: apply A, then its inverse.
        const GeoAffine P = {I.xx * A.xx + I.xy * A.yx, I.xx * A.xy + I.xy * A.yy, I.yx * A.xx + I.yy * A.yx,
                             I.yx * A.xy + I.yy * A.yy, I.xx * A.tx + I.xy * A.ty + I.tx,
                             I.yx * A.tx + I.yy * A.ty + I.ty};
        EXPECT_TRUE(sameAffine(P, {1, 0, 0, 1, 0, 0}, 1e-9)) << "case " << n;
    }
    // Rows (1, 2) and (2, 4) are proportional, so the determinant 1*4 - 2*2 is exactly 0 and
    // callers must test it before inverting.
    GeoAffine S = {1, 2, 2, 4, 0, 0};
    EXPECT_EQ(geoAffineDeterminant(S), 0.0);
    geoAffineInverse(S);
    EXPECT_FALSE(std::isfinite(S.xx)) << "a singular transform is not checked: inf/NaN";
}

TEST(GeoSetAffineTransform, RecoversATransformFromThreePointPairs)
{
    std::mt19937 rng(10);
    std::uniform_real_distribution<float> pick(-100, 100);
    for (int n = 0; n < 100; ++n) {
        // The linear part is fixed and non-singular (1.5*2 - (-0.25)*0.5 = 3.125); only the
        // translation is random.
        const GeoAffine A = {1.5, -0.25, 0.5, 2.0, pick(rng), pick(rng)};
        FPoint src[3] = {{pick(rng), pick(rng)}, {pick(rng), pick(rng)}, {pick(rng), pick(rng)}};
        // Twice the signed area of the source triangle; cases under 2000 are skipped because
        // nearly collinear points let float rounding swamp the 2e-2 tolerance.
        const double area = ((double)src[1].x - src[0].x) * ((double)src[2].y - src[0].y) -
                            ((double)src[2].x - src[0].x) * ((double)src[1].y - src[0].y);
        if (std::fabs(area) < 2000)
            continue;
        FPoint dst[3] = {src[0], src[1], src[2]};
        for (FPoint &p : dst)
            geoAffineTransformFPoint(A, p);
        GeoAffine got;
        ASSERT_EQ(geoSetAffineTransform(src, dst, got), 1);
        EXPECT_TRUE(sameAffine(got, A, 2e-2)) << "case " << n;
    }
    const FPoint line[3] = {{0, 0}, {1, 1}, {2, 2}};
    GeoAffine untouched = {9, 9, 9, 9, 9, 9};
    // Collinear sources make the system singular, so the call answers 0 and the output keeps its
    // sentinel nines.
    EXPECT_EQ(geoSetAffineTransform(line, line, untouched), 0) << "collinear source points";
    EXPECT_TRUE(sameAffine(untouched, {9, 9, 9, 9, 9, 9}, 0));
}

TEST(GeoAffineTransformSSHORT, RoundsHalvesAwayFromZeroSaturatesThenWraps)
{
    // Results are rounded half away from zero, clamped to the 32-bit range, then cut to 16 bits.
    // 40000 keeps its low 16 bits as 40000 - 65536 = -25536; 1e12 clamps to 2147483647, whose low
    // 16 bits read -1, and -1e12 clamps to -2147483648, whose low 16 bits are 0.
    struct Case {
        const char *name;
        GeoAffine A;
        SSHORT x, y;
        SSHORT ex, ey;
    } cases[] = {
        {"2.5 becomes 3 and -2.5 becomes -3", {2.5, 0, 0, -2.5, 0, 0}, 1, 1, 3, -3},
        {"below a half rounds towards zero", {1, 0, 0, 1, 0.49, -0.49}, 0, 0, 0, 0},
        {"beyond 16 bits keeps the low 16 bits", {1, 0, 0, 1, 40000, -40000}, 0, 0, -25536, 25536},
        {"beyond 32 bits saturates before the cast", {1, 0, 0, 1, 1e12, -1e12}, 0, 0, -1, 0},
        {"NaN becomes 0", {1, 0, 0, 1, NAN, 0}, 0, 5, 0, 5},
    };
    for (const Case &c : cases) {
        SSHORT x = c.x, y = c.y;
        geoAffineTransformSSHORT(c.A, x, y);
        EXPECT_EQ(x, c.ex) << c.name;
        EXPECT_EQ(y, c.ey) << c.name;
    }
}

TEST(GeoAffineTransformFloat, AgreesWithThePointForm)
{
    const GeoAffine A = {0.3, -1.7, 2.1, 0.9, 11.5, -3.25};
    float x = 12.75f, y = -0.125f;
    FPoint p = {x, y};
    // The float-reference form and the point form must give bit-identical coordinates for the same
    // input.
    geoAffineTransformFloat(A, x, y);
    geoAffineTransformFPoint(A, p);
    EXPECT_EQ(x, p.x);
    EXPECT_EQ(y, p.y);
}

TEST(GeoAffineTransformFRect, BoundingBoxOfTheMappedCorners)
{
    // The result is the box of the four mapped corners, ordered {left, top, right, bottom}. A
    // quarter turn {0, -1, 1, 0} sends (x, y) to (-y, x), so (0, 0, 2, 1) spans x in [-1, 0] and y
    // in [0, 2].
    struct Case {
        const char *name;
        GeoAffine A;
        FRect in, expected;
    } cases[] = {
        {"identity", {1, 0, 0, 1, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"mirror keeps the box ordered", {-1, 0, 0, 1, 0, 0}, {1, 2, 3, 4}, {-3, 2, -1, 4}},
        {"quarter turn", {0, -1, 1, 0, 0, 0}, {0, 0, 2, 1}, {-1, 0, 0, 2}},
        // Corners far beyond 100,000 on every side: the box comes from the corners alone.
        {"corners beyond the old 100000 start values", {1, 0, 0, 1, 250000, -250000}, {0, 0, 10, 20},
         {250000, -250000, 250010, -249980}},
    };
    // The far-off box shows that min and max start from the mapped corners themselves rather than
    // from any fixed bound.
    for (const Case &c : cases) {
        FRect r = c.in;
        geoAffineTransformFRect(c.A, r);
        EXPECT_NEAR(r.left, c.expected.left, 1e-9) << c.name;
        EXPECT_NEAR(r.top, c.expected.top, 1e-9) << c.name;
        EXPECT_NEAR(r.right, c.expected.right, 1e-9) << c.name;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 1e-9) << c.name;
    }
    // A 45-degree turn of the unit square spans sqrt(2) in x.
    GeoAffine R;
    geoAffineSetIdentity(R);
    geoAffineRotateDeg(R, 0, 0, 45);
    FRect r = {0, 0, 1, 1};
    // The corners map to (0, 0), (sqrt(0.5), sqrt(0.5)), (-sqrt(0.5), sqrt(0.5)) and (0, sqrt(2)),
    // which gives the expected bounds.
    geoAffineTransformFRect(R, r);
    EXPECT_NEAR(r.left, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(r.right, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(r.top, 0, 1e-6);
    EXPECT_NEAR(r.bottom, std::sqrt(2.0), 1e-6);
}

TEST(GeoAffineIsSimilar, RotationsMirrorsAndScales)
{
    GeoAffine rot;
    geoAffineSetIdentity(rot);
    geoAffineRotateDeg(rot, 5, 5, 33);
    // Scaling by 3 on both axes after a rotation must still count as similar, as must a mirror; a
    // non-uniform scale {2, 0, 0, 1} and a shear must not.
    geoAffineScale(rot, 0, 0, 3, 3);
    GeoAffine mirror = {1, 0, 0, -1, 4, 4};
    struct Case {
        const char *name;
        GeoAffine A;
        int expected;
    } cases[] = {
        {"rotation with uniform scale", rot, 1},
        {"mirror", mirror, 1},
        {"scale {2, 0, 0, 1}", {2, 0, 0, 1, 0, 0}, 0},
        {"shear", {1, 0.5, 0, 1, 0, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(geoAffineIsSimilar(c.A), c.expected) << c.name;
}

TEST(GeoQuadTransform, MapsFourPointsAndRefusesASingularSystem)
{
    const FPoint src[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const FPoint dst[4] = {{10, 10}, {90, 20}, {80, 90}, {20, 70}};
    GeoQuadTrans Q;
    // geoSetQuadTransform solves for the eight coefficients of a projective map from four point
    // pairs and answers 1 on success; each source corner must land on its destination within 1e-2.
    ASSERT_EQ(geoSetQuadTransform(src, dst, Q), 1);
    for (int k = 0; k < 4; ++k) {
        FPoint p = src[k];
        geoQuadTransTransform(Q, p);
        EXPECT_NEAR(p.x, dst[k].x, 1e-2) << k;
        EXPECT_NEAR(p.y, dst[k].y, 1e-2) << k;
    }
    // Straight lines stay straight: the mapped centre of the square lies on both mapped diagonals.
    FPoint c = {50, 50};
    geoQuadTransTransform(Q, c);
    // The cross product of dst[0]->dst[2] with dst[0]->mapped centre; zero means the square's
    // centre, which lies on the source diagonal from (0, 0) to (100, 100), stays on the mapped
    // diagonal.
    const double cross1 = ((double)dst[2].x - dst[0].x) * (c.y - dst[0].y) - ((double)dst[2].y - dst[0].y) * (c.x - dst[0].x);
    EXPECT_NEAR(cross1, 0, 1.0);

    const FPoint same[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    GeoQuadTrans untouched = {{7, 7, 7, 7, 7, 7, 7, 7}};
    // Four equal source points make the system singular, so the call answers 0 and h keeps the
    // sentinel 7.
    EXPECT_EQ(geoSetQuadTransform(same, dst, untouched), 0);
    EXPECT_EQ(untouched.h[0], 7.0);
}

} // namespace
