// Placeholders for reader modules not in the engine yet (see SvgStandins.h): each changes nothing and
// lets the pass go on.
#include "svg/SvgStandins.h"
#include "svg/SvgShapes.h"

int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count) { return -1; }

// The basic shapes (SvgShapes.h) draw nothing yet.
int ParseLineAttributes(mxml_node_t *node) { return -1; }
int ParseRectangleAttributes(mxml_node_t *node) { return -1; }
int ParseCircleAttributes(mxml_node_t *node) { return -1; }
int ParseEllipseAttributes(mxml_node_t *node) { return -1; }
int ParsePolylineAttributes(mxml_node_t *node) { return -1; }
int ParsePolygonAttributes(mxml_node_t *node) { return -1; }
