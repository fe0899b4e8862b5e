// The piece buffer's write cursor, writers, completion, rounding and walker. See SvgPieceBuffer.h.
#include "svg/SvgPieceBuffer.h"

#include "memory/EngineAssert.h"
#include "svg/SvgGlobals.h"

uint32_t parseresult = 0;

uint32_t *Svgpiecebufferstartaddress = nullptr;
uint32_t *svgpiecebufferptr = nullptr;
uint32_t m_piecebufferlength = 0;
uint32_t *Noofpieces = nullptr;

SvgPieceSlots GroupPiece = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
uint32_t *GroupPiecepathcount = nullptr;

int SvgIsInGroupPiece(void)
{
    return m_IsGroupIndexFlag != 0 && GroupPiece.size != nullptr && GroupPiecepathcount != nullptr ? -1 : 0;
}

namespace {

// Byte offset of a word position from the buffer start.
inline uint32_t offsetOf(const uint32_t *word)
{
    return static_cast<uint32_t>(reinterpret_cast<const unsigned char *>(word) -
                                 reinterpret_cast<const unsigned char *>(Svgpiecebufferstartaddress));
}

// The engine's own buffer and how far from its start the parses since its last fill have written.
struct OwnPieceBuffer {
    uintptr_t start = 0;
    uint32_t capacity = 0;
    uint32_t written = 0;
    bool underCursor = false;  // the cursor was last set up over it
};
OwnPieceBuffer ownBuffer;

// The highest write position since the cursor was set up, as an address: every word a parse writes lies
// below it (the element parsers fill in and take back only words the writers handed out).
uintptr_t writtenEnd = 0;

inline void raiseMark(const uint32_t *end)
{
    const uintptr_t e = reinterpret_cast<uintptr_t>(end);
    if (e > writtenEnd)
        writtenEnd = e;
}

// Moves the write position on to `to`. Every writer advances through here, so that the mark follows the
// highest position written, whatever the element parsers take back afterwards.
inline void advanceTo(uint32_t *to)
{
    svgpiecebufferptr = to;
    raiseMark(to);
}

// Adds what the cursor wrote since its setup to the own buffer's mark, when it was set up over it. A mark
// outside the buffer (the cursor moved elsewhere by hand) leaves nothing known: the whole buffer counts.
void foldMarkIntoOwnBuffer()
{
    if (!ownBuffer.underCursor)
        return;
    uint32_t bytes = ownBuffer.capacity;
    if (writtenEnd >= ownBuffer.start && writtenEnd - ownBuffer.start <= ownBuffer.capacity)
        bytes = static_cast<uint32_t>(writtenEnd - ownBuffer.start);
    if (bytes > ownBuffer.written)
        ownBuffer.written = bytes;
    ownBuffer.underCursor = false;
}

bool overlapsOwnBuffer(const void *buffer, uint32_t capacity)
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(buffer);
    return ownBuffer.start != 0 && a < ownBuffer.start + ownBuffer.capacity && ownBuffer.start < a + capacity;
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
    foldMarkIntoOwnBuffer();
    if (reinterpret_cast<uintptr_t>(buffer) == ownBuffer.start && capacity == ownBuffer.capacity) {
        // Beyond the mark the own buffer still reads 0 from its last fill.
        std::memset(buffer, 0, ownBuffer.written);
        ownBuffer.written = 0;
        ownBuffer.underCursor = true;
    } else {
        std::memset(buffer, 0, capacity);
        // A cursor over part of the own buffer writes into it without moving its mark.
        if (overlapsOwnBuffer(buffer, capacity))
            ownBuffer.written = ownBuffer.capacity;
    }
    Svgpiecebufferstartaddress = static_cast<uint32_t *>(buffer);
    Noofpieces = Svgpiecebufferstartaddress;
    m_piecebufferlength = capacity;
    writtenEnd = 0;
    advanceTo(Svgpiecebufferstartaddress + 1);  // the count word is the reader's to write
}

void SvgPieceBufferOwnSet(void *buffer, uint32_t capacity)
{
    if (reinterpret_cast<uintptr_t>(buffer) == ownBuffer.start && capacity == ownBuffer.capacity)
        return;
    ownBuffer = OwnPieceBuffer{reinterpret_cast<uintptr_t>(buffer), capacity, 0, false};
}

void TakeBackSvgBuffer(uint32_t *to)
{
    ENGINE_ASSERT(to > Svgpiecebufferstartaddress && to <= svgpiecebufferptr);
    svgpiecebufferptr = to;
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
    advanceTo(p + SvgPiecePathData);
    return -1;
}

int AddUlongdatapointertoSvgBuffer(uint32_t **word)
{
    if (!roomFor(SvgRoomReservedWord))
        return 0;
    uint32_t *const p = svgpiecebufferptr;
    *word = p;
    *p = 0;
    advanceTo(p + 1);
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
    advanceTo(p + PathSegFirstGroup);
    return -1;
}

int AddULONGPathArrayToSvgBuffer(SvgPathSlots *slots) { return AddPathArrayToSvgBuffer(slots); }

int AddUlongdatatoSvgBuffer(uint32_t value)
{
    if (!roomFor(SvgRoomWord))
        return 0;
    uint32_t *const p = svgpiecebufferptr;
    *p = value;
    advanceTo(p + 1);
    return -1;
}

int AddpointToSvgBuffer(float x, float y)
{
    if (!roomFor(SvgRoomPoint))
        return 0;
    uint32_t *const p = svgpiecebufferptr;
    SvgWordFloatSet(p, x);
    SvgWordFloatSet(p + 1, y);
    advanceTo(p + 2);
    return -1;
}

void UpdatePathelementfillcolor(uint32_t *firstRecord, int count, uint32_t value)
{
    uint32_t *r = firstRecord;
    for (int i = 0; i < count; ++i) {
        r[PathSegHeader] = value;
        raiseMark(r + PathSegHeader + 1);  // records the caller names may lie beyond the write position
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
        TakeBackSvgBuffer(GroupPiece.width);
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
