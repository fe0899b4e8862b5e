// Placeholders for reader modules not in the engine yet (see SvgStandins.h): each changes nothing and
// lets the pass go on.
#include "svg/SvgStandins.h"

int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count) { return -1; }
