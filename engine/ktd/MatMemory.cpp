// The KTD file image writer.
#include "ktd/MatMemory.h"

#include <cstring>

#include "ktd/ComPieceMatLib.h"
#include "ktd/DirDraw.h"
#include "ktd/KtdIdentity.h"
#include "ktd/MachineSettings.h"
#include "memory/ByteOrder.h"
#include "memory/EngineAssert.h"
#include "memory/XMemManager.h"

namespace {

// What differs between the 12-inch and the large layout.
struct KtdLayout {
    uint32_t thumbSize;    // T
    int32_t thumbHeight;   // pixel rows of the thumbnail
    uint8_t matCode;       // the header's mat code
    uint32_t matKind;      // mat block
    uint32_t cutHeight;    // mat block
    uint32_t drawArea;     // display area of the thumbnail
};

constexpr KtdLayout Layout12inch = {KtdThumbSize12inch, 88, 3, 0, CutAreaHeight12inch001mm, DspAreaThumb12inch};
constexpr KtdLayout LayoutLarge = {KtdThumbSizeLarge, 182, 4, 1, CutAreaHeightLarge001mm, DspAreaThumbLarge};

// The header's fields, in file order: the magic, the contents ID (4 bytes), the header body length (4: the
// bytes after it up to the end of the header), the short name, three fixed 0 bytes, a fixed 3, the mat code
// (1), the thumbnail length (4), the thumbnail, the machine ID and the machine version (4).
constexpr char KtdMagic[8] = {'#', 'K', 'T', 'D', '0', '1', '0', '0'};
constexpr uint32_t KtdShortNameSize = 8;
constexpr uint32_t KtdFixedZeroBytes = 3;
constexpr unsigned char KtdFixedByte = 3;
constexpr uint32_t KtdThumbOffset = sizeof KtdMagic + 4 + 4 + KtdShortNameSize + KtdFixedZeroBytes + 1 + 1 + 4;
static_assert(KtdThumbOffset == 33, "the thumbnail starts at 33");
// The header's size but for the thumbnail: it ends with the machine ID and version at 41 + T.
constexpr uint32_t KtdHeaderSizeButThumb = KtdThumbOffset + sizeof KtdMachineID + 4;
constexpr uint32_t KtdMatBlockSize = 20;
constexpr uint32_t KtdPieceHeadSize = 64;

// The BMP file of the thumbnail: a 14-byte file header, a 40-byte information header and a palette of
// two entries, then the pixel rows.
constexpr char BmpSignature[2] = {'B', 'M'};
constexpr uint32_t BmpInfoHeaderSize = 40;
constexpr uint32_t BmpPixelOffset = 14 + BmpInfoHeaderSize + 2 * 4;  // 62
constexpr uint32_t BmpWidth = 88;
constexpr uint16_t BmpPlanes = 1;
constexpr uint16_t BmpBitsPerPixel = 1;
constexpr uint32_t BmpCompressionNone = 0;
constexpr uint32_t BmpPaletteBlack = 0x00000000;  // blue, green, red, reserved: little-endian 0x00RRGGBB
constexpr uint32_t BmpPaletteWhite = 0x00FFFFFF;
constexpr uint32_t BmpRowInkBytes = BmpWidth / 8;  // 88 columns in 11 bytes
constexpr uint32_t BmpRowBytes = 12;                // and one byte of padding

// The BMP byte of eight cells: the first cell in the most significant bit, a bit 1 (white) for a cell of
// 0 and 0 (black) for ink, any value but 0. The eight cells are taken as one word, cell i in byte i; for
// each byte, (b & 0x7F) + 0x7F reaches bit 7 exactly when b & 0x7F is not 0 and never carries into the
// next byte, so with b itself ORed in, bit 7 of each byte says whether the cell is ink. The multiplication
// gathers the eight empty-cell flags (bit 8i for cell i) into the top byte, cell i at bit 63 - i: the
// factor's bits 63 - 9k put flag i at 63 + 8i - 9k, which lies in the top byte only for k = i, and no two
// products share a bit, so nothing carries.
uint8_t BmpBitsOfCells(const uint8_t *cells)
{
    auto at = [cells](int i) { return static_cast<uint64_t>(cells[i]) << (8 * i); };
    const uint64_t v = at(0) | at(1) | at(2) | at(3) | at(4) | at(5) | at(6) | at(7);  // one load
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t ink = ((v & low7) + low7) | v;
    const uint64_t empty = (~ink >> 7) & 0x0101010101010101ull;
    return static_cast<uint8_t>((empty * 0x8040201008040201ull) >> 56);
}

// The BMP file of the thumbnail: headers, black and white palette, then the rows bottom-up, one bit per
// column, the most significant first; a bit is 0 (black) for ink and 1 (white) for an empty cell.
// Answers the position after the file.
unsigned char *ThumbnailWrite(unsigned char *bmp, const KtdLayout &layout, const uint8_t *cells)
{
    const uint32_t height = static_cast<uint32_t>(layout.thumbHeight);
    std::memcpy(bmp, BmpSignature, sizeof BmpSignature);
    unsigned char *p = bmp + sizeof BmpSignature;
    p = UlongDataSetLittle(layout.thumbSize, p);      // file size
    p = UlongDataSetLittle(0, p);                     // two reserved words
    p = UlongDataSetLittle(BmpPixelOffset, p);
    p = UlongDataSetLittle(BmpInfoHeaderSize, p);
    p = UlongDataSetLittle(BmpWidth, p);
    p = UlongDataSetLittle(height, p);                // positive: the bottom row is stored first
    p = UshortDataSetLittle(BmpPlanes, p);
    p = UshortDataSetLittle(BmpBitsPerPixel, p);
    p = UlongDataSetLittle(BmpCompressionNone, p);
    p = UlongDataSetLittle(BmpRowBytes * height, p);  // size of the pixel rows
    p = UlongDataSetLittle(0, p);                     // horizontal resolution
    p = UlongDataSetLittle(0, p);                     // vertical resolution
    p = UlongDataSetLittle(0, p);                     // colours used
    p = UlongDataSetLittle(0, p);                     // important colours
    p = UlongDataSetLittle(BmpPaletteBlack, p);       // entry 0: ink
    p = UlongDataSetLittle(BmpPaletteWhite, p);       // entry 1: an empty cell
    ENGINE_ASSERT(p == bmp + BmpPixelOffset);
    for (int32_t stored = 0; stored < layout.thumbHeight; ++stored) {
        const uint8_t *line = cells + (layout.thumbHeight - 1 - stored) * ThumbBuffWidth;
        for (uint32_t b = 0; b < BmpRowInkBytes; ++b) *p++ = BmpBitsOfCells(line + 8 * b);
        for (uint32_t b = BmpRowInkBytes; b < BmpRowBytes; ++b) *p++ = 0;
    }
    ENGINE_ASSERT(p == bmp + layout.thumbSize);
    return p;
}

// Writes n words, each little-endian; answers the position after them. On a little-endian machine the
// words' bytes as they lie in memory are those bytes already.
unsigned char *WordsDataSetLittle(const uint32_t *words, uint32_t n, unsigned char *p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n != 0) std::memcpy(p, words, 4 * size_t{n});
    return p + 4 * size_t{n};
#else
    for (uint32_t w = 0; w < n; ++w) p = UlongDataSetLittle(words[w], p);
    return p;
#endif
}

