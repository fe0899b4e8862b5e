// The KTD file image writer. Every image written here is also decoded by the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KtdReader.h"
#include "PathSegDataBuilder.h"
#include "ktd/ComPieceMatLib.h"
#include "ktd/DirDraw.h"
#include "ktd/KtdEngine.h"
#include "ktd/KtdIdentity.h"
#include "ktd/MachineSettings.h"
#include "ktd/MatMemory.h"
#include "memory/XMemManager.h"

namespace {

using pathdata::Path;

// Fill value for buffer bytes the writer should not reach.
constexpr uint8_t Sentinel = 0xEE;
// Initial count, showing that the writer left the count unset.
constexpr uint32_t Untouched = 0xDEADBEEF;

uint32_t U32(const std::vector<uint8_t> &b, size_t at)
{
    // Little-endian read of four bytes, built byte by byte so the host's byte order does not
    // matter.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

float F32(const std::vector<uint8_t> &b, size_t at)
{
    const uint32_t bits = U32(b, at);
    float f;
    // memcpy reinterprets the bits as a float without breaking aliasing rules.
    std::memcpy(&f, &bits, 4);
    return f;
}

PiecePattern *MakePiece(const std::vector<Path> &paths, float cx = 0, float cy = 0)
{
    const std::vector<uint8_t> bytes = pathdata::Bytes(pathdata::Words(paths));
    const float centre[2] = {cx, cy};
    // The paths are encoded as words and then bytes, and the piece is registered with the given
    // centre. A null result means the piece was refused, and every caller asserts on it.
    return PiecePatternNewForSVGFile(bytes.data(), static_cast<uint32_t>(bytes.size()), centre);
}

// An open path of a single point. In the thumbnail it inks exactly one cell.
Path Dot(int32_t x, int32_t y) { return {pathdata::FlagsOpen, {x, y}, {{pathdata::TypePolyline, {{x, y}}}}}; }

// A path that reaches down to y (and spans x from 0 to 1000).
Path DownTo(int32_t y) { return {pathdata::FlagsOpen, {0, 0}, {{pathdata::TypePolyline, {{1000, y}}}}}; }

struct Written {
    uint32_t result = 0;
    // Starts as Untouched, so a result that left the count unset can be seen.
    uint32_t count = Untouched;
    std::vector<uint8_t> bytes;  // the whole buffer, capacity plus room for overruns to show
    ktdread::Result read;        // the reader's view of the written count's bytes (complete images)
};

// Runs the writer with a buffer of the given capacity (bytes beyond it must stay untouched); a complete
// image must pass the independent reader.
Written Write(uint32_t capacity = 0x100000)
{
    Written w;
    // The buffer is the capacity plus 4096 sentinel bytes, while ulKTDBufSize gives the writer
    // only the capacity. Any sentinel changed past the capacity is an overrun.
    w.bytes.assign(size_t(capacity) + 4096, Sentinel);
    ulKTDBufSize = capacity;
    w.result = MatMemorySaveDataMake(w.bytes.data(), &w.count);
    for (size_t i = capacity; i < w.bytes.size(); ++i)
        if (w.bytes[i] != Sentinel) {
            ADD_FAILURE() << "byte " << i << " beyond the capacity " << capacity << " was written";
            break;
        }
    // Only these two results produce a complete image. With result 7 the image is still whole, so
    // the reader checks it too.
    if (w.result == MatMemorySaveOK || w.result == MatMemorySavePieceNG) {
        w.read = ktdread::ReadKtdImage(w.bytes.data(), w.count);
        EXPECT_TRUE(w.read.ok()) << "the independent reader finds:\n" << w.read.report();
    }
    return w;
}

class Writer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Order matters: the parameters and settings come first so the mat block gets seam 700,
        // then a fresh mat data takes the pieces, and the name goes last.
        SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
        SettingsModeDataEepRomReadAndParamInit();
        CurMatDataNew(-1);
        SetName("TTF0001");
    }
    void TearDown() override { CurMatDataRemove(); }
    void SetName(const std::string &name)
    {
        // pcKtdShortName points into name_, which keeps the bytes alive; SetName updates the
        // pointer and the size together.
        name_ = name;
        pcKtdShortName = name_.data();
        ulKtdShortNameSize = static_cast<uint32_t>(name_.size());
    }
    std::string name_;
};

