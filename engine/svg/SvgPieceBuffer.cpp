// The piece buffer's write cursor, writers, completion, rounding and walker. See SvgPieceBuffer.h.
#include "svg/SvgPieceBuffer.h"

#include "memory/EngineAssert.h"

uint32_t parseresult = 0;

uint32_t *Svgpiecebufferstartaddress = nullptr;
uint32_t *svgpiecebufferptr = nullptr;
uint32_t m_piecebufferlength = 0;
uint32_t *Noofpieces = nullptr;

SvgPieceSlots GroupPiece = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
uint32_t *GroupPiecepathcount = nullptr;

namespace {

// Byte offset of a word position from the buffer start.
inline uint32_t offsetOf(const uint32_t *word)
{
    return static_cast<uint32_t>(reinterpret_cast<const unsigned char *>(word) -
                                 reinterpret_cast<const unsigned char *>(Svgpiecebufferstartaddress));
}

// The room test shared by every writer. The sum is formed in 64 bits so that it cannot wrap.
bool roomFor(uint32_t n)
{
    if (uint64_t{offsetOf(svgpiecebufferptr)} + n <= m_piecebufferlength)
        return true;
    parseresult |= SvgErrorBufferFull;
    return false;
}

void rectangleStore(uint32_t *x, uint32_t *y, uint32_t *width, uint32_t *height, const FRect *r)
{
    *x = static_cast<uint32_t>(roundfloatvalues(r->left));
    *y = static_cast<uint32_t>(roundfloatvalues(r->top));
    *width = static_cast<uint32_t>(roundfloatvalues(r->right - r->left));
    *height = static_cast<uint32_t>(roundfloatvalues(r->bottom - r->top));
}

} // namespace

void SetupSvgPieceBuffer(void *buffer, uint32_t capacity)
{
    ENGINE_ASSERT((reinterpret_cast<uintptr_t>(buffer) & 3u) == 0);
    ENGINE_ASSERT(capacity >= 4);
    std::memset(buffer, 0, capacity);
    Svgpiecebufferstartaddress = static_cast<uint32_t *>(buffer);
    Noofpieces = Svgpiecebufferstartaddress;
    svgpiecebufferptr = Svgpiecebufferstartaddress + 1;
    m_piecebufferlength = capacity;
}

int AddPiecestructToSvgBuffer(SvgPieceSlots *slots)
{
    if (!roomFor(SvgRoomPieceHeader))
        return 0;
    uint32_t *p = svgpiecebufferptr;
    slots->width = p + SvgPieceWidth;
    slots->height = p + SvgPieceHeight;
    slots->colour = p + SvgPieceColour;
    slots->x = p + SvgPieceX;
    slots->y = p + SvgPieceY;
    slots->size = p + SvgPieceSize;
    for (int i = SvgPieceWidth; i < SvgPieceSize; ++i)
        p[i] = 0;  // an open piece's words 0 to 4 read 0, whatever an undone element left there
    p[SvgPieceSize] = offsetOf(p + SvgPieceSize);
    svgpiecebufferptr = p + SvgPiecePathData;
    return -1;
}

int AddUlongdatapointertoSvgBuffer(uint32_t **word)
{
    if (!roomFor(SvgRoomReservedWord))
        return 0;
    *word = svgpiecebufferptr;
    *svgpiecebufferptr++ = 0;
    return -1;
}

int AddPathArrayToSvgBuffer(SvgPathSlots *slots)
{
    if (!roomFor(SvgRoomPathHeader))
        return 0;
    uint32_t *p = svgpiecebufferptr;
    slots->size = p + PathSegSize;
    slots->header = p + PathSegHeader;
    slots->flags = p + PathSegFlagsWord;
    slots->groupCount = p + PathSegGroupCount;
    slots->reserved = p + PathSegReserved;
    slots->closed = p + PathSegClosed;
    slots->startX = p + PathSegStartX;
    slots->startY = p + PathSegStartY;
    p[PathSegSize] = offsetOf(p);
    for (int i = PathSegHeader; i < PathSegFirstGroup; ++i)
        p[i] = 0;
    svgpiecebufferptr = p + PathSegFirstGroup;
    return -1;
}

int AddULONGPathArrayToSvgBuffer(SvgPathSlots *slots) { return AddPathArrayToSvgBuffer(slots); }

int AddUlongdatatoSvgBuffer(uint32_t value)
{
    if (!roomFor(SvgRoomWord))
        return 0;
    *svgpiecebufferptr++ = value;
    return -1;
}

int AddpointToSvgBuffer(float x, float y)
{
    if (!roomFor(SvgRoomPoint))
        return 0;
    SvgWordFloatSet(svgpiecebufferptr, x);
    SvgWordFloatSet(svgpiecebufferptr + 1, y);
    svgpiecebufferptr += 2;
    return -1;
}

void UpdatePathelementfillcolor(uint32_t *firstRecord, int count, uint32_t value)
{
    uint32_t *r = firstRecord;
    for (int i = 0; i < count; ++i) {
        r[PathSegHeader] = value;
        r += 1 + r[PathSegSize] / 4;
    }
}

void CompleteSvgPiece(const SvgPieceSlots *slots, const FRect *pieceRect)
{
    // A piece that was taken back (the dash step left it without a dash) lies at or beyond the write
    // position: nothing of it is written.
    if (slots->size >= svgpiecebufferptr)
        return;
    rectangleStore(slots->x, slots->y, slots->width, slots->height, pieceRect);
    *slots->colour = SvgPieceColourDrawn;
    *slots->size = offsetOf(svgpiecebufferptr) - *slots->size;
}

void CompleteSvgGroupPiece(const FRect *pieceRect)
{
    if (GroupPiece.size == nullptr)
        return;
    const uint32_t length = offsetOf(svgpiecebufferptr) - *GroupPiece.size;
    if (length <= 13) {
        // Size word and path count only: the group drew nothing and leaves no trace.
        svgpiecebufferptr = GroupPiece.width;
    } else {
        *GroupPiece.size = length;
        rectangleStore(GroupPiece.x, GroupPiece.y, GroupPiece.width, GroupPiece.height, pieceRect);
    }
    GroupPiece = SvgPieceSlots{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    GroupPiecepathcount = nullptr;
}

uint32_t GetSvgPieceCount(const void *buffer) { return *static_cast<const uint32_t *>(buffer); }

const uint32_t *GetFirstSvgPieceRecord(const void *buffer) { return static_cast<const uint32_t *>(buffer) + 1; }

const uint32_t *GetNextSvgPieceRecord(const uint32_t *record)
{
    return record + SvgPieceSize + record[SvgPieceSize] / 4;
}

const uint32_t *GetSvgPieceRecord(const void *buffer, uint32_t k)
{
    const uint32_t *r = GetFirstSvgPieceRecord(buffer);
    for (uint32_t i = 0; i < k; ++i)
        r = GetNextSvgPieceRecord(r);
    return r;
}

const uint32_t *GetSvgPiecePathData(const uint32_t *record) { return record + SvgPiecePathData; }

uint32_t GetSvgPiecePathDataSize(const uint32_t *record) { return record[SvgPieceSize] - 4; }

void GetSvgPieceCentre(const uint32_t *record, float *x, float *y)
{
    *x = SvgWordFloatGet(record + SvgPieceX);
    *y = SvgWordFloatGet(record + SvgPieceY);
}

const uint32_t *GetFirstPathSegRecord(const uint32_t *pathData) { return pathData + 1; }

const uint32_t *GetNextPathSegRecord(const uint32_t *pathRecord)
{
    return pathRecord + 1 + pathRecord[PathSegSize] / 4;
}
