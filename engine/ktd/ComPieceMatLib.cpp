// Piece patterns and the current mat data.
#include "ktd/ComPieceMatLib.h"

#include <cstring>

#include "geometry/GeoBezier.h"
#include "ktd/MachineSettings.h"
#include "memory/ByteOrder.h"
#include "memory/EngineAssert.h"

// Storage behind the piece heap. CurMatDataNew with a nonzero flag resets the heap over this
// buffer and takes the mat record from the pointer MemResetX_ returns, so the mat data and every
// piece block live in it.
alignas(8) unsigned char MemAlloc_Cache_Handle[PieceHeapSize];
// Null until CurMatDataNew runs with a nonzero flag. Most functions below dereference it without a
// check, so that call must come first.
CurMatData *GlobalCurMatData = nullptr;

namespace {

// Written into the Reserved999999999 field of each new piece.
constexpr int32_t PieceReservedMark = 999999999;
constexpr uint32_t PathRecordHeaderWords = 3;  // S, H and the flags word
// Size of one entry of a piece's path array. The array block is the path count times this.
constexpr uint32_t PiecePathBytes = sizeof(PiecePath);

// The piece list lives inside the mat record, so this is only valid once GlobalCurMatData is set.
ListHeader *PieceList() { return &GlobalCurMatData->PieceList; }

PiecePattern *PieceOf(void *body) { return static_cast<PiecePattern *>(body); }

// A block of heap 1; 0 when it cannot be had, sizes beyond the manager's range included.
MemHandle AllocPieceBlock(uint64_t size, const char *label)
{
    // Sizes above 0x7FFFFFFF are refused before narrowing to 32 bits. A large 64-bit product such
    // as count * PiecePathBytes therefore cannot wrap into a small block.
    if (size == 0 || size > 0x7FFFFFFFu) return 0;
    return MemAllocX_(PieceHeap, static_cast<uint32_t>(size), label, __FILE__, __LINE__);
}

// Clears what every start and end of a conversion clears, and sets the second list up empty.
void ClearMatParam(CurMatData *mat)
{
    std::memset(&mat->Param, 0, sizeof mat->Param);
    std::memset(&mat->AllPatternArea, 0, sizeof mat->AllPatternArea);
    std::memset(mat->AfterArea, 0, sizeof mat->AfterArea);
    // The memset above has just zeroed the sub-list header inside Param, so it is set up again
    // only afterwards. Swapping the two steps would wipe the header.
    __ListInitial__(&mat->Param.SubList, 0);
}

// Kind of a path from flag bits 1 and 2.
int16_t PathKindOf(uint32_t flags)
{
    // Kind A alone gives 0, B alone 1, both 2, neither 3.
    const bool a = (flags & PathFlagKindA) != 0;
    const bool b = (flags & PathFlagKindB) != 0;
    if (a && b) return 2;
    if (a) return 0;
    if (b) return 1;
    return 3;
}

// A walk that visits nothing: it only follows the counts.
struct NoVisit {
    // Every callback is empty, so PathSegmentsWalk run with this only checks that the counts stay
    // inside the given room.
    void Start(const int32_t *) {}
    void Line(const int32_t *) {}
    void Bezier(const int32_t *, const int32_t *, const int32_t *) {}
    void Dot(const int32_t *, uint32_t) {}
};

// True when the segment data at word seg, walked by the counts they hold, end inside the nWords words.
bool SegmentDataInside(const uint32_t *words, uint64_t nWords, uint64_t seg, uint32_t flags)
{
    // seg is tested before the subtraction so the unsigned nWords - seg cannot wrap. seg == nWords
    // passes with zero room and is left to the walk.
    if (seg > nWords) return false;
    return PathSegmentsWalk(words + seg, nWords - seg, (flags & PathFlagDot) != 0, NoVisit{});
}

// Copies the path data into the piece's own block and builds its path array. Answers false when a block
// cannot be had or the data are inconsistent; whatever was allocated is recorded in the piece.
bool PiecePatternPathArrayNewSub(PiecePattern *piece, const uint8_t *pathData, uint32_t size)
{
    // The block is read as 32-bit words, so the size must be a multiple of 4.
    ENGINE_ASSERT_AS((size & 3) == 0, "(size & 3) == 0", "PiecePatternPathArrayNewSub");
    if (size == 0) return false;  // not even a path count
    // The handle goes into the piece at once. On any later failure the caller's
    // PiecePatternDeleteByPtr frees it together with PathArray.
    piece->PathSegData = AllocPieceBlock(size, "Original PathSegData");
    if (piece->PathSegData == 0) return false;
    uint32_t *words = static_cast<uint32_t *>(MemPtrGet(piece->PathSegData));
    const uint64_t nWords = size / 4;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(words, pathData, size);  // little-endian words read as they lie on a little-endian machine
#else
    // On other byte orders each little-endian word is decoded one by one.
    for (uint64_t i = 0; i < nWords; ++i) words[i] = UlongDataGetLittle(pathData + 4 * i);
#endif

    // Word 0 is the path count. With a count of 0 no PathArray is made, and
    // PiecePatternPathTopPtrGet then answers null.
    const uint32_t count = words[0];
    piece->PathNum = count;
    if (count == 0) return true;
    // Every record needs its three header words: more paths than that cannot be in the data.
    if (count > (nWords - 1) / PathRecordHeaderWords) return false;
    // The product is formed in 64 bits, so AllocPieceBlock's upper bound refuses an oversized
    // count instead of letting it wrap.
    piece->PathArray = AllocPieceBlock(static_cast<uint64_t>(count) * PiecePathBytes, "PiecePathArray");
    if (piece->PathArray == 0) return false;
    PiecePath *paths = static_cast<PiecePath *>(MemPtrGet(piece->PathArray));

    // rec is the word index of the current record's S word. Each record is S (bytes after the S
    // word), H (bytes from the flags word to the segment data), then flags.
    uint64_t rec = 1;
    for (uint32_t k = 0; k < count; ++k) {
        // Makes sure S, H and flags are all inside the block before they are read.
        if (rec + PathRecordHeaderWords > nWords) return false;
        const uint32_t recordBytes = words[rec];
        const uint32_t headerBytes = words[rec + 1];
        const uint32_t flags = words[rec + 2];
        ENGINE_ASSERT_AS((headerBytes & 3) == 0, "(H & 3) == 0", "PiecePatternPathArrayNewSub");
        // The segment data start H/4 words after the S word's successor. Example: rec = 1 and H =
        // 4 give seg = 4, right after the flags word at 3.
        const uint64_t seg = rec + 2 + headerBytes / 4;
        // The segment data are checked before the entry is filled. A failure returns with
        // PathArray allocated, and the caller frees it.
        if (!SegmentDataInside(words, nWords, seg, flags)) return false;
        PiecePath &path = paths[k];
        // The booleans are stored as -1 (on) and 0 (off). The fill flag is on unless the open bit
        // is set.
        path.FillFlag = (flags & PathFlagOpen) ? 0 : -1;
        path.Kind = PathKindOf(flags);
        path.ColorColumn = (flags & PathFlagColorColumn) ? -1 : 0;
        path.DotPath = (flags & PathFlagDot) ? -1 : 0;
        // A word offset from the start of the PathSegData block, not a pointer. Readers add it to
        // OriginalPathSegDataPtrGet.
        path.SegData = static_cast<uint32_t>(seg);
        // The last record's S is never read, so it need not be a multiple of 4.
        if (k + 1 == count) break;
        ENGINE_ASSERT_AS((recordBytes & 3) == 0, "(S & 3) == 0", "PiecePatternPathArrayNewSub");
        // Skips S's own word plus S bytes. Example: rec = 1 and S = 40 give the next record at 1 +
        // 10 + 1 = 12.
        rec += recordBytes / 4 + 1;
    }
    return true;
}

// The four mask values, set by the first candidates and widened by every later one.
struct MaskBuilder {
    PieceMask *mask;
    // True until the first Add. The mask's earlier contents are then replaced rather than widened,
    // so a piece with no candidates leaves the caller's initial mask as it was.
    bool first;