const Path Square = pathdata::ClosedRect(-500, -500, 500, 500);
// Four bytes per path word; the square encodes to 19 words, so P = 76.
const uint32_t SquareBytes = static_cast<uint32_t>(pathdata::Words({Square}).size() * 4);  // P = 76

TEST_F(Writer, OnePieceIn12InchLayoutFieldByField)
{
    ASSERT_NE(MakePiece({Square}, 1000, 2000), nullptr);
    const Written w = Write();
    ASSERT_EQ(w.result, MatMemorySaveOK);
    // Worked layout: header 1159 = 41 + thumbnail 1118, mat block 20 bytes to 1179, offset table
    // 1179..1196, record at 1197 with 64 bytes, and path data from 1261. With P = 76 this gives
    // 1337 bytes.
    ASSERT_EQ(w.count, 1261 + SquareBytes);
    EXPECT_TRUE(w.read.ok()) << w.read.report();
    const std::vector<uint8_t> &b = w.bytes;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "#KTD0100");
    struct Field {
        const char *name;
        size_t at;
        uint32_t value;
    } fields[] = {
        {"contents ID", 8, 400000001},
        {"header body length", 12, 1143},
        {"thumbnail length", 29, 1118},
        {"BMP file size", 35, 1118},
        {"BMP pixel offset", 43, 62},
        {"BMP information header size", 47, 40},
        {"BMP width", 51, 88},
        {"BMP height", 55, 88},
        {"BMP pixel rows size", 67, 1056},
        {"machine version", 1155, 100},
        {"mat block length", 1159, 16},
        {"mat kind", 1163, 0},
        {"cut-area width", 1167, 29667},
        {"cut-area height", 1171, 29880},
        {"seam allowance", 1175, 700},
        {"piece count", 1179, 1},
        {"offset of record 0", 1183, 0},
        {"total record length", 1187, 64 + SquareBytes},
        {"piece count again", 1191, 1},
        {"record word 0", 1197, 0},
        {"record word 4", 1201, 0},
        {"width", 1205, 1000},
        {"height", 1209, 1000},
        {"record word 16", 1213, 1},
        {"word 44", 1241, 0},
        {"word 48", 1245, 0},
        {"flags", 1249, 0},
        {"record word 56", 1253, 4},
        {"record word 60", 1257, 0},
    };
    for (const Field &f : fields) EXPECT_EQ(U32(b, f.at), f.value) << f.name;
    // Bytes 24 to 28 lie between the name field and the thumbnail length, and byte 28 is the mat
    // code.
    EXPECT_EQ(b[27], 3);
    EXPECT_EQ(b[28], 3) << "mat code";
    EXPECT_EQ(b[24] | b[25] | b[26], 0);
    EXPECT_EQ(b[33], 'B');
    EXPECT_EQ(b[34], 'M');
    EXPECT_EQ(b[1195] | b[1196] << 8, 0) << "index of piece 0";
    // The four bytes just before the machine version field at 1155.
    EXPECT_EQ(std::string(b.begin() + 1151, b.begin() + 1155), "1TTF");
    // The default affine is the identity with the centre passed to MakePiece as its translation.
    const float affine[6] = {1, 0, 0, 1, 1000, 2000};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(F32(b, 1217 + 4 * i), affine[i]) << "affine float " << i;
    const std::vector<uint8_t> path = pathdata::Bytes(pathdata::Words({Square}));
    EXPECT_TRUE(std::equal(path.begin(), path.end(), b.begin() + 1261)) << "path data word for word";
    EXPECT_EQ(w.read.image.pieces.at(0).paths.at(0).groups.at(0).points.size(), 4u);
}

