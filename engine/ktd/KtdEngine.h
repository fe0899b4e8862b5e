// The conversion engine's public face: the only header the application includes.
//
// SetParameters records the identity values every KTD file carries (once per run); CreateKTDData turns one
// SVG text into one complete KTD file image in the caller's buffer and answers its byte count, 0 on any
// failure. All engine state is global: one conversion at a time, on the caller's thread.
#pragma once

#include <cstdint>

// Stores the contents ID, the four bytes of the machine ID (copied byte for byte) and the machine version.
void SetParameters(uint32_t contentsId, const void *machineId, uint32_t machineVersion);

// Converts svgLength bytes of SVG text into a KTD file image written at the start of out (outSize bytes
// of room). name / nameLength: the short name the file keeps (its first 8 bytes; a null name is an empty
// one). Answers the image's byte count, 0 on any failure.
uint64_t CreateKTDData(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                       const char *name, int32_t nameLength);