    void Add(int32_t xlo, int32_t xhi, int32_t ylo, int32_t yhi)
    {
        if (first) {
            *mask = {xlo, xhi, ylo, yhi};
            first = false;
            return;
        }
        if (xlo < mask->xmin) mask->xmin = xlo;
        if (xhi > mask->xmax) mask->xmax = xhi;
        if (ylo < mask->ymin) mask->ymin = ylo;
        if (yhi > mask->ymax) mask->ymax = yhi;
    }
    void AddPoint(const FPoint &p)
    {
        // Both coordinates go through DspPosTrunc, so a single point adds a zero-width box.
        const int32_t x = DspPosTrunc(p.x);
        const int32_t y = DspPosTrunc(p.y);
        Add(x, x, y, y);
    }
};

// The bounding box of paths after the edit affine: the points of straight segments, the box of each
// Bezier curve, the square of radius r around each dot.
struct MaskWalk {
    MaskBuilder box;
    // Maps raw path coordinates into floats. The cur field starts at (0, 0) until the first Start.
    DspMapper mapper;  // the edit affine, then area 0
    FPoint cur;        // where the next segment starts

    void Map(const int32_t *p, FPoint *f) const { DspMapperApply(mapper, p, f); }
    // Each start point both enters the box and becomes the origin of the next segment.
    void Start(const int32_t *p)
    {
        Map(p, &cur);
        box.AddPoint(cur);
    }
    // A line end is handled like a start: it is added and becomes the new cur.
    void Line(const int32_t *p) { Start(p); }
    void Bezier(const int32_t *c1, const int32_t *c2, const int32_t *end)
    {
        FPoint a, b, e;
        Map(c1, &a);
        Map(c2, &b);
        Map(end, &e);
        FRect r;
        geoGetBezierMinRect(cur, a, b, e, r);
        // The rect's left/right go to the x limits and top/bottom to the y limits, in the order
        // Add takes them.
        box.Add(DspPosTrunc(r.left), DspPosTrunc(r.right), DspPosTrunc(r.top), DspPosTrunc(r.bottom));
        // The end point becomes cur, so the next segment starts where the curve ends.
        cur = e;
    }
    // The radius is not passed through the affine, so scaling the piece does not change the dot's
    // half-size. Example: centre (100, 50) and r = 3 add x 97..103 and y 47..53. cur is left
    // unchanged.
    void Dot(const int32_t *p, uint32_t radius)
    {
        const float r = static_cast<float>(radius);
        FPoint c;
        Map(p, &c);
        box.Add(DspPosTrunc(c.x - r), DspPosTrunc(c.x + r), DspPosTrunc(c.y - r), DspPosTrunc(c.y + r));
    }
};

// Widens the mask by the entries of a point list that are not breaks (mat coordinates, no affine).
void WidenMaskByPointList(MemHandle list, PieceMask *mask)
{
    const FPoint *entries = static_cast<const FPoint *>(MemPtrGet(list));
    // The entry count comes from the block size, one FPoint per eight bytes.
    const uint32_t n = MemAllocSizeGet(list) / sizeof(FPoint);
    for (uint32_t i = 0; i < n; ++i) {
        const FPoint &e = entries[i];
        if (IsMgnSeanCode(&e)) continue;
        // Each test compares in float against the current limit and stores the truncated value.
        // This only widens the mask, never shrinks it.
        if (e.x < static_cast<float>(mask->xmin)) mask->xmin = DspPosTrunc(e.x);
        if (e.x > static_cast<float>(mask->xmax)) mask->xmax = DspPosTrunc(e.x);
        if (e.y < static_cast<float>(mask->ymin)) mask->ymin = DspPosTrunc(e.y);
        if (e.y > static_cast<float>(mask->ymax)) mask->ymax = DspPosTrunc(e.y);
    }
}

// Makes the piece after (else before) the leaving one current, or none.
void CurPieceMoveOff(PiecePattern *leaving)
{
    // The next piece is preferred and the previous one is the fallback. A lone piece leaves
    // CurPiece at 0.
    MemHandle next = ListNextHandleGet(&leaving->Link);
    if (next == 0) next = ListPrevHandleGet(&leaving->Link);
    GlobalCurMatData->CurPiece = next;
}

PiecePattern *CurPieceOrNull()
{
    // Goes through PiecePatternCurHandleGet, which may make the top piece current as a side
    // effect.
    const MemHandle h = PiecePatternCurHandleGet();
    return h ? PieceOf(MemPtrGet(h)) : nullptr;
}

// A label copy: up to 8 characters, stopping at a NUL or a blank.
void CopyLabel(char *label, const char *text)
{
    // Writes at most LabelNameSize - 1 characters plus a NUL. Example: "AB CD" gives "AB".
    int n = 0;
    while (n < LabelNameSize - 1 && text[n] != '\0' && text[n] != ' ') {
        label[n] = text[n];
        ++n;
    }
    label[n] = '\0';
}

// The span max - min of a mask, taken modulo 2^32: the file holds it as an unsigned 32-bit field, where
// the span of a mask that reaches across more than INT32_MAX units (coordinates near both ends of the
// int32 range) is then exact, and no signed subtraction overflows.
int32_t MaskSpan(int32_t min, int32_t max)
{
    // Example: min = -10 and max = 30 give 40.
    return static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
}

} // namespace