TEST_F(Writer, RegisteredAffineIsWrittenInSvgMatrixOrder)
{
    PiecePattern *p = MakePiece({Square}, 1000, 2000);
    ASSERT_NE(p, nullptr);
    // Memory order xx, xy, yx, yy, tx, ty; a stored point lies at (xx x + xy y + tx, yx x + yy y + ty).
    // 16777219 lies halfway between two floats: round to nearest gives 16777220, truncation 16777218.
    p->RegistAffine = {2, 5, 3, 7, 16777219.0, 13};
    std::vector<uint8_t> b(0x10000, Sentinel);
    ulKTDBufSize = static_cast<uint32_t>(b.size());
    uint32_t count = Untouched;
    // A bare buffer without overrun room, used only to read back the affine fields.
    ASSERT_EQ(MatMemorySaveDataMake(b.data(), &count), MatMemorySaveOK);
    struct Field {
        const char *name;
        size_t at;
        float value;
    } fields[] = {
        {"a: xx", 1217, 2}, {"b: yx", 1221, 3}, {"c: xy", 1225, 5}, {"d: yy", 1229, 7},
        {"e: tx, rounded to nearest", 1233, 16777220.0f}, {"f: ty", 1237, 13},
    };
    for (const Field &f : fields) EXPECT_EQ(F32(b, f.at), f.value) << f.name;
    EXPECT_EQ(U32(b, 1205), 1000u) << "the width comes from the box, not from the registered affine";
    const ktdread::Result r = ktdread::ReadKtdImage(b.data(), count);
    // The reader accepts everything but the affine, whose linear part no longer fits the box the
    // record was written from.
    ASSERT_EQ(r.problems.size(), 1u) << r.report();
    EXPECT_NE(r.problems[0].find("affine linear part"), std::string::npos) << r.report();
}

TEST_F(Writer, TwoPiecesKeepTheirOrder)
{
    const Path open = {pathdata::FlagsOpen, {7, 8}, {{pathdata::TypePolyline, {{100, 0}}}}};
    // The path of one open polyline point, encoded to learn its byte length.
    const uint32_t openBytes = static_cast<uint32_t>(pathdata::Words({open}).size() * 4);
    ASSERT_NE(MakePiece({Square}, 1000, 2000), nullptr);
    ASSERT_NE(MakePiece({open}, 3000, 4000), nullptr);
    const Written w = Write();
    ASSERT_EQ(w.result, MatMemorySaveOK);
    ASSERT_TRUE(w.read.ok()) << w.read.report();
    const ktdread::Image &img = w.read.image;
    // Each extra piece adds 6 table bytes (a 4-byte offset and a 2-byte index) and a 64-byte
    // record head, hence 12 and 128 for two pieces.
    EXPECT_EQ(w.count, 73 + 1118 + 12 + 128 + SquareBytes + openBytes);
    // The record moves from 1197 to 1203 because the table has grown by 6 bytes.
    EXPECT_EQ(img.firstRecord, 1203u);
    ASSERT_EQ(img.offsets.size(), 3u);
    EXPECT_EQ(img.offsets[1], 64 + SquareBytes) << "the second record follows the first";
    EXPECT_EQ(U32(w.bytes, 1195), 2u) << "the piece count again";
    // The indexes 0 and 1 show that the pieces are written in the order they were made.
    EXPECT_EQ(w.bytes[1199] | w.bytes[1200] << 8, 0);
    EXPECT_EQ(w.bytes[1201] | w.bytes[1202] << 8, 1);
    EXPECT_EQ(img.pieces[0].affine[4], 1000.0f);
    EXPECT_EQ(img.pieces[1].affine[4], 3000.0f);
    EXPECT_EQ(img.pieces[1].paths.at(0).start.x, 7);
    EXPECT_EQ(img.pieces[1].paths.at(0).flags, 7u);
}

TEST_F(Writer, ShortNames)
{
    struct Case {
        const char *name;
        std::string text;   // the bytes behind the pointer
        uint32_t length;    // the length given
        std::string field;  // the eight bytes expected at 16..23
    } cases[] = {
        {"length 0 gives eight zero bytes", "ABCDEFGH", 0, std::string(8, '\0')},
        {"7 bytes and one zero, the byte behind the name is not read", "TTF0001X", 7, std::string("TTF0001") + '\0'},
        {"8 bytes fill the field without terminator", "ABCDEFGH", 8, "ABCDEFGH"},
        {"12 bytes give their first 8", "ABCDEFGHIJKL", 12, "ABCDEFGH"},
    };
    ASSERT_NE(MakePiece({Square}), nullptr);
    for (const Case &c : cases) {
        // A vector holds exactly the given bytes and no terminator, so a read past the length
        // would leave the vector. The byte behind a 7-byte name must not appear in the field.
        std::vector<char> exact(c.text.begin(), c.text.end());  // no terminator behind the bytes
        pcKtdShortName = exact.data();
        ulKtdShortNameSize = c.length;
        const Written w = Write();
        ASSERT_EQ(w.result, MatMemorySaveOK) << c.name;
        // The field at 16 to 23 is zero-padded when the name is shorter than 8 bytes and cut to 8
        // when it is longer.
        EXPECT_EQ(std::string(w.bytes.begin() + 16, w.bytes.begin() + 24), c.field) << c.name;
        EXPECT_TRUE(w.read.ok()) << c.name << "\n" << w.read.report();
    }
}

