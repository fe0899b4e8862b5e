// An independent reader of KTD file images, for tests.
#include "KtdReader.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace ktdread {

namespace {

// Bounded little-endian reads; a read past the end records a problem once and answers 0.
class Bytes {
public:
    // Keeps a reference to the problem list, which must outlive this reader; data is only pointed
    // at, never copied.
    Bytes(const uint8_t *data, size_t size, std::vector<std::string> &problems)
        : data_(data), size_(size), problems_(problems)
    {
    }

    // Compares at against the size first, then n against the room left, so at + n is never formed
    // and cannot wrap around.
    bool has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }

    uint32_t u8(size_t at) { return need(at, 1) ? data_[at] : 0; }
    // Least significant byte first: the bytes 0x34 0x12 read as 0x1234.
    uint32_t u16(size_t at) { return need(at, 2) ? uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 : 0; }
    uint32_t u32(size_t at)
    {
        if (!need(at, 4)) return 0;
        return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16 |
               uint32_t(data_[at + 3]) << 24;
    }
    // Reinterprets the same 32 bits as two's complement, so 0xFFFFFFFF reads as -1.
    int32_t i32(size_t at) { return static_cast<int32_t>(u32(at)); }
    // Copies the bits into a float rather than converting the integer's value, so the field is
    // read as a float's bit pattern.
    float f32(size_t at)
    {
        const uint32_t bits = u32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Unchecked: callers confirm the range with has() before using the pointer.
    const uint8_t *at(size_t at) const { return data_ + at; }
    size_t size() const { return size_; }
    bool truncated() const { return truncated_; }

private:
    // Only the first out-of-range read adds a problem. Later ones still answer 0 but stay silent,
    // and truncated stays set for the callers that stop on it.
    bool need(size_t at, size_t n)
    {
        if (has(at, n)) return true;
        if (!truncated_) {
            std::ostringstream s;
            s << "image ends at " << size_ << " inside a field at offset " << at;
            problems_.push_back(s.str());
        }
        truncated_ = true;
        return false;
    }

    const uint8_t *data_;
    size_t size_;
    std::vector<std::string> &problems_;
    bool truncated_ = false;
};

// Collects failed expectations into the shared problem list without stopping the read, so one
// image can report many problems.
class Checker {
public:
    explicit Checker(std::vector<std::string> &problems) : problems_(problems) {}