// --- Mat data -------------------------------------------------------------------------------------

CurMatData *CurMatDataNew(int flag)
{
    // A nonzero flag builds a fresh heap and zeroed mat record; old pieces go with the reset, not
    // one by one. A zero flag keeps the heap and deletes each piece, so a nonzero call must have
    // come earlier.
    if (flag != 0) {
        void *top = MemResetX_(PieceHeap, MemAlloc_Cache_Handle, PieceHeapSize, CurMatDataTopSize);
        GlobalCurMatData = static_cast<CurMatData *>(top);
        std::memset(GlobalCurMatData, 0, sizeof(CurMatData));
        __ListInitial__(PieceList(), 0);
    } else {
        PiecePatternAllDelete();
    }
    // Both paths finish with the same parameter clear and an empty sub-list.
    ClearMatParam(GlobalCurMatData);
    return GlobalCurMatData;
}

void CurMatDataRemove()
{
    // The same work as CurMatDataNew(0), without the return value.
    PiecePatternAllDelete();
    ClearMatParam(GlobalCurMatData);
}

void CurMatDataParamReset()
{
    // Unlike ClearMatParam, this does not call __ListInitial__ on Param.SubList after zeroing it.
    std::memset(&GlobalCurMatData->Param, 0, sizeof GlobalCurMatData->Param);
    std::memset(&GlobalCurMatData->AllPatternArea, 0, sizeof GlobalCurMatData->AllPatternArea);
    std::memset(GlobalCurMatData->AfterArea, 0, sizeof GlobalCurMatData->AfterArea);
}

