// Operations of reader modules that are not in the engine yet: the dashed-stroke conversion and the
// class, gradient and colour reading. SvgStandins.cpp holds placeholders under these names that change
// nothing; each goes when its module arrives and declares it in its own header.
#pragma once

#include <cstdint>

#include <mxml.h>

// Replaces an element's path records (count of them from first, bytes up to the write position) by
// one open path per dash of the current style's dash pattern; -1 done, 0 piece buffer full.
int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count);

// SAX callback of the class and gradient passes (user data: the pass's stop flag).
void ParseClassandLinearGradation_Callback(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag);

// The colour value of a colour text (changed in place); 0x1000000 for no colour.
uint32_t GetColorValue(char *text);