TEST_F(Writer, ABoxReachingBelow29880SwitchesEveryLargeLayoutField)
{
    struct Case {
        const char *name;
        int32_t ymax;
        bool large;
        uint32_t t, headerBody, bmpHeight, bmpRows, matKind, cutHeight, firstRecord;
        uint8_t matCode;
    } cases[] = {
        {"ymax 29880: 12-inch", 29880, false, 1118, 1143, 88, 1056, 0, 29880, 1197, 3},
        {"ymax 29881: large", 29881, true, 2246, 2271, 182, 2184, 1, 60360, 2325, 4},
    };
    // DownTo changes only coordinates, so every DownTo(y) encodes to the same length as DownTo(0).
    const uint32_t p = static_cast<uint32_t>(pathdata::Words({DownTo(0)}).size() * 4);
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        ASSERT_NE(MakePiece({DownTo(c.ymax)}), nullptr) << c.name;
        const Written w = Write();
        ASSERT_EQ(w.result, MatMemorySaveOK) << c.name;
        EXPECT_TRUE(w.read.ok()) << c.name << "\n" << w.read.report();
        const std::vector<uint8_t> &b = w.bytes;
        // The header ends 41 bytes past the thumbnail length, where the mat block starts: 1159 for
        // the 12-inch mat and 2287 for the large mat.
        const size_t headerEnd = 41 + c.t;
        EXPECT_EQ(w.count, 73 + c.t + 6 + 64 + p) << c.name;
        EXPECT_EQ(U32(b, 12), c.headerBody) << c.name;
        EXPECT_EQ(b[28], c.matCode) << c.name;
        EXPECT_EQ(U32(b, 29), c.t) << c.name;
        EXPECT_EQ(U32(b, 35), c.t) << c.name << ": BMP file size";
        // The large layout has 182 BMP rows, so 182 × 12 = 2184 row bytes, and adding 62 gives
        // 2246.
        EXPECT_EQ(U32(b, 55), c.bmpHeight) << c.name;
        EXPECT_EQ(U32(b, 67), c.bmpRows) << c.name;
        EXPECT_EQ(std::string(b.begin() + 33 + c.t, b.begin() + 37 + c.t), "1TTF") << c.name;
        EXPECT_EQ(U32(b, headerEnd + 4), c.matKind) << c.name;
        EXPECT_EQ(U32(b, headerEnd + 12), c.cutHeight) << c.name;
        EXPECT_EQ(w.read.image.firstRecord, c.firstRecord) << c.name;
        EXPECT_EQ(w.read.image.large, c.large) << c.name;
    }
}

