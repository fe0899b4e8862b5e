// The basic shape parsers: `line`, `rect`, `circle`, `ellipse`, `polyline` and `polygon`.
//
// Each reads its element's attributes in document order, hands every attribute that is not its geometry
// to the common attribute handler, and writes exactly one path: a piece of its own outside a group
// piece (SvgIsInGroupPiece), one more path of the group piece inside it. -1 go on (also when nothing was
// drawn), 0 stop: the piece buffer is full or the transform step failed.
#pragma once

#include <mxml.h>

int ParseLineAttributes(mxml_node_t *node);
int ParseRectangleAttributes(mxml_node_t *node);
int ParseCircleAttributes(mxml_node_t *node);
int ParseEllipseAttributes(mxml_node_t *node);
int ParsePolylineAttributes(mxml_node_t *node);
int ParsePolygonAttributes(mxml_node_t *node);
