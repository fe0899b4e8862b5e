// The piece buffer: the room rule of every writer at exact capacity and one byte short, completing pieces
// and groups, rounding, the fill-colour rewrite, and a build-then-walk round trip decoded by the
// independent reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <vector>

#include "PieceBufferReader.h"
#include "SvgReadHarness.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"

namespace {

alignas(4) uint32_t gBuf[0x100000 / 4];

void setup(uint32_t capacity)
{
    SetupSvgPieceBuffer(gBuf, capacity);
    parseresult = 0;
}

uint32_t offset() { return static_cast<uint32_t>(reinterpret_cast<unsigned char *>(svgpiecebufferptr) - reinterpret_cast<unsigned char *>(gBuf)); }

uint32_t floatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Writes one path record with a header through the writers, then groups of float points; answers the
// record's first word. Its S is written before the caller rounds the points, as the reader does.
uint32_t *writePath(uint32_t flags, float sx, float sy, const std::vector<std::pair<uint32_t, std::vector<float>>> &groups)
{
    SvgPathSlots s;
    EXPECT_EQ(AddPathArrayToSvgBuffer(&s), -1);
    *s.header = PathSegHeaderValue;
    *s.flags = flags;
    *s.groupCount = static_cast<uint32_t>(groups.size());
    *s.closed = flags == PathSegFlagsClosedPath ? PathSegClosedMarker : 0;
    SvgWordFloatSet(s.startX, sx);
    SvgWordFloatSet(s.startY, sy);
    for (const auto &g : groups) {
        EXPECT_EQ(AddUlongdatatoSvgBuffer(g.first), -1);
        EXPECT_EQ(AddUlongdatatoSvgBuffer(static_cast<uint32_t>(g.second.size() / (g.first == 0 ? 2 : 6))), -1);
        for (size_t i = 0; i < g.second.size(); i += 2)
            EXPECT_EQ(AddpointToSvgBuffer(g.second[i], g.second[i + 1]), -1);
    }
    *s.size = offset() - (*s.size + 4);
    return s.size;
}

// The transform step's effect on one record: every float point becomes its rounded int32.
void roundRecord(uint32_t *r)
{
    const uint32_t words = r[0] / 4 - 7;
    uint32_t *p = r + PathSegStartX;
    *p = static_cast<uint32_t>(roundfloatvalues(SvgWordFloatGet(p)));
    p[1] = static_cast<uint32_t>(roundfloatvalues(SvgWordFloatGet(p + 1)));
    uint32_t *w = r + PathSegFirstGroup;
    uint32_t *end = w + words;
    while (w < end) {
        const uint32_t n = (w[0] == 0 ? 1 : 3) * w[1];
        w += 2;
        for (uint32_t i = 0; i < 2 * n; ++i, ++w)
            *w = static_cast<uint32_t>(roundfloatvalues(SvgWordFloatGet(w)));
    }
}

struct RoomCase {
    const char *behaviour;
    uint32_t room;
    uint32_t written;
    int (*write)();
};

} // namespace