TEST_F(Writer, CapacityChecks)
{
    struct Case {
        const char *name;
        int32_t ymax;        // selects the layout
        int64_t capacity;    // negative: that much below the image length
        uint32_t result;
        uint32_t count;      // Untouched, or the count expected (0: the image length)
        size_t complete;     // bytes that equal the complete image; the rest of the capacity untouched
    } cases[] = {
        {"12-inch, 1158: check 1, nothing written", 100, 1158, 11, Untouched, 0},
        {"12-inch, 1159: check 2, the header complete", 100, 1159, 11, Untouched, 1159},
        {"12-inch, 1178: check 2", 100, 1178, 11, Untouched, 1159},
        {"12-inch, one byte short: check 3 with 1179 written", 100, -1, 11, 1179, 1179},
        {"12-inch, exactly the image length", 100, 0, 0, 0, SIZE_MAX},
        {"large, 2286: check 1", 40000, 2286, 11, Untouched, 0},
        {"large, 2287: check 2", 40000, 2287, 11, Untouched, 2287},
        {"large, 2306: check 2", 40000, 2306, 11, Untouched, 2287},
        {"large, one byte short: check 3 with 2307 written", 40000, -1, 11, 2307, 2307},
        {"large, exactly the image length", 40000, 0, 0, 0, SIZE_MAX},
    };
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        // Two pieces, one with two paths, give the offset table and the records real content. Only
        // the first path decides the layout.
        ASSERT_NE(MakePiece({DownTo(c.ymax), Square}), nullptr);
        ASSERT_NE(MakePiece({Square}, 5000, 5000), nullptr);
        // A write at the default capacity gives the full length and the reference bytes for the
        // shorter writes.
        const Written full = Write();
        ASSERT_EQ(full.result, 0u) << c.name;
        const uint32_t length = full.count;
        // A negative capacity counts back from the image length, so -1 leaves one byte short.
        const uint32_t capacity = static_cast<uint32_t>(c.capacity > 0 ? c.capacity : length + c.capacity);
        const Written w = Write(capacity);
        EXPECT_EQ(w.result, c.result) << c.name;
        EXPECT_EQ(w.count, c.count == 0 ? length : c.count) << c.name;
        const size_t complete = c.complete == SIZE_MAX ? length : c.complete;
        // Up to `complete`, the bytes must equal the full image. For the 12-inch mat that is 0
        // below 1159, the header at 1159 to 1178, and header plus mat block (1179) when one byte
        // short; the large mat shifts these to 2287 and 2307.
        EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.begin() + complete, full.bytes.begin())) << c.name;
        for (size_t i = complete; i < capacity; ++i)
            if (w.bytes[i] != Sentinel) {
                ADD_FAILURE() << c.name << ": byte " << i << " written";
                break;
            }
        // An empty or a full write needs no partial read; Write has already read the full images.
        if (complete == 0 || complete == length) continue;
        // Partial prefixes are checked against the part they should contain: the header alone, or
        // the header and the mat block.
        const ktdread::Extent part = (complete == 1159 || complete == 2287) ? ktdread::Extent::Header
                                                                             : ktdread::Extent::HeaderAndMatBlock;
        const ktdread::Result partial = ktdread::ReadKtdImage(w.bytes.data(), complete, part);
        EXPECT_TRUE(partial.ok()) << c.name << "\n" << partial.report();
    }
}

TEST_F(Writer, PieceFlagsAndAPieceThatMayNotBeSaved)
{
    struct Case {
        const char *name;
        int32_t saveNG, seamIsOn, seamOK, aspectOK;
        uint32_t flags;
        uint32_t result;
    } cases[] = {
        {"a piece of the reader", 0, 0, -1, -1, 0x0, 0},
        {"may not be saved: bit 0 and result 7", -1, 0, -1, -1, 0x1, 7},
        {"seam allowance on: bit 1", 0, -1, -1, -1, 0x2, 0},
        {"no seam allowance possible: bit 2", 0, 0, 0, -1, 0x4, 0},
        {"aspect ratio fixed: bit 3", 0, 0, -1, 0, 0x8, 0},
    };
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        ASSERT_NE(MakePiece({Square}, 1000, 1000), nullptr);
        PiecePattern *p = MakePiece({Square}, 2000, 2000);
        // Only the second piece gets the case's values, so the first piece's flags must stay 0.
        // SaveNG gives bit 0 and result 7, seam on gives bit 1, seam OK at 0 gives bit 2, and
        // aspect OK at 0 gives bit 3.
        p->SaveNG = c.saveNG;
        p->MgnSeamIsON = c.seamIsOn;
        p->MgnSeamOK = c.seamOK;
        p->AspectRatioChangeOK = c.aspectOK;
        const Written w = Write();
        EXPECT_EQ(w.result, c.result) << c.name;
        ASSERT_TRUE(w.read.ok()) << c.name << "\n" << w.read.report();
        // Even with result 7 the whole image is written, and its length matches what the reader
        // expects.
        EXPECT_EQ(w.count, w.read.image.expectedLength) << c.name << ": the image is complete";
        EXPECT_EQ(w.read.image.pieces.at(0).flags, 0u) << c.name;
        EXPECT_EQ(w.read.image.pieces.at(1).flags, c.flags) << c.name;
    }
}

// --- Thumbnail ------------------------------------------------------------------------------------

