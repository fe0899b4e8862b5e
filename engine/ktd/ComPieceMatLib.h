// Piece patterns and the current mat data.
//
// One conversion owns one current mat data: the top area of heap 1, holding the list of piece patterns,
// the current piece, the save-file information and the all-pattern area. Each piece pattern is a 256-byte
// block of heap 1 with its path data (the piece's PathSegData, word for word), its path array and its
// bounding box after the edit affine. Invariants kept here:
//   - the list keeps the order of creation, which is the order of the piece buffer;
//   - a piece in the list has a path-data block whose segment data lie inside it, and a path array with
//     one entry per path (none when it has no path);
//   - the current piece is the last one made; after a deletion the next piece, else the previous one,
//     else none; when none is set the first piece is taken.
// Boxes are four int32 in the order xmin, xmax, ymin, ymax, in hundredths of a millimetre.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/GeoTypes.h"
#include "memory/LinkList.h"
#include "memory/XMemManager.h"

// --- Records --------------------------------------------------------------------------------------

constexpr unsigned PieceHeap = 1;                  // every block of this module lives in heap 1
constexpr uint32_t PieceHeapSize = 0x1D00000;      // bytes of heap 1
constexpr uint32_t CurMatDataTopSize = 4376;       // the top area that holds the current mat data
constexpr int SaveFileNameSize = 270;              // the save-file name with its NUL
constexpr int LabelNameSize = 9;                   // a label: up to 8 characters and a NUL
constexpr uint8_t MemIdxNone = 255;

// A box in hundredths of a millimetre.
struct PieceMask {
    int32_t xmin;
    int32_t xmax;
    int32_t ymin;
    int32_t ymax;
};

// The parameter area of the mat data: cleared as a whole at every start and end of a conversion.
struct CurMatParam {
    ListHeader SubList;        // set up empty; nothing is ever put into it
    int16_t LCatePage;         // selection numbers: large-category page, middle-category page, page,
    int16_t MCatePage;         // pattern index
    int16_t Page;
    int16_t PatternIdx;
    uint8_t Reserved[3984 - sizeof(ListHeader) - 4 * sizeof(int16_t)];
};
static_assert(sizeof(CurMatParam) == 3984, "parameter area of 3984 bytes");

struct CurMatData {
    uint8_t Head[16];
    ListHeader PieceList;      // elements: PiecePattern blocks, link offset 0
    MemHandle CurPiece;        // 0: none set
    char SaveFileName[SaveFileNameSize];
    char LabelName[2][LabelNameSize];  // [0] the first label, [1] the second
    uint8_t MemIdx;
    uint8_t SaveFileMode;
    CurMatParam Param;
    PieceMask AllPatternArea;  // union of the pieces' EditMask
    uint8_t AfterArea[16];     // cleared together with AllPatternArea
};
static_assert(sizeof(CurMatData) <= CurMatDataTopSize, "the mat data fits the heap's top area");

// One piece. Values for a piece made from the SVG reader's output in the comments.
struct PiecePattern {
    ListLink Link;
    int32_t Reserved999999999;   // 999999999
    int16_t Reserved1;           // 1
    int32_t SaveNG;              // 0: the piece may be saved
    int32_t MgnSeamOK;           // -1: a seam allowance may be added
    int32_t MgnSeamCurIsON;      // 0: seam allowance on (edit state)
    int32_t MgnSeamIsON;         // 0: seam allowance on (registered state)
    int32_t AspectRatioChangeOK; // -1
    int32_t Reserved0;           // 0
    int32_t OffsetIsON;          // 0: the offset contour stands for the paths
    int32_t Width;               // OrgMask xmax - xmin
    int32_t Height;              // OrgMask ymax - ymin
    PieceMask OrgMask;           // bounding box after the edit affine
    PieceMask EditMask;          // copy of OrgMask; AllPatternArea is the union of these
    int32_t FileWord[2];         // 0, 0: written into the KTD piece record
    GeoAffine RegistAffine;      // 1, 0, 0, 1, cx, cy: written into the file
    GeoAffine EditAffine;        // 1, 0, 0, 1, cx, cy: used for bounds and drawing
    int16_t RepeatCount;         // 0
    int32_t MultiSelectNow;      // 0
    uint32_t PathNum;            // word 0 of the path data
    MemHandle PathArray;         // "PiecePathArray", PathNum PiecePath entries
    MemHandle PathSegData;       // "Original PathSegData"
    MemHandle SeamPointList;     // float pairs in mat coordinates; 0 for every piece the system makes
    MemHandle OffsetPointList;   // float pairs in mat coordinates; 0 for every piece the system makes
};
static_assert(sizeof(PiecePattern) == 256, "a piece pattern is a 256-byte block");
static_assert(offsetof(PiecePattern, Link) == 0, "the piece list links at offset 0");

