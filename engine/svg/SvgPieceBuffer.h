// The piece buffer: the SVG reader's output, its writers, its walker and the parse result word.
//
// The buffer is a flat sequence of 32-bit little-endian words (no filler, no alignment beyond 4):
//   word 0            piece count n
//   then n SvgPieceRecords back to back:
//     word 0..4       width, height, colour, left (later centre x as float32), top (later centre y)
//     word 5          L: bytes from this word to the end of the record (4 + the PathSegData's size);
//                     while the piece is open it holds its own byte offset from the buffer start
//     word 6..        PathSegData: path count m, then m PathSegRecords
//   the next record starts 20 + L bytes after the first word of this one.
// A PathSegRecord: S (bytes after word 0; the marker while built), H = 4, PathSegFlags, group count G,
// 0, closed marker (0 or float32 0.5), start x, start y, then G PathSegGroups (type 0 polyline with c
// points, type 1 cubic Bezier with 3c points; a point is int32 x, int32 y). The next record starts
// S + 4 bytes after its word 0. This layout is also the path layout of the KTD file.
//
// Every write first passes the room test: (write position - buffer start) + N <= capacity in unsigned
// 32-bit arithmetic, N being the room the unit claims (not always the bytes it writes). A failed test
// ORs SvgErrorBufferFull into parseresult, writes nothing, leaves the write position and answers 0;
// a write that passes answers -1.
//
// Word positions are uint32_t pointers into the buffer, which must be 4-byte aligned; float words are
// read and written through SvgWordFloatGet / SvgWordFloatSet.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/GeoTypes.h"

// ---- Result word ---------------------------------------------------------------------------------------

constexpr uint32_t SvgResultReducedToFit = 0x01;   // the fit scaled the drawing down
constexpr uint32_t SvgResultImageIgnored = 0x02;   // an image element was met
constexpr uint32_t SvgResultTextIgnored = 0x04;    // a text or flowRoot element was met
constexpr uint32_t SvgErrorBufferFull = 0x100;     // a write into the piece buffer did not fit
constexpr uint32_t SvgErrorTooManyPieces = 0x200;  // a 301st piece
constexpr uint32_t SvgErrorNoPieces = 0x300;       // no piece, a bad group type
// A document not read whole (its reason is on standard error). The three errors above OR into one another
// (a full buffer and a 301st piece read 0x300); this one has a bit of its own, so that a caller tells a
// document that was not read whole from one that has nothing to cut.
constexpr uint32_t SvgErrorInvalidDocument = 0x400;
constexpr uint32_t SvgErrorMask = 0xFF00;          // a parse failed when (parseresult & SvgErrorMask) != 0

extern uint32_t parseresult;

// ---- Layout --------------------------------------------------------------------------------------------

// Word indices of an SvgPieceRecord.
enum SvgPieceWord : int {
    SvgPieceWidth = 0,
    SvgPieceHeight = 1,
    SvgPieceColour = 2,
    SvgPieceX = 3,
    SvgPieceY = 4,
    SvgPieceSize = 5,
    SvgPiecePathData = 6,
};
constexpr uint32_t SvgPieceHeaderBytes = 24;        // words 0..5; the PathSegData starts here
constexpr uint32_t SvgPieceColourDrawn = 0x00FFFFFF;

// Word indices of a PathSegRecord.
enum PathSegWord : int {
    PathSegSize = 0,       // S
    PathSegHeader = 1,     // H
    PathSegFlagsWord = 2,
    PathSegGroupCount = 3, // G
    PathSegReserved = 4,   // 0 (dot count for a dot path)
    PathSegClosed = 5,     // 0 open, float32 0.5 closed (radius for a dot path)
    PathSegStartX = 6,
    PathSegStartY = 7,
    PathSegFirstGroup = 8,
};
constexpr uint32_t PathSegHeaderValue = 4;          // H: the flags word
constexpr uint32_t PathSegEmptySize = 28;           // S of a record without groups
constexpr uint32_t PathSegClosedMarker = 0x3F000000; // float32 0.5