TEST_F(Writer, EmptyThumbnailPacksToWhiteRows)
{
    ASSERT_NE(MakePiece({}), nullptr);  // a piece without paths draws nothing
    const Written w = Write();
    ASSERT_EQ(w.result, 0u);
    EXPECT_TRUE(w.read.ok()) << w.read.report();
    for (size_t row = 0; row < 88; ++row) {
        // The BMP starts at 33 and its pixels 62 bytes later, and each row takes 12 bytes.
        const size_t at = 33 + 62 + 12 * row;
        for (size_t i = 0; i < 11; ++i) ASSERT_EQ(w.bytes[at + i], 0xFF) << "row " << row << " byte " << i;
        // 88 cells fill 11 bytes of 0xFF, and the twelfth byte is padding that must be 0.
        ASSERT_EQ(w.bytes[at + 11], 0) << "row " << row;
    }
    EXPECT_EQ(ktdread::InkCount(w.read.image), 0u);
}

TEST_F(Writer, ThumbnailBitPlacement)
{
    struct Ink {
        int x, y;
        size_t byteAt;   // offset of the byte in the image
        uint8_t value;
    };
    struct Case {
        const char *name;
        std::vector<Path> paths;
        bool keep12inch;   // the box is cut back by hand so that the 12-inch layout stays
        std::vector<Ink> ink;
    } cases[] = {
        {"12-inch: cell (0, 0) is bit 7 of the last row, cell (87, 87) bit 0 of byte 10 of the first",
         {Dot(-1100, -1400), Dot(30800, 30400)}, true,
         {{0, 0, 95 + 12 * 87, 0x7F}, {87, 87, 95 + 10, 0xFE}}},
        {"large: cell (0, 181) is bit 7 of the first row, cell (87, 87) in stored row 94",
         {Dot(-7200, 90900), Dot(37700, 42300)}, false,
         {{0, 181, 95, 0x7F}, {87, 87, 95 + 12 * 94 + 10, 0xFE}}},
    };
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        PiecePattern *p = MakePiece(c.paths);
        ASSERT_NE(p, nullptr);
        // Cutting the box back to 29880 keeps the 12-inch layout even though a dot lies at y
        // 30400.
        if (c.keep12inch) p->EditMask.ymax = 29880;
        const Written w = Write();
        ASSERT_EQ(w.result, 0u) << c.name;
        EXPECT_TRUE(w.read.ok()) << c.name << "\n" << w.read.report();
        EXPECT_EQ(w.read.image.large, !c.keep12inch) << c.name;
        EXPECT_EQ(ktdread::InkCount(w.read.image), c.ink.size()) << c.name;
        for (const Ink &i : c.ink) {
            EXPECT_TRUE(w.read.image.ink.at(i.y).at(i.x)) << c.name << ": cell " << i.x << ", " << i.y;
            EXPECT_EQ(w.bytes[i.byteAt], i.value) << c.name << ": cell " << i.x << ", " << i.y;
        }
    }
}

// Every BMP byte against the cells the drawing set, drawn again into a buffer of the test's own: paths of
// one point (one cell each) spell the 256 patterns of eight cells, one per byte from the top row on, and
// pseudo-random ones below.
TEST_F(Writer, ThumbnailBytesHoldTheCellsTheDrawingSet)
{
    std::vector<Path> dots;
    uint32_t seed = 12345;
    // 88 rows of 11 bytes give 968 bytes, and the first 256 take the patterns 0 to 255 in order.
    for (int k = 0; k < 88 * 11; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t pattern = k < 256 ? static_cast<uint32_t>(k) : seed >> 24;
        const int row = k / 11, column = 8 * (k % 11);
        for (int i = 0; i < 8; ++i)
            if (pattern & (0x80u >> i))   // a quarter cell past the cell's edge: x·83/30480 + 3, y·83/30480 + 4
                dots.push_back(Dot(((column + i - 3) * 30480 + 7620) / 83, ((row - 4) * 30480 + 7620) / 83));
    }
    PiecePattern *p = MakePiece(dots);
    ASSERT_NE(p, nullptr);
    p->EditMask.ymax = 29880;   // keeps the 12-inch layout
    const Written w = Write();
    ASSERT_EQ(w.result, 0u);
    ASSERT_TRUE(w.read.ok()) << w.read.report();
    ASSERT_FALSE(w.read.image.large);

    std::vector<uint8_t> cells(ThumbBuffSize, 0);
    // The drawing goes to the test's own buffer, one byte per cell and 88 cells per row. Resetting
    // to nullptr afterwards keeps later drawing away from the vector, which dies with the test.
    TempBmpBuffPtrSet(cells.data());
    AllPatternDataLineDraw(DspAreaThumb12inch);
    TempBmpBuffPtrSet(nullptr);
    bool seen[256] = {};
    for (int y = 0; y < 88; ++y) {
        for (int x = 0; x < 88; ++x)
            ASSERT_EQ(w.read.image.ink[y][x], cells[x + 88 * y] != 0) << "cell " << x << ", " << y;
        for (int b = 0; b < 11; ++b) {
            uint32_t pattern = 0;
            for (int i = 0; i < 8; ++i)
                if (cells[8 * b + i + 88 * y]) pattern |= 0x80u >> i;
            seen[pattern] = true;
        }
    }
    EXPECT_EQ(std::count(std::begin(seen), std::end(seen), true), 256) << "every pattern of eight cells was packed";
}

