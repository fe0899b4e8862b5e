// Byte-order accessors: byte tables for every writer at aligned and odd positions, readers back, the
// WithAdd advance, and the float functions' own orders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "memory/ByteOrder.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One writer row: a label for failure output, a captureless lambda that writes one fixed value and
// returns the writer's end pointer, and the exact bytes expected.
struct WriteCase {
    const char *behaviour;
    unsigned char *(*write)(unsigned char *p);
    Bytes bytes;
};

} // namespace

TEST(ByteOrder, WritersStoreTheirBytesAtAnyPosition)
{
    // These rows, not the names, set the byte order: DoubleDataSetFloatBig and FloatDataSetBig
    // store little-endian, and FloatDataSetLittle stores big-endian. Rounding is to nearest with
    // ties to even. 1.0 + 2^-24 is halfway between 1.0 and 1.0 + 2^-23, so it lands on 1.0. 1.0 +
    // 3·2^-24 is halfway between 1.0 + 2^-23 and 1.0 + 2^-22, so it goes up. The midpoint above
    // FLT_MAX becomes infinity, but the double just below it does not.
    const WriteCase cases[] = {
        {"UlongDataSetLittle: low byte first", [](unsigned char *p) { return UlongDataSetLittle(0x12345678, p); }, {0x78, 0x56, 0x34, 0x12}},
        {"UlongDataSetBig: high byte first", [](unsigned char *p) { return UlongDataSetBig(0x12345678, p); }, {0x12, 0x34, 0x56, 0x78}},
        {"UshortDataSetLittle", [](unsigned char *p) { return UshortDataSetLittle(0xABCD, p); }, {0xCD, 0xAB}},
        {"UshortDataSetBig", [](unsigned char *p) { return UshortDataSetBig(0xABCD, p); }, {0xAB, 0xCD}},
        {"DoubleDataSetFloatLittle 1.0", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 1.0); }, {0x00, 0x00, 0x80, 0x3F}},
        {"DoubleDataSetFloatLittle 0.1 rounds to the nearest float", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 0.1); }, {0xCD, 0xCC, 0xCC, 0x3D}},
        {"DoubleDataSetFloatLittle -2.5", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, -2.5); }, {0x00, 0x00, 0x20, 0xC0}},
        {"DoubleDataSetFloatLittle: a tie goes to even", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 1.0 + 0x1p-24); }, {0x00, 0x00, 0x80, 0x3F}},
        {"DoubleDataSetFloatLittle: the other tie goes up", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 1.0 + 0x3p-24); }, {0x02, 0x00, 0x80, 0x3F}},
        {"DoubleDataSetFloatLittle: FLT_MAX", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 3.4028234663852886e38); }, {0xFF, 0xFF, 0x7F, 0x7F}},
        {"DoubleDataSetFloatLittle: just below the midpoint stays FLT_MAX", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 0x1.fffffefffffffp127); }, {0xFF, 0xFF, 0x7F, 0x7F}},
        {"DoubleDataSetFloatLittle: the midpoint above FLT_MAX is infinity", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 0x1.ffffffp127); }, {0x00, 0x00, 0x80, 0x7F}},
        {"DoubleDataSetFloatLittle: beyond the float range", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, -1e39); }, {0x00, 0x00, 0x80, 0xFF}},
        {"DoubleDataSetFloatLittle: a double infinity", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, HUGE_VAL); }, {0x00, 0x00, 0x80, 0x7F}},
        {"DoubleDataSetFloatLittle: below the smallest subnormal", [](unsigned char *p) { return DoubleDataSetFloatLittle(p, 1e-50); }, {0x00, 0x00, 0x00, 0x00}},
        {"DoubleDataSetFloatBig is little-endian too", [](unsigned char *p) { return DoubleDataSetFloatBig(p, 1.0); }, {0x00, 0x00, 0x80, 0x3F}},
        {"FloatDataSetLittle is big-endian", [](unsigned char *p) { return FloatDataSetLittle(p, 1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"FloatDataSetBig is little-endian", [](unsigned char *p) { return FloatDataSetBig(p, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"FloatDataSetLittle keeps the bits of -0.0", [](unsigned char *p) { return FloatDataSetLittle(p, -0.0f); }, {0x80, 0x00, 0x00, 0x00}},
    };
    for (const WriteCase &c : cases) {
        // Offsets 0, 1 and 3 give one aligned start and two odd ones; 3 plus 4 bytes still fits
        // the 16-byte buffer.
        for (size_t offset : {0u, 1u, 3u}) {
            unsigned char buf[16];
            // The 0xEE fill marks the bytes the writer must leave alone, so a store past either
            // end of the field shows up in the loop below.
            std::memset(buf, 0xEE, sizeof buf);
            unsigned char *end = c.write(buf + offset);
            // Writers return the address just past their field, which is what lets the WithAdd
            // test chain them.
            EXPECT_EQ(end, buf + offset + c.bytes.size()) << c.behaviour << " at " << offset;
            EXPECT_EQ(Bytes(buf + offset, buf + offset + c.bytes.size()), c.bytes) << c.behaviour << " at " << offset;
            for (size_t i = 0; i < sizeof buf; ++i) {
                if (i < offset || i >= offset + c.bytes.size()) {
                    EXPECT_EQ(buf[i], 0xEE) << c.behaviour << ": byte " << i << " outside the field";
                }
            }
        }
    }
}

TEST(ByteOrder, ReadersAnswerTheFieldsBack)
{
    // The field sits at index 1 between fill bytes, so each reader starts at an odd address and
    // must stop at its own width. The 2-byte readers see only 0x78 0x56, giving 0x5678
    // little-endian and 0x7856 big-endian.
    const unsigned char src[] = {0xEE, 0x78, 0x56, 0x34, 0x12, 0xEE, 0xEE};
    // Widening every result to uint64_t lets readers of both widths share one function-pointer
    // type.
    struct Case {
        const char *behaviour;
        uint64_t value;
        uint64_t (*read)(const unsigned char *);
    } cases[] = {
        {"UlongDataGetLittle", 0x12345678, [](const unsigned char *p) -> uint64_t { return UlongDataGetLittle(p); }},
        {"UlongDataGetBig", 0x78563412, [](const unsigned char *p) -> uint64_t { return UlongDataGetBig(p); }},
        {"UshortDataGetLittle", 0x5678, [](const unsigned char *p) -> uint64_t { return UshortDataGetLittle(p); }},
        {"UshortDataGetBig", 0x7856, [](const unsigned char *p) -> uint64_t { return UshortDataGetBig(p); }},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(src + 1), c.value) << c.behaviour << " at an odd position";

    // The float readers mirror the writers: FloatDataGetLittle decodes big-endian bytes and
    // FloatDataGetBig decodes little-endian ones.
    const unsigned char one[] = {0x3F, 0x80, 0x00, 0x00};
    const unsigned char oneLe[] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(FloatDataGetLittle(one), 1.0f) << "big-endian bytes";
    EXPECT_EQ(FloatDataGetBig(oneLe), 1.0f) << "little-endian bytes";

    // Round trips through each pair of writer and reader at odd positions.
    unsigned char buf[12];
    // Each check follows its own write at once, so the overlapping fields (bytes 1 to 4, then 3 to
    // 6) never overwrite a value that is still to be read.
    FloatDataSetLittle(buf + 1, -123.25f);
    EXPECT_EQ(FloatDataGetLittle(buf + 1), -123.25f);
    FloatDataSetBig(buf + 3, 6.5e-3f);
    EXPECT_EQ(FloatDataGetBig(buf + 3), 6.5e-3f);
    UlongDataSetBig(0xDEADBEEF, buf + 5);
    EXPECT_EQ(UlongDataGetBig(buf + 5), 0xDEADBEEFu);
    UshortDataSetLittle(0xFFFE, buf + 7);
    EXPECT_EQ(UshortDataGetLittle(buf + 7), 0xFFFEu);
}

TEST(ByteOrder, WithAddReadersAdvanceThePosition)
{
    unsigned char buf[32];
    // Starting at buf + 1 keeps the fields on odd addresses; each writer's end pointer becomes the
    // next field's start.
    unsigned char *w = buf + 1;
    w = UlongDataSetLittle(0xCAFEBABE, w);
    w = UshortDataSetLittle(0x1234, w);
    w = UlongDataSetBig(0x01020304, w);
    w = UshortDataSetBig(0xA1B2, w);
    w = FloatDataSetLittle(w, 2.0f);
    w = FloatDataSetBig(w, -4.0f);
    // Each WithAdd reader returns its field and moves r on by the field's width, so r retraces the
    // path w took.
    const unsigned char *r = buf + 1;
    EXPECT_EQ(UlongDataGetLittleWithAdd(&r), 0xCAFEBABEu);
    EXPECT_EQ(r, buf + 5);
    EXPECT_EQ(UshortDataGetLittleWithAdd(&r), 0x1234u);
    EXPECT_EQ(r, buf + 7);
    EXPECT_EQ(UlongDataGetBigWithAdd(&r), 0x01020304u);
    EXPECT_EQ(UshortDataGetBigWithAdd(&r), 0xA1B2u);
    EXPECT_EQ(FloatDataGetLittleWithAdd(&r), 2.0f);
    EXPECT_EQ(FloatDataGetBigWithAdd(&r), -4.0f);
    EXPECT_EQ(r, w);
    // The six fields take 4 + 2 + 4 + 2 + 4 + 4 = 20 bytes, so both pointers end at buf + 21.
    EXPECT_EQ(w, buf + 1 + 4 + 2 + 4 + 2 + 4 + 4);
}

TEST(ByteOrder, NotANumberStaysNotANumber)
{
    unsigned char buf[4];
    // FloatDataGetBig reads the little-endian order this writer uses; only isnan is checked, so
    // any NaN bit pattern passes.
    DoubleDataSetFloatLittle(buf, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(FloatDataGetBig(buf)));
}