// PathSegFlags bits and the two values the reader writes.
constexpr uint32_t PathSegFlagOpen = 0x01;
constexpr uint32_t PathSegFlagKindA = 0x02;
constexpr uint32_t PathSegFlagKindB = 0x04;
constexpr uint32_t PathSegFlagSecondColour = 0x08;
constexpr uint32_t PathSegFlagDots = 0x10;
constexpr uint32_t PathSegFlagsOpenPath = 7;        // open, kind 2
constexpr uint32_t PathSegFlagsClosedPath = 14;     // closed, kind 2, second colour column

// PathSegGroup types.
constexpr uint32_t PathSegGroupPolyline = 0;
constexpr uint32_t PathSegGroupBezier = 1;

// Room claimed by each writer, in bytes.
constexpr uint32_t SvgRoomPieceHeader = 28;
constexpr uint32_t SvgRoomReservedWord = 24;
constexpr uint32_t SvgRoomPathHeader = 32;
constexpr uint32_t SvgRoomWord = 4;
constexpr uint32_t SvgRoomPoint = 8;

// Word positions of a piece header, in the order width, height, colour, x, y, size.
struct SvgPieceSlots {
    uint32_t *width;
    uint32_t *height;
    uint32_t *colour;
    uint32_t *x;
    uint32_t *y;
    uint32_t *size;
};

// Word positions of a path record header, in word order.
struct SvgPathSlots {
    uint32_t *size;
    uint32_t *header;
    uint32_t *flags;
    uint32_t *groupCount;
    uint32_t *reserved;
    uint32_t *closed;
    uint32_t *startX;
    uint32_t *startY;
};

// ---- Write cursor --------------------------------------------------------------------------------------

extern uint32_t *Svgpiecebufferstartaddress;  // start of the buffer
extern uint32_t *svgpiecebufferptr;           // write position: on through the writers, back through
                                              // TakeBackSvgBuffer
extern uint32_t m_piecebufferlength;          // capacity in bytes
extern uint32_t *Noofpieces;                  // the piece-count word (the buffer's first word)

// The open group piece: its header slots (all NULL when none is open) and its path-count word.
extern SvgPieceSlots GroupPiece;
extern uint32_t *GroupPiecepathcount;

// -1 while the elements read belong to an open group piece (the reader's group flag is set and the
// piece is open), else 0. Element parsers add their paths to the group piece exactly then; outside it
// they make pieces of their own.
int SvgIsInGroupPiece(void);

// Sets the cursor up over buffer (4-byte aligned, capacity of at least 4 bytes): zero-fills capacity
// bytes, the count word is the first word (count 0), the write position the word after it. Over the
// engine's own buffer (SvgPieceBufferOwnSet, same capacity) only the bytes the last parse wrote are
// zeroed: the rest still reads 0, so the buffer ends up as a whole fill would leave it.
void SetupSvgPieceBuffer(void *buffer, uint32_t capacity);

// Names the engine's own piece buffer: all zero when first named, and written afterwards only by the
// parses of a cursor set up over exactly it (its start, its capacity). Every byte such a parse writes
// lies below the highest write position the writers of this module reach (the element parsers fill in
// and take back only words the writers handed out), so that mark bounds what the next setup must zero.
// A caller-supplied buffer that is not this one is still filled whole, and one that overlaps it makes
// the next setup over it fill it whole too. Naming the same buffer again changes nothing.
void SvgPieceBufferOwnSet(void *buffer, uint32_t capacity);

// Moves the write position back to `to`, a position the writers handed out since the setup (from the
// first record on, at most the write position itself): an element taking back what it wrote. The bytes
// between stay as written; the mark of the highest position written keeps them for the next setup to
// zero. A take-back that would move the position on, which the mark would miss, is a broken invariant.
void TakeBackSvgBuffer(uint32_t *to);