// The piece and the thumbnail of the reference script (tests/engine/reference/ktd_bezier_thumbnail.py).
struct ReferenceThumbnail {
    float cx = 0, cy = 0;
    std::vector<Path> paths;
    std::vector<std::string> rows;
};

ReferenceThumbnail LoadReference()
{
    ReferenceThumbnail ref;
    std::ifstream in(TEST_FIXTURE_DIR "/ktd_bezier_thumbnail.txt");
    std::string line;
    bool inRows = false;
    while (std::getline(in, line)) {
        // Empty and '#' lines are comments before "rows", but after it they are rows like any
        // other line.
        if (line.empty() || line[0] == '#') {
            if (inRows) ref.rows.push_back(line);
            continue;
        }
        if (inRows) {
            ref.rows.push_back(line);
            continue;
        }
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word == "centre") {
            s >> ref.cx >> ref.cy;
        } else if (word == "path") {
            Path p;
            s >> p.flags >> p.start.x >> p.start.y;
            ref.paths.push_back(p);
        } else if (word == "line" || word == "bezier") {
            // A line or bezier group is appended to the most recent "path". Its point pairs are
            // read until the stream fails.
            pathdata::Group g = {word == "bezier" ? pathdata::TypeBezier : pathdata::TypePolyline, {}};
            pathdata::Pt q;
            while (s >> q.x >> q.y) g.points.push_back(q);
            ref.paths.back().groups.push_back(g);
        } else if (word == "rows") {
            inRows = true;
        }
    }
    return ref;
}

TEST_F(Writer, BezierThumbnailMatchesTheIndependentReference)
{
    const ReferenceThumbnail ref = LoadReference();
    ASSERT_EQ(ref.rows.size(), 88u) << "fixture ktd_bezier_thumbnail.txt";
    ASSERT_EQ(ref.paths.size(), 2u);
    ASSERT_NE(MakePiece(ref.paths, ref.cx, ref.cy), nullptr);
    const Written w = Write();
    ASSERT_EQ(w.result, 0u);
    ASSERT_TRUE(w.read.ok()) << w.read.report();
    ASSERT_FALSE(w.read.image.large);
    for (int y = 0; y < 88; ++y) {
        std::string row;
        for (int x = 0; x < 88; ++x) row += w.read.image.ink[y][x] ? '#' : '.';
        // Ink is '#' and blank is '.', which is how the fixture's rows are written.
        EXPECT_EQ(row, ref.rows[y]) << "thumbnail row " << y;
    }
}

// --- Faults mended --------------------------------------------------------------------------------

TEST_F(Writer, TheThumbnailTargetIsUnsetWhenItsBlockIsFreed)
{
    ASSERT_NE(MakePiece({}), nullptr);
    ASSERT_EQ(Write().result, 0u);
    // The writer's freed drawing buffer is the newest block of the piece heap.
    MemControl *last = HeapTbl[PieceHeap]->LastMcb;
    ASSERT_STREQ(last->Label, "SelBmpBuff");
    ASSERT_NE(last->Flag & MCB_FLAG_FREED, 0) << "the drawing buffer is freed";
    const uint8_t *freed = static_cast<const uint8_t *>(last->Data);
    // A snapshot of the freed block. The drawing calls that follow must leave it byte for byte as
    // it was.
    const std::vector<uint8_t> before(freed, freed + ThumbBuffSize);
    const DspSegment s = {0, 0, 87, 87};
    LineDrawForBmpMake(&s);
    const int32_t centre[2] = {40, 40};
    CircleDrawWithDspArea(centre, 6, ColorBmpMake, DspAreaThumb12inch);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), freed)) << "no drawing lands in the freed block";
}