uint32_t PiecePathDataSize(const PiecePattern *piece)
{
    const uint32_t size = MemAllocSizeGet(piece->PathSegData);
    ENGINE_ASSERT_AS((size & 3) == 0, "(size & 3) == 0", "MatMemDataPieceTableSet");
    return size;
}

uint32_t PieceFlagsOf(const PiecePattern *piece)
{
    uint32_t flags = 0;
    if (piece->SaveNG != 0) flags |= 1u << 0;
    if (piece->MgnSeamIsON != 0) flags |= 1u << 1;
    if (piece->MgnSeamOK == 0) flags |= 1u << 2;
    if (piece->AspectRatioChangeOK == 0) flags |= 1u << 3;
    return flags;
}

// The piece table of n pieces: the count, n + 1 offsets, the count again and n uint16 indices.
uint32_t PieceTableSize(uint32_t n) { return 4 + 4 * (n + 1) + 4 + 2 * n; }

// The piece table at p and the records after it; answers 7 when some piece has SaveNG set, else 0.
// All the room was checked before.
uint32_t MatMemDataPieceTableSet(unsigned char *p, uint32_t n)
{
    unsigned char *const table = p;
    unsigned char *offsets = UlongDataSetLittle(n, p);
    p = offsets + 4 * (n + 1);
    p = UlongDataSetLittle(n, p);
    for (uint32_t i = 0; i < n; ++i) p = UshortDataSetLittle(static_cast<uint16_t>(i), p);
    ENGINE_ASSERT(p == table + PieceTableSize(n));
    unsigned char *const records = p;
    uint32_t result = MatMemorySaveOK;
    uint32_t k = 0;
    for (const PiecePattern *piece = PiecePatternTopPtrGet(); piece; piece = PiecePatternNextPtrGet(piece), ++k) {
        UlongDataSetLittle(static_cast<uint32_t>(p - records), offsets + 4 * k);
        unsigned char *const head = p;
        const GeoAffine &a = piece->RegistAffine;
        p = UlongDataSetLittle(0, p);  // two fixed 0 words
        p = UlongDataSetLittle(0, p);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->Width), p);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->Height), p);
        p = UlongDataSetLittle(1, p);  // fixed
        p = DoubleDataSetFloatLittle(p, a.xx);
        p = DoubleDataSetFloatLittle(p, a.yx);
        p = DoubleDataSetFloatLittle(p, a.xy);
        p = DoubleDataSetFloatLittle(p, a.yy);
        p = DoubleDataSetFloatLittle(p, a.tx);
        p = DoubleDataSetFloatLittle(p, a.ty);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->FileWord[0]), p);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->FileWord[1]), p);
        p = UlongDataSetLittle(PieceFlagsOf(piece), p);
        p = UlongDataSetLittle(4, p);  // fixed 4 and 0
        p = UlongDataSetLittle(0, p);
        ENGINE_ASSERT(p == head + KtdPieceHeadSize);
        p = WordsDataSetLittle(OriginalPathSegDataPtrGet(piece), PiecePathDataSize(piece) / 4, p);
        if (piece->SaveNG != 0) result = MatMemorySavePieceNG;
    }
    UlongDataSetLittle(static_cast<uint32_t>(p - records), offsets + 4 * n);
    return result;
}

} // namespace