// One entry of a piece's path array, built from the path record's flags.
struct PiecePath {
    int32_t FillFlag;      // 0 for an open path (flag bit 0), -1 for a closed one
    int16_t Kind;          // flag bits 1 and 2: both 2, bit 1 only 0, bit 2 only 1, neither 3
    int32_t ColorColumn;   // -1 when flag bit 3 is set, else 0
    int32_t DotPath;       // -1 when flag bit 4 is set, else 0
    uint32_t SegData;      // word index of the path's segment data from the start of the path data
};
static_assert(sizeof(PiecePath) == 20, "a path entry is 20 bytes");

// Segment data as read here (words from the path's SegData index): G at 0, start point at 3 and 4,
// groups from 5 (type, count, points); a dot path holds its count at 1, its radius at 2, points from 3.
// A point is two int32 words, x then y; a polyline group holds count points, a Bezier group count
// triples (two control points, then the end).
constexpr uint32_t SegGroupCountWord = 0;
constexpr uint32_t SegStartPointWord = 3;
constexpr uint32_t SegFirstGroupWord = 5;
constexpr uint32_t SegDotCountWord = 1;
constexpr uint32_t SegDotRadiusWord = 2;
constexpr uint32_t SegDotPointWord = 3;
constexpr uint32_t SegTypePolyline = 0;
constexpr uint32_t SegTypeBezier = 1;
// The room to walk a made piece's segment data in: they were checked against their block when it was made.
constexpr uint64_t SegRoomChecked = UINT64_MAX;

// The one reading of a path's segment data, for every walk over them. seg: the path's first segment word;
// room: the words from seg on that the data may take; dotPath: the path's flag bit 4. The visitor is
// called in data order, with each point's first word:
//   v.Start(p)             the start point of an ordinary path;
//   v.Line(p)              the end of a straight segment;
//   v.Bezier(c1, c2, end)  a cubic segment;
//   v.Dot(p, radius)       one dot of a dot path.
// A segment starts where the one before it ended, across group boundaries. A group is visited only once
// its whole length is known to lie in the room. Answers false, having visited what came before, when the
// counts reach past the room or a group has a type of no known length; else true.
template <typename Visitor>
bool PathSegmentsWalk(const uint32_t *seg, uint64_t room, bool dotPath, Visitor &&v)
{
    const int32_t *const point = reinterpret_cast<const int32_t *>(seg);
    if (dotPath) {
        if (room < SegDotPointWord) return false;
        const uint64_t dots = seg[SegDotCountWord];
        if (SegDotPointWord + 2 * dots > room) return false;
        const uint32_t radius = seg[SegDotRadiusWord];
        for (uint64_t i = 0; i < dots; ++i) v.Dot(point + SegDotPointWord + 2 * i, radius);
        return true;
    }
    if (room < SegFirstGroupWord) return false;
    v.Start(point + SegStartPointWord);
    const uint32_t groups = seg[SegGroupCountWord];
    uint64_t pos = SegFirstGroupWord;
    for (uint32_t g = 0; g < groups; ++g) {
        if (pos + 2 > room) return false;
        const uint32_t type = seg[pos];
        const uint64_t count = seg[pos + 1];
        const int32_t *p = point + pos + 2;
        if (type == SegTypePolyline) {
            pos += 2 + 2 * count;
            if (pos > room) return false;
            for (uint64_t i = 0; i < count; ++i, p += 2) v.Line(p);
        } else if (type == SegTypeBezier) {
            pos += 2 + 6 * count;
            if (pos > room) return false;
            for (uint64_t i = 0; i < count; ++i, p += 6) v.Bezier(p, p + 2, p + 4);
        } else {
            return false;
        }
    }
    return true;
}