// --- Making a piece -------------------------------------------------------------------------------

PiecePattern *PiecePatternNewForSVGFile(const uint8_t *pathData, uint32_t size, const float *centre)
{
    // The piece is allocated, zeroed and linked before parsing. The failure path can then use
    // PiecePatternDeleteByPtr, which unlinks it.
    const MemHandle h = AllocPieceBlock(sizeof(PiecePattern), "PatternNew");
    if (h == 0) return nullptr;
    PiecePattern *piece = PieceOf(MemPtrGet(h));
    std::memset(piece, 0, sizeof *piece);
    ListHeader *list = PieceList();
    ListAppendByPtr(list, ListTailHandleGet(list), ListTailPtrGet(list), h, piece);

    float c[2];
    // The registered affine is the identity translated to the centre. The edit affine starts as a
    // copy of it.
    std::memcpy(c, centre, sizeof c);
    piece->Reserved999999999 = PieceReservedMark;
    piece->Reserved1 = 1;
    piece->SaveNG = 0;
    piece->MgnSeamOK = -1;
    piece->MgnSeamCurIsON = 0;
    piece->MgnSeamIsON = 0;
    piece->AspectRatioChangeOK = -1;
    piece->OffsetIsON = 0;
    piece->RegistAffine = {1.0, 0.0, 0.0, 1.0, static_cast<double>(c[0]), static_cast<double>(c[1])};
    piece->EditAffine = piece->RegistAffine;

    // On failure the delete frees any blocks already taken, unlinks the piece, moves CurPiece to a
    // neighbour and the caller gets null.
    if (!PiecePatternPathArrayNewSub(piece, pathData, size)) {
        PiecePatternDeleteByPtr(h, piece);
        return nullptr;
    }
    PieceMask mask = {0, 0, 0, 0};
    // The seam and offset flags were just set to 0, so this mask is the paths alone under
    // EditAffine. With no paths it stays {0, 0, 0, 0}.
    PiecePatternPathToMaskWithAffine(piece, &mask);
    piece->OrgMask = mask;
    piece->Width = MaskSpan(mask.xmin, mask.xmax);
    piece->Height = MaskSpan(mask.ymin, mask.ymax);
    piece->EditMask = mask;
    // A successfully made piece always becomes the current one.
    GlobalCurMatData->CurPiece = h;
    return piece;
}

