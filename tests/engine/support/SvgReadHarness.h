// Runs the SVG reader over a document for tests and decodes what it wrote: the piece buffer through the
// independent reader, and after a parse without an error bit the invariant check of PieceBufferCheck.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "PieceBufferReader.h"

struct SvgReadOutcome {
    uint32_t result = 0;          // parseresult
    DecodedPieceBuffer pieces;    // decoded when the parse carries no error bit
    std::string problem;          // empty, or what the decoder or the invariant check found
};

// The capacity the conversion gives the reader.
constexpr uint32_t SvgTestBufferSize = 0x100000;

// Reads text with SvgReadDocument (fit false: points as the transform step left them) or with
// ParseSAX_SVGFile on the 29667 x 29880 worksheet (fit true). length -1 passes the text's size.
SvgReadOutcome ReadSvgForTest(const std::string &text, bool fit = false, int32_t length = -1,
                              uint32_t capacity = SvgTestBufferSize);

// A piece as the conversion cuts it: its size after the fit, in hundredths of a millimetre, and its
// path count.
struct SvgCutPiece {
    int32_t width, height;
    size_t paths;
    bool operator==(const SvgCutPiece &o) const { return width == o.width && height == o.height && paths == o.paths; }
};
std::ostream &operator<<(std::ostream &out, const SvgCutPiece &piece);

// The pieces of text read with the fit (ParseSAX_SVGFile); a parse with an error bit, a problem of the
// decoder or the invariant check, or a message on standard error fails the calling test.
std::vector<SvgCutPiece> CutPiecesForTest(const std::string &text);

// A piece as the reader leaves it before the fit: its box in hundredths of a millimetre of the drawing
// (left, top, width, height) and its path count.
struct SvgPieceBox {
    int32_t x, y, width, height;
    size_t paths;
    bool operator==(const SvgPieceBox &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height && paths == o.paths;
    }
};
std::ostream &operator<<(std::ostream &out, const SvgPieceBox &piece);

// The pieces of text read without the fit (SvgReadDocument); as CutPiecesForTest, a parse with an error
// bit, a problem of the decoder or the invariant check, or a message on standard error fails the test.
std::vector<SvgPieceBox> PieceBoxesForTest(const std::string &text);

// The buffer the last ReadSvgForTest wrote (SvgTestBufferSize bytes, 8-byte aligned).
const unsigned char *SvgTestBuffer();

// An svg element of 100 mm square whose viewBox makes one user unit 1 mm (100 hundredths), around body.
std::string SvgMillimetreDocument(const std::string &body);
// The same with one user unit one hundredth of a millimetre.
std::string SvgHundredthDocument(const std::string &body);
