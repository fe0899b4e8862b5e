// The KTD file image writer.
//
// MatMemorySaveDataMake builds the complete KTD file image of the current mat data in the caller's buffer
// in one forward pass: the header with the short name and an embedded 1-bit BMP thumbnail, the machine
// identity, the mat block, the piece table and one record per piece pattern with its path data. Every
// integer is little-endian, every real a single-precision float; no field is aligned or padded. The
// layout (12-inch or large) is chosen once per image from the all-pattern area. The only allocation is
// the thumbnail drawing buffer, freed (and unset as the drawing target) before the call returns.
#pragma once

#include <cstdint>

// Results.
constexpr uint32_t MatMemorySaveOK = 0;          // the image is complete
constexpr uint32_t MatMemorySavePieceNG = 7;     // complete, but some piece may not be saved
constexpr uint32_t MatMemoryBufferTooSmall = 11; // the capacity ulKTDBufSize does not suffice
constexpr uint32_t MatMemoryNoDrawBuffer = 12;   // the thumbnail drawing buffer could not be had

// Thumbnail length T of the two layouts; the header ends at 41 + T.
constexpr uint32_t KtdThumbSize12inch = 1118;
constexpr uint32_t KtdThumbSizeLarge = 2246;

// Writes the image at out. The written count receives the image length on results 0 and 7, and the
// length of header and mat block when the capacity fails only for the piece table and records; the other
// failures leave it untouched.
uint32_t MatMemorySaveDataMake(unsigned char *out, uint32_t *written);
