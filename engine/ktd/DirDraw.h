// Piece drawing and the thumbnail rasteriser.
//
// A piece pattern's outlines are drawn into a display area as one-pixel lines: straight segments as they
// are, cubic Bezier segments as ten chords, dots as small circles. The colour decides the target:
// ColorBmpMake sends every cell to the thumbnail drawing buffer (88 columns of one byte per cell, 182
// rows, a cell set to 1 is ink), any other colour goes to the current RGB frame buffer. Invariants:
//   - nothing is written outside its buffer: off-buffer cells and pixels are skipped, never wrapped into
//     the next row;
//   - with no thumbnail buffer set, thumbnail drawing draws nothing;
//   - all arithmetic after the mapping of a point is integer; nothing is allocated.
#pragma once

#include <cstdint>

#include "ktd/ComPieceMatLib.h"
#include "ktd/MachineSettings.h"

// Colour values 0xRRGGBB, and three with a special meaning.
constexpr int32_t ColorBmpMake = 0x030201;   // draw into the thumbnail buffer
constexpr int32_t ColorNoDraw = 0x060504;    // draw nothing
constexpr int32_t ColorAuto = 0x10000;       // per path or seam run from the colour tables
constexpr int32_t ColorBlack = 0x000000;
constexpr int32_t ColorLine2 = 0xC06000;     // the second line colour
constexpr int32_t ColorOutside = 0x9B9B9B;   // a piece outside the setting area
constexpr int32_t ColorWhiteRequest = 0xE5E5E5;
constexpr int32_t ColorWhite = 0xFFFFFF;
constexpr int32_t ColorFill = 0x232323;

// The thumbnail drawing buffer: cell (x, y) at x + 88*y.
constexpr int32_t ThumbBuffWidth = 88;
constexpr int32_t ThumbBuffHeight = 182;
constexpr uint32_t ThumbBuffSize = ThumbBuffWidth * ThumbBuffHeight;  // 16016 bytes

// Frame buffers: three bytes red, green, blue per pixel, rows of 432 pixels.
constexpr int32_t LcdWidth = 432;
constexpr int32_t LcdHeight = 240;    // LcdBuff1 and LcdBuff3
constexpr int32_t Lcd2Height = 960;   // LcdBuff2
constexpr int32_t LcdBytesPerPixel = 3;

// A segment in pixels of a display area.
struct DspSegment {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// A pixel position or size in a frame buffer.
struct LcdPos {
    int16_t x;
    int16_t y;
};

// --- Piece drawing --------------------------------------------------------------------------------

// Makes buffer (ThumbBuffSize bytes, or null for none) the target of ColorBmpMake drawing.
void TempBmpBuffPtrSet(uint8_t *buffer);
// Draws the piece into the area; colourRequest 0xE5E5E5 asks for white outlines, fillRequest != 0 for the
// fill colour. Answers 0.
int PatternDataLineDraw(const PiecePattern *piece, uint32_t area, int32_t colourRequest, int32_t fillRequest);
// Draws every piece of the current mat data into the area, first to last, as PatternDataLineDraw(piece,
// area, 0, 0) does piece by piece, up to the first that answers non-zero; answers that answer (0 when all
// answer 0). The clip rectangle, which depends only on the area and the pieces' boxes, is taken once.
int AllPatternDataLineDraw(uint32_t area);
// Draws the piece's paths in one colour (ColorAuto: per path).
void PatternDataLineDrawSub(const PiecePattern *piece, uint32_t area, int32_t colour, int32_t fillRequest);
// The colour a path is drawn in when the piece is drawn in colour.
int32_t PatternLineDrawColorRefGet(const PiecePattern *piece, const PiecePath *path, int32_t colour);
// The colour of a seam run (0 plain, 1 draw, 2 cut, 3); the piece must have its seam allowance on.
int32_t PatternSeamLineDrawColorRefGet(const PiecePattern *piece, int run, int32_t colour);

// --- Lines and dots -------------------------------------------------------------------------------

// Clips the segment to the area's limits (widened when widen != 0) and draws it; dotted != 0 draws every
// other pixel into a frame buffer.
void LineDrawWithDspArea(DspSegment *segment, int32_t colour, uint32_t area, int dotted, int widen);
// -1 when some part of the segment lies in the rectangle (the segment is then cut to it, the rectangle
// clamped to the buffer), 0 when none does (the segment is left as it was).
int LineLimCalc(DspSegment *segment, DspClipRect *rect);
// Draws the segment into the thumbnail buffer (coordinates below 0 taken as 0).
void LineDrawForBmpMake(const DspSegment *segment);
// A dot of diameter d centred on centre[0], centre[1].
void CircleDrawWithDspArea(const int32_t *centre, int32_t d, int32_t colour, uint32_t area);
// Clip to the whole current frame buffer and draw, solid or dotted; answer 0 when the segment is dropped.
int LineDraw(DspSegment *segment, int32_t colour);
int DotLineDraw(DspSegment *segment, int32_t colour);
// A solid or dotted line of RGB pixels into the frame buffer frame (one of the three).
void LineDrawSub(const DspSegment *segment, int32_t colour, uint8_t *frame);
void DotLineDrawSub(const DspSegment *segment, int32_t colour, uint8_t *frame);

// --- Frame buffers --------------------------------------------------------------------------------

void RGBVramSet(uint8_t *pixel, int32_t colour);
uint8_t CurVramBuffIdxGet();
// 0 selects LcdBuff1 (and limits every clip rectangle to 432 x 240), any other value LcdBuff2.
void CurVramBuffIdxSet(uint8_t idx);
uint8_t *LcdVramTopAddrGet();
uint8_t *LcdVram2TopAddrGet();
uint8_t *LcdVram3TopAddrGet();
uint8_t *LcdVramAddrGet(LcdPos pos);
uint8_t *LcdVram2AddrGet(LcdPos pos);
uint8_t *LcdVram3AddrGet(LcdPos pos);
void LcdVram3ToCurSet();   // LcdBuff3 into LcdBuff1
void LcdVramCurTo3Set();   // LcdBuff1 into LcdBuff3
// Copies size.y rows of size.x pixels from LcdBuff2 at src to LcdBuff1 at dst; pixels outside either
// buffer are skipped.
void LcdVram2ToCurSetWithArea(LcdPos src, LcdPos dst, LcdPos size);
void Vram2DrawFill(int32_t colour);
void VramTransmitAll();
void FreeMessageBufWrite();