TEST_F(Writer, NoDrawingBufferIsADistinctFailure)
{
    ASSERT_NE(MakePiece({Square}), nullptr);
    // Take every byte of heap 1 that a block can still have.
    for (uint32_t size = 1u << 24; size >= 4; size >>= 1)
        while (MemAllocX_(PieceHeap, size, "filler", __FILE__, __LINE__) != 0) {
        }
    const Written w = Write();
    EXPECT_EQ(w.result, MatMemoryNoDrawBuffer);
    EXPECT_NE(w.result, MatMemorySaveOK);
    EXPECT_NE(w.result, MatMemorySavePieceNG);
    // On this failure the count stays untouched.
    EXPECT_EQ(w.count, Untouched);
}

// --- The reader finds what is wrong ---------------------------------------------------------------

TEST_F(Writer, TheIndependentReaderRejectsDamagedImages)
{
    ASSERT_NE(MakePiece({Square}, 1000, 2000), nullptr);
    ASSERT_NE(MakePiece({{pathdata::FlagsOpen, {0, 0}, {{pathdata::TypeBezier, {{1, 1}, {2, 2}, {3, 3}}}}}}, 10, 10),
              nullptr);
    const Written good = Write();
    ASSERT_TRUE(good.read.ok()) << good.read.report();
    const std::vector<uint8_t> image(good.bytes.begin(), good.bytes.begin() + good.count);
    // The second record starts after the first record's 64 bytes and its P path bytes.
    const size_t second = 1203 + 64 + SquareBytes;  // the second record
    struct Case {
        const char *name;
        size_t at;
        uint8_t value;
        const char *problem;  // a word the report must contain
    } cases[] = {
        {"magic", 3, 'X', "magic"},
        {"header body length", 12, 0, "header body length"},
        {"mat code", 28, 4, "thumbnail length"},
        {"BMP height", 55, 87, "BMP height"},
        {"palette", 33 + 58, 0xFE, "palette"},
        {"row padding", 33 + 62 + 11, 1, "padding"},
        {"mat kind", 1163, 1, "mat kind"},
        {"seam allowance", 1175, 0, "seam"},
        {"second piece count", 1195, 3, "second piece count"},
        {"piece index", 1201, 7, "piece index"},
        {"record offset", 1187, 0, "record"},
        {"affine", 1203 + 24, 0x80, "affine"},
        {"affine translation", 1203 + 40, 0x01, "translation"},
        {"path flags", 1203 + 64 + 12, 6, "flags"},
        {"group type", second + 64 + 36, 2, "group type"},
        {"record flags bits", 1203 + 55, 0x10, "flag bits"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> damaged = image;
        // Each case damages a single byte of a good copy, and the report must name the field it
        // hit.
        damaged[c.at] = c.value;
        const ktdread::Result r = ktdread::ReadKtdImage(damaged.data(), damaged.size());
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.report().find(c.problem), std::string::npos) << c.name << ":\n" << r.report();
    }
    std::vector<uint8_t> longer = image;
    longer.push_back(0);
    // One byte too many gives an image-length problem, and one byte too few must not pass either.
    EXPECT_NE(ktdread::ReadKtdImage(longer.data(), longer.size()).report().find("image length"), std::string::npos);
    EXPECT_FALSE(ktdread::ReadKtdImage(image.data(), image.size() - 1).ok());
}

class WriterDeathTest : public Writer {};

TEST_F(WriterDeathTest, PathDataOfAnOddSizeIsAnInternalError)
{
    PiecePattern *p = MakePiece({Square});
    ASSERT_NE(p, nullptr);
    EXPECT_DEATH(
        {
            McbPtrGet(p->PathSegData)->Next -= 2;  // the block now reports a size that is not a multiple of 4
            Write();
        },
        "function MatMemDataPieceTableSet");
}

} // namespace