int PiecePatternPathToMaskWithAffine(PiecePattern *piece, PieceMask *mask)
{
    // first is true, so the first candidate overwrites whatever the caller passed in the mask.
    MaskWalk walk = {{mask, true}, DspMapperOf(&piece->EditAffine, DspAreaBounds), {}};
    const uint32_t *words = OriginalPathSegDataPtrGet(piece);
    for (uint32_t k = 0; k < piece->PathNum; ++k) {
        const PiecePath *path = PiecePatternPathPtrGet(piece, k);
        // The segment data were bounds-checked by PiecePatternPathArrayNewSub when the piece was
        // made, so the walk is given SegRoomChecked as its room.
        const bool walked = PathSegmentsWalk(words + path->SegData, SegRoomChecked, path->DotPath != 0, walk);
        ENGINE_ASSERT_AS(walked, "type == 0 || type == 1", "PiecePatternPathToMaskWithAffine");
    }
    // The seam counts only when it is both allowed and on. A point list widens by its points;
    // without one the mask grows by the seam setting on every side (s = 500 moves each limit 500
    // outward).
    if (piece->MgnSeamOK && piece->MgnSeamCurIsON) {
        if (piece->SeamPointList) {
            WidenMaskByPointList(piece->SeamPointList, mask);
        } else {
            const int32_t s = SettingsMgnSean001mmGet();
            mask->xmin -= s;
            mask->ymin -= s;
            mask->xmax += s;
            mask->ymax += s;
        }
    }
    if (piece->OffsetIsON && piece->OffsetPointList) WidenMaskByPointList(piece->OffsetPointList, mask);
    // Always answers 0.
    return 0;
}

int PiecePatternPathToMaskWithAffineNoMgnNoOffset(PiecePattern *piece, PieceMask *mask)
{
    // The seam is switched off only if the full mask would have used it. Both flags are turned off
    // just around the call and back on after, so the mask covers the paths alone.
    const bool seamOff = piece->MgnSeamOK && piece->MgnSeamCurIsON;
    const bool offsetOff = piece->OffsetIsON != 0;
    if (seamOff) piece->MgnSeamCurIsON = 0;
    if (offsetOff) piece->OffsetIsON = 0;
    PiecePatternPathToMaskWithAffine(piece, mask);
    if (seamOff) piece->MgnSeamCurIsON = -1;
    if (offsetOff) piece->OffsetIsON = -1;
    return 0;
}

// --- All pieces -----------------------------------------------------------------------------------

void AllPatternAreaSet()
{
    // An empty list leaves AllPatternArea unchanged. Otherwise the first piece's EditMask seeds
    // the union.
    PiecePattern *piece = PiecePatternTopPtrGet();
    if (!piece) return;
    PieceMask area = piece->EditMask;
    for (piece = PiecePatternNextPtrGet(piece); piece; piece = PiecePatternNextPtrGet(piece)) {
        const PieceMask &m = piece->EditMask;
        if (m.xmin < area.xmin) area.xmin = m.xmin;
        if (m.xmax > area.xmax) area.xmax = m.xmax;
        if (m.ymin < area.ymin) area.ymin = m.ymin;
        if (m.ymax > area.ymax) area.ymax = m.ymax;
    }
    GlobalCurMatData->AllPatternArea = area;
}

uint32_t PiecePatternUsedMemoryGet(const PiecePattern *piece)
{
    // Counts the path-data block plus a fixed per-piece share. The path array and point lists are
    // not measured.
    return MemAllocSizeGet(piece->PathSegData) + UsedMemoryPerPiece;
}

uint32_t AllPatternUsedMemoryGet()
{
    uint32_t sum = UsedMemoryFixed;
    for (PiecePattern *p = PiecePatternTopPtrGet(); p; p = PiecePatternNextPtrGet(p))
        sum += PiecePatternUsedMemoryGet(p);
    return sum;
}

// -1 when the total exceeds UsedMemoryLimit, else 0.
int AllPatternUsedMemoryIsOverToSave() { return AllPatternUsedMemoryGet() > UsedMemoryLimit ? -1 : 0; }

int AllPatternUsedMemoryIsOverToSaveBeforeCheck()
{
    // Each piece's share counted as many times as its repeat count.
    uint32_t sum = UsedMemoryFixed;
    for (PiecePattern *p = PiecePatternTopPtrGet(); p; p = PiecePatternNextPtrGet(p)) {
        const uint32_t share = PiecePatternUsedMemoryGet(p);
        // A RepeatCount of zero or less adds nothing for that piece.
        for (int16_t i = 0; i < p->RepeatCount; ++i) sum += share;
    }
    return sum > UsedMemoryLimit ? -1 : 0;
}

int Is12inchMatMode()
{
    // Recomputes the union of all pieces first, so it reflects the current edit masks. The answer
    // is -1 only when that union's bottom fits the 12-inch height and MatAreaSelectNot12inchOver
    // answers nonzero.
    AllPatternAreaSet();
    if (GlobalCurMatData->AllPatternArea.ymax <= CutAreaHeight12inch001mm && MatAreaSelectNot12inchOver() != 0)
        return -1;
    return 0;
}

// --- The piece list -------------------------------------------------------------------------------

