// Dense float matrices, six-double affine transforms and the four-point projective transform.
//
// Matrices are float arrays in row-major order: element (i, j) of a matrix with c columns sits at
// index i*c + j. The matrix functions take their work arrays from the system heap for one call only;
// a work array that cannot be had is answered as a singular matrix. A singular matrix (a row whose
// largest magnitude, a pivot or the determinant below 1e-5) is reported through the determinant or a 0
// answer, and the output is then left alone.
//
// Every affine modifier composes its operation after the existing transform: the new transform applies
// the old one first and the operation second.
#pragma once

#include "geometry/GeoTypes.h"

// --- Matrix toolkit -------------------------------------------------------------------------------

// The float at (i, j) of a matrix with c columns.
float geoMatrixGetAt(const float *m, int i, int j, int c);
// Stores value at (i, j) of a matrix with c columns.
void geoMatrixSetAt(float *m, int i, int j, int c, float value);
// M (r x c) = A (r x k) * B (k x c); each element summed in float over the inner index in ascending order.
void geoMatrixMultiply(int r, int k, int c, float *M, const float *A, const float *B);
// A = A * B in place for n x n matrices, one row at a time through a work row.
void geoMatrixMultiply2(int n, float *A, const float *B);
// LU decomposition with scaled partial pivoting; rows are never moved, perm[r] names the row that plays
// row r. Answers the determinant, 0.0 when the matrix is singular (a row or a pivot below 1e-5).
double LUDecomposition(int n, float *a, int *perm);
// Answers the determinant of src; writes the inverse into dst only when n > 0 and the determinant is
// not below 1e-5. src is not changed.
double geoMatrixInvert(int n, const float *src, float *dst);
// Solves A x = b for n x n A (not changed): 1 and x written, or 0 with x left alone when A is singular.
int geoSolveNxNLinearEquation(int n, const float *A, const float *b, float *x);

// --- Affine transforms ----------------------------------------------------------------------------

void geoAffineSetIdentity(GeoAffine &A);
// tx += dx, ty += dy.
void geoAffineMoveBy(GeoAffine &A, double dx, double dy);
// Scaling about (cx, cy) by sx and sy.
void geoAffineScale(GeoAffine &A, double cx, double cy, double sx, double sy);
// Rotation about (cx, cy) by an angle in radians.
void geoAffineRotateRad(GeoAffine &A, double cx, double cy, double angle);
// Rotation about (cx, cy) by an angle in degrees.
void geoAffineRotateDeg(GeoAffine &A, double cx, double cy, double angle);
// Rotation about (cx, cy) given its sine and cosine (the sine first).
void geoAffineRotateSinCos(GeoAffine &A, double cx, double cy, double s, double c);
// Mirror about the vertical line x = x0.
void geoAffineFlipHorizontal(GeoAffine &A, double x0);
// Mirror about the horizontal line y = y0.
void geoAffineFlipVertical(GeoAffine &A, double y0);
// A replaced by its inverse. The determinant is not checked (geoAffineDeterminant tells the caller);
// a singular transform yields non-finite values.
void geoAffineInverse(GeoAffine &A);
// The transform that maps src[k] onto dst[k] for k = 0, 1, 2: 1 and A set, or 0 (A left alone) when
// the source points are collinear or nearly so.
int geoSetAffineTransform(const FPoint src[3], const FPoint dst[3], GeoAffine &A);
// (x, y) mapped, each coordinate rounded half away from zero, saturated to the 32-bit range (NaN to 0)
// and stored as its low 16 bits.
void geoAffineTransformSSHORT(const GeoAffine &A, SSHORT &x, SSHORT &y);
// (x, y) mapped in double and stored as floats.
void geoAffineTransformFloat(const GeoAffine &A, float &x, float &y);
// The point mapped in double and stored as floats: exactly (float)((xx*x + xy*y) + tx) and
// (float)((yx*x + yy*y) + ty). Reads both coordinates before writing either; changes nothing else.
// Inline: the piece masks map every point of a drawing through it.
inline void geoAffineTransformFPoint(const GeoAffine &A, FPoint &p)
{
    const double x = p.x;
    const double y = p.y;
    p.x = static_cast<float>((A.xx * x + A.xy * y) + A.tx);
    p.y = static_cast<float>((A.yx * x + A.yy * y) + A.ty);
}
// The rectangle replaced by the bounding box of its four mapped corners (taken from the corners alone,
// wherever they land).
void geoAffineTransformFRect(const GeoAffine &A, FRect &r);
// xx*yy - xy*yx.
double geoAffineDeterminant(const GeoAffine &A);
// 1 when A is a similarity (rotation and uniform scale, mirrored or not) within 1e-5, else 0.
int geoAffineIsSimilar(const GeoAffine &A);

// --- Projective transform -------------------------------------------------------------------------

// The transform that maps src[k] onto dst[k] for k = 0..3: 1 and Q set, or 0 (Q left alone) when the
// system is singular.
int geoSetQuadTransform(const FPoint src[4], const FPoint dst[4], GeoQuadTrans &Q);
// The point mapped and stored as floats; w is not checked (a point on the horizon gives inf/NaN).
void geoQuadTransTransform(const GeoQuadTrans &Q, FPoint &p);
