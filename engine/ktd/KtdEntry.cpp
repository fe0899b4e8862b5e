// Engine entry points: the identity values every KTD file carries, the conversion driver behind
// CreateKTDData, and a step-by-step face over the same parse (SVGParse and the piece-buffer walkers).
#include "ktd/KtdEntry.h"

#include <cstring>

#include "ktd/ComPieceMatLib.h"
#include "ktd/KtdIdentity.h"
#include "ktd/MachineSettings.h"
#include "ktd/MatMemory.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"
#include "svg/SvgTransform.h"

static_assert(KtdParseErrorMask == SvgErrorMask && KtdParsePieceBufferFull == SvgErrorBufferFull &&
                  KtdParseTooManyPieces == SvgErrorTooManyPieces && KtdParseNoPieces == SvgErrorNoPieces &&
                  KtdParseNotReadWhole == SvgErrorInvalidDocument,
              "the public face names the reader's own result words");

uint32_t ulKtdContentsID = 0;
unsigned char KtdMachineID[4] = {0, 0, 0, 0};
uint32_t ulKtdMachineVer = 0;
const char *pcKtdShortName = nullptr;
uint32_t ulKtdShortNameSize = 0;
uint32_t ulKTDBufSize = 0;

const uint32_t *SvgFilePieceBuffPtr = nullptr;

namespace {

// The piece buffer: zero from program start and written only by the reader's parses into it, which lets
// the piece buffer's setup zero only what the last parse wrote (SvgPieceBufferOwnSet).
alignas(16) unsigned char SvgFilePieceBuff[SvgFilePieceBuffSize];

// Pieces the walkers may deliver: the count of the last successful SVGParse, 0 after any other parse.
uint32_t walkablePieceCount = 0;

// Runs the reader over the text into the piece buffer and fits the drawing to its mat: the 12-inch
// worksheet when the drawing fits it as it is, else the large mat's (unscaled where it fits there, else
// scaled down into it). The writer then takes the large layout for a drawing taller than the 12-inch
// worksheet. Answers the reader's result word.
uint32_t parseIntoPieceBuffer(const char *svg, int32_t length)
{
    walkablePieceCount = 0;
    SvgFilePieceBuffPtr = nullptr;
    SvgPieceBufferOwnSet(SvgFilePieceBuff, SvgFilePieceBuffSize);
    SvgReadDocument(svg, SvgFilePieceBuff, length, SvgFilePieceBuffSize);
    const FRect twelveInch = {0.0f, 0.0f, static_cast<float>(CutAreaWidth001mm),
                              static_cast<float>(CutAreaHeight12inch001mm)};
    const uint32_t height = SvgDrawingFitsWorksheet(twelveInch) ? CutAreaHeight12inch001mm : CutAreaHeightLarge001mm;
    return SvgFitToWorksheet(CutAreaWidth001mm, height);
}

bool parseFailed(uint32_t result) { return (result & SvgErrorMask) != 0; }

// Deletes the current piece count times: each deletion makes the previous piece current, so the pieces
// go from the last made to the first.
void deleteCurrentPieces(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        PiecePatternDeleteByHandle(PiecePatternCurHandleGet());
}

} // namespace

void SetParameters(uint32_t contentsId, const void *machineId, uint32_t machineVersion)
{
    ulKtdContentsID = contentsId;
    std::memcpy(KtdMachineID, machineId, sizeof KtdMachineID);
    ulKtdMachineVer = machineVersion;
}

uint64_t CreateKTDData(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                       const char *name, int32_t nameLength)
{
    return CreateKTDDataWithResult(svg, svgLength, out, outSize, name, nameLength, nullptr);
}

uint64_t CreateKTDDataWithResult(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                                 const char *name, int32_t nameLength, uint32_t *parseResult)
{
    // A null name is an empty one, whatever its length says; a negative length names no bytes.
    pcKtdShortName = name != nullptr ? name : "";
    ulKtdShortNameSize = name == nullptr || nameLength < 0 ? 0u : static_cast<uint32_t>(nameLength);
    CurMatDataNew(-1);
    const uint64_t result = ConvertKTDWithResult(svg, svgLength, out, outSize, parseResult);
    CurMatDataRemove();
    return result;
}