MemHandle PiecePatternTopHandleGet() { return ListTopHandleGet(PieceList()); }
MemHandle PiecePatternTailHandleGet() { return ListTailHandleGet(PieceList()); }
MemHandle PiecePatternNextHandleGet(const PiecePattern *piece) { return ListNextHandleGet(&piece->Link); }
MemHandle PiecePatternPrevHandleGet(const PiecePattern *piece) { return ListPrevHandleGet(&piece->Link); }
PiecePattern *PiecePatternTopPtrGet() { return PieceOf(ListTopPtrGet(PieceList())); }
PiecePattern *PiecePatternTailPtrGet() { return PieceOf(ListTailPtrGet(PieceList())); }
PiecePattern *PiecePatternNextPtrGet(const PiecePattern *piece) { return PieceOf(ListNextPtrGet(&piece->Link)); }
PiecePattern *PiecePatternPrevPtrGet(const PiecePattern *piece) { return PieceOf(ListPrevPtrGet(&piece->Link)); }
int PiecePatternNumOf() { return ListNumOf(PieceList()); }
// This and PiecePatternExist are exact opposites, 1 or 0.
int PiecePatternIsEmpty() { return ListIsEmpty(PieceList()) ? 1 : 0; }
int PiecePatternExist() { return ListIsEmpty(PieceList()) ? 0 : 1; }
int PiecePatternNumOneOver() { return PiecePatternNumOf() > 1 ? 1 : 0; }
int PiecePatternNumUnder2() { return PiecePatternNumOf() < 2 ? 1 : 0; }

void PiecePatternLinkInToRegistList(MemHandle handle, PiecePattern *piece)
{
    ListHeader *list = PieceList();
    // Appends at the tail, as PiecePatternNewForSVGFile does.
    ListAppendByPtr(list, ListTailHandleGet(list), ListTailPtrGet(list), handle, piece);
}

MemHandle PiecePatternCurHandleGet()
{
    // With no current piece and a non-empty list, the top piece is made current and stays so.
    if (GlobalCurMatData->CurPiece == 0 && !ListIsEmpty(PieceList()))
        GlobalCurMatData->CurPiece = PiecePatternTopHandleGet();
    return GlobalCurMatData->CurPiece;
}

PiecePattern *PiecePatternCurPtrGet() { return CurPieceOrNull(); }

// No check that the handle is in the list, or nonzero.
void PiecePatternCurSet(MemHandle handle) { GlobalCurMatData->CurPiece = handle; }

void PiecePatternDeleteByHandle(MemHandle handle)
{
    // Both asserts run before anything is freed or unlinked.
    ENGINE_ASSERT_AS(handle != 0, "Handle", "PiecePatternDeleteByHandle");
    void *body = MemPtrGet(handle);
    ENGINE_ASSERT_AS(body != nullptr, "MemPtrGet( Handle)", "PiecePatternDeleteByHandle");
    PiecePatternDeleteByPtr(handle, PieceOf(body));
}

void PiecePatternDeleteByPtr(MemHandle handle, PiecePattern *piece)
{
    // Each owned block is freed only when its handle is nonzero, so a partly built piece can also
    // be deleted.
    if (piece->PathArray) MemFree(piece->PathArray);
    if (piece->PathSegData) MemFree(piece->PathSegData);
    if (piece->SeamPointList) MemFree(piece->SeamPointList);
    if (piece->OffsetPointList) MemFree(piece->OffsetPointList);
    // Runs before unlinking, while the links still name the neighbours. It sets CurPiece to a
    // neighbour of this piece whether or not this piece was current.
    CurPieceMoveOff(piece);
    ListDeleteByPtr(PieceList(), handle, piece);
    MemFree(handle);
}

void PiecePatternAllDelete()
{
    MemHandle h = PiecePatternTopHandleGet();
    while (h) {
        PiecePattern *piece = PieceOf(MemPtrGet(h));
        // The next handle is read before deletion, because the delete unlinks the piece and frees
        // its block.
        const MemHandle next = PiecePatternNextHandleGet(piece);
        PiecePatternDeleteByPtr(h, piece);
        h = next;
    }
}

void PiecePatternCurDelete()
{
    const MemHandle h = PiecePatternCurHandleGet();
    // h is 0 only when the list is empty.
    if (h) PiecePatternDeleteByHandle(h);
}

// --- One piece ------------------------------------------------------------------------------------

uint32_t PiecePatternPathTotalNumGet(const PiecePattern *piece) { return piece->PathNum; }

