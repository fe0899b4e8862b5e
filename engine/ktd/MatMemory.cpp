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
    uint8_t matCode;       // header byte 28
    uint32_t matKind;      // mat block
    uint32_t cutHeight;    // mat block
    uint32_t drawArea;     // display area of the thumbnail
};

constexpr KtdLayout Layout12inch = {KtdThumbSize12inch, 88, 3, 0, CutAreaHeight12inch001mm, DspAreaThumb12inch};
constexpr KtdLayout LayoutLarge = {KtdThumbSizeLarge, 182, 4, 1, CutAreaHeightLarge001mm, DspAreaThumbLarge};

constexpr char KtdMagic[8] = {'#', 'K', 'T', 'D', '0', '1', '0', '0'};
constexpr uint32_t KtdShortNameOffset = 16;
constexpr uint32_t KtdShortNameSize = 8;
constexpr uint32_t KtdThumbOffset = 33;
constexpr uint32_t KtdHeaderBodyStart = 16;  // the header body length counts the bytes from here
constexpr uint32_t KtdMatBlockSize = 20;
constexpr uint32_t KtdPieceHeadSize = 64;

constexpr uint32_t BmpInfoHeaderSize = 40;
constexpr uint32_t BmpPixelOffset = 62;
constexpr uint32_t BmpWidth = 88;
constexpr uint32_t BmpRowBytes = 12;  // 88 bits in 11 bytes and one byte of padding