uint32_t MatMemorySaveDataMake(unsigned char *out, uint32_t *written)
{
    AllPatternAreaSet();
    const KtdLayout &layout =
        GlobalCurMatData->AllPatternArea.ymax > CutAreaHeight12inch001mm ? LayoutLarge : Layout12inch;
    const uint32_t headerEnd = KtdHeaderSizeButThumb + layout.thumbSize;
    if (ulKTDBufSize < headerEnd) return MatMemoryBufferTooSmall;

    // The header in file order, but for its body length, written once the header is complete, and the
    // fields from the fixed 3 on, written once the thumbnail is drawn.
    std::memcpy(out, KtdMagic, sizeof KtdMagic);
    unsigned char *p = UlongDataSetLittle(ulKtdContentsID, out + sizeof KtdMagic);
    unsigned char *const bodyLength = p;
    p += sizeof(uint32_t);
    const unsigned char *const body = p;  // the body length counts the bytes from here
    for (uint32_t k = 0; k < KtdShortNameSize; ++k)
        *p++ = k < ulKtdShortNameSize ? static_cast<unsigned char>(pcKtdShortName[k]) : 0;
    for (uint32_t k = 0; k < KtdFixedZeroBytes; ++k) *p++ = 0;

    const MemHandle bmpHandle = MemAllocX_(PieceHeap, ThumbBuffSize, "SelBmpBuff", __FILE__, __LINE__);
    if (bmpHandle == 0) return MatMemoryNoDrawBuffer;
    uint8_t *cells = static_cast<uint8_t *>(MemPtrGet(bmpHandle));
    // Only the rows the thumbnail stores are read: the drawing sets cells below them (the 12-inch
    // layout stores 88 of the 182 rows) but never reads a cell, so those rows need no zeroing.
    std::memset(cells, 0, static_cast<size_t>(ThumbBuffWidth) * static_cast<size_t>(layout.thumbHeight));
    TempBmpBuffPtrSet(cells);
    AllPatternDataLineDraw(layout.drawArea);

    *p++ = KtdFixedByte;
    *p++ = layout.matCode;
    p = UlongDataSetLittle(layout.thumbSize, p);
    ENGINE_ASSERT(p == out + KtdThumbOffset);
    p = ThumbnailWrite(p, layout, cells);
    TempBmpBuffPtrSet(nullptr);
    MemFree(bmpHandle);

    std::memcpy(p, KtdMachineID, sizeof KtdMachineID);
    p = UlongDataSetLittle(ulKtdMachineVer, p + sizeof KtdMachineID);
    ENGINE_ASSERT(p == out + headerEnd);
    UlongDataSetLittle(static_cast<uint32_t>(p - body), bodyLength);

    if (ulKTDBufSize < headerEnd + KtdMatBlockSize) return MatMemoryBufferTooSmall;
    p = UlongDataSetLittle(KtdMatBlockSize - 4, p);  // the block's length after this field
    p = UlongDataSetLittle(layout.matKind, p);
    p = UlongDataSetLittle(static_cast<uint32_t>(CutAreaWidth001mm), p);
    p = UlongDataSetLittle(layout.cutHeight, p);
    p = UlongDataSetLittle(static_cast<uint32_t>(SettingsMgnSean001mmGet()), p);
    const uint32_t matEnd = headerEnd + KtdMatBlockSize;

    const uint32_t n = static_cast<uint32_t>(PiecePatternNumOf());
    uint32_t room = PieceTableSize(n);
    for (const PiecePattern *piece = PiecePatternTopPtrGet(); piece; piece = PiecePatternNextPtrGet(piece))
        room += KtdPieceHeadSize + PiecePathDataSize(piece);
    if (ulKTDBufSize < matEnd + room) {
        *written = matEnd;
        return MatMemoryBufferTooSmall;
    }
    const uint32_t result = MatMemDataPieceTableSet(out + matEnd, n);
    *written = matEnd + room;
    return result;
}
