// The engine's entry points end to end: SVG text in, KTD file image out, every image checked by the
// independent reader; the step-by-step parse face and its walkers.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "HostileSvg.h"
#include "KtdReader.h"
#include "ktd/ComPieceMatLib.h"
#include "ktd/KtdEntry.h"
#include "ktd/KtdIdentity.h"
#include "svg/SvgPieceBuffer.h"

namespace {

constexpr double kUnit = 2540.0 / 72.0;  // hundredths of a millimetre per point

struct Output {
    std::unique_ptr<unsigned char[]> bytes{new unsigned char[KtdImageCapacity]};
    uint64_t length = 0;
};

// A document shaped like the application's: svg with width / height in mm and a viewBox in points, one
// closed path per character.
std::string appDocument(double w, double h, const std::vector<std::string> &paths)
{
    char head[200];
    std::snprintf(head, sizeof head,
                  "<svg width=\"%gmm\" height=\"%gmm\" viewBox=\"0 0 %g %g\" version=\"1.2\" baseProfile=\"tiny\">\n",
                  w * 25.4 / 72, h * 25.4 / 72, w, h);
    std::string doc = head;
    for (const std::string &d : paths)
        doc += " <path fill=\"none\" stroke-opacity=\"1\" stroke-width=\"1\" stroke-linecap=\"round\" "
               "stroke-linejoin=\"round\" vector-effect=\"none\" fill-rule=\"evenodd\" d=\"" + d + "\"/>\n";
    return doc + "</svg>\n";
}

Output convert(const std::string &svg, uint64_t outSize = KtdImageCapacity, const char *name = "TTF0001",
               int32_t nameLength = 7)
{
    Output o;
    o.length = CreateKTDData(svg.data(), svg.size(), o.bytes.get(), outSize, name, nameLength);
    return o;
}

ktdread::Result readBack(const Output &o)
{
    return ktdread::ReadKtdImage(o.bytes.get(), static_cast<size_t>(o.length));
}

std::string readFixture(const char *name)
{
    std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string kSquare = "M10,20 L110,20 L110,70 L10,70 L10,20 z";
const std::string kTriangle = "M130,70 L150,70 L140,50 z";

} // namespace

TEST(KtdEntry, IdentityFieldsAreZeroWithoutSetParameters)
{
    // First in this file, and CTest runs every test in a process of its own: nothing has set the identity.
    const Output o = convert(appDocument(201, 91, {kSquare}));
    ASSERT_NE(o.length, 0u);
    const ktdread::Result r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(r.image.contentsId, 0u);
    EXPECT_EQ(r.image.machineVersion, 0u);
    EXPECT_EQ(r.image.machineId, (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(KtdEntry, OneClosedPathGivesOnePieceImage)
{
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    const Output o = convert(appDocument(201, 91, {kSquare}));
    ASSERT_NE(o.length, 0u);
    const ktdread::Result r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    ASSERT_EQ(r.image.pieceCount, 1u);
    const size_t p = r.image.pieces[0].pathData.size();
    EXPECT_EQ(o.length, 1261u + p) << "the 12-inch layout";
    EXPECT_FALSE(r.image.large);
    EXPECT_EQ(r.image.contentsId, 400000001u);
    EXPECT_EQ(std::memcmp(r.image.machineId.data(), "1TTF", 4), 0);
    EXPECT_EQ(r.image.machineVersion, 100u);
    EXPECT_EQ(KtdImageCapacity, 20u << 20) << "the application's room for an image: 20 MiB";
    EXPECT_EQ(std::memcmp(r.image.shortName.data(), "TTF0001\0", 8), 0);
    // 100 x 50 points
    EXPECT_NEAR(r.image.pieces[0].width, 100 * kUnit, 1.0);
    EXPECT_NEAR(r.image.pieces[0].height, 50 * kUnit, 1.0);
    EXPECT_EQ(GlobalCurMatData->PieceList.Num, 0) << "the mat data is removed after the call";
}

TEST(KtdEntry, FailuresAnswerZeroAndRemoveTheMatData)
{
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    struct Case {
        const char *behaviour;
        std::string svg;
        uint64_t outSize;
    };
    std::string pieces301;
    std::vector<std::string> many;
    for (int i = 0; i < 301; ++i)
        many.push_back("M" + std::to_string(i * 3) + ",0 L" + std::to_string(i * 3 + 2) + ",0 L" +
                       std::to_string(i * 3 + 2) + ",2 z");
    const Case cases[] = {
        {"no piece in the document", "<svg width=\"10mm\" height=\"10mm\"></svg>", KtdImageCapacity},
        {"an empty text", "", KtdImageCapacity},
        {"not XML at all", "\x01\x02garbage", KtdImageCapacity},
        {"a 301st piece", appDocument(1000, 10, many), KtdImageCapacity},
        {"an output buffer one byte below the smallest image", appDocument(201, 91, {kSquare}), 1158},
    };
    for (const Case &c : cases) {
        const Output o = convert(c.svg, c.outSize);
        EXPECT_EQ(o.length, 0u) << c.behaviour;
        EXPECT_EQ(GlobalCurMatData->PieceList.Num, 0) << c.behaviour;
    }
    // A null output buffer: the pieces are made, nothing is written.
    const std::string svg = appDocument(201, 91, {kSquare});
    EXPECT_EQ(CreateKTDData(svg.data(), svg.size(), nullptr, KtdImageCapacity, "N", 1), 0u);
    EXPECT_EQ(GlobalCurMatData->PieceList.Num, 0);
}

TEST(KtdEntry, ThreeHundredPiecesConvert)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i)
        paths.push_back("M" + std::to_string(i * 3) + ",0 L" + std::to_string(i * 3 + 2) + ",0 L" +
                        std::to_string(i * 3 + 2) + ",2 z");
    const Output o = convert(appDocument(1000, 10, paths));
    ASSERT_NE(o.length, 0u);
    const ktdread::Result r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(r.image.pieceCount, 300u);
}

// The mat follows the drawing: one that fits the 12-inch worksheet (29667 x 29880) stays on it as it
// is; any other is fitted into the large mat's (29667 x 60360), unscaled where it fits there, else
// scaled down uniformly to fit it, and written in the large layout where it ends up taller than the
// 12-inch worksheet. A drawing wider than both is scaled to their common width, as before.
TEST(KtdEntry, TheMatIsTheOneTheDrawingFits)
{
    struct Case {
        const char *behaviour;
        double width, height;   // points
        bool large;
        bool reduced;
        double pieceWidth, pieceHeight;   // 0.01 mm
    } cases[] = {
        {"a drawing within the 12-inch worksheet stays on it", 800, 800, false, false, 800 * kUnit, 800 * kUnit},
        {"the 12-inch worksheet's full height stays on it", 100, 29880 / kUnit, false, false, 100 * kUnit, 29880},
        {"taller than the 12-inch worksheet: the large mat, unscaled", 100, 1000, true, false, 100 * kUnit,
         1000 * kUnit},
        {"as tall as the large mat: unscaled", 100, 60360 / kUnit, true, false, 100 * kUnit, 60360},
        {"taller than the large mat: scaled down into it", 100, 2000, true, true, 60360 / 20.0, 60360},
        {"too wide and tall: scaled to the width, on the large mat", 1000, 1100, true, true, 29666,
         29666 * 1.1},
        {"wider than the worksheet: scaled to its width on the 12-inch mat", 2000, 100, false, true, 29666,
         29666 / 20.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::string svg = appDocument(c.width, c.height,
                                            {"M0,0 L" + std::to_string(c.width) + ",0 L" + std::to_string(c.width) +
                                             "," + std::to_string(c.height) + " L0," + std::to_string(c.height) + " z"});
        Output o;
        uint32_t word = 0;
        o.length = CreateKTDDataWithResult(svg.data(), svg.size(), o.bytes.get(), KtdImageCapacity, "TTF0001", 7,
                                           &word);
        ASSERT_NE(o.length, 0u);
        const ktdread::Result r = readBack(o);
        ASSERT_TRUE(r.ok()) << r.report();
        EXPECT_EQ(r.image.large, c.large);
        EXPECT_EQ((word & SvgResultReducedToFit) != 0, c.reduced);
        ASSERT_EQ(r.image.pieceCount, 1u);
        EXPECT_NEAR(r.image.pieces[0].width, c.pieceWidth, 2.0);
        EXPECT_NEAR(r.image.pieces[0].height, c.pieceHeight, 2.0);
        // The step-by-step parse fits the drawing the same way: its one piece is centred on its middle.
        uint32_t count = 0;
        ASSERT_EQ(SVGParse(svg.data(), static_cast<int32_t>(svg.size()), &count), 0);
        uint32_t centre[2] = {0, 0};
        ASSERT_EQ(GetSVGPieceCentralCoordinate(0, centre), 0);
        float y = 0.0f;
        std::memcpy(&y, &centre[1], sizeof y);
        EXPECT_NEAR(y, c.pieceHeight / 2, 2.0);
    }
}

TEST(KtdEntry, PieceBoxesAndCentresFollowThePathCoordinates)
{
    // Three characters: a square, a bowl whose curve reaches beyond its end points, and a blank.
    const std::vector<std::string> paths = {
        kSquare,
        "M130,70 C130,10 190,10 190,70 L130,70 z",
        "M0,0 z",
    };
    const Output o = convert(appDocument(201, 91, paths));
    ASSERT_NE(o.length, 0u);
    const ktdread::Result r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    // The blank draws nothing: it is no piece.
    ASSERT_EQ(r.image.pieceCount, 2u);
    const auto &pc = r.image.pieces;
    // The bowl's exact top: y(t) = 70 - 180 t (1 - t), lowest at t = 1/2: 70 - 45 = 25.
    EXPECT_NEAR(pc[1].width, 60 * kUnit, 1.0);
    EXPECT_NEAR(pc[1].height, 45 * kUnit, 1.0);
    // The drawing (the square's corner at 10, 20 is its top left) is moved to the origin, so centres
    // keep their distances.
    EXPECT_NEAR(pc[0].affine[4], 50 * kUnit, 1.0);
    EXPECT_NEAR(pc[0].affine[5], 25 * kUnit, 1.0);
    EXPECT_NEAR(pc[1].affine[4] - pc[0].affine[4], 100 * kUnit, 1.0);
    EXPECT_NEAR(pc[1].affine[5] - pc[0].affine[5], (47.5 - 45) * kUnit, 1.0);
}

TEST(KtdEntry, BlanksMoveAndScaleNothing)
{
    // " WW" as the application writes it: a blank (a single point at the origin) before two letters that
    // start 260 mm to the right. With the origin the drawing would be 330 mm wide and scaled down.
    const double mm = 72 / 25.4;   // points per millimetre
    auto letter = [mm](double left) {
        char d[160];
        std::snprintf(d, sizeof d, "M%g,%g L%g,%g L%g,%g z", left * mm, 10 * mm, (left + 30) * mm, 10 * mm,
                      (left + 15) * mm, 40 * mm);
        return std::string(d);
    };
    const Output withBlank = convert(appDocument(340 * mm, 50 * mm, {"M0,0 z", letter(260), letter(300)}));
    const Output without = convert(appDocument(340 * mm, 50 * mm, {letter(260), letter(300)}));
    ASSERT_NE(withBlank.length, 0u);
    const ktdread::Result r = readBack(withBlank);
    ASSERT_TRUE(r.ok()) << r.report();
    ASSERT_EQ(r.image.pieceCount, 2u);
    for (const auto &piece : r.image.pieces) {
        EXPECT_NEAR(piece.width, 3000, 1.0) << "a letter keeps its 30 mm";
        EXPECT_NEAR(piece.height, 3000, 1.0);
    }
    EXPECT_NEAR(r.image.pieces[1].affine[4] - r.image.pieces[0].affine[4], 4000, 1.0);
    ASSERT_EQ(withBlank.length, without.length);
    EXPECT_EQ(std::memcmp(withBlank.bytes.get(), without.bytes.get(), withBlank.length), 0)
        << "the blank leaves no trace in the file";
}

TEST(KtdEntry, SameDocumentGivesTheSameBytesWhateverRanBetween)
{
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    const std::string svg = readFixture("app_text_50.svg");
    ASSERT_FALSE(svg.empty());
    const Output first = convert(svg);
    ASSERT_NE(first.length, 0u);
    const ktdread::Result r = readBack(first);
    ASSERT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(r.image.pieceCount, 41u) << "50 characters, 9 of them blanks";

    const Output other = convert(appDocument(201, 91, {kSquare, "M0,0 z"}));
    ASSERT_NE(other.length, 0u);
    EXPECT_EQ(convert("<svg width=\"1mm\" height=\"1mm\"/>").length, 0u);

    const Output again = convert(svg);
    ASSERT_EQ(again.length, first.length);
    EXPECT_EQ(std::memcmp(again.bytes.get(), first.bytes.get(), first.length), 0);
}

TEST(KtdEntry, ConvertKtdKeepsOrDeletesThePiecesItMade)
{
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    // Four pieces of 16300 line segments: 36 + 16 x 16300 = 260836 bytes of path data each. Three give an
    // estimate of 2560 + 3 x 261136 = 785968; the fourth brings it to 1047104, above 1045679, while all
    // four fit the piece buffer.
    std::vector<std::string> heavy;
    for (int k = 0; k < 4; ++k) {
        std::string d = "M" + std::to_string(k * 10) + ",0";
        for (int i = 1; i <= 16300; ++i) d += " L" + std::to_string(k * 10 + i % 7) + "," + std::to_string(i % 5);
        heavy.push_back(d);
    }
    struct Case {
        const char *behaviour;
        std::string svg;
        bool nullOutput;
        bool converts;
        int piecesLeft;   // pieces in the mat data after ConvertKTD
    };
    const Case cases[] = {
        {"a conversion leaves its pieces for CreateKTDData to remove", appDocument(201, 91, {kSquare, kTriangle}),
         false, true, 2},
        {"a null output buffer answers 0 after the pieces were made", appDocument(201, 91, {kSquare, kTriangle}),
         true, false, 2},
        {"the memory estimate exceeded at the fourth piece deletes all four", appDocument(201, 91, heavy), false,
         false, 0},
    };
    Output o;
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        const uint64_t length = ConvertKTD(c.svg.data(), c.svg.size(), c.nullOutput ? nullptr : o.bytes.get(), KtdImageCapacity);
        EXPECT_EQ(length != 0, c.converts) << c.behaviour;
        EXPECT_EQ(PiecePatternNumOf(), c.piecesLeft) << c.behaviour;
        if (c.converts) {
            o.length = length;
            const ktdread::Result r = readBack(o);
            EXPECT_TRUE(r.ok()) << c.behaviour << "\n" << r.report();
        }
        CurMatDataRemove();
        if (!c.nullOutput) {
            EXPECT_EQ(convert(c.svg).length != 0, c.converts) << c.behaviour << " (CreateKTDData)";
            EXPECT_EQ(PiecePatternNumOf(), 0) << c.behaviour << " (CreateKTDData removes the mat data)";
        }
    }
    // The heavy document itself is well within what the reader takes.
    uint32_t count = 0;
    const std::string svg = appDocument(201, 91, heavy);
    ASSERT_EQ(SVGParse(svg.data(), static_cast<int32_t>(svg.size()), &count), 0);
    ASSERT_EQ(count, 4u);
    const void *data = nullptr;
    int32_t size = 0;
    ASSERT_EQ(GetSVGPieceBuff(3, &data, &size), 0);
    EXPECT_EQ(size, 36 + 16 * 16300);
}

TEST(KtdEntry, ArgumentsOutOfRangeAreReadSafely)
{
    const std::string svg = appDocument(201, 91, {kSquare});
    // A negative name length names no bytes.
    Output o;
    o.length = CreateKTDData(svg.data(), svg.size(), o.bytes.get(), KtdImageCapacity, "ABCDEFGH", -5);
    ASSERT_NE(o.length, 0u);
    ktdread::Result r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(r.image.shortName, (std::array<uint8_t, 8>{}));
    // A name longer than 8 bytes keeps its first 8.
    o.length = CreateKTDData(svg.data(), svg.size(), o.bytes.get(), KtdImageCapacity, "ABCDEFGHIJKL", 12);
    r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(std::memcmp(r.image.shortName.data(), "ABCDEFGH", 8), 0);
    // A null name with a positive length reads as an empty name.
    o.length = CreateKTDData(svg.data(), svg.size(), o.bytes.get(), KtdImageCapacity, nullptr, 4);
    ASSERT_NE(o.length, 0u);
    r = readBack(o);
    ASSERT_TRUE(r.ok()) << r.report();
    EXPECT_EQ(r.image.shortName, (std::array<uint8_t, 8>{}));
    // A capacity of 4 GiB and more is capped, not cut to its low 32 bits (which would be 100 here).
    o.length = CreateKTDData(svg.data(), svg.size(), o.bytes.get(), (uint64_t{1} << 32) + 100, "A", 1);
    EXPECT_NE(o.length, 0u);
    // A text length beyond the reader's 32-bit length fails without reading.
    o.length = CreateKTDData(svg.data(), uint64_t{INT32_MAX} + 1, o.bytes.get(), KtdImageCapacity, "A", 1);
    EXPECT_EQ(o.length, 0u);
}

TEST(KtdEntry, StepwiseParseAndWalkers)
{
    const std::string svg = appDocument(201, 91, {kSquare, "M0,0 z", kTriangle});
    uint32_t count = 99;
    ASSERT_EQ(SVGParse(svg.data(), static_cast<int32_t>(svg.size()), &count), 0);
    EXPECT_EQ(count, 2u) << "the blank between them is no piece";
    const void *data = nullptr;
    int32_t size = -1;
    ASSERT_EQ(GetSVGPieceBuff(1, &data, &size), 0);
    EXPECT_EQ(size, 4 + 32 + 3 * 16) << "the triangle: one path (a 32-byte record head) of three one-point lines";
    uint32_t centre[2] = {1, 1};
    ASSERT_EQ(GetSVGPieceCentralCoordinate(0, centre), 0);
    float cx, cy;
    std::memcpy(&cx, &centre[0], 4);
    std::memcpy(&cy, &centre[1], 4);
    // The square's corner (10, 20) is the drawing's top left.
    EXPECT_NEAR(cx, 50 * kUnit, 1.0);
    EXPECT_NEAR(cy, 25 * kUnit, 1.0);
    EXPECT_NE(GetSVGPieceBuff(2, &data, &size), 0) << "beyond the piece count";

    // A failed parse leaves nothing to walk.
    const std::string none = "<svg width=\"1mm\" height=\"1mm\"/>";
    EXPECT_EQ(SVGParse(none.data(), static_cast<int32_t>(none.size()), &count), 2);
    data = nullptr;
    EXPECT_NE(GetSVGPieceBuff(0, &data, &size), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(GetSVGPieceCentralCoordinate(0, centre), 0);

    // A conversion's parse, too, ends what the walkers may deliver.
    ASSERT_EQ(SVGParse(svg.data(), static_cast<int32_t>(svg.size()), &count), 0);
    ASSERT_NE(convert(svg).length, 0u);
    EXPECT_NE(GetSVGPieceBuff(0, &data, &size), 0);
}

namespace {

// Rules ".c0{fill:black}.c1{...}..." of at least bytes bytes.
std::string rulesOf(size_t bytes)
{
    std::string sheet;
    for (int k = 0; sheet.size() < bytes; ++k)
        sheet += ".c" + std::to_string(k) + "{fill:black}";
    return sheet;
}

// Path data of at least bytes bytes, lines between points written with six decimals, or as exponents.
std::string pathDataOf(size_t bytes, bool exponents)
{
    std::string d = "M0 0";
    char point[64];
    for (int k = 0; d.size() < bytes; ++k) {
        if (exponents)
            std::snprintf(point, sizeof point, " L%d.123456e-1 %d.654321e-1", k % 900, (k * 7) % 900);
        else
            std::snprintf(point, sizeof point, " L%d.123456 %d.654321", k % 90, (k * 7) % 90);
        d += point;
    }
    return d + " Z";
}

} // namespace

// The work area's bounds as the README states them: the style sheet, the class names and a path's data
// take no room of one another's (the sheet lives outside the work area), exponents in a path's data
// cost nothing more, a value has about 478 KB and a text about 524 KB, and a value read after a long
// text (a style sheet is one from the first element that names a class) has less: about 327 KB after
// one of more than 32 KB, 261 KB after 131 KB, 222 KB after 262 KB. Documents just beyond are refused
// with the loader's reason.
TEST(KtdEntry, DocumentsWithinTheStatedBoundsConvert)
{
    const std::string head = "<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">";
    std::string names;
    for (int k = 0; names.size() < 200000; ++k)
        names += " n" + std::to_string(k);
    auto desc = [](size_t bytes) { return "<desc>" + std::string(bytes, 'x') + "</desc>"; };
    auto path = [](size_t bytes, const char *attributes = "") {
        return std::string("<path ") + attributes + " d=\"" + pathDataOf(bytes, false) + "\"/>";
    };
    const std::string rect = "<rect class=\"c1\" width=\"9\" height=\"9\"/>";
    struct Case {
        const char *behaviour;
        std::string body;
        bool converts;
    } cases[] = {
        {"a style sheet of 400 KB", "<style>" + rulesOf(400000) + "</style>" + rect, true},
        {"a style sheet of 500 KB", "<style>" + rulesOf(500000) + "</style>" + rect, true},
        {"a sheet of 200 KB beside a class attribute of 200 KB",
         "<style>" + rulesOf(200000) + "</style><rect class=\"c1" + names + "\" width=\"9\" height=\"9\"/>", true},
        {"a path with a class and 450 KB of data", "<style>.c{fill:black}</style>" + path(450000, "class=\"c\""), true},
        {"a path of 450 KB of data in exponents", "<path d=\"" + pathDataOf(450000, true) + "\"/>", true},
        {"a path of 475 KB", path(475000), true},
        {"a path of 485 KB is refused", path(485000), false},
        {"a text of 520 KB", desc(520000) + rect, true},
        {"a text of 530 KB is refused", desc(530000) + rect, false},
        {"a path of 475 KB after a text of 30 KB", desc(30000) + path(475000), true},
        {"a path of 320 KB after a text of 100 KB", desc(100000) + path(320000), true},
        {"a path of 340 KB after a text of 100 KB is refused", desc(100000) + path(340000), false},
        {"a path of 255 KB after a text of 250 KB", desc(250000) + path(255000), true},
        {"a path of 215 KB after a sheet of 500 KB", "<style>" + rulesOf(500000) + "</style>" + path(215000, "class=\"c1\""),
         true},
        {"a path of 235 KB after a sheet of 500 KB is refused",
         "<style>" + rulesOf(500000) + "</style>" + path(235000, "class=\"c1\""), false},
        {"a path of 470 KB before a text of 500 KB", path(470000) + desc(500000), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        Output o;
        uint32_t word = 0;
        const std::string svg = head + c.body + "</svg>";
        testing::internal::CaptureStderr();
        o.length = CreateKTDDataWithResult(svg.data(), svg.size(), o.bytes.get(), KtdImageCapacity, "T", 1, &word);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.converts) {
            EXPECT_NE(o.length, 0u) << err;
            EXPECT_EQ(word & KtdParseErrorMask, 0u) << err;
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(o.length, 0u);
            EXPECT_NE(word & KtdParseNotReadWhole, 0u);
            EXPECT_EQ(err.rfind("mxml: Unable to ", 0), 0u) << err;
        }
    }
}

// Texts crafted to make the reader's work grow faster than the text: each must end well within a bound
// far above what it takes (the benchmark bench_createktd measures them).
TEST(KtdEntry, HostileDocumentsEndInBoundedTime)
{
    struct Case {
        const char *behaviour;
        std::string svg;
    } cases[] = {
        {"a desc of 4,500 attributes ahead of a class rule that 280 rects look up", hostilesvg::descAheadOfClassRects()},
        {"a rect of 100,000 attributes", hostilesvg::rectOfManyAttributes()},
        {"a rect inside a million nested groups", hostilesvg::deeplyNestedGroups()},
        {"class names of 100 KB beside a rect of 50,000 class names", hostilesvg::longClassNamesAndARectOfManyNames()},
        {"the same rect drawn by 30 uses", hostilesvg::longClassNamesAndARectOfManyNamesUsedThirtyTimes()},
        {"10,000 rules of one class named 50,000 times through 50 uses", hostilesvg::manyRulesOfOneClassThroughManyUses()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();
        convert(c.svg);
        testing::internal::GetCapturedStderr();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 20.0);
        EXPECT_EQ(GlobalCurMatData->PieceList.Num, 0);
    }
}
