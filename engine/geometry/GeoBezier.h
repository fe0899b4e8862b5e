// Cubic Bezier curves: splitting, flattening, circles and arcs as cubics, evaluation, derivatives,
// curvature, an offset curve, crossings with a segment, the exact bounding box and the length.
//
// A curve is a GeoBezier (changed in place by the portion functions, which touch nothing else) or four
// FPoints P0, P1, P2, P3 (read only). B(t) = (1-t)^3 P0 + 3(1-t)^2 t P1 + 3(1-t) t^2 P2 + t^3 P3.
// Every split interpolates lerp(a, b, t) = (float)(b*t + a*(1 - t)) in double and stores each lerp as
// float before a later lerp reads it. Crossing results are pairs (t on the curve, s on the segment).
#pragma once

#include "geometry/GeoTypes.h"

// --- Splitting ------------------------------------------------------------------------------------

// Keeps the part [0, t] of the curve in place.
void geoBezierLeftPortion(GeoBezier &bz, double t);
// Keeps the part [t, 1] of the curve in place.
void geoBezierRightPortion(GeoBezier &bz, double t);
// Keeps the part [range[0], range[1]] of the curve in place.
void geoBezierPortionBezier(const double range[2], GeoBezier &bz);
// The two halves at t: left P0, L1, L2, M; right M, R1, R2, P3.
void geoDivideBezier(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &L1, FPoint &L2,
                     FPoint &M, FPoint &R1, FPoint &R2, double t);
// Appends to out[count...] the start point of every flat piece of the curve (not the final end point).
// A tolerance <= 0 becomes 0.5. Answers 1 when the polyline fitted below capacity, 0 when room ran out.
// Pieces that never turn flat (NaN or infinite coordinates) are taken as flat at a fixed depth.
int geoBezier2ApproxLSegs(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint *out,
                          unsigned &count, double tolerance, unsigned capacity);

// --- Arcs and circles as cubics -------------------------------------------------------------------

// The quarter-circle control factor: the double that 1.41421356 - 1 gives.
constexpr double GEO_CIRCLE_CONTROL = 0.4142135600000001;

// The distance of a quarter's controls from its axis points, for a circle (or one axis of an ellipse) of
// the radius: k = (float)(((r * 4.0) * GEO_CIRCLE_CONTROL) / 3.0), k / r about 0.5522847. The quarter
// and full circle put their controls there.
inline float geoCircleControl(double radius)
{
    return static_cast<float>(((radius * 4.0) * GEO_CIRCLE_CONTROL) / 3.0);
}

// One cubic for the arc of the circle (centre, radius) from start through sweep (radians).
void geoArc2Bezier(const FPoint &centre, FPoint &P0, FPoint &P1, FPoint &P2, FPoint &P3, double radius, double start,
                   double sweep);
// The quarter circle from angle 0 towards increasing y.
void geoQuarterArc2Bezier(const FPoint &centre, FPoint &P0, FPoint &P1, FPoint &P2, FPoint &P3, double radius);
// The four quarter cubics of the circle: out[0] is the start (cx + r, cy), each following triple is
// control, control, end of one quarter, the first going towards increasing y. The closing point is not
// written.
void geoCircle2Bezier(const FPoint &centre, FPoint out[12], double radius);

// --- Evaluation -----------------------------------------------------------------------------------

// ((P0*b0 + P1*b1) + P2*b2) + P3*b3 per coordinate, in double, stored as floats; writes only out (after
// both sums, so out may be one of the points). The one weighted sum of the curve evaluations.
inline void geoBezierWeightedSum(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, double b0,
                                 double b1, double b2, double b3, FPoint &out)
{
    const float x = static_cast<float>(((P0.x * b0 + P1.x * b1) + P2.x * b2) + P3.x * b3);
    const float y = static_cast<float>(((P0.y * b0 + P1.y * b1) + P2.y * b2) + P3.y * b3);
    out.x = x;
    out.y = y;
}
// B(t) stored as floats; writes only out. With u = 1 - t the weights are (u*u)*u, (u*(3u))*t, ((3u)*t)*t
// and (t*t)*t, and each coordinate is ((P0*b0 + P1*b1) + P2*b2) + P3*b3, all in double. Inline: a caller
// that evaluates curve after curve at the same parameters (the thumbnail's chords) then has the weights
// of a fixed parameter computed once, to the same doubles.
inline void geoGetPointOnBezierByParam(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3,
                                       FPoint &out, double t)
{
    const double u = 1.0 - t;
    const double b0 = (u * u) * u;
    const double b1 = (u * (3.0 * u)) * t;
    const double b2 = ((3.0 * u) * t) * t;
    const double b3 = (t * t) * t;
    geoBezierWeightedSum(P0, P1, P2, P3, b0, b1, b2, b3, out);
}
// B'(t) stored as floats.
void geoBezierDiff1st(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &out, double t);
// B''(t) stored as floats.
void geoBezierDiff2nd(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &out, double t);
// Signed curvature at t; 0.0 where the speed is below 1e-5.
double geoBezierCurvature(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, double t);
// 1 and the cubic through four points of the curve offset by distance along its normal; 0 (outputs left
// alone) when a sample has zero speed.
int geoMakeBezierParallel(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FPoint &Q0, FPoint &Q1,
                          FPoint &Q2, FPoint &Q3, double distance);

// --- Crossings, bounds and length -----------------------------------------------------------------

// Crossings of the curve with the segment L0-L1: the count (0 to 3) with the pairs (t[k], s[k]) packed
// at the front. Parameters are accepted in [-1e-5, 1.00001] and not clamped. A curve running straight in
// its parameter gives its one linear root; a curve lying on the segment's line gives 0.
int geoGetBezierLSegCrossParam(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, const FPoint &L0,
                               const FPoint &L1, double t[3], double s[3]);
// The exact bounding box of the curve; writes all four sides, left <= right and top <= bottom.
void geoGetBezierMinRect(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, FRect &out);
// Least and greatest value on [0, 1] of the one-dimensional cubic with control values q0..q3.
void Find3DegBezierMaxMin(double &min, double &max, double q0, double q1, double q2, double q3);
// Length of the polyline through max(steps, 10) equal parameter steps.
double geoGetBezierLength(const FPoint &P0, const FPoint &P1, const FPoint &P2, const FPoint &P3, int steps);