uint64_t ConvertKTD(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize)
{
    return ConvertKTDWithResult(svg, svgLength, out, outSize, nullptr);
}

uint64_t ConvertKTDWithResult(const char *svg, uint64_t svgLength, unsigned char *out, uint64_t outSize,
                              uint32_t *parseResult)
{
    uint32_t ignored = 0;
    uint32_t &word = parseResult != nullptr ? *parseResult : ignored;
    word = 0;
    // The reader takes a 32-bit length: a longer text cannot be read whole, so it fails rather than
    // being read cut. A capacity of 4 GiB or more is capped, never cut to its low 32 bits.
    if (svgLength > INT32_MAX) {
        word = SvgErrorInvalidDocument;
        return 0;
    }
    ulKTDBufSize = outSize > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(outSize);

    SettingsModeDataEepRomReadAndParamInit();
    const uint32_t result = parseIntoPieceBuffer(svg, static_cast<int32_t>(svgLength));
    word = result;
    if (parseFailed(result))
        return 0;

    const uint32_t count = GetSvgPieceCount(SvgFilePieceBuff);
    SvgFilePieceBuffPtr = GetFirstSvgPieceRecord(SvgFilePieceBuff);
    const uint32_t *record = SvgFilePieceBuffPtr;
    // The memory estimate of AllPatternUsedMemoryIsOverToSave after each new piece: a new piece adds its
    // own share to the sum and changes no other piece's, so the sum is carried along instead of being
    // taken over all pieces again (same unsigned 32-bit sum, same test).
    uint32_t used = AllPatternUsedMemoryGet();
    for (uint32_t i = 0; i < count; ++i, record = GetNextSvgPieceRecord(record)) {
        float centre[2];
        GetSvgPieceCentre(record, &centre[0], &centre[1]);
        const uint8_t *pathData = reinterpret_cast<const uint8_t *>(GetSvgPiecePathData(record));
        const PiecePattern *piece = PiecePatternNewForSVGFile(pathData, GetSvgPiecePathDataSize(record), centre);
        if (piece == nullptr) {
            deleteCurrentPieces(i);
            return 0;
        }
        used += PiecePatternUsedMemoryGet(piece);
        if (used > UsedMemoryLimit) {
            deleteCurrentPieces(i + 1);
            return 0;
        }
    }

    if (out == nullptr)
        return 0;  // the pieces stay for the caller to remove
    uint32_t written = 0;
    if (MatMemorySaveDataMake(out, &written) != 0)
        return 0;
    return written;
}

int SVGParse(const char *svg, int32_t length, uint32_t *pieceCount)
{
    const uint32_t result = parseIntoPieceBuffer(svg, length);
    const uint32_t error = result & SvgErrorMask;
    if (error == SvgErrorBufferFull || error == SvgErrorTooManyPieces)
        return 1;
    if (error != 0)
        return 2;   // no piece, or a document not read whole
    const uint32_t count = GetSvgPieceCount(SvgFilePieceBuff);
    *pieceCount = count;
    SvgFilePieceBuffPtr = GetFirstSvgPieceRecord(SvgFilePieceBuff);
    walkablePieceCount = count;
    return 0;
}

namespace {

// Record k of the last successful SVGParse, or null when k is not below its piece count.
const uint32_t *walkTo(uint32_t k)
{
    if (SvgFilePieceBuffPtr == nullptr || k >= walkablePieceCount)
        return nullptr;
    const uint32_t *record = SvgFilePieceBuffPtr;
    for (uint32_t i = 0; i < k; ++i)
        record = GetNextSvgPieceRecord(record);
    return record;
}

} // namespace

int GetSVGPieceBuff(uint32_t k, const void **pathData, int32_t *size)
{
    const uint32_t *record = walkTo(k);
    if (record == nullptr)
        return 1;
    *pathData = GetSvgPiecePathData(record);
    *size = static_cast<int32_t>(GetSvgPiecePathDataSize(record));
    return 0;
}

int GetSVGPieceCentralCoordinate(uint32_t k, uint32_t *centre)
{
    const uint32_t *record = walkTo(k);
    if (record == nullptr)
        return 1;
    std::memcpy(centre, record + SvgPieceX, 2 * sizeof(uint32_t));
    return 0;
}
