// The basic shape parsers: `line`, `rect`, `circle`, `ellipse`, `polyline` and `polygon`.
//
// Each reads its element's attributes in document order, hands every attribute that is not its geometry
// to the common attribute handler, and writes exactly one path: a piece of its own outside a group
// piece (SvgIsInGroupPiece), one more path of the group piece inside it. -1 go on (also when nothing was
// drawn), 0 stop: the piece buffer is full or the transform step failed.
//
// Invariants the parsers keep:
//   - a shape whose fill and stroke are both "none" leaves no bytes and no count behind (a polyline also
//     when its stroke is "#ffffffff"); so does a shape that outlines nothing: a rect whose width or
//     height, or a circle whose radius, is zero, negative or missing as written; an ellipse with a
//     radius of zero (its own, or the one left to it) or with neither radius a length; any of them
//     whose size is nothing once resolved (a share of a root without a size); a line of no length; a
//     points list without a complete pair or whose points all coincide; and any shape whose current
//     transform collapses it (SvgTransformCollapses: scale(0), a matrix of determinant 0). Such a shape
//     counts in no bounds either;
//   - a piece count changes only with a path that stays: the group piece enters the count with its first
//     path and leaves it when that path is taken back;
//   - a radius of a rect or an ellipse that is no length (missing, auto, or negative, which SVG ignores
//     as an invalid value) takes the other one, the same length in user space; a rect without either
//     has square corners;
//   - a rect's rx and ry are each at most half its width and height (one left to the other takes it
//     first); a corner whose whole radius is 0 on either axis is square (the plain four-point rect);
//   - a points list is read with the numbers of path data (svg/SvgNumber.h), in complete pairs only, up
//     to its first fault; a last number without a partner is not read.
#pragma once

#include <mxml.h>

#include "geometry/GeoTypes.h"

int ParseLineAttributes(mxml_node_t *node);
int ParseRectangleAttributes(mxml_node_t *node);
int ParseCircleAttributes(mxml_node_t *node);
int ParseEllipseAttributes(mxml_node_t *node);
int ParsePolylineAttributes(mxml_node_t *node);
int ParsePolygonAttributes(mxml_node_t *node);

// The four quarter cubics of the axis-aligned ellipse about centre with radii rx and ry: P0 = (cx + rx,
// cy), then (C1, C2, P1), (C3, C4, P2), (C5, C6, P3), (C7, C8, P0), the first quarter running towards
// increasing y. Each coordinate is one float addition or subtraction on the centre.
void Ellipse2Bezier(const FPoint &centre, FPoint &P0, FPoint &C1, FPoint &C2, FPoint &P1, FPoint &C3, double rx,
                    double ry, FPoint &C4, FPoint &P2, FPoint &C5, FPoint &C6, FPoint &P3, FPoint &C7, FPoint &C8);
