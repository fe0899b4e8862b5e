// Placeholders for reader modules not in the engine yet (see SvgStandins.h): each changes nothing and
// lets the pass go on.
#include "svg/SvgStandins.h"
#include "svg/SvgShapes.h"

int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count) { return -1; }

void ParseClassandLinearGradation_Callback(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag) {}

uint32_t GetColorValue(char *text) { return 0x1000000; }

// The basic shapes (SvgShapes.h) draw nothing yet.
int ParseLineAttributes(mxml_node_t *node) { return -1; }
int ParseRectangleAttributes(mxml_node_t *node) { return -1; }
int ParseCircleAttributes(mxml_node_t *node) { return -1; }
int ParseEllipseAttributes(mxml_node_t *node) { return -1; }
int ParsePolylineAttributes(mxml_node_t *node) { return -1; }
int ParsePolygonAttributes(mxml_node_t *node) { return -1; }