// ---- Writers (-1 written, 0 no room: SvgErrorBufferFull set) ---------------------------------------------

// Reserves a piece header (room 28): words 0..4 zero, the marker in the size word.
int AddPiecestructToSvgBuffer(SvgPieceSlots *slots);
// Reserves one word, zero, for a count filled in later (room 24).
int AddUlongdatapointertoSvgBuffer(uint32_t **word);
// Reserves a path record header (room 32): the marker in S, the seven words after it zero.
int AddPathArrayToSvgBuffer(SvgPathSlots *slots);
int AddULONGPathArrayToSvgBuffer(SvgPathSlots *slots);
int AddUlongdatatoSvgBuffer(uint32_t value);   // room 4
int AddpointToSvgBuffer(float x, float y);     // room 8, two float32 words
// Writes value into word 1 of count consecutive path records (next = record + 4 + S); no room test.
void UpdatePathelementfillcolor(uint32_t *firstRecord, int count, uint32_t value);

// ---- Rounding and completion -----------------------------------------------------------------------------

// The reader's rounding to int32: nearest, halves away from zero, in single precision. Values beyond
// the int32 range saturate to INT32_MIN / INT32_MAX; NaN gives 0. Inline: the transform step rounds
// every coordinate with it.
inline int32_t roundfloatvalues(float v)
{
    // Saturate first: a float beyond the int32 range (or NaN) must never reach a conversion.
    if (v != v)
        return 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    // The size is rounded and the sign put back: |v| cut toward zero, plus one when the part cut off is at
    // least one half. The one is added to the integer, not to the float: |v| + 1 rounded to float goes
    // one too far just below a power of two (0.99999994 + 1 is the float 2). The part cut off is exact
    // (below 2^23 it is a float; from there on every float is an integer and nothing is cut off). Both
    // sides are formed without a branch on the sign or on the half, which the points of a drawing take
    // at random.
    const float w = std::fabs(v);
    const int32_t cut = static_cast<int32_t>(w);
    const int32_t i = cut + (w - static_cast<float>(cut) >= 0.5f ? 1 : 0);
    return v > 0.0f ? i : -i;
}

// Completes a piece made by one element: x, y, width, height from the rounded rectangle, colour
// SvgPieceColourDrawn, size word := bytes from the size word to the write position. A piece whose header
// lies at or beyond the write position (taken back) is left alone.
void CompleteSvgPiece(const SvgPieceSlots *slots, const FRect *pieceRect);
// Completes the open group piece (nothing when none is open): a group without a path (L <= 13) is
// rolled back to its first word; otherwise L, x, y, width and height are stored and the colour word keeps
// what the element parsers left in it. Either way GroupPiece names no piece afterwards.
void CompleteSvgGroupPiece(const FRect *pieceRect);

// ---- Walker over a completed buffer ----------------------------------------------------------------------

inline float SvgWordFloatGet(const uint32_t *word)
{
    float v;
    std::memcpy(&v, word, sizeof v);
    return v;
}

inline void SvgWordFloatSet(uint32_t *word, float v) { std::memcpy(word, &v, sizeof v); }

uint32_t GetSvgPieceCount(const void *buffer);
const uint32_t *GetFirstSvgPieceRecord(const void *buffer);
const uint32_t *GetNextSvgPieceRecord(const uint32_t *record);
// Record k (k below the piece count), walking from record 0.
const uint32_t *GetSvgPieceRecord(const void *buffer, uint32_t k);
const uint32_t *GetSvgPiecePathData(const uint32_t *record);   // word 6
uint32_t GetSvgPiecePathDataSize(const uint32_t *record);      // L - 4 bytes
// The fitted centre (words 3 and 4 as float32).
void GetSvgPieceCentre(const uint32_t *record, float *x, float *y);
const uint32_t *GetFirstPathSegRecord(const uint32_t *pathData);   // after the path count
const uint32_t *GetNextPathSegRecord(const uint32_t *pathRecord);  // S + 4 bytes on