TEST(SvgPieceBuffer, SetupClearsAndPlacesTheCursor)
{
    std::memset(gBuf, 0xEE, 260);
    setup(256);
    EXPECT_EQ(Svgpiecebufferstartaddress, gBuf);
    EXPECT_EQ(Noofpieces, gBuf);
    EXPECT_EQ(svgpiecebufferptr, gBuf + 1);
    EXPECT_EQ(m_piecebufferlength, 256u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(gBuf[i], 0u);
    EXPECT_EQ(gBuf[64], 0xEEEEEEEEu) << "nothing beyond the capacity";
}

TEST(SvgPieceBuffer, RoomRuleAtExactCapacityAndOneByteShort)
{
    const RoomCase cases[] = {
        {"piece header: room 28 for 24 bytes", 28, 24, [] { SvgPieceSlots s; return AddPiecestructToSvgBuffer(&s); }},
        {"reserved word: room 24 for 4 bytes", 24, 4, [] { uint32_t *w; return AddUlongdatapointertoSvgBuffer(&w); }},
        {"path header: room 32 for 32 bytes", 32, 32, [] { SvgPathSlots s; return AddPathArrayToSvgBuffer(&s); }},
        {"path header, second form", 32, 32, [] { SvgPathSlots s; return AddULONGPathArrayToSvgBuffer(&s); }},
        {"one word", 4, 4, [] { return AddUlongdatatoSvgBuffer(0x12345678); }},
        {"one point", 8, 8, [] { return AddpointToSvgBuffer(1.5f, -2.5f); }},
    };
    for (const RoomCase &c : cases) {
        for (uint32_t pad : {0u, 3u}) {
            // Exactly the room: written.
            setup(4 + 4 * pad + c.room);
            for (uint32_t i = 0; i < pad; ++i)
                ASSERT_EQ(AddUlongdatatoSvgBuffer(7), -1);
            const uint32_t before = offset();
            EXPECT_EQ(c.write(), -1) << c.behaviour;
            EXPECT_EQ(offset(), before + c.written) << c.behaviour;
            EXPECT_EQ(parseresult, 0u) << c.behaviour;

            // One byte short: nothing written, the position stays, the error is set.
            setup(4 + 4 * pad + c.room - 1);
            for (uint32_t i = 0; i < pad; ++i)
                ASSERT_EQ(AddUlongdatatoSvgBuffer(7), -1);
            parseresult = SvgErrorTooManyPieces | SvgResultTextIgnored;
            std::vector<uint32_t> snapshot(gBuf, gBuf + 64);
            EXPECT_EQ(c.write(), 0) << c.behaviour;
            EXPECT_EQ(offset(), 4 + 4 * pad) << c.behaviour;
            EXPECT_EQ(std::vector<uint32_t>(gBuf, gBuf + 64), snapshot) << c.behaviour << ": nothing written";
            EXPECT_EQ(parseresult, SvgErrorNoPieces | SvgResultTextIgnored) << c.behaviour << ": two errors read 0x300";
        }
    }
}

// The write position moves on only through the writers, which keep the mark of what the next setup must
// zero, and back only through TakeBackSvgBuffer: a take-back that would move it on, or onto the count
// word, is a broken invariant of the element parsers and ends the process.
TEST(SvgPieceBuffer, TakeBacksMoveTheWritePositionBackOnly)
{
    struct Case {
        const char *behaviour;
        int words;   // from the write position after ten words
        bool moves;  // else the assertion
    };
    const Case cases[] = {
        {"to the write position itself", 0, true},
        {"one word back", -1, true},
        {"back to the first record", -10, true},
        {"one word on", 1, false},
        {"onto the count word", -11, false},
    };
    for (const Case &c : cases) {
        setup(256);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(AddUlongdatatoSvgBuffer(7), -1);
        uint32_t *const to = svgpiecebufferptr + c.words;
        if (c.moves) {
            TakeBackSvgBuffer(to);
            EXPECT_EQ(svgpiecebufferptr, to) << c.behaviour;
        } else {
            EXPECT_DEATH(TakeBackSvgBuffer(to), "function TakeBackSvgBuffer") << c.behaviour;
        }
    }
}

TEST(SvgPieceBuffer, RecordEndingExactlyAtTheCapacity)
{
    setup(0x100000);
    while (offset() + 8 < 0x100000)
        ASSERT_EQ(AddUlongdatatoSvgBuffer(1), -1);
    EXPECT_EQ(AddpointToSvgBuffer(3.0f, 4.0f), -1) << "ends exactly at the capacity";
    EXPECT_EQ(offset(), 0x100000u);
    EXPECT_EQ(AddUlongdatatoSvgBuffer(1), 0);
    EXPECT_EQ(parseresult, SvgErrorBufferFull);
    EXPECT_EQ(offset(), 0x100000u);
}

TEST(SvgPieceBuffer, RoundingHalvesAwayFromZeroAndSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *behaviour;
        float v;
        int32_t expect;
    } cases[] = {
        {"2.5 up", 2.5f, 3},
        {"-2.5 down", -2.5f, -3},
        {"-0.4 to 0", -0.4f, 0},
        {"0.49999997 to 0", 0.49999997f, 0},
        {"0.99999994 (the float below 1) to 1", 0.99999994f, 1},
        {"-0.99999994 to -1", -0.99999994f, -1},
        {"3.99999976 (the float below 4) to 4", 3.99999976f, 4},
        {"1023.99994 (the float below 1024) to 1024", 1023.99994f, 1024},
        {"1.5", 1.5f, 2},
        {"-1.5", -1.5f, -2},
        {"zero", 0.0f, 0},
        {"negative zero", -0.0f, 0},
        {"8388607.5 (last float with a half)", 8388607.5f, 8388608},
        {"the largest float below 2^31", 2147483520.0f, 2147483520},
        {"2^31 saturates", 2147483648.0f, INT32_MAX},
        {"1e10 saturates", 1e10f, INT32_MAX},
        {"-2^31 is representable", -2147483648.0f, INT32_MIN},
        {"-1e10 saturates", -1e10f, INT32_MIN},
        {"+infinity saturates", inf, INT32_MAX},
        {"-infinity saturates", -inf, INT32_MIN},
        {"NaN gives 0", nan, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(roundfloatvalues(c.v), c.expect) << c.behaviour;
}

// Against the nearest integer with halves away from zero, computed in double (where |v| + 0.5 is exact):
// every float below 2^23 in magnitude, both signs (from 2^23 on every float is an integer), and floats
// spread over the whole int32 range.
TEST(SvgPieceBuffer, RoundingIsToTheNearestIntegerForEveryFloat)
{
    auto nearest = [](float v) {
        const int64_t r = static_cast<int64_t>(std::fabs(static_cast<double>(v)) + 0.5);   // cut: the floor
        return static_cast<int32_t>(v < 0.0f ? -r : r);
    };
    uint64_t wrong = 0;
    float firstWrong = 0.0f;
    auto check = [&](float v) {
        if (roundfloatvalues(v) != nearest(v) && wrong++ == 0)
            firstWrong = v;
    };
    for (uint32_t bits = 0; bits < 0x4B000000u; ++bits) {   // 0x4B000000 is 2^23
        float v;
        std::memcpy(&v, &bits, sizeof v);
        check(v);
        check(-v);
    }
    uint32_t seed = 99;
    for (int k = 0; k < 200000; ++k) {
        seed = seed * 1664525u + 1013904223u;
        float v;
        const uint32_t bits = (seed & 0x807FFFFFu) | ((seed >> 8) % 31 + 96) << 23;   // exponents 2^-31 .. 2^30
        std::memcpy(&v, &bits, sizeof v);
        check(v);
    }
    EXPECT_EQ(wrong, 0u) << "first at " << std::setprecision(9) << firstWrong << ": "
                         << roundfloatvalues(firstWrong) << " for " << nearest(firstWrong);
}

TEST(SvgPieceBuffer, LineRoundTrip)
{
    // A line from (0, 0) to (100, 0) outside any group, as the line parser writes it.
    setup(0x100000);
    SvgPieceSlots piece;
    uint32_t *count;
    ASSERT_EQ(AddPiecestructToSvgBuffer(&piece), -1);
    EXPECT_EQ(*piece.size, 24u) << "the marker: the size word's own offset";
    ASSERT_EQ(AddUlongdatapointertoSvgBuffer(&count), -1);
    ++*Noofpieces;
    *count = 1;
    uint32_t *rec = writePath(PathSegFlagsOpenPath, 0.0f, 0.0f, {{PathSegGroupPolyline, {100.0f, 0.0f}}});
    roundRecord(rec);
    const FRect box = {0.0f, 0.0f, 100.0f, 0.0f};
    CompleteSvgPiece(&piece, &box);

    DecodedPieceBuffer d;
    ASSERT_EQ(DecodePieceBuffer(gBuf, 0x100000, &d), "");
    ASSERT_EQ(d.count, 1u);
    const DecodedPiece &p = d.pieces[0];
    EXPECT_EQ(p.length, 56u);
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(p.colour, 0x00FFFFFFu);
    ASSERT_EQ(p.paths.size(), 1u);
    const DecodedPath &path = p.paths[0];
    EXPECT_EQ(path.size, 44u);
    EXPECT_EQ(path.header, 4u);
    EXPECT_EQ(path.flags, 7u);
    EXPECT_EQ(path.groupCount, 1u);
    EXPECT_EQ(path.word4, 0u);
    EXPECT_EQ(path.word5, 0u);
    ASSERT_EQ(path.groups.size(), 1u);
    EXPECT_EQ(path.groups[0].type, 0u);
    EXPECT_EQ(path.groups[0].count, 1u);
    EXPECT_EQ(path.groups[0].coords, (std::vector<int32_t>{100, 0}));

    // The walker reaches the same fields.
    EXPECT_EQ(GetSvgPieceCount(gBuf), 1u);
    const uint32_t *r = GetSvgPieceRecord(gBuf, 0);
    EXPECT_EQ(r, GetFirstSvgPieceRecord(gBuf));
    EXPECT_EQ(GetSvgPiecePathDataSize(r), 52u);
    const uint32_t *pathData = GetSvgPiecePathData(r);
    EXPECT_EQ(pathData[0], 1u);
    EXPECT_EQ(GetFirstPathSegRecord(pathData), rec);
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(GetNextPathSegRecord(rec)), reinterpret_cast<const unsigned char *>(svgpiecebufferptr));
    EXPECT_EQ(reinterpret_cast<const unsigned char *>(GetNextSvgPieceRecord(r)), reinterpret_cast<const unsigned char *>(svgpiecebufferptr));
}

TEST(SvgPieceBuffer, CircleAndTwoPiecesRoundTrip)
{
    setup(0x100000);
    // Piece 1: a circle, one closed record with one cubic group of 4 curves.
    SvgPieceSlots piece;
    uint32_t *count;
    ASSERT_EQ(AddPiecestructToSvgBuffer(&piece), -1);
    ASSERT_EQ(AddUlongdatapointertoSvgBuffer(&count), -1);
    ++*Noofpieces;
    *count = 1;
    std::vector<float> curves;
    for (int i = 0; i < 12; ++i) {
        curves.push_back(static_cast<float>(i) + 0.5f);
        curves.push_back(-static_cast<float>(i) - 0.25f);
    }
    uint32_t *rec = writePath(PathSegFlagsClosedPath, 10.0f, 0.0f, {{PathSegGroupBezier, curves}});
    roundRecord(rec);
    FRect box = {-10.4f, -10.5f, 10.4f, 10.5f};
    CompleteSvgPiece(&piece, &box);

    // Piece 2: two records, polyline then cubic and polyline groups.
    SvgPieceSlots piece2;
    ASSERT_EQ(AddPiecestructToSvgBuffer(&piece2), -1);
    ASSERT_EQ(AddUlongdatapointertoSvgBuffer(&count), -1);
    ++*Noofpieces;
    *count = 2;
    uint32_t *r1 = writePath(PathSegFlagsOpenPath, 1, 2, {{0, {3, 4, 5, 6}}});
    uint32_t *r2 = writePath(PathSegFlagsClosedPath, 7, 8, {{1, {9, 10, 11, 12, 13, 14}}, {0, {15, 16}}});
    roundRecord(r1);
    roundRecord(r2);
    UpdatePathelementfillcolor(r1, 2, 9);  // rewrites word 1 of both records, walking by S
    box = {1.0f, 2.0f, 15.0f, 16.0f};
    CompleteSvgPiece(&piece2, &box);

    DecodedPieceBuffer d;
    ASSERT_EQ(DecodePieceBuffer(gBuf, 0x100000, &d), "");
    ASSERT_EQ(d.count, 2u);
    const DecodedPath &circle = d.pieces[0].paths[0];
    EXPECT_EQ(circle.flags, 14u);
    EXPECT_EQ(circle.word5, 0x3F000000u);
    EXPECT_EQ(circle.groupCount, 1u);
    EXPECT_EQ(circle.groups[0].type, 1u);
    EXPECT_EQ(circle.groups[0].count, 4u);
    EXPECT_EQ(circle.size, 132u);
    EXPECT_EQ(d.pieces[0].length, 144u);
    EXPECT_EQ(circle.groups[0].coords[0], 1) << "0.5 rounds away from zero";
    EXPECT_EQ(circle.groups[0].coords[1], 0) << "-0.25 rounds to 0";
    EXPECT_EQ(circle.groups[0].coords[22], 12);
    EXPECT_EQ(d.pieces[0].width, 21) << "round(20.8)";
    EXPECT_EQ(d.pieces[0].height, 21) << "round(21.0)";
    EXPECT_EQ(static_cast<int32_t>(d.pieces[0].word3), -10);
    EXPECT_EQ(static_cast<int32_t>(d.pieces[0].word4), -11) << "-10.5 rounds away from zero";

    const DecodedPiece &two = d.pieces[1];
    ASSERT_EQ(two.paths.size(), 2u);
    EXPECT_EQ(two.paths[0].size, 28u + 8u + 16u);
    EXPECT_EQ(two.paths[1].size, 28u + 8u + 24u + 8u + 8u);
    EXPECT_EQ(two.paths[1].groups[1].coords, (std::vector<int32_t>{15, 16}));
    EXPECT_EQ(two.paths[0].header, 9u);
    EXPECT_EQ(two.paths[1].header, 9u);
    EXPECT_EQ(two.length, 4u + 4u + (4u + two.paths[0].size) + (4u + two.paths[1].size));
    EXPECT_EQ(d.bytesUsed, offset());
    EXPECT_EQ(GetSvgPieceRecord(gBuf, 1), GetNextSvgPieceRecord(GetSvgPieceRecord(gBuf, 0)));

    // After the fit, words 3 and 4 hold the float centre.
    uint32_t *r = const_cast<uint32_t *>(GetSvgPieceRecord(gBuf, 1));
    SvgWordFloatSet(r + SvgPieceX, 812.0f);
    SvgWordFloatSet(r + SvgPieceY, -3.0f);
    float cx, cy;
    GetSvgPieceCentre(r, &cx, &cy);
    EXPECT_EQ(cx, 812.0f);
    EXPECT_EQ(cy, -3.0f);
    EXPECT_EQ(r[SvgPieceX], floatBits(812.0f));
}

TEST(SvgPieceBuffer, GroupPieces)
{
    struct Case {
        const char *behaviour;
        bool withPath;
        uint32_t colour;  // what the element parsers left in the colour word
    } cases[] = {
        {"a group without a path leaves no trace", false, 0},
        {"a group of shapes keeps colour 0", true, 0},
        {"a group with a path element keeps 0x00FFFFFF", true, SvgPieceColourDrawn},
    };
    for (const Case &c : cases) {
        setup(4096);
        // A first piece, so that the group does not start at the buffer's first record.
        SvgPieceSlots own;
        uint32_t *count;
        AddPiecestructToSvgBuffer(&own);
        AddUlongdatapointertoSvgBuffer(&count);
        ++*Noofpieces;
        *count = 1;
        writePath(PathSegFlagsOpenPath, 0, 0, {{0, {1, 1}}});
        const FRect ownBox = {0, 0, 1, 1};
        CompleteSvgPiece(&own, &ownBox);
        const uint32_t before = offset();
        // Leave stale words where the group's header goes, as an element that was taken back would.
        for (int i = 0; i < 6; ++i)
            svgpiecebufferptr[i] = 0xABCDABCD;

        ASSERT_EQ(AddPiecestructToSvgBuffer(&GroupPiece), -1);
        EXPECT_EQ(*GroupPiece.colour, 0u) << "an open piece's header words read 0";
        ASSERT_EQ(AddUlongdatapointertoSvgBuffer(&GroupPiecepathcount), -1);
        if (c.withPath) {
            ++*Noofpieces;
            ++*GroupPiecepathcount;
            writePath(PathSegFlagsClosedPath, 2, 3, {{0, {4, 5, 6, 7}}});
            *GroupPiece.colour = c.colour;
        }
        const FRect box = {2.0f, 3.0f, 6.5f, 7.0f};
        uint32_t *first = GroupPiece.width;
        CompleteSvgGroupPiece(&box);
        EXPECT_EQ(GroupPiece.size, nullptr) << c.behaviour << ": no group piece is open afterwards";
        if (!c.withPath) {
            EXPECT_EQ(offset(), before) << c.behaviour;
            EXPECT_EQ(*Noofpieces, 1u) << c.behaviour;
        } else {
            EXPECT_EQ(first[SvgPieceSize], offset() - (before + 20)) << c.behaviour;
            EXPECT_EQ(first[SvgPieceColour], c.colour) << c.behaviour;
            EXPECT_EQ(static_cast<int32_t>(first[SvgPieceWidth]), 5) << c.behaviour << ": round(4.5)";
            EXPECT_EQ(static_cast<int32_t>(first[SvgPieceX]), 2) << c.behaviour;
        }
        DecodedPieceBuffer d;
        EXPECT_EQ(DecodePieceBuffer(gBuf, 4096, &d), "") << c.behaviour;
        EXPECT_EQ(d.bytesUsed, offset()) << c.behaviour;
        CompleteSvgGroupPiece(&box);  // none open: nothing happens
        EXPECT_EQ(d.bytesUsed, offset()) << c.behaviour;
    }
}

// ---- The engine's own buffer: only what the last parse wrote is zeroed --------------------------------------

namespace {

// The own buffer between two others, one below it and one above it in memory, with 64 bytes after its
// capacity; all zero from program start.
constexpr uint32_t kOwnCapacity = 0x4000;
constexpr uint32_t kOwnWords = kOwnCapacity / 4;
alignas(4) uint32_t gWords[3 * kOwnWords + 16];
uint32_t *const gBelow = gWords;
uint32_t *const gOwn = gWords + kOwnWords;
uint32_t *const gAbove = gWords + 2 * kOwnWords + 16;

void setupOwn()
{
    SvgPieceBufferOwnSet(gOwn, kOwnCapacity);
    SetupSvgPieceBuffer(gOwn, kOwnCapacity);
    parseresult = 0;
}

// A piece of one path with n polyline points, left open.
void writePiece(int n)
{
    SvgPieceSlots piece;
    uint32_t *count;
    if (!AddPiecestructToSvgBuffer(&piece) || !AddUlongdatapointertoSvgBuffer(&count))
        return;
    ++*Noofpieces;
    *count = 1;
    SvgPathSlots s;
    if (!AddPathArrayToSvgBuffer(&s))
        return;
    *s.header = PathSegHeaderValue;
    *s.groupCount = 1;
    AddUlongdatatoSvgBuffer(PathSegGroupPolyline);
    AddUlongdatatoSvgBuffer(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i)
        AddpointToSvgBuffer(static_cast<float>(i + 1), -1.0f);
}

// Points the cursor at another buffer without a setup, as a test of a later step may.
void moveCursorByHand(uint32_t *buffer)
{
    Svgpiecebufferstartaddress = Noofpieces = buffer;
    svgpiecebufferptr = buffer + 1;
}

size_t firstNonZeroWord(const uint32_t *words, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (words[i] != 0)
            return i;
    return n;
}

} // namespace

// Each case writes into the own buffer as some road of the reader does; the next setup over it must leave
// every byte 0, as a whole fill does, and nothing beyond the capacity is touched.
TEST(SvgPieceBuffer, SetupOverTheOwnBufferLeavesEveryByteZero)
{
    struct Case {
        const char *behaviour;
        void (*write)();
    } cases[] = {
        {"a piece that stays", [] { setupOwn(); writePiece(40); }},
        {"a piece taken back, a shorter one written over it", [] {
             setupOwn();
             uint32_t *const first = svgpiecebufferptr;
             writePiece(300);
             TakeBackSvgBuffer(first);
             --*Noofpieces;
             writePiece(2);
         }},
        {"everything taken back", [] {
             setupOwn();
             writePiece(100);
             TakeBackSvgBuffer(gOwn + 1);
             *Noofpieces = 0;
         }},
        {"written up to the capacity, then a failed room test", [] {
             setupOwn();
             while (AddpointToSvgBuffer(5.0f, 6.0f)) {}
         }},
        {"the fill colour rewritten in records beyond the write position", [] {
             setupOwn();
             SvgPathSlots a;
             AddPathArrayToSvgBuffer(&a);
             *a.size = PathSegEmptySize;
             UpdatePathelementfillcolor(a.size, 3, 9);   // the second and third records were never written
         }},
        {"a cursor over part of the own buffer", [] {
             setupOwn();
             SetupSvgPieceBuffer(gOwn + 100, 2048);
             writePiece(200);
         }},
        {"a cursor from the own buffer's start with a smaller capacity", [] {
             setupOwn();
             writePiece(900);
             SetupSvgPieceBuffer(gOwn, 1024);
             writePiece(10);
         }},
        {"a cursor over another buffer in between", [] {
             setupOwn();
             writePiece(500);
             SetupSvgPieceBuffer(gAbove, kOwnCapacity);
             writePiece(1000);
         }},
        {"the cursor moved by hand to a buffer below", [] {
             setupOwn();
             writePiece(50);
             moveCursorByHand(gBelow);
             writePiece(1500);
         }},
        {"the cursor moved by hand to a buffer above", [] {
             setupOwn();
             writePiece(50);
             moveCursorByHand(gAbove);
             writePiece(10);
         }},
    };
    gOwn[kOwnWords] = 0xEEEEEEEEu;
    for (const Case &c : cases) {
        c.write();
        EXPECT_NE(firstNonZeroWord(gOwn, kOwnWords), kOwnWords) << c.behaviour << ": wrote something";
        setupOwn();
        EXPECT_EQ(firstNonZeroWord(gOwn, kOwnWords), kOwnWords) << c.behaviour;
        EXPECT_EQ(gOwn[kOwnWords], 0xEEEEEEEEu) << c.behaviour << ": nothing beyond the capacity";
        EXPECT_EQ(svgpiecebufferptr, gOwn + 1) << c.behaviour;
    }
}

// What makes the own buffer's setup cheap: past the bytes written since the last fill it writes nothing
// (a word planted there, against the rule, survives), while another buffer is filled whole.
TEST(SvgPieceBuffer, OnlyTheOwnBufferIsFilledInPart)
{
    setupOwn();
    writePiece(10);
    gOwn[1000] = 0x12345678u;
    setupOwn();
    EXPECT_EQ(gOwn[1000], 0x12345678u) << "beyond the bytes written";
    EXPECT_EQ(firstNonZeroWord(gOwn, 1000), 1000u);
    gOwn[1000] = 0;

    for (const char *round : {"once", "and again"}) {
        std::memset(gAbove, 0xA5, kOwnCapacity);
        SetupSvgPieceBuffer(gAbove, kOwnCapacity);
        EXPECT_EQ(firstNonZeroWord(gAbove, kOwnWords), kOwnWords) << "another buffer is filled whole, " << round;
    }
}

namespace {

// Documents that leave the buffer in different states: many pieces, one, dashes that take a path back and
// write others, pieces and groups written and taken back (followed by texts that write nothing), a use,
// a text that fills the buffer, no piece at all.
std::vector<std::string> ownBufferDocuments()
{
    std::string many, full = "<path d=\"M0 0";
    for (int i = 0; i < 60; ++i)
        many += "<path d=\"M" + std::to_string(i) + " 1 C 2 3 4 5 6 " + std::to_string(i % 7) + " l 1 1 z\"/>";
    for (int i = 0; i < 2000; ++i)
        full += " l 1 " + std::to_string(i % 5);
    full += "\"/>";
    return {
        SvgMillimetreDocument(many),
        SvgMillimetreDocument("<path d=\"M1 1 L 9 9\"/>"),
        SvgMillimetreDocument("<path d=\"M0 0 L 90 0 L 90 90\" stroke-dasharray=\"5 3\"/>" + many),
        SvgMillimetreDocument("<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\" stroke-dasharray=\"0 5\"/>"),
        SvgMillimetreDocument("<path d=\"M 5 5\"/>"),   // a piece written and taken back: no piece
        SvgMillimetreDocument(""),
        SvgMillimetreDocument("<g></g>"),               // a group piece opened and taken back
        SvgMillimetreDocument(""),
        SvgMillimetreDocument("<g><g/></g><rect x=\"1\" y=\"1\" width=\"3\" height=\"4\"/>"),
        SvgMillimetreDocument("<defs><path id=\"p\" d=\"M0 0 L 5 5 L 7 1\"/></defs><use xlink:href=\"#p\"/>"),
        SvgMillimetreDocument(full),
        SvgMillimetreDocument("<circle cx=\"5\" cy=\"5\" r=\"2\"/>"),
        SvgMillimetreDocument(""),
        SvgMillimetreDocument(many + "<g>" + many + "</g>"),
        SvgMillimetreDocument("<path d=\"M3 3 h 1\"/>"),
    };
}

// The parse result and the whole buffer after each document, read in order.
std::vector<std::pair<uint32_t, std::vector<unsigned char>>> parseInOrder(unsigned char *buffer, bool fillFirst)
{
    std::vector<std::pair<uint32_t, std::vector<unsigned char>>> out;
    for (const std::string &doc : ownBufferDocuments()) {
        if (fillFirst)
            std::memset(buffer, 0xA5, kOwnCapacity);
        const uint32_t result = ParseSAX_SVGFile(doc.c_str(), buffer, static_cast<int32_t>(doc.size()), kOwnCapacity,
                                                 29667, 29880);
        out.emplace_back(result, std::vector<unsigned char>(buffer, buffer + kOwnCapacity));
    }
    return out;
}

} // namespace

// The same documents, read in the same order (some reader values carry over from one parse to the next),
// once into the own buffer and once into a buffer filled with 0xA5 before each parse: every result and
// every byte of the buffer agree.
TEST(SvgPieceBuffer, ParsesIntoTheOwnBufferLeaveWhatAWholeFillLeaves)
{
    unsigned char *const own = reinterpret_cast<unsigned char *>(gAbove);
    std::memset(own, 0, kOwnCapacity);
    SvgPieceBufferOwnSet(own, kOwnCapacity);
    const auto fast = parseInOrder(own, false);
    const auto whole = parseInOrder(reinterpret_cast<unsigned char *>(gBelow), true);
    const std::vector<std::string> docs = ownBufferDocuments();
    ASSERT_EQ(fast.size(), whole.size());
    bool full = false;
    for (size_t i = 0; i < fast.size(); ++i) {
        full = full || (whole[i].first & SvgErrorBufferFull) != 0;
        EXPECT_EQ(fast[i].first, whole[i].first) << "document " << i;
        EXPECT_TRUE(fast[i].second == whole[i].second) << "document " << i << ": " << docs[i].substr(0, 120);
    }
    EXPECT_TRUE(full) << "one document fills the buffer";
}
