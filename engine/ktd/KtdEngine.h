// The conversion engine's public face: the only header the application includes.
//
// SetParameters records the identity values every KTD file carries (once per run); CreateKTDData turns one
// SVG text into one complete KTD file image in the caller's buffer and answers its byte count, 0 on any
// failure. All engine state is global: one conversion at a time, on the caller's thread.
#pragma once

#include <cstdint>

// What the application gives the engine, as does every other caller that writes the application's files:
// the identity of its files (for SetParameters) and the room for one file image, in which no capacity
// check of a conversion can fail (the piece buffer holds at most 1 MiB of path data).
constexpr uint32_t KtdAppContentsID = 400000001;
constexpr char KtdAppMachineID[] = "1TTF";  // the four bytes SetParameters copies; the NUL stays behind
constexpr uint32_t KtdAppMachineVer = 100;
constexpr uint64_t KtdImageCapacity = 0x1400000;  // 20 MiB

// Stores the contents ID, the four bytes of the machine ID (copied byte for byte) and the machine version.
void SetParameters(uint32_t contentsId, const void *machineId, uint32_t machineVersion);

// Converts svgLength bytes of SVG text into a KTD file image written at the start of out (outSize bytes
// of room). name / nameLength: the short name the file keeps (its first 8 bytes; a null name is an empty
// one). Answers the image's byte count, 0 on any failure.
uint64_t CreateKTDData(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                       const char *name, int32_t nameLength);

// The reader's result word: notices in its low byte, errors in its second one (KtdParse... below).
constexpr uint32_t KtdParseErrorMask = 0xFF00;
constexpr uint32_t KtdParsePieceBufferFull = 0x100;   // the outlines do not fit the 1 MiB piece buffer
constexpr uint32_t KtdParseTooManyPieces = 0x200;     // more than 300 pieces
constexpr uint32_t KtdParseNoPieces = 0x300;          // nothing to cut (also the first two together)
constexpr uint32_t KtdParseNotReadWhole = 0x400;      // the document was not read whole (why: standard error)

// CreateKTDData, telling why it failed: *parseResult (when not null) receives the reader's result word,
// or KtdParseNotReadWhole for a text too long to be read. A conversion that fails with no error in the
// word failed after the reading: its pieces do not make a file (the memory estimate, the writer).
uint64_t CreateKTDDataWithResult(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                                 const char *name, int32_t nameLength, uint32_t *parseResult);
