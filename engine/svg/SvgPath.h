// Path data and elliptical arcs: the `path` element's parser and the arc-to-cubic conversion.
//
// Every sub-path of a `d` attribute becomes one PathSegRecord of the piece buffer (open, flags 7, or
// closed by Z, flags 14 with the closed marker 0.5): straight segments are polyline groups of one point,
// C, S, Q and T become one cubic group each, an arc a one-point polyline group to its first point and a
// cubic group of its curves. Points are written as floats in hundredths of a millimetre of user space;
// the transform step then maps and rounds them in place.
//
// The `d` text is read where it stands, as SVG's path grammar reads it: a number ends where the grammar
// ends it ("l0-1.8.6-3.6" is (0, -1.8) then (0.6, -3.6)), the arc's flags are single characters that
// need no separator ("a25 25 0 10-25 25"), a number where a command letter is due repeats the command
// (after M as L, after m as l). At the first fault (a character that begins no number, a missing
// argument, an arc flag other than 0 or 1, a stray letter, a comma before a command letter) the path
// ends: what the segments before it drew stays, as SVG draws a path up to its last correct segment.
// Invariants the parser keeps:
//   - path data that does not begin with a move draws nothing, nor does a path whose current transform
//     collapses it (SvgTransformCollapses);
//   - a drawing command after Z without a new M opens a new record at the sub-path start;
//   - a record without any group, or of no length (every point on its start: "M0,0 z"), draws nothing
//     and is taken back, and so is an own piece that ends without a record: neither counts in any bounds;
//   - every record's size covers exactly its groups.
#pragma once

#include <cstddef>

#include <mxml.h>

#include "geometry/GeoTypes.h"

// ---- Elliptical arcs ---------------------------------------------------------------------------------

// Room of an arc's point array: one start point and at most five cubics.
constexpr int SvgArcMaxPoints = 16;

// The arc of the axis-aligned ellipse inscribed in the box (topLeft, bottomRight) from startAngle to
// endAngle (degrees, growing from +x towards +y), in the direction of increasing angle: one start
// point, then control, control and end point of each cubic; count receives 1 + 3 x cubics (at most 16).
// An end angle at or before the start angle in the same quarter goes almost all the way round.
void EllipticalArc2Bezier(FPoint points[SvgArcMaxPoints], int &count, const FPoint &topLeft, const FPoint &bottomRight,
                          float startAngle, float endAngle);

// What an arc command becomes.
enum SvgArcKind : int {
    SvgArcOmitted = 0,   // identical end points: no segment at all
    SvgArcLine = 1,      // a straight line to the end point (a zero radius, or a degenerate sweep)
    SvgArcCurve = 2,     // points[0..count-1]: first point, then triples of cubic points
};

// The arc command from (x1, y1) to (x2, y2) with radii rx, ry (0.01 mm), x-axis rotation phi (degrees),
// the large-arc and sweep flags, in endpoint parameterisation. Radii are taken as absolute values and
// scaled up when they cannot reach the end point; the ellipse is turned by phi about its centre. An arc
// whose end points truncate to the same whole unit, or whose sweep is smaller than the angle error the
// truncation can cause, is a line. The points always begin at the start point.
int SvgArcSegment(float x1, float y1, float rx, float ry, float phi, bool largeArc, bool sweep, float x2, float y2,
                  FPoint points[SvgArcMaxPoints], int &count);

// Samples the cubic at t = 0, 0.1, ... while t <= 1 and keeps the least and greatest x and y in the
// tracker bezierregion (restarted for every call).
void CheckBezierRegions(const GeoBezier &bz);

// Slants count points horizontally: x' = tan(-angle) * (y - origin.y) + x, y unchanged (angle in
// degrees). Nothing on the conversion's road calls it.
void RotateARCAnchorPoints(FPoint *points, int count, float angle, FPoint origin);
// x' = tan(-angle) * y + x for one point (angle in degrees); answers x'.
float RotatePoint(FPoint point, float angle);

// ---- Path data -------------------------------------------------------------------------------------

// One argument of a path command: its characters in the d text and its value (a number, or a flag as
// 0 or 1).
struct SvgPathField {
    const char *text;
    size_t length;
    double value;
};

// Reads the number of SVG's grammar (sign? (digits ("." digits?)? | "." digits) (("e" | "E") sign?
// digits)?) at t[pos] of the text t of n characters, terminated there, into field and answers the
// position after it; pos, and field untouched, when no number begins there. Its value is what strtod
// reads for exactly those characters in the "C" locale (0 for a value that is not finite).
size_t SvgPathReadNumber(const char *t, size_t n, size_t pos, SvgPathField &field);

// The number as a coordinate or radius along axis, in 0.01 mm: a number without a unit, a pixel each.
float SvgPathFieldLength(const SvgPathField &field, int axis);

// What the path scanner reads, for tests: take(context, command, fields, count) for each segment with
// its command letter (a repeat as the command it repeats, after M as L) and its arguments, answering -1
// to go on and 0 to stop (the scan then answers 0; else -1).
using SvgPathTake = int (*)(void *context, char command, const SvgPathField *fields, int count);

// Scans the d text value of length bytes (terminated there) as ParsePathAttributes does.
int SvgPathScan(const char *value, size_t length, SvgPathTake take, void *context);

// Parses a `path` element (a node of the reader's loader): the `d` attribute into path records, every
// other attribute through the common attribute handler. -1 when the element was handled (also when it
// drew nothing), 0 when the piece buffer is full or the transform step failed: the pass stops then.
int ParsePathAttributes(mxml_node_t *node);
