// Operations of reader modules that are not in the engine yet: the dashed-stroke conversion.
// SvgStandins.cpp holds placeholders under these names that change nothing; each goes when its module
// arrives and declares it in its own header.
#pragma once

#include <cstdint>

// Replaces an element's path records (count of them from first, bytes up to the write position) by
// one open path per dash of the current style's dash pattern; -1 done, 0 piece buffer full.
int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count);