    // Both sides are widened to int64 before comparing, so mixed signedness compares by value: a
    // uint32_t 0xFFFFFFFF is 4294967295 and does not equal an expected -1.
    template <typename A, typename B>
    void equal(const char *what, A actual, B expected)
    {
        if (static_cast<int64_t>(actual) == static_cast<int64_t>(expected)) return;
        std::ostringstream s;
        s << what << ": " << static_cast<int64_t>(actual) << ", expected " << static_cast<int64_t>(expected);
        problems_.push_back(s.str());
    }
    void fail(const std::string &what) { problems_.push_back(what); }

private:
    std::vector<std::string> &problems_;
};

// Names a field of piece k for messages, as in "piece 2 word 16".
std::string PieceName(size_t k, const char *field)
{
    std::ostringstream s;
    s << "piece " << k << " " << field;
    return s.str();
}

// Decodes and checks the path data of one piece.
void ReadPathData(Piece &piece, size_t k, Checker &check)
{
    // Bounds failures of this reader go to a local list that is then dropped. Every read here is
    // first guarded by an explicit has() check, which reports the problem with the piece and path
    // named instead.
    std::vector<std::string> local;
    Bytes b(piece.pathData.data(), piece.pathData.size(), local);
    const size_t size = piece.pathData.size();
    if (size % 4 != 0) check.fail(PieceName(k, "path data length is not a multiple of 4"));
    if (size < 4) {
        check.fail(PieceName(k, "path data hold no path count"));
        return;
    }
    // The data begin with a 32-bit path count. Each record then has a 32-byte head (S, H, flags,
    // group count, two words and the start point), followed by its groups.
    piece.pathCount = b.u32(0);
    size_t pos = 4;
    for (uint32_t m = 0; m < piece.pathCount; ++m) {
        const std::string name = PieceName(k, "path ") + std::to_string(m);
        if (!b.has(pos, 32)) {
            check.fail(name + ": record header passes the end of the path data");
            return;
        }
        PathRecord r;
        r.recordBytes = b.u32(pos);
        r.headerBytes = b.u32(pos + 4);
        r.flags = b.u32(pos + 8);
        const uint32_t groups = b.u32(pos + 12);
        r.word4 = b.u32(pos + 16);
        r.word5 = b.u32(pos + 20);
        r.start = {b.i32(pos + 24), b.i32(pos + 28)};
        check.equal((name + " H").c_str(), r.headerBytes, 4);
        // A flags value other than 7 or 14 is reported against 14.
        if (r.flags != 7 && r.flags != 14) check.equal((name + " flags (7 or 14)").c_str(), r.flags, 14);
        check.equal((name + " word 4").c_str(), r.word4, 0);
        // Word 5 depends on the flags: it must be 0x3F000000 with flags 14 and 0 with flags 7.
        check.equal((name + " word 5").c_str(), r.word5, r.flags == 14 ? 0x3F000000u : 0u);
        if (r.recordBytes % 4 != 0) check.fail(name + ": S is not a multiple of 4");
        size_t g = pos + 32;
        for (uint32_t i = 0; i < groups; ++i) {
            if (!b.has(g, 8)) {
                check.fail(name + ": group header passes the end of the path data");
                return;
            }
            PathGroup group;
            group.type = b.u32(g);
            group.count = b.u32(g + 4);
            // Only types 0 and 1 are known; any other type leaves the group's length unknown, so
            // reading this piece stops.
            if (group.type > 1) {
                check.fail(name + ": group type " + std::to_string(group.type));
                return;
            }
            // Type 1 groups carry three points per counted item, type 0 groups one; each point is
            // two int32 values, 8 bytes. The product is taken in 64 bits so that a count near 2^32
            // cannot wrap.
            const uint64_t nPoints = uint64_t(group.count) * (group.type == 1 ? 3 : 1);
            if (!b.has(g + 8, nPoints * 8)) {
                check.fail(name + ": group points pass the end of the path data");
                return;
            }
            for (uint64_t p = 0; p < nPoints; ++p)
                group.points.push_back({b.i32(g + 8 + 8 * p), b.i32(g + 12 + 8 * p)});
            g += 8 + nPoints * 8;
            r.groups.push_back(std::move(group));
        }
        // S counts the record from just after itself. One type 0 group of count 2 takes 8 + 16 =
        // 24 bytes, so S must be 28 + 24 = 52.
        check.equal((name + " S (28 + group bytes)").c_str(), r.recordBytes, g - pos - 4);
        pos = g;
        piece.paths.push_back(std::move(r));
    }
    // The records must fill the path data exactly, with nothing left over.
    check.equal(PieceName(k, "path records end at the path data length").c_str(), pos, size);
}

void ReadThumbnail(Bytes &b, Image &img, Checker &check)
{
    // The thumbnail is a BMP file starting at offset 33: a 14-byte file header, a 40-byte
    // information header, an 8-byte two-colour palette, and the pixels from 62.
    const size_t t = 33;
    // Every field is read before any check, so the Image records what the file holds even where a
    // check fails.
    img.bmpFileSize = b.u32(t + 2);
    img.bmpReserved = b.u32(t + 6);
    img.bmpPixelOffset = b.u32(t + 10);
    img.bmpInfoSize = b.u32(t + 14);
    img.bmpWidth = b.i32(t + 18);
    img.bmpHeight = b.i32(t + 22);
    img.bmpPlanes = static_cast<uint16_t>(b.u16(t + 26));
    img.bmpBitsPerPixel = static_cast<uint16_t>(b.u16(t + 28));
    img.bmpCompression = b.u32(t + 30);
    img.bmpImageSize = b.u32(t + 34);
    img.bmpXRes = b.u32(t + 38);
    img.bmpYRes = b.u32(t + 42);
    img.bmpColours = b.u32(t + 46);
    img.bmpImportant = b.u32(t + 50);
    for (size_t i = 0; i < 8; ++i) img.palette[i] = static_cast<uint8_t>(b.u8(t + 54 + i));

    if (b.u8(t) != 'B' || b.u8(t + 1) != 'M') check.fail("BMP signature is not BM");
    const int32_t height = img.large ? 182 : 88;
    check.equal("BMP file size", img.bmpFileSize, img.thumbSize);
    check.equal("BMP reserved words", img.bmpReserved, 0);
    check.equal("BMP pixel offset", img.bmpPixelOffset, 62);
    check.equal("BMP information header size", img.bmpInfoSize, 40);
    check.equal("BMP width", img.bmpWidth, 88);
    check.equal("BMP height", img.bmpHeight, height);
    check.equal("BMP planes", img.bmpPlanes, 1);
    check.equal("BMP bits per pixel", img.bmpBitsPerPixel, 1);
    check.equal("BMP compression", img.bmpCompression, 0);
    // Each row is 88 one-bit pixels, 11 bytes padded to 12. So 88 rows give 1056 bytes and a
    // thumbnail of 62 + 1056 = 1118, and 182 rows give 2246.
    check.equal("BMP image size", img.bmpImageSize, 12 * height);
    check.equal("BMP horizontal resolution", img.bmpXRes, 0);
    check.equal("BMP vertical resolution", img.bmpYRes, 0);
    check.equal("BMP colours used", img.bmpColours, 0);
    check.equal("BMP important colours", img.bmpImportant, 0);
    const std::array<uint8_t, 8> palette = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
    if (img.palette != palette) check.fail("BMP palette is not black, white");
    check.equal("thumbnail length (62 + 12 x height)", img.thumbSize, 62 + 12 * height);

    // Rows are stored bottom up, so stored row 0 becomes y = height - 1. The most significant bit
    // is the leftmost pixel, and a clear bit (palette entry 0, black) counts as ink.
    img.ink.assign(height, std::vector<bool>(88, false));
    for (int32_t stored = 0; stored < height; ++stored) {
        const size_t row = t + 62 + 12 * size_t(stored);
        const int32_t y = height - 1 - stored;
        for (int32_t x = 0; x < 88; ++x) {
            const uint32_t byte = b.u8(row + x / 8);
            img.ink[y][x] = ((byte >> (7 - x % 8)) & 1) == 0;
        }
        // Byte 11 is the padding byte of each 12-byte row.
        if (b.u8(row + 11) != 0) check.fail("BMP row padding byte is not 0 in stored row " + std::to_string(stored));
    }
}

void ReadHeader(Bytes &b, Image &img, Checker &check)
{
    // The has() test short-circuits the comparison, so a short image is never read past its end.
    if (!b.has(0, 8) || std::memcmp(b.at(0), "#KTD0100", 8) != 0) check.fail("magic is not #KTD0100");
    img.contentsId = b.u32(8);
    img.headerBodyLength = b.u32(12);
    for (size_t i = 0; i < 8; ++i) img.shortName[i] = static_cast<uint8_t>(b.u8(16 + i));
    for (size_t i = 0; i < 4; ++i) img.fixedHeader[i] = static_cast<uint8_t>(b.u8(24 + i));
    img.matCode = static_cast<uint8_t>(b.u8(28));
    // The thumbnail length is an unaligned 32-bit field at offset 29, right before the thumbnail
    // at 33.
    img.thumbSize = b.u32(29);
    if (img.fixedHeader[0] || img.fixedHeader[1] || img.fixedHeader[2] || img.fixedHeader[3] != 3)
        check.fail("fixed header bytes 24..27 are not 0, 0, 0, 3");
    if (img.matCode != 3 && img.matCode != 4) check.equal("mat code (3 or 4)", img.matCode, 3);
    img.large = img.matCode == 4;
    check.equal("thumbnail length", img.thumbSize, img.large ? 2246 : 1118);
    // The header ends 8 bytes after the thumbnail, at 41 + T; counted from offset 16, that is 25 +
    // T bytes.
    check.equal("header body length (25 + T)", img.headerBodyLength, 25 + img.thumbSize);
    // Stops if the fixed fields ran past the end, since the thumbnail and machine fields would
    // only read zeros.
    if (b.truncated()) return;
    // The thumbnail is read with the length the layout gives, so that a wrong length field cannot send
    // the reader astray.
    img.thumbSize = img.large ? 2246 : 1118;
    ReadThumbnail(b, img, check);
    // The machine identifier and version take the 8 bytes right after the thumbnail, and headerEnd
    // marks where the mat block starts.
    const size_t id = 33 + img.thumbSize;
    for (size_t i = 0; i < 4; ++i) img.machineId[i] = static_cast<uint8_t>(b.u8(id + i));
    img.machineVersion = b.u32(id + 4);
    img.headerEnd = id + 8;
}

void ReadMatBlock(Bytes &b, Image &img, Checker &check)
{
    // The mat block is 20 bytes at headerEnd: a length field counting the four fields after it
    // (16), then kind, cut-area width, cut-area height and seam allowance.
    const size_t m = img.headerEnd;
    img.matBlockLength = b.u32(m);
    img.matKind = b.u32(m + 4);
    img.cutWidth = b.u32(m + 8);
    img.cutHeight = b.u32(m + 12);
    img.seam = b.u32(m + 16);
    check.equal("mat block length", img.matBlockLength, 16);
    check.equal("mat kind", img.matKind, img.large ? 1 : 0);
    check.equal("cut-area width", img.cutWidth, 29667);
    check.equal("cut-area height", img.cutHeight, img.large ? 60360 : 29880);
    check.equal("seam allowance", img.seam, 700);
}

void ReadPieces(Bytes &b, Image &img, Checker &check)
{
    // The piece table follows the mat block: count n, n + 1 offsets, a second count and n 16-bit
    // indices, 12 + 6n bytes in all.
    const size_t table = img.headerEnd + 20;
    img.pieceCount = b.u32(table);
    const uint32_t n = img.pieceCount;
    // Every piece takes at least 6 bytes of table and a 64-byte head: a larger count cannot be decoded.
    if (!b.has(table, 12 + 70 * uint64_t(n))) {
        check.fail("piece count " + std::to_string(n) + " does not fit the image");
        return;
    }
    // Offset n marks the end of the last record, so there is one more offset than there are
    // pieces.
    for (uint32_t k = 0; k <= n; ++k) img.offsets.push_back(b.u32(table + 4 + 4 * size_t(k)));
    img.pieceCount2 = b.u32(table + 8 + 4 * size_t(n));
    check.equal("second piece count", img.pieceCount2, n);
    for (uint32_t k = 0; k < n; ++k) {
        img.indices.push_back(static_cast<uint16_t>(b.u16(table + 12 + 4 * size_t(n) + 2 * k)));
        check.equal(("piece index " + std::to_string(k)).c_str(), img.indices.back(), k);
    }
    // Record offsets count from the end of the table.
    img.firstRecord = table + 12 + 6 * size_t(n);
    if (n > 0) check.equal("offset of the first record", img.offsets[0], 0);
    size_t sum = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t from = img.offsets[k], to = img.offsets[k + 1];
        // Each record must hold at least its 64-byte head; reading stops at the first one that
        // does not.
        if (to < from + 64) {
            check.fail(PieceName(k, "record is shorter than its head (offsets not increasing by 64 or more)"));
            return;
        }
        const size_t r = img.firstRecord + from;
        if (!b.has(r, to - from)) {
            check.fail(PieceName(k, "record passes the end of the image"));
            return;
        }
        Piece p;
        p.offset = from;
        // The head holds fixed words, the width and height, a six-float affine at bytes 20 to 43,
        // words at 44 and 48, flags at 52 and two more fixed words; the path data fill the rest of
        // the record.
        p.fixed0 = b.u32(r);
        p.fixed4 = b.u32(r + 4);
        p.width = b.i32(r + 8);
        p.height = b.i32(r + 12);
        p.fixed16 = b.u32(r + 16);
        for (size_t i = 0; i < 6; ++i) p.affine[i] = b.f32(r + 20 + 4 * i);
        p.word44 = b.i32(r + 44);
        p.word48 = b.i32(r + 48);
        p.flags = b.u32(r + 52);
        p.fixed56 = b.u32(r + 56);
        p.fixed60 = b.u32(r + 60);
        p.pathData.assign(b.at(r + 64), b.at(r + (to - from)));
        check.equal(PieceName(k, "word 0").c_str(), p.fixed0, 0);
        check.equal(PieceName(k, "word 4").c_str(), p.fixed4, 0);
        check.equal(PieceName(k, "word 16").c_str(), p.fixed16, 1);
        check.equal(PieceName(k, "word 56").c_str(), p.fixed56, 4);
        check.equal(PieceName(k, "word 60").c_str(), p.fixed60, 0);
        check.equal(PieceName(k, "word 44").c_str(), p.word44, 0);
        check.equal(PieceName(k, "word 48").c_str(), p.word48, 0);
        // Only the low 4 flag bits may be set.
        check.equal(PieceName(k, "flag bits 4..31").c_str(), p.flags >> 4, 0);
        if (p.width < 0 || p.height < 0) check.fail(PieceName(k, "has a negative width or height"));
        // The affine must be a pure translation by whole numbers.
        if (p.affine[0] != 1.0f || p.affine[1] != 0.0f || p.affine[2] != 0.0f || p.affine[3] != 1.0f)
            check.fail(PieceName(k, "affine linear part is not 1, 0, 0, 1"));
        if (std::trunc(p.affine[4]) != p.affine[4] || std::trunc(p.affine[5]) != p.affine[5])
            check.fail(PieceName(k, "affine translation is not integral"));
        ReadPathData(p, k, check);
        sum += 64 + p.pathData.size();
        img.pieces.push_back(std::move(p));
    }
    // headerEnd is 41 + T, the mat block adds 20 and the table 12 + 6n. So with T = 1118, n = 2
    // and two records of 64 + 100 bytes, the image must be 73 + 1118 + 12 + 328 = 1531 bytes.
    img.expectedLength = 73 + img.thumbSize + 6 * size_t(n) + sum;
    // For n = 0, offsets holds only entry 0, which must then be 0.
    check.equal("total record length (offset entry n)", img.offsets[n], sum);
    check.equal("image length (73 + T + 6n + sum(64 + P))", b.size(), img.expectedLength);
}

} // namespace