// Path flags of a PathSegRecord.
constexpr uint32_t PathFlagOpen = 0x01;
constexpr uint32_t PathFlagKindA = 0x02;
constexpr uint32_t PathFlagKindB = 0x04;
constexpr uint32_t PathFlagColorColumn = 0x08;
constexpr uint32_t PathFlagDot = 0x10;

// The memory estimate: a fixed share, a share per piece and the limit of what may be saved.
constexpr uint32_t UsedMemoryFixed = 2560;
constexpr uint32_t UsedMemoryPerPiece = 300;
constexpr uint32_t UsedMemoryLimit = 1045679;

// The heap-1 area of the engine and the current mat data in its top area.
extern unsigned char MemAlloc_Cache_Handle[PieceHeapSize];
extern CurMatData *GlobalCurMatData;

// --- Operations of the conversion -----------------------------------------------------------------

// flag != 0: empties heap 1 and makes a fresh mat data in its top area; flag = 0: deletes every piece.
// Both then clear the parameter area, AllPatternArea and the bytes after it. Answers the mat data.
CurMatData *CurMatDataNew(int flag);
// Deletes every piece and clears the mat data as CurMatDataNew does; the mat data stays in place.
void CurMatDataRemove();
// Makes a piece pattern from size bytes of path data (a multiple of 4) centred on centre[0], centre[1],
// appends it to the list and makes it current. Null when a block cannot be had or the path data are
// inconsistent (headers or segment counts reaching past the data); the list then holds what it held.
PiecePattern *PiecePatternNewForSVGFile(const uint8_t *pathData, uint32_t size, const float *centre);
// Writes the piece's bounding box after its edit affine into mask (left as it was without paths), widened
// by the seam allowance and the offset contour where they are on. Answers 0.
int PiecePatternPathToMaskWithAffine(PiecePattern *piece, PieceMask *mask);
// Recomputes AllPatternArea as the union of the pieces' EditMask; unchanged when there is no piece.
void AllPatternAreaSet();
// -1 when 2560 + the sum over the pieces of (path data size + 300) exceeds 1045679, else 0.
int AllPatternUsedMemoryIsOverToSave();
// That sum (in unsigned 32-bit arithmetic), and one piece's part of it (its path data size + 300).
uint32_t AllPatternUsedMemoryGet();
uint32_t PiecePatternUsedMemoryGet(const PiecePattern *piece);
// Recomputes AllPatternArea; -1 (12-inch mat) when its ymax <= 29880, else 0 (large mat).
int Is12inchMatMode();
MemHandle PiecePatternTopHandleGet();
MemHandle PiecePatternNextHandleGet(const PiecePattern *piece);  // 0 at the end
int PiecePatternNumOf();
// The current piece; when none is set and there is a piece, the first becomes current. 0: no piece.
MemHandle PiecePatternCurHandleGet();
// Deletes the piece of that handle; 0 or a handle without block is an internal error.
void PiecePatternDeleteByHandle(MemHandle handle);
// Frees the piece's blocks, moves the current piece on (next, else previous, else none), unlinks it and
// frees its block.
void PiecePatternDeleteByPtr(MemHandle handle, PiecePattern *piece);
void PiecePatternAllDelete();
uint32_t PiecePatternPathTotalNumGet(const PiecePattern *piece);
// The first path entry; null without paths; a missing array with paths is an internal error.
PiecePath *PiecePatternPathTopPtrGet(const PiecePattern *piece);
// The piece's path data (words, native order).
uint32_t *OriginalPathSegDataPtrGet(const PiecePattern *piece);
// -1: the pieces are drawn (there is no cut-data mode).
int ExtModeIsNotDecided();

// --- The rest of the module's interface ---------------------------------------------------------------

