// Circles, arcs and cubic interpolating splines.
//
// A circle is a centre FPoint and a radius (double). An arc adds a start angle in [0, 2*pi) and a
// positive sweep, both radians, running through increasing angles (0 along +x, pi/2 along +y).
// A circle parameter is angle / 2*pi in [0, 1); an arc parameter is a fraction of the sweep.
// Spline tables are double arrays: knots x (strictly increasing), values y and z = S'' / 6 per knot.
// The periodic variants take n intervals with n + 1 entries, entry n closing the period. The spline
// table functions take their work arrays from the system heap for one call and answer 0 when one
// cannot be had (z is then left alone), 1 otherwise.
#pragma once

#include "geometry/GeoTypes.h"

// --- Measures (the sign of an angle is ignored) ---------------------------------------------------

double GetCircleLength(double r);
double GetArcLength(double r, double angle);
// The chord of the arc.
double GetArcStringLength(double r, double angle);
double GetCircleArea(double r);
// The sector.
double GetArcFanArea(double r, double angle);

// --- Circles and arcs -----------------------------------------------------------------------------

// 1 and the circle through the three points; 0 (outputs left alone) when they are collinear or nearly so.
int geoGetCircleFrom3Point(const FPoint &P0, const FPoint &P1, const FPoint &P2, FPoint &centre, double &radius);
// Line parameters (0 at A, 1 at B) of the crossings of the line AB with the circle: 0, 1 or 2; 0 for a
// line shorter than 1e-5.
int geoGetCircleLineCrossPointParam(const FPoint &c, const FPoint &A, const FPoint &B, double t[2], double r);
// As above, with the circle parameters of the crossings in u.
int geoGetCircleLineCrossPointLineCircleParam(const FPoint &c, const FPoint &A, const FPoint &B, double t[2],
                                              double u[2], double r);
// The crossings that lie on the arc, with line parameters t and arc parameters w; 0 when |sweep| < 1e-5.
// Arc parameters grow from 0 at the start to 1 at the end, also on an arc that runs past angle 0.
int geoGetArcLineCrossPointLineCircleParam(const FPoint &c, const FPoint &A, const FPoint &B, double t[2],
                                           double w[2], double r, double start, double sweep);
// Circle parameters on each circle of the crossings of two circles: 0, 1 or 2.
int geoGetCircleCircleCrossPointParam(const FPoint &c1, const FPoint &c2, double u1[2], double u2[2], double r1,
                                      double r2);
// The crossings that lie on both arcs, with arc parameters; 0 when either |sweep| < 1e-5.
int geoGetArcArcCrossPointParam(const FPoint &c1, const FPoint &c2, double w1[2], double w2[2], double r1,
                                double start1, double sweep1, double r2, double start2, double sweep2);
// The circle's box in float.
void geoGetCircleMinRect(const FPoint &c, FRect &out, double r);
// The arc's box: its end points and every quarter angle it spans.
void geoGetArcMinRect(const FPoint &c, FRect &out, double r, double start, double sweep);
// The point at angle param * 2*pi.
void geoGetPointOnCircleByParam(const FPoint &c, FPoint &out, double r, double param);
// The point at angle sweep * param + start.
void geoGetPointOnArcByParam(const FPoint &c, FPoint &out, double r, double start, double sweep, double param);
// Appends points along the arc (chords stray at most 0.5 from it), and the end point when addEnd is set
// and the sweep is positive. 1 when they fitted below capacity, 0 when room ran out.
int geoArc2ApproxLSegs(const FPoint &c, int addEnd, FPoint *out, unsigned &count, unsigned capacity, double r,
                       double start, double sweep);

// --- Splines --------------------------------------------------------------------------------------

// The natural spline's table for n knots (n >= 3): z[0] = z[n-1] = 0.
int geoSplineNonPeriodicCalc2ndDerive(const double *x, const double *y, int n, double *z);
// The periodic spline's table for n intervals (n >= 3): x, y, z have n + 1 entries.
int geoSplinePeriodicCalc2ndDerive(const double *x, const double *y, int n, double *z);
// Value of the natural spline with n knots at t (the end cubics continue outside the knots).
double geoSplineNonPeriodicGetValue(const double *x, const double *y, const double *z, int n, double t);
// Value of the periodic spline with n intervals at t, t first moved into the period (whole periods at a
// time, reduced with fmod first when t lies more than a few periods out).
double geoSplinePeriodicGetValue(const double *x, const double *y, const double *z, int n, double t);
// The natural table for unit knots from the differences diff[1..n-1] (diff is overwritten).
int SplineNonPeriodicCalc2ndDeriveXYCore(double *diff, int n, double *z);
// The periodic table for unit knots from the differences diff[0..n] (diff is overwritten).
int SplinePeriodicCalc2ndDeriveXYCore(double *diff, int n, double *z);
// 1 and the Bezier chain through the points appended to out[outCount...] (each segment adds its start
// and two controls; the chain's final end point is left to the caller); open != 0 for an open chain.
// 0 with nothing written for fewer than 3 points or too little room.
int geoSpline2Bezier(const FPoint *points, int count, int open, FPoint *out, int &outCount, int capacity);