PiecePath *PiecePatternPathTopPtrGet(const PiecePattern *piece)
{
    // A piece with no paths has no PathArray block, so null is answered without looking it up.
    if (piece->PathNum == 0) return nullptr;
    PiecePath *p = static_cast<PiecePath *>(MemPtrGet(piece->PathArray));
    ENGINE_ASSERT(p);
    return p;
}

PiecePath *PiecePatternPathPtrGet(const PiecePattern *piece, uint32_t k)
{
    // k is not checked against PathNum.
    PiecePath *p = static_cast<PiecePath *>(MemPtrGet(piece->PathArray));
    ENGINE_ASSERT(p);
    return p + k;
}

uint32_t *OriginalPathSegDataPtrGet(const PiecePattern *piece)
{
    return static_cast<uint32_t *>(MemPtrGet(piece->PathSegData));
}

void PiecePatternAffineRegist(PiecePattern *piece)
{
    // The current seam state and edit affine become the registered ones. PiecePatternAffineReset
    // copies the other way.
    piece->MgnSeamIsON = piece->MgnSeamCurIsON;
    AffineCopy(&piece->EditAffine, &piece->RegistAffine);
}

void PiecePatternAffineReset(PiecePattern *piece)
{
    piece->MgnSeamCurIsON = piece->MgnSeamIsON;
    AffineCopy(&piece->RegistAffine, &piece->EditAffine);
}

void MgnSeamCurIsONReSet(PiecePattern *piece) { piece->MgnSeamCurIsON = piece->MgnSeamIsON; }

void MgnSeamCurIsONDefaultSet(PiecePattern *piece) { piece->MgnSeamIsON = piece->MgnSeamCurIsON; }

void AffineCopy(const GeoAffine *src, GeoAffine *dst) { *dst = *src; }

void PieceCurPatternOrgToEditMaskCopy(PiecePattern *piece) { piece->EditMask = piece->OrgMask; }

// Always 0.
int32_t DirectCutContourOffset001mmGet() { return 0; }

// --- The current piece's answers ------------------------------------------------------------------

int32_t CurPatternMgnSeamOK()
{
    // With no current piece the answer is 0.
    const PiecePattern *p = CurPieceOrNull();
    return p ? p->MgnSeamOK : 0;
}

int32_t CurPatternMgnSeamNG()
{
    // Answers -1 with no current piece, 1 when the seam is not allowed, else 0.
    const PiecePattern *p = CurPieceOrNull();
    if (!p) return -1;
    return p->MgnSeamOK == 0 ? 1 : 0;
}

int32_t CurPatternMgnSeamCurIsON()
{
    const PiecePattern *p = CurPieceOrNull();
    // 0 both when there is no piece and when the seam is not allowed. Otherwise the stored
    // on-value is passed through.
    if (!p || p->MgnSeamOK == 0) return 0;
    return p->MgnSeamCurIsON;
}

int32_t CurPatternMgnSeamCurIsOFF()
{
    const PiecePattern *p = CurPieceOrNull();
    if (!p || p->MgnSeamOK == 0) return 0;
    return p->MgnSeamCurIsON == 0 ? 1 : 0;
}

void CurPatternMgnSeamCurSet(int32_t value)
{
    PiecePattern *p = CurPieceOrNull();
    // Requires a current piece; there is no fallback.
    ENGINE_ASSERT(p);
    p->MgnSeamCurIsON = value;
}

int32_t CurPatternAspectRatioChangeOK()
{
    const PiecePattern *p = CurPieceOrNull();
    return p ? p->AspectRatioChangeOK : 0;
}

int32_t CurPatternAspectRatioChangeNG()
{
    const PiecePattern *p = CurPieceOrNull();
    if (!p) return -1;
    return p->AspectRatioChangeOK == 0 ? 1 : 0;
}

// --- Selection numbers ----------------------------------------------------------------------------

void CurSelectedLCatePageSet(int16_t value) { GlobalCurMatData->Param.LCatePage = value; }
void CurSelectedMCatePageSet(int16_t value) { GlobalCurMatData->Param.MCatePage = value; }
void CurSelectedPageSet(int16_t value) { GlobalCurMatData->Param.Page = value; }
void CurSelectedPatternIdxSet(int16_t value) { GlobalCurMatData->Param.PatternIdx = value; }
int16_t CurSelectedLCatePageGet() { return GlobalCurMatData->Param.LCatePage; }
int16_t CurSelectedMCatePageGet() { return GlobalCurMatData->Param.MCatePage; }
int16_t CurSelectedPageGet() { return GlobalCurMatData->Param.Page; }
int16_t CurSelectedPatternIdxGet() { return GlobalCurMatData->Param.PatternIdx; }

