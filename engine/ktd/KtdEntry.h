// The engine's conversion driver and its step-by-step face, beside the public entry points of
// KtdEngine.h. The application calls only SetParameters and CreateKTDData.
#pragma once

#include <cstdint>

#include "ktd/KtdEngine.h"

// The size of the piece buffer the reader fills for every conversion (SvgFilePieceBuff, which only the
// reader writes), and the first record of the last parse.
constexpr uint32_t SvgFilePieceBuffSize = 0x100000;
extern const uint32_t *SvgFilePieceBuffPtr;

// Parses the SVG text into the piece buffer, makes one piece pattern per piece in the current mat data
// (which must be fresh), checks the memory estimate and writes the KTD image into out. Answers the
// image's byte count, 0 on any failure.
uint64_t ConvertKTD(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize);
// The same, with the reader's result word in *parseResult (see CreateKTDDataWithResult).
uint64_t ConvertKTDWithResult(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                              uint32_t *parseResult);

// Parses the SVG text into the piece buffer as a conversion does. Answers 0 and stores the piece count
// on success, 1 when the piece buffer was full or there were more than 300 pieces, 2 when there was no
// piece or the document is invalid.
int SVGParse(const char *svg, int32_t length, uint32_t *pieceCount);

// The path data (address and byte count) of piece k of the last successful SVGParse. Answers 0, or 1
// and delivers nothing when k is not below that parse's piece count (or any later parse intervened).
int GetSVGPieceBuff(uint32_t k, const void **pathData, int32_t *size);

// The centre of piece k (two float32 words, bit for bit) of the last successful SVGParse; 0, or 1 as
// GetSVGPieceBuff.
int GetSVGPieceCentralCoordinate(uint32_t k, uint32_t *centre);
