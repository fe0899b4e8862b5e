// Rectangles, point arrays, polygons and triangles.
//
// A polygon is an array of FPoints with an unsigned count, closed implicitly: edge i runs from point i
// to point i + 1 and the last edge back to point 0; no point is repeated at the end. Point-in-area
// answers are 1 inside, 0 on the border, -1 outside. Differences of two coordinates are taken in float
// and widened; products and sums are in double. Degenerate input is answered, never reported.
#pragma once

#include "geometry/GeoTypes.h"

// --- Rectangles -----------------------------------------------------------------------------------

// Swaps left and right when left > right, then top and bottom when top > bottom.
void geoRectNormalize(FRect &R);
// right - left in float (negative for a rectangle that is not normalised).
float geoRectWidth(const FRect &R);
// bottom - top in float.
float geoRectHeight(const FRect &R);
// 1 when the left, right, bottom and top differences all lie within 1e-5 of 0.
int geoIsRectEqual(const FRect &R, const FRect &S);
// 1 and the intersection (a shared edge counts, giving a zero-width or zero-height rectangle);
// 0 with out left alone when the rectangles are apart.
int geoIntersectRect(const FRect &R, const FRect &S, FRect &out);
// The smallest rectangle holding both.
void geoUnionRect(const FRect &R, const FRect &S, FRect &out);
// P against a normalised rectangle: 1 strictly inside, 0 on the border within 1e-5, -1 outside.
int geoChkPointInRect(const FPoint &P, const FRect &R);

// --- Point arrays ---------------------------------------------------------------------------------

// Drops every point equal (within 1e-5 on both axes) to the last kept one, compacting the array; with
// closed set also drops the last kept point when it equals the first (so 0 are left of two or more
// points that are all the same). Fewer than two points are left as they are.
void geoRemoveDuplicatePoints(FPoint *points, unsigned &count, int closed);
// Reverses the order of the points in place.
void geoReversePoints(FPoint *points, unsigned count);
// Index of the point with the smallest x, the first of equals; 0 for a count below 2.
int geoFindLeftmostPnt(const FPoint *points, unsigned count);
// Bounding box of the first count points (at least one).
void geoGetPointsMinRect(const FPoint *points, unsigned count, FRect &out);

// --- Polygons -------------------------------------------------------------------------------------

// 1 inside, 0 on the border, -1 outside (an empty polygon is outside).
int geoChkPointInPolygon(const FPoint *poly, unsigned count, const FPoint &P);
// 0 or 1 by the turn at the leftmost vertex (0: positive shoelace area), -1 when undecided.
int geoChkPolygonOrientation(const FPoint *poly, unsigned count);
// 0 simple, 1 two edges cross, 2 two edges lie on one line, 3 two consecutive points coincide,
// 4 two adjacent edges fold back onto each other.
int geoChkPolygonSelfCross(const FPoint *poly, unsigned count);
// 0 when the segment AB meets no edge (or the polygon has fewer than three points), else the first
// non-zero ChkLSegLSegCross answer (1 crossing or touching, 2 on one line).
int geoChkLSegPolygonCross(const FPoint &A, const FPoint &B, const FPoint *poly, unsigned count);
// 0 when no edge of poly1 meets poly2, else the first non-zero geoChkLSegPolygonCross answer.
int geoChkPolygonPolygonCross(const FPoint *poly1, unsigned count1, const FPoint *poly2, unsigned count2);
// By vertices only: 1 when poly2 lies inside poly1, 2 when poly1 lies inside poly2, 0 otherwise.
int geoChkPolygonPolygonPosition(const FPoint *poly1, unsigned count1, const FPoint *poly2, unsigned count2);
// Area, never negative.
double geoGetPolygonArea(const FPoint *poly, unsigned count);
// Length of the closed outline.
double geoGetPolygonOutlineLength(const FPoint *poly, unsigned count);

// --- Triangles ------------------------------------------------------------------------------------

// Area of the triangle A, B, T.
double geoGetTriangleArea(const FPoint &A, const FPoint &B, const FPoint &T);
// Positive solutions x of b^2 = a^2 + x^2 - 2*a*x*cos(angle), packed to the front of out; answers their number.
int geoGetTriangleNeighborSideLength(double out[2], double angle, double a, double b);
// The side opposite the angle between the sides a and b.
double geoGetTriangleOppositeSideLength(double angle, double a, double b);
