// Path data and elliptical arcs: the `path` element's parser and the arc-to-cubic conversion.
//
// Every sub-path of a `d` attribute becomes one PathSegRecord of the piece buffer (open, flags 7, or
// closed by Z, flags 14 with the closed marker 0.5): straight segments are polyline groups of one point,
// C, S, Q and T become one cubic group each, an arc a one-point polyline group to its first point and a
// cubic group of its curves. Points are written as floats in hundredths of a millimetre of user space;
// the transform step then maps and rounds them in place.
//
// The `d` text is first normalised in a working copy (separators to blanks, a blank before every "-",
// every command letter between single blanks, exponents joined again, blank runs collapsed), then
// scanned: a number where a command letter is due repeats the previous command (after M as L, after m
// as l). A text without "e" or "E" has the same fields where it stands and is scanned there (the
// working copy is taken all the same while the arena has room for it: the arena's use stays as it
// was). Without room, a text without exponents is read without a copy, and any other with a copy of
// its normalised length; without room for that either, the parse fails with its message. Invariants the parser keeps:
//   - nothing before the first M/m is read (commands and numbers there are passed over);
//   - a drawing command after Z without a new M opens a new record at the sub-path start;
//   - a record without any group, or of no length (every point on its start: "M0,0 z"), draws nothing
//     and is taken back, and so is an own piece that ends without a record: neither counts in any bounds;
//   - every record's size covers exactly its groups; fields longer than a field buffer are cut.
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

// Field buffers of the scanner: a longer number is cut to SvgPathFieldSize - 1 characters.
constexpr int SvgPathFieldSize = 30;

// Bytes a working copy needs for a `d` text of length bytes: the normalised text and its terminator.
size_t SvgPathWorkSize(size_t length);

// Writes the normalised form of the length bytes at value into work (SvgPathWorkSize(length) bytes, apart
// from value), terminated, and answers its length. It has every command letter between single blanks,
// numbers separated by single blanks, and ends with a blank; "0.5.5" stays one field.
size_t SvgPathNormalize(const char *value, size_t length, char *work);

// The length SvgPathNormalize answers for the same text, without writing it: the room a working copy
// needs at the least.
size_t SvgPathNormalizedLength(const char *value, size_t length);

// One field of path data as the scanner reads it: in the normalised text its characters up to the next
// blank or the end of the text (the same characters where the text is read as it stands).
struct SvgPathField {
    const char *text;
    size_t length;   // the whole field; the readers take at most SvgPathFieldSize - 1 characters of it
    bool plain;      // a plain decimal number that SvgReadShortDecimal reads whole, and fits the buffer
    double value;    // that number, when plain
};

// Reads the field at t[pos] of the normalised text t, terminated at n (pos <= n; a field at n is
// empty), and answers the position after its last character: the blank that ends it, or n.
size_t SvgPathReadField(const char *t, size_t n, size_t pos, SvgPathField &field);

// The field cut to its buffer, terminated: the text the path's readers see.
void SvgPathFieldText(const SvgPathField &field, char text[SvgPathFieldSize]);

// The field as a coordinate or radius along axis: what convertunitstopixels answers for its text.
float SvgPathFieldLength(const SvgPathField &field, int axis);

// What the path scanner reads, for tests: take(context, command, fields, count) for each command with its
// letter and its fields, answering -1 to go on and 0 to stop (the scan then answers 0; else -1).
using SvgPathTake = int (*)(void *context, char command, const SvgPathField *fields, int count);

// Scans the d text value of length bytes (terminated there) as ParsePathAttributes does: through its
// normalised form written into work (SvgPathWorkSize(length) bytes) or, when work is null, where it
// stands; that road takes only texts without "e" or "E", for which both roads read the same.
int SvgPathScan(const char *value, size_t length, char *work, SvgPathTake take, void *context);

// Parses a `path` element (a node of the reader's loader): the `d` attribute into path records, every
// other attribute through the common attribute handler. -1 when the element was handled (also when it
// drew nothing), 0 when the piece buffer is full, the transform step failed, or the parse was abandoned
// for want of room for the path data's working copy: the pass stops then.
int ParsePathAttributes(mxml_node_t *node);