// The BMP file of the thumbnail: headers, black and white palette, then the rows bottom-up, one bit per
// column, the most significant first; a bit is 0 (black) for ink and 1 (white) for an empty cell.
void ThumbnailWrite(unsigned char *bmp, const KtdLayout &layout, const uint8_t *cells)
{
    std::memset(bmp, 0, BmpPixelOffset);
    bmp[0] = 'B';
    bmp[1] = 'M';
    UlongDataSetLittle(layout.thumbSize, bmp + 2);
    UlongDataSetLittle(BmpPixelOffset, bmp + 10);
    UlongDataSetLittle(BmpInfoHeaderSize, bmp + 14);
    UlongDataSetLittle(BmpWidth, bmp + 18);
    UlongDataSetLittle(static_cast<uint32_t>(layout.thumbHeight), bmp + 22);
    UshortDataSetLittle(1, bmp + 26);
    UshortDataSetLittle(1, bmp + 28);
    UlongDataSetLittle(BmpRowBytes * static_cast<uint32_t>(layout.thumbHeight), bmp + 34);
    bmp[58] = 0xFF;
    bmp[59] = 0xFF;
    bmp[60] = 0xFF;
    unsigned char *row = bmp + BmpPixelOffset;
    for (int32_t stored = 0; stored < layout.thumbHeight; ++stored, row += BmpRowBytes) {
        const uint8_t *line = cells + (layout.thumbHeight - 1 - stored) * ThumbBuffWidth;
        for (uint32_t b = 0; b < 11; ++b) {
            uint8_t bits = 0;
            for (uint32_t i = 0; i < 8; ++i)
                if (line[8 * b + i] == 0) bits |= static_cast<uint8_t>(0x80u >> i);
            row[b] = bits;
        }
        row[11] = 0;
    }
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

// The piece table at p and the records after it; answers 7 when some piece has SaveNG set, else 0.
// All the room was checked before.
uint32_t MatMemDataPieceTableSet(unsigned char *p, uint32_t n)
{
    unsigned char *offsets = UlongDataSetLittle(n, p);
    p = offsets + 4 * (n + 1);
    p = UlongDataSetLittle(n, p);
    for (uint32_t i = 0; i < n; ++i) p = UshortDataSetLittle(static_cast<uint16_t>(i), p);
    unsigned char *const records = p;
    uint32_t result = MatMemorySaveOK;
    uint32_t k = 0;
    for (const PiecePattern *piece = PiecePatternTopPtrGet(); piece; piece = PiecePatternNextPtrGet(piece), ++k) {
        UlongDataSetLittle(static_cast<uint32_t>(p - records), offsets + 4 * k);
        const GeoAffine &a = piece->RegistAffine;
        p = UlongDataSetLittle(0, p);
        p = UlongDataSetLittle(0, p);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->Width), p);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->Height), p);
        p = UlongDataSetLittle(1, p);
        p = DoubleDataSetFloatLittle(p, a.xx);
        p = DoubleDataSetFloatLittle(p, a.yx);
        p = DoubleDataSetFloatLittle(p, a.xy);
        p = DoubleDataSetFloatLittle(p, a.yy);
        p = DoubleDataSetFloatLittle(p, a.tx);
        p = DoubleDataSetFloatLittle(p, a.ty);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->FileWord[0]), p);
        p = UlongDataSetLittle(static_cast<uint32_t>(piece->FileWord[1]), p);
        p = UlongDataSetLittle(PieceFlagsOf(piece), p);
        p = UlongDataSetLittle(4, p);
        p = UlongDataSetLittle(0, p);
        const uint32_t words = PiecePathDataSize(piece) / 4;
        const uint32_t *data = OriginalPathSegDataPtrGet(piece);
        for (uint32_t w = 0; w < words; ++w) p = UlongDataSetLittle(data[w], p);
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
    const uint32_t headerEnd = KtdThumbOffset + layout.thumbSize + 8;
    if (ulKTDBufSize < headerEnd) return MatMemoryBufferTooSmall;

    std::memcpy(out, KtdMagic, sizeof KtdMagic);
    UlongDataSetLittle(ulKtdContentsID, out + 8);
    for (uint32_t k = 0; k < KtdShortNameSize; ++k)
        out[KtdShortNameOffset + k] = k < ulKtdShortNameSize ? static_cast<unsigned char>(pcKtdShortName[k]) : 0;
    out[24] = 0;
    out[25] = 0;
    out[26] = 0;

    const MemHandle bmpHandle = MemAllocX_(PieceHeap, ThumbBuffSize, "SelBmpBuff", __FILE__, __LINE__);
    if (bmpHandle == 0) return MatMemoryNoDrawBuffer;
    uint8_t *cells = static_cast<uint8_t *>(MemPtrGet(bmpHandle));
    std::memset(cells, 0, ThumbBuffSize);
    TempBmpBuffPtrSet(cells);
    AllPatternDataLineDraw(layout.drawArea);

    out[27] = 3;
    out[28] = layout.matCode;
    UlongDataSetLittle(layout.thumbSize, out + 29);
    ThumbnailWrite(out + KtdThumbOffset, layout, cells);
    TempBmpBuffPtrSet(nullptr);
    MemFree(bmpHandle);

    unsigned char *p = out + KtdThumbOffset + layout.thumbSize;
    std::memcpy(p, KtdMachineID, sizeof KtdMachineID);
    UlongDataSetLittle(ulKtdMachineVer, p + 4);
    UlongDataSetLittle(headerEnd - KtdHeaderBodyStart, out + 12);

    if (ulKTDBufSize < headerEnd + KtdMatBlockSize) return MatMemoryBufferTooSmall;
    p = out + headerEnd;
    p = UlongDataSetLittle(KtdMatBlockSize - 4, p);
    p = UlongDataSetLittle(layout.matKind, p);
    p = UlongDataSetLittle(static_cast<uint32_t>(CutAreaWidth001mm), p);
    p = UlongDataSetLittle(layout.cutHeight, p);
    p = UlongDataSetLittle(static_cast<uint32_t>(SettingsMgnSean001mmGet()), p);
    const uint32_t matEnd = headerEnd + KtdMatBlockSize;

    const uint32_t n = static_cast<uint32_t>(PiecePatternNumOf());
    uint32_t room = 6 * n + 12;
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
