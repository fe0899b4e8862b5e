// Scalar equation solvers, and vectors, lines and line segments given by FPoints.
//
// A vector is an FPoint read as (x, y). A line runs through two points A and B; a segment is the part
// between them, parameter 0 at A and 1 at B. Differences of two coordinates are taken in float and then
// widened; products and sums are in double. cross(u, v) = u.x*v.y - u.y*v.x, dot(u, v) = u.x*v.x + u.y*v.y.
// Every failure is an answer (0, an output left unwritten); nothing is printed. The cosine, sine, tangent
// and angle of vectors and the foot point divide without a check: zero vectors give inf/NaN.
#pragma once

#include "geometry/GeoTypes.h"

// --- Solvers --------------------------------------------------------------------------------------

// Real cube root; 0.0 when |v| < 1e-5.
double geoCuberoot(double v);
// Real roots of a*x^2 + b*x + c = 0 in roots (0, 1 or 2 of them, in order). a is not checked.
int geoSolve2DegEquation(double roots[2], double a, double b, double c);
// Real roots of a*x^3 + b*x^2 + c*x + d = 0 in roots (1, 2 or 3, unsorted; 2 when one is a double root).
// The caller keeps |a| >= 1e-5.
int geoSolve3DegEquation(double roots[3], double a, double b, double c, double d);
// a*x + b*y = e, c*x + d*y = f: 1 and (x, y), or 0 (outputs left alone) when |a*d - b*c| < 1e-5.
int geoSolve2x2LinearEquation(double &x, double &y, double a, double b, double c, double d, double e, double f);

// --- Vectors and points ---------------------------------------------------------------------------

// 1 when both coordinate differences lie strictly within 1e-5 of 0.
int geoIsPointEqual(const FPoint &P, const FPoint &Q);
// dot(u, v) / (|v|*|u|).
double geoVectorCosValue(const FPoint &u, const FPoint &v);
// cross(u, v) / (|v|*|u|).
double geoVectorSinValue(const FPoint &u, const FPoint &v);
// cross(u, v) / dot(u, v).
double geoVectorTanValue(const FPoint &u, const FPoint &v);
// The angle from u to v in [0, 2*pi).
double geoVectorAngle(const FPoint &u, const FPoint &v);
// v / |v|; nothing written when |v| < 1e-5.
void geoVector2UnitVector(const FPoint &v, FPoint &out);
// The unit normal (-v.y, v.x)/|v| when side != 0, (v.y, -v.x)/|v| when side == 0; nothing written when
// |v| < 1e-5.
void geoVector2NormalUnitVector(const FPoint &v, int side, FPoint &out);

// --- Lines and segments ---------------------------------------------------------------------------

// (float)(B*t + A*(1 - t)) per coordinate.
void geoGetPointOnLineByParam(const FPoint &A, const FPoint &B, FPoint &out, double t);
// Distance from P to the line AB; the distance to A when |B - A| < 1e-5.
double geoGetPPDDist(const FPoint &A, const FPoint &B, const FPoint &P);
// 1 and the crossing point of the lines AB and EF; 0 and (0, 0) when they are parallel.
int geoGetLineLineCrossPoint(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F, FPoint &out);
// 1 with A + s*(B - A) = E + t*(F - E); 0 with s = t = 0 when the lines are parallel.
int geoGetLineLineCrossParam(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F, double &s, double &t);
// 1 when P and Q lie strictly on the same side of the line AB; 0 when either lies on it.
int geoIsInSameSide(const FPoint &A, const FPoint &B, const FPoint &P, const FPoint &Q);
// Parameter on AB of the foot of the perpendicular from P (a zero-length AB is not checked).
double geoFindPPDFootPointParam(const FPoint &A, const FPoint &B, const FPoint &P);
// The foot point itself, stored as floats.
void geoFindPPDFootPoint(const FPoint &A, const FPoint &B, const FPoint &P, FPoint &out);
// 1 and the segment moved by distance along its normal into (A2, B2); 0 when |B - A| < 1e-5.
int geoMakeLSegParallel(const FPoint &A, const FPoint &B, FPoint &A2, FPoint &B2, double distance);
// Position code of P against the segment AB: 1 and 0 the two sides of the line, 5 at A, 6 at B,
// 3 on the line before A, 4 on the segment between its ends, 2 on the line beyond B. A segment whose
// ends lie within 1e-5 of each other on both axes has no inside: a point at neither end answers 2 or 3.
int geoClassifyPointPosForLSeg(const FPoint &A, const FPoint &B, const FPoint &P);
// Distance from P to the segment AB.
double geoGetLSeg2PointMinDistance(const FPoint &A, const FPoint &B, const FPoint &P);
// 1 when P lies on the segment AB within tolerance.
int geoChkPointOnLSeg(const FPoint &A, const FPoint &B, const FPoint &P, double tolerance);
// As ChkLSegLSegCross, after rejecting segments whose boxes are apart by more than 1e-5.
int geoChkLSegLSegCross(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F);
// 1 when the segments cross or touch (ends count, no tolerance), 2 when they lie on one line, else 0.
int ChkLSegLSegCross(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F);
// The crossing pairs (s on AB, t on EF), 0 to 4 of them; the arrays need room for four. A segment shorter
// than 1e-5 counts as a point and meets the other only where it lies on it.
int geoGetLSegLSegCrossParam(const FPoint &A, const FPoint &B, const FPoint &E, const FPoint &F, double s[4], double t[4]);
// |B - A|.
double geoLSegLength(const FPoint &A, const FPoint &B);