// As AllPatternUsedMemoryIsOverToSave, each piece's share counted as many times as its repeat count.
int AllPatternUsedMemoryIsOverToSaveBeforeCheck();
// The bounding box without seam allowance and offset contour (both switched off for the call only).
int PiecePatternPathToMaskWithAffineNoMgnNoOffset(PiecePattern *piece, PieceMask *mask);
void PiecePatternLinkInToRegistList(MemHandle handle, PiecePattern *piece);
MemHandle PiecePatternTailHandleGet();
MemHandle PiecePatternPrevHandleGet(const PiecePattern *piece);
PiecePattern *PiecePatternTopPtrGet();
PiecePattern *PiecePatternTailPtrGet();
PiecePattern *PiecePatternNextPtrGet(const PiecePattern *piece);
PiecePattern *PiecePatternPrevPtrGet(const PiecePattern *piece);
int PiecePatternIsEmpty();      // 1 or 0
int PiecePatternExist();        // 1 or 0
int PiecePatternNumOneOver();   // 1 when more than one piece
int PiecePatternNumUnder2();    // 1 when fewer than two pieces
PiecePattern *PiecePatternCurPtrGet();
void PiecePatternCurSet(MemHandle handle);
void PiecePatternCurDelete();
// Path entry k; a missing array is an internal error.
PiecePath *PiecePatternPathPtrGet(const PiecePattern *piece, uint32_t k);
void PiecePatternAffineRegist(PiecePattern *piece);   // registered state := edit state
void PiecePatternAffineReset(PiecePattern *piece);    // edit state := registered state
void MgnSeamCurIsONReSet(PiecePattern *piece);        // MgnSeamCurIsON := MgnSeamIsON
void MgnSeamCurIsONDefaultSet(PiecePattern *piece);   // MgnSeamIsON := MgnSeamCurIsON
void AffineCopy(const GeoAffine *src, GeoAffine *dst);
void PieceCurPatternOrgToEditMaskCopy(PiecePattern *piece);
int32_t DirectCutContourOffset001mmGet();

// Answers about the current piece (the first value when there is no piece).
int32_t CurPatternMgnSeamOK();           // 0 / MgnSeamOK
int32_t CurPatternMgnSeamNG();           // -1 / 1 when MgnSeamOK is 0, else 0
int32_t CurPatternMgnSeamCurIsON();      // 0 / 0 when MgnSeamOK is 0, else MgnSeamCurIsON
int32_t CurPatternMgnSeamCurIsOFF();     // 0 / 0 when MgnSeamOK is 0, else 1 when MgnSeamCurIsON is 0
void CurPatternMgnSeamCurSet(int32_t value);  // a current piece must exist
int32_t CurPatternAspectRatioChangeOK(); // 0 / AspectRatioChangeOK
int32_t CurPatternAspectRatioChangeNG(); // -1 / 1 when AspectRatioChangeOK is 0, else 0

// Selection numbers.
void CurSelectedLCatePageSet(int16_t value);
void CurSelectedMCatePageSet(int16_t value);
void CurSelectedPageSet(int16_t value);
void CurSelectedPatternIdxSet(int16_t value);
int16_t CurSelectedLCatePageGet();
int16_t CurSelectedMCatePageGet();
int16_t CurSelectedPageGet();
int16_t CurSelectedPatternIdxGet();
void CurSelectedPageAllReset();

// Save-file information.
char *CurSaveFileNameGet();
// Copies the text from its second character on into the save-file name, cut to 269 characters; an empty
// text gives an empty name.
void CurSaveFileNameResist(const char *text);
char *CurLabelNameGet(int first);
// Up to 8 characters, stopping at a NUL or a blank, into the first (first != 0) or the second label.
void CurLabelNameResist(const char *text, int first);
uint8_t CurMemIdxGet();
void CurMemIdxResist(uint8_t idx);
void CurSaveFileInfoInitAll();
void CurSaveFileInfoInitUsb();
void CurSaveFileInfoInitFlash();
void CurSaveFileModeInit();
void CurSaveFileModeSet(uint8_t mode);
uint8_t CurSaveFileModeGet();
void AllPieceMatEditMultiSelectNowReset();
void PieceMatEditMultiSelectNowReset(PiecePattern *piece);
void CurMatDataParamReset();

// Modes and cut-data steps (the system has no cut-data step buffer).
int ExtModeIsCutting();      // 0
int ExtModeIsDrawing();      // 0
int IsModePieceWorkSelect(); // 0
int IsModeNotPieceCheck();   // -1
const uint64_t *Get_CutBuf_Adr();  // null
int CDStepIsEnd(const uint64_t *step);      // bit 0
int CDStepIsFeed(const uint64_t *step);     // bit 1
int CDStepIsDisable(const uint64_t *step);  // bit 3
// x := bits 8 to 31, y := bits 40 to 63, each a signed 24-bit number.
void CDStepGetXY(const uint64_t *step, int32_t *xy);