// One problem per line; empty when the image passed every check.
std::string Result::report() const
{
    std::string s;
    for (const std::string &p : problems) s += p + "\n";
    return s;
}

// Reads in stages (header, mat block, pieces) as far as extent asks. A truncated stage ends the
// read, because where the next stage starts depends on fields read before it.
Result ReadKtdImage(const uint8_t *data, size_t size, Extent extent)
{
    Result result;
    Bytes b(data, size, result.problems);
    Checker check(result.problems);
    ReadHeader(b, result.image, check);
    if (b.truncated()) return result;
    // A header-only image must end exactly at headerEnd.
    if (extent == Extent::Header) {
        check.equal("bytes of a header-only image", size, result.image.headerEnd);
        return result;
    }
    ReadMatBlock(b, result.image, check);
    if (b.truncated()) return result;
    if (extent == Extent::HeaderAndMatBlock) {
        check.equal("bytes of a header and mat block", size, result.image.headerEnd + 20);
        return result;
    }
    ReadPieces(b, result.image, check);
    return result;
}

// Counts the inked pixels of the decoded thumbnail; this is 0 if the read never got as far as the
// thumbnail.
size_t InkCount(const Image &image)
{
    size_t n = 0;
    for (const auto &row : image.ink)
        for (bool cell : row) n += cell ? 1 : 0;
    return n;
}

} // namespace ktdread
