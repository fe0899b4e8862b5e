// An independent reader of KTD file images, for tests.
//
// It shares nothing with the engine's writer (no engine header, no byte-order helper): it decodes an
// image field by field from the bytes and checks that the fields agree with each other. ReadKtdImage
// answers the decoded image together with a list of problems; an empty list means the image is a
// well-formed KTD image of the kind the system writes:
//   - magic "#KTD0100", header body length 25 + T, fixed header bytes 0, 0, 0, 3;
//   - one layout throughout: mat code 3 / 4, thumbnail length T 1118 / 2246, BMP height 88 / 182, mat kind
//     0 / 1, cut height 29880 / 60360 (12-inch / large), cut width 29667, seam allowance 700;
//   - a 1-bit BMP with the 40-byte information header, black and white palette, zero row padding;
//   - piece table: both counts equal, offsets starting at 0 and increasing, each record at least its
//     64-byte head, indices 0..n-1; image length exactly 73 + T + 6n + the sum of (64 + P);
//   - piece records: fixed words 0, 0, 1, 4, 0, words 44 and 48 zero, flag bits 4..31 zero, the affine's
//     linear part 1, 0, 0, 1 with an integral translation (the piece centre);
//   - path data: records that fill the data exactly, S a multiple of 4 with S = 28 + the group bytes,
//     H = 4, flags 7 (word 5 = 0) or 14 (word 5 = 0x3F000000), word 4 zero, groups of type 0 or 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ktdread {

struct Point {
    int32_t x;
    int32_t y;
};

struct PathGroup {
    uint32_t type;                // 0 polyline, 1 cubic Bezier
    uint32_t count;               // points (type 0) or triples (type 1)
    std::vector<Point> points;    // count or 3 * count points
};

struct PathRecord {
    uint32_t recordBytes;         // S
    uint32_t headerBytes;         // H
    uint32_t flags;
    uint32_t word4;
    uint32_t word5;
    Point start;
    std::vector<PathGroup> groups;
};

struct Piece {
    uint32_t offset;              // from the start of the first record
    uint32_t fixed0, fixed4, fixed16, fixed56, fixed60;
    int32_t width;
    int32_t height;
    float affine[6];              // xx, yx, xy, yy, tx, ty
    int32_t word44;
    int32_t word48;
    uint32_t flags;
    std::vector<uint8_t> pathData;   // P bytes as stored
    uint32_t pathCount;
    std::vector<PathRecord> paths;
};

struct Image {
    bool large = false;           // large layout (decided by the mat code)
    uint32_t contentsId = 0;
    uint32_t headerBodyLength = 0;
    std::array<uint8_t, 8> shortName{};
    std::array<uint8_t, 4> fixedHeader{};   // bytes 24..27
    uint8_t matCode = 0;
    uint32_t thumbSize = 0;                 // T
    // BMP
    uint32_t bmpFileSize = 0, bmpReserved = 0, bmpPixelOffset = 0, bmpInfoSize = 0;
    int32_t bmpWidth = 0, bmpHeight = 0;
    uint16_t bmpPlanes = 0, bmpBitsPerPixel = 0;
    uint32_t bmpCompression = 0, bmpImageSize = 0, bmpXRes = 0, bmpYRes = 0, bmpColours = 0, bmpImportant = 0;
    std::array<uint8_t, 8> palette{};
    // ink[y][x]: drawing row y from the top of the mat, column x (a 0 bit in the BMP)
    std::vector<std::vector<bool>> ink;
    std::array<uint8_t, 4> machineId{};
    uint32_t machineVersion = 0;
    size_t headerEnd = 0;                   // 41 + T
    // mat block
    uint32_t matBlockLength = 0, matKind = 0, cutWidth = 0, cutHeight = 0, seam = 0;
    // piece table
    uint32_t pieceCount = 0, pieceCount2 = 0;
    std::vector<uint32_t> offsets;          // n + 1 entries
    std::vector<uint16_t> indices;
    size_t firstRecord = 0;
    std::vector<Piece> pieces;
    size_t expectedLength = 0;              // 73 + T + 6n + sum(64 + P)
};

// How much of the image the bytes are meant to hold (a writer that stops at a capacity check leaves a
// complete header, or header and mat block).
enum class Extent { Header, HeaderAndMatBlock, Whole };

struct Result {
    Image image;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
    // All problems, one a line, for test messages.
    std::string report() const;
};

Result ReadKtdImage(const uint8_t *data, size_t size, Extent extent = Extent::Whole);

// Number of ink cells of the decoded thumbnail.
size_t InkCount(const Image &image);

} // namespace ktdread