void CurSelectedPageAllReset()
{
    CurMatParam &param = GlobalCurMatData->Param;
    // Clears all four selection numbers, leaving the rest of Param as it is.
    param.LCatePage = param.MCatePage = param.Page = param.PatternIdx = 0;
}

// --- Save-file information ------------------------------------------------------------------------

char *CurSaveFileNameGet() { return GlobalCurMatData->SaveFileName; }

void CurSaveFileNameResist(const char *text)
{
    char *name = GlobalCurMatData->SaveFileName;
    // The name starts at the text's second character; an empty text has none and gives an empty name.
    const char *src = text[0] != '\0' ? text + 1 : text;
    int n = 0;
    // Copies at most SaveFileNameSize - 1 characters plus a NUL. Example: "/ABC" gives "ABC".
    while (n < SaveFileNameSize - 1 && src[n] != '\0') {
        name[n] = src[n];
        ++n;
    }
    name[n] = '\0';
}

// A nonzero first selects slot 0, which CurSaveFileInfoInitUsb clears. Zero selects slot 1, which
// CurSaveFileInfoInitFlash clears.
char *CurLabelNameGet(int first) { return GlobalCurMatData->LabelName[first ? 0 : 1]; }

void CurLabelNameResist(const char *text, int first) { CopyLabel(CurLabelNameGet(first), text); }

uint8_t CurMemIdxGet() { return GlobalCurMatData->MemIdx; }
void CurMemIdxResist(uint8_t idx) { GlobalCurMatData->MemIdx = idx; }

void CurSaveFileInfoInitAll()
{
    GlobalCurMatData->SaveFileName[0] = '\0';
    GlobalCurMatData->LabelName[0][0] = '\0';
    GlobalCurMatData->LabelName[1][0] = '\0';
    // The index is set to MemIdxNone, not 0.
    GlobalCurMatData->MemIdx = MemIdxNone;
    GlobalCurMatData->SaveFileMode = 0;
}

void CurSaveFileInfoInitUsb()
{
    GlobalCurMatData->SaveFileName[0] = '\0';
    GlobalCurMatData->LabelName[0][0] = '\0';
}

void CurSaveFileInfoInitFlash()
{
    GlobalCurMatData->MemIdx = MemIdxNone;
    GlobalCurMatData->LabelName[1][0] = '\0';
}

void CurSaveFileModeInit() { GlobalCurMatData->SaveFileMode = 0; }
void CurSaveFileModeSet(uint8_t mode) { GlobalCurMatData->SaveFileMode = mode; }
uint8_t CurSaveFileModeGet() { return GlobalCurMatData->SaveFileMode; }

void AllPieceMatEditMultiSelectNowReset()
{
    for (PiecePattern *p = PiecePatternTopPtrGet(); p; p = PiecePatternNextPtrGet(p)) p->MultiSelectNow = 0;
}

void PieceMatEditMultiSelectNowReset(PiecePattern *piece) { piece->MultiSelectNow = 0; }

// --- Modes and cut-data steps ---------------------------------------------------------------------

int ExtModeIsNotDecided() { return -1; }
int ExtModeIsCutting() { return 0; }
int ExtModeIsDrawing() { return 0; }
int IsModePieceWorkSelect() { return 0; }
int IsModeNotPieceCheck() { return -1; }
const uint64_t *Get_CutBuf_Adr() { return nullptr; }

// Bit 0 marks the end, bit 1 a feed and bit 3 a disabled step.
int CDStepIsEnd(const uint64_t *step) { return static_cast<int>(*step & 1); }
int CDStepIsFeed(const uint64_t *step) { return static_cast<int>((*step >> 1) & 1); }
int CDStepIsDisable(const uint64_t *step) { return static_cast<int>((*step >> 3) & 1); }

void CDStepGetXY(const uint64_t *step, int32_t *xy)
{
    // A 24-bit field moved to the top of 32 bits and shifted back arithmetically keeps its sign.
    const uint32_t x = static_cast<uint32_t>(*step) & 0xFFFFFF00u;
    // The low 8 bits of each 32-bit half are dropped. Example: a low word 0xFFFFFF00 gives x = -1,
    // and 0x00000A00 gives x = 10.
    const uint32_t y = static_cast<uint32_t>(*step >> 32) & 0xFFFFFF00u;
    xy[0] = static_cast<int32_t>(x) >> 8;
    xy[1] = static_cast<int32_t>(y) >> 8;
}
