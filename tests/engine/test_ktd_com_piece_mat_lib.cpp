// Piece patterns and the current mat data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PathSegDataBuilder.h"
#include "ktd/ComPieceMatLib.h"
#include "ktd/MachineSettings.h"

namespace {

using pathdata::Path;
using pathdata::Pt;

// Serialises the words to bytes and hands them, with the centre, to the reader. The result is
// nullptr when the reader rejects the data, as the inconsistency test shows. The centre becomes
// the translation of both affines: centre (1000, 2000) gives {1, 0, 0, 1, 1000, 2000}.
PiecePattern *MakePiece(const std::vector<uint32_t> &words, float cx, float cy)
{
    const std::vector<uint8_t> bytes = pathdata::Bytes(words);
    const float centre[2] = {cx, cy};
    return PiecePatternNewForSVGFile(bytes.data(), static_cast<uint32_t>(bytes.size()), centre);
}

// Builds the word layout from path descriptions. The centre defaults to the origin, so the masks
// stay in the paths' own coordinates.
PiecePattern *MakePiece(const std::vector<Path> &paths, float cx = 0, float cy = 0)
{
    return MakePiece(pathdata::Words(paths), cx, cy);
}

// Each test begins with the settings initialised and fresh current mat data. Every piece a test
// makes lands in that global mat data and is released in TearDown.
class PieceModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are read before the mat data is created, matching the order every fixture
        // here uses.
        SettingsModeDataEepRomReadAndParamInit();
        CurMatDataNew(-1);
    }
    void TearDown() override { CurMatDataRemove(); }
};

TEST_F(PieceModel, SquareExampleGetsItsMaskAndPathEntry)
{
    // The rectangle spans -500..500 and is shifted by the centre (1000, 2000), giving x 500..1500
    // and y 1500..2500, so width and height are both 1000.
    PiecePattern *p = MakePiece({pathdata::ClosedRect(-500, -500, 500, 500)}, 1000.0f, 2000.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->OrgMask.xmin, 500);
    EXPECT_EQ(p->OrgMask.xmax, 1500);
    EXPECT_EQ(p->OrgMask.ymin, 1500);
    EXPECT_EQ(p->OrgMask.ymax, 2500);
    EXPECT_EQ(p->Width, 1000);
    EXPECT_EQ(p->Height, 1000);
    // The editable mask starts as a byte-for-byte copy of the original mask.
    EXPECT_EQ(std::memcmp(&p->EditMask, &p->OrgMask, sizeof p->OrgMask), 0);
    ASSERT_EQ(PiecePatternPathTotalNumGet(p), 1u);
    const PiecePath *path = PiecePatternPathTopPtrGet(p);
    EXPECT_EQ(path->FillFlag, -1);
    EXPECT_EQ(path->Kind, 2);
    EXPECT_EQ(path->ColorColumn, -1);
    EXPECT_EQ(path->DotPath, 0);
    EXPECT_EQ(path->SegData, 4u);

    // The fixed members of a piece made from the reader's output.
    EXPECT_EQ(p->Reserved999999999, 999999999);
    EXPECT_EQ(p->Reserved1, 1);
    EXPECT_EQ(p->SaveNG, 0);
    EXPECT_EQ(p->MgnSeamOK, -1);
    EXPECT_EQ(p->MgnSeamCurIsON, 0);
    EXPECT_EQ(p->AspectRatioChangeOK, -1);
    const GeoAffine expected = {1, 0, 0, 1, 1000, 2000};
    EXPECT_EQ(std::memcmp(&p->RegistAffine, &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(&p->EditAffine, &expected, sizeof expected), 0);
    // The segment data are kept in an allocation of exactly the input's size, four bytes per word.
    EXPECT_EQ(MemAllocSizeGet(p->PathSegData), pathdata::Words({pathdata::ClosedRect(-500, -500, 500, 500)}).size() * 4);
    EXPECT_EQ(PiecePatternCurHandleGet(), MemHandleGetFromPtr(p)) << "a new piece becomes current";
}

TEST_F(PieceModel, PathEntriesFollowTheFlagBits)
{
    // The table implies one flag bit per field. FillFlag is -1 exactly when bit 0 is clear. Kind
    // is 2 with bits 1 and 2, 0 with bit 1 alone, 1 with bit 2 alone and 3 with neither.
    // ColorColumn is -1 with bit 3 (14 has it, 7 does not). DotPath is -1 with bit 4 (0x16).
    struct Case {
        const char *name;
        uint32_t flags;
        int32_t fill;
        int16_t kind;
        int32_t column;
        int32_t dot;
    } cases[] = {
        {"open path of the reader (7)", 7, 0, 2, 0, 0},
        {"closed path of the reader (14)", 14, -1, 2, -1, 0},
        {"bit 1 only gives kind 0", 0x02, -1, 0, 0, 0},
        {"bit 2 only gives kind 1", 0x04, -1, 1, 0, 0},
        {"neither bit gives kind 3", 0x01, 0, 3, 0, 0},
        {"dot path", 0x16, -1, 2, 0, -1},
    };
    for (const Case &c : cases) {
        // Flags containing the FlagsDot bits are written as a dot record of radius 10 with one
        // dot. All other flags are written as a one-point polyline path, so the reader sees a
        // valid record of the form the flags call for.
        const std::vector<uint32_t> words =
            (c.flags & pathdata::FlagsDot)
                ? pathdata::Words({}, {{c.flags, 10, {{0, 0}}}})
                : pathdata::Words({{c.flags, {0, 0}, {{pathdata::TypePolyline, {{10, 10}}}}}});
        PiecePattern *p = MakePiece(words, 0, 0);
        ASSERT_NE(p, nullptr) << c.name;
        const PiecePath *e = PiecePatternPathTopPtrGet(p);
        EXPECT_EQ(e->FillFlag, c.fill) << c.name;
        EXPECT_EQ(e->Kind, c.kind) << c.name;
        EXPECT_EQ(e->ColorColumn, c.column) << c.name;
        EXPECT_EQ(e->DotPath, c.dot) << c.name;
    }
}

// Each case gives its mask as xmin, xmax, ymin, ymax. Width and height must be the plain
// differences of these bounds.
TEST_F(PieceModel, BoundingBoxes)
{
    struct Case {
        const char *name;
        std::vector<uint32_t> words;
        float cx, cy;
        PieceMask mask;
    } cases[] = {
        {"no path: no array and an empty mask", pathdata::Words({}), 500, 500, {0, 0, 0, 0}},
        {"a Bezier widens only to its extremes, not to its control points",
         pathdata::Words({{7, {0, 0}, {{pathdata::TypeBezier, {{0, 1000}, {1000, 1000}, {1000, 0}}}}}}), 0, 0,
         {0, 1000, 0, 750}},
        {"a Bezier after a polyline starts at the polyline's end",
         pathdata::Words({{7, {0, 0}, {{pathdata::TypePolyline, {{1000, 0}}},
                                      {pathdata::TypeBezier, {{-1000, 0}, {-1000, 0}, {0, 0}}}}}}),
         0, 0, {-657, 1000, 0, 0}},  // from the origin instead its extreme would be -750
        {"negative coordinates round half away from zero", pathdata::Words({{7, {-3, 2}, {}}}), 0.5f, 0.5f,
         {-3, -3, 3, 3}},
        {"dots widen by their radius",
         pathdata::Words({}, {{0x16, 50, {{100, 200}, {-100, 0}}}}), 1000, 1000, {850, 1150, 950, 1250}},
        {"paths together", pathdata::Words({pathdata::ClosedRect(0, 0, 10, 10), pathdata::ClosedRect(-20, 5, -10, 30)}),
         0, 0, {-20, 10, 0, 30}},
    };
    // Bezier with controls (0,1000), (1000,1000): y(0.5) = 375 + 375 = 750. From start (1000,0)
    // the x curve is 1000u³ − 3000u(1−u), with its minimum at u = √2 − 1, giving about −656.9,
    // which rounds to −657. The rounding case gives −3 + 0.5 = −2.5 → −3 and 2 + 0.5 = 2.5 → 3.
    // The dots give 1000 ± (100 + 50) and 1000 + (0 − 50 .. 200 + 50).
    for (const Case &c : cases) {
        PiecePattern *p = MakePiece(c.words, c.cx, c.cy);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->OrgMask.xmin, c.mask.xmin) << c.name;
        EXPECT_EQ(p->OrgMask.xmax, c.mask.xmax) << c.name;
        EXPECT_EQ(p->OrgMask.ymin, c.mask.ymin) << c.name;
        EXPECT_EQ(p->OrgMask.ymax, c.mask.ymax) << c.name;
        EXPECT_EQ(p->Width, c.mask.xmax - c.mask.xmin) << c.name;
        EXPECT_EQ(p->Height, c.mask.ymax - c.mask.ymin) << c.name;
        // PathArray is only checked to be 0 when the piece has no paths.
        if (p->PathNum == 0) {
            EXPECT_EQ(p->PathArray, 0u) << c.name;
        }
    }
}

// A piece reaching from near one end of the int32 range to the other: its span does not fit an int32,
// and the file's unsigned size fields hold it exactly.
TEST_F(PieceModel, SpanBeyondInt32IsExactAsUnsigned)
{
    const int32_t lo = -2147483000, hi = 2147483000;
    // Y runs from 100 to −100, so the height is 200. Only x approaches the int32 limits.
    PiecePattern *p = MakePiece({{7, {lo, 100}, {{pathdata::TypePolyline, {{hi, -100}, {1000, 0}}}}}});
    ASSERT_NE(p, nullptr);
    // The coordinates pass through floats (spacing 128 near 2^31), so the mask is taken from them.
    const int64_t xmin = static_cast<int32_t>(static_cast<float>(lo));
    const int64_t xmax = static_cast<int32_t>(static_cast<float>(hi));
    EXPECT_EQ(p->OrgMask.xmin, xmin);
    EXPECT_EQ(p->OrgMask.xmax, xmax);
    // The span is about 4.29e9, beyond int32 but within uint32. Comparing through uint32 shows the
    // bits of Width hold the exact difference.
    EXPECT_EQ(static_cast<uint32_t>(p->Width), static_cast<uint64_t>(xmax - xmin));
    EXPECT_EQ(p->Height, 200);
}

TEST_F(PieceModel, SeamAllowanceAndPointListsWidenTheMask)
{
    PiecePattern *p = MakePiece({pathdata::ClosedRect(0, 0, 100, 100)});
    ASSERT_NE(p, nullptr);
    // The starting values of m are overwritten, so the check shows the call fills every bound.
    PieceMask m = {7, 7, 7, 7};
    // With the seam allowance on and no seam list, the 0..100 box grows by 700 on every side.
    p->MgnSeamCurIsON = -1;
    PiecePatternPathToMaskWithAffine(p, &m);
    EXPECT_EQ(m.xmin, -700);
    EXPECT_EQ(m.xmax, 800);
    EXPECT_EQ(m.ymin, -700);
    EXPECT_EQ(m.ymax, 800);

    // This variant computes the box as if the seam allowance and offset were off, then puts both
    // flags back as they were.
    PiecePatternPathToMaskWithAffineNoMgnNoOffset(p, &m);
    EXPECT_EQ(m.xmin, 0) << "without the seam allowance";
    EXPECT_EQ(m.ymax, 100);
    EXPECT_EQ(p->MgnSeamCurIsON, -1) << "the seam state is back";
    EXPECT_EQ(p->OffsetIsON, 0) << "an offset that was off stays off";

    // A seam list: breaks do not count, the other entries widen the box.
    const FPoint seam[3] = {{-50.7f, 20}, {9999992.0f, -99999}, {130.2f, 160.9f}};
    p->SeamPointList = MemAllocX_(1, sizeof seam, "seam", __FILE__, __LINE__);
    std::memcpy(MemPtrGet(p->SeamPointList), seam, sizeof seam);
    PiecePatternPathToMaskWithAffine(p, &m);
    EXPECT_EQ(m.xmin, -50);
    EXPECT_EQ(m.xmax, 130);
    EXPECT_EQ(m.ymin, 0);
    EXPECT_EQ(m.ymax, 160);
}

TEST_F(PieceModel, AllPatternAreaAndMatRule)
{
    // With no pieces the estimate is not over, and Is12inchMatMode answers −1.
    EXPECT_EQ(AllPatternUsedMemoryIsOverToSave(), 0) << "no piece";
    EXPECT_EQ(Is12inchMatMode(), -1) << "no piece after a fresh mat data";
    // A polyline from (0,0) to (100,29880) puts ymax exactly at the 12-inch limit, which still
    // counts as 12-inch.
    ASSERT_NE(MakePiece({{7, {0, 0}, {{pathdata::TypePolyline, {{100, 29880}}}}}}), nullptr);
    EXPECT_EQ(Is12inchMatMode(), -1) << "ymax 29880";
    ASSERT_NE(MakePiece({pathdata::ClosedRect(-40, 10, 50, 20)}), nullptr);
    AllPatternAreaSet();
    // This is a reference to the global area, so later calls that recompute the area show up
    // through it without another AllPatternAreaSet.
    const PieceMask &a = GlobalCurMatData->AllPatternArea;
    // The union of x 0..100 with the rectangle's −40..50, and of y 0..29880 with 10..20.
    EXPECT_EQ(a.xmin, -40);
    EXPECT_EQ(a.xmax, 100);
    EXPECT_EQ(a.ymin, 0);
    EXPECT_EQ(a.ymax, 29880);
    // One unit past 29880 flips Is12inchMatMode to 0, and that call itself refreshes the area.
    ASSERT_NE(MakePiece({{7, {0, 0}, {{pathdata::TypePolyline, {{0, 29881}}}}}}), nullptr);
    EXPECT_EQ(Is12inchMatMode(), 0) << "ymax 29881";
    EXPECT_EQ(a.ymax, 29881) << "the mat rule recomputes the area";
}

// The estimate is 2560 plus, per piece, its path bytes plus 300. Its limit lies between 1045676
// and the next reachable total, 1045680, since the path bytes come in whole words.
// AllPatternUsedMemoryIsOverToSave and AllPatternUsedMemoryGet count each piece once. The
// BeforeCheck variant multiplies each piece's share by RepeatCount, so a repeat of 0 contributes
// nothing and three repeats of 347708 go over.
TEST_F(PieceModel, MemoryEstimateBoundary)
{
    struct Case {
        const char *name;
        uint32_t pathBytes;
        int16_t repeat;
        int over;        // AllPatternUsedMemoryIsOverToSave
        int overRepeat;  // AllPatternUsedMemoryIsOverToSaveBeforeCheck
    } cases[] = {
        {"2560 + 1042816 + 300 = 1045676 is not over", 1042816, 1, 0, 0},
        {"2560 + 1042820 + 300 = 1045680 is over", 1042820, 1, -1, -1},
        {"three repeats: 2560 + 3 x (347404 + 300) = 1045672", 347404, 3, 0, 0},
        {"three repeats: 2560 + 3 x (347708 + 300) = 1046584", 347708, 3, 0, -1},
        {"no repeat counts nothing", 1042820, 0, -1, 0},
    };
    for (const Case &c : cases) {
        // Fresh mat data per case keeps the pieces of earlier cases out of the totals.
        CurMatDataNew(-1);
        // All-zero words carry a path count of 0, so the reader accepts a piece with no paths
        // whose segment data still has the full size.
        std::vector<uint32_t> words(c.pathBytes / 4, 0);  // path count 0, the rest unused
        PiecePattern *p = MakePiece(words, 0, 0);
        ASSERT_NE(p, nullptr) << c.name;
        p->RepeatCount = c.repeat;
        EXPECT_EQ(AllPatternUsedMemoryIsOverToSave(), c.over) << c.name;
        EXPECT_EQ(AllPatternUsedMemoryIsOverToSaveBeforeCheck(), c.overRepeat) << c.name;
        EXPECT_EQ(PiecePatternUsedMemoryGet(p), c.pathBytes + 300) << c.name;
        EXPECT_EQ(AllPatternUsedMemoryGet(), 2560 + c.pathBytes + 300) << c.name;
    }
}

// Deleting the current piece moves "current" to the following piece, or to the previous one at the
// tail. A lone piece leaves handle 0. Both the stored CurPiece and the getter must agree.
TEST_F(PieceModel, DeletingTheCurrentPiece)
{
    struct Case {
        const char *name;
        int pieces;
        int deleted;      // position of the piece made current and deleted
        int nowCurrent;   // position (before the deletion) of the piece current afterwards, -1 none
    } cases[] = {
        {"in the middle the following piece becomes current", 3, 1, 2},
        {"at the end the previous piece becomes current", 3, 2, 1},
        {"the only piece leaves none", 1, 0, -1},
    };
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        std::vector<MemHandle> h;
        // Each rectangle differs in width so the pieces are distinct. Each new piece becomes
        // current in turn.
        for (int i = 0; i < c.pieces; ++i) h.push_back(MemHandleGetFromPtr(MakePiece({pathdata::ClosedRect(0, 0, i + 1, 1)})));
        PiecePatternCurSet(h[c.deleted]);
        PiecePatternDeleteByHandle(PiecePatternCurHandleGet());
        EXPECT_EQ(PiecePatternNumOf(), c.pieces - 1) << c.name;
        EXPECT_EQ(GlobalCurMatData->CurPiece, c.nowCurrent < 0 ? 0 : h[c.nowCurrent]) << c.name;
        EXPECT_EQ(PiecePatternCurHandleGet(), c.nowCurrent < 0 ? 0 : h[c.nowCurrent]) << c.name;
    }
    // Deleting the current piece again and again removes the pieces from the last made to the first.
    CurMatDataNew(-1);
    // The last piece made is current. Deleting it makes its predecessor current, so two deletions
    // leave only the first, which stays at the top.
    for (int i = 0; i < 3; ++i) MakePiece({pathdata::ClosedRect(0, 0, 1, 1)});
    const MemHandle first = PiecePatternTopHandleGet();
    PiecePatternDeleteByHandle(PiecePatternCurHandleGet());
    PiecePatternDeleteByHandle(PiecePatternCurHandleGet());
    EXPECT_EQ(PiecePatternTopHandleGet(), first);
    EXPECT_EQ(PiecePatternNumOf(), 1);
    PiecePatternCurDelete();
    EXPECT_EQ(PiecePatternIsEmpty(), 1);
    // On an empty list the delete does nothing, and the current handle stays 0.
    PiecePatternCurDelete();  // nothing to delete
    EXPECT_EQ(PiecePatternCurHandleGet(), 0u);
}

// Pieces are appended at the tail in creation order, linked both ways, and the tail's next handle
// is 0. With two pieces, NumOneOver answers 1 and NumUnder2 answers 0.
TEST_F(PieceModel, ListOrderAndCurrentWhenNoneIsSet)
{
    PiecePattern *a = MakePiece({pathdata::ClosedRect(0, 0, 1, 1)});
    PiecePattern *b = MakePiece({pathdata::ClosedRect(0, 0, 2, 2)});
    EXPECT_EQ(PiecePatternTopPtrGet(), a);
    EXPECT_EQ(PiecePatternNextPtrGet(a), b);
    EXPECT_EQ(PiecePatternTailPtrGet(), b);
    EXPECT_EQ(PiecePatternPrevPtrGet(b), a);
    EXPECT_EQ(PiecePatternNextHandleGet(b), 0u);
    EXPECT_EQ(PiecePatternNumOneOver(), 1);
    EXPECT_EQ(PiecePatternNumUnder2(), 0);
    // Clearing the current handle makes the next current query fall back to the top piece and
    // store it as current.
    PiecePatternCurSet(0);
    EXPECT_EQ(PiecePatternCurPtrGet(), a) << "with none set the first piece is taken";
    EXPECT_EQ(GlobalCurMatData->CurPiece, MemHandleGetFromPtr(a)) << "and recorded as current";
}

// Each case corrupts a copy of a valid one-rectangle record at the word the case names. The reader
// must return nullptr without linking, counting or making current anything.
TEST_F(PieceModel, InconsistentPathDataIsRejectedWithTheListUnchanged)
{
    using W = std::vector<uint32_t>;
    const W good = pathdata::Words({pathdata::ClosedRect(0, 0, 10, 10)});
    struct Case {
        const char *name;
        W words;
    } cases[] = {
        {"no path count at all", {}},
        {"a path count with no record", {1}},
        {"more paths than records", [&] { W w = good; w[0] = 2; return w; }()},
        {"a huge path count", [&] { W w = good; w[0] = 0xFFFFFFFFu; return w; }()},
        {"a record size that jumps past the data",
         [] { W w = pathdata::Words({pathdata::ClosedRect(0, 0, 1, 1), pathdata::ClosedRect(0, 0, 2, 2)}); w[1] = 0x7FFFFFFCu; return w; }()},
        {"a group count past the data", [&] { W w = good; w[4] = 2; return w; }()},
        {"a point count past the data", [&] { W w = good; w[10] = 5; return w; }()},
        {"a huge point count", [&] { W w = good; w[10] = 0x80000000u; return w; }()},
        {"a group type that cannot be walked", [&] { W w = good; w[9] = 2; return w; }()},
        {"a header size that moves the segment data out", [&] { W w = good; w[2] = 0x100; return w; }()},
        {"a segment shorter than its start point", {1, 8, 4, 14, 0}},
        {"dots past the data", [] { W w = pathdata::Words({}, {{0x16, 5, {{1, 1}}}}); w[5] = 2; return w; }()},
    };
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        // A valid piece made first shows that a rejected read leaves the existing list, its tail,
        // its links and the current piece exactly as they were.
        PiecePattern *first = MakePiece(good, 0, 0);
        ASSERT_NE(first, nullptr);
        MemHandle firstHandle = MemHandleGetFromPtr(first);
        const std::vector<uint8_t> bytes = pathdata::Bytes(c.words);
        const float centre[2] = {0, 0};
        EXPECT_EQ(PiecePatternNewForSVGFile(bytes.data(), static_cast<uint32_t>(bytes.size()), centre), nullptr)
            << c.name;
        EXPECT_EQ(PiecePatternNumOf(), 1) << c.name;
        EXPECT_EQ(PiecePatternTailHandleGet(), firstHandle) << c.name;
        EXPECT_EQ(PiecePatternNextHandleGet(first), 0u) << c.name;
        EXPECT_EQ(PiecePatternCurHandleGet(), firstHandle) << c.name;
    }
}

// CurMatDataNew(−1) keeps the pieces, while flag 0 deletes them. Either way it resets the selected
// page, the all-pattern area and the parameter sub-list, leaving that list empty with the magic
// value the test expects.
TEST_F(PieceModel, CurMatDataClearsItsParametersAndKeepsPiecesOnlyWhenAsked)
{
    MakePiece({pathdata::ClosedRect(0, 0, 10, 20)});
    CurSelectedPageSet(5);
    CurSelectedPatternIdxSet(-2);
    AllPatternAreaSet();
    EXPECT_EQ(CurSelectedPageGet(), 5);
    EXPECT_EQ(CurSelectedPatternIdxGet(), -2);
    CurMatDataNew(0);
    EXPECT_EQ(PiecePatternNumOf(), 0) << "flag 0 deletes the pieces";
    EXPECT_EQ(CurSelectedPageGet(), 0);
    EXPECT_EQ(GlobalCurMatData->AllPatternArea.ymax, 0);
    EXPECT_EQ(GlobalCurMatData->Param.SubList.Magic, 0x5678u);
    EXPECT_EQ(ListIsEmpty(&GlobalCurMatData->Param.SubList), 1);
}

TEST_F(PieceModel, SaveFileNameAndLabels)
{
    struct NameCase {
        const char *name;
        std::string text;
        std::string stored;
    } names[] = {
        {"the name starts at the second character", "/abc.ktd", "abc.ktd"},
        {"an empty text gives an empty name", "", ""},
        {"a single character gives an empty name", "x", ""},
        {"a long text is cut to 269 characters", "/" + std::string(400, 'n'), std::string(269, 'n')},
    };
    for (const NameCase &c : names) {
        // The buffer is filled with 'Z' before each store, so the check shows the stored name is
        // terminated and not left over from earlier text.
        std::memset(CurSaveFileNameGet(), 'Z', SaveFileNameSize);
        // The stored name starts at the second character, so texts of length 0 or 1 give an empty
        // name, and longer ones are cut to 269 characters.
        CurSaveFileNameResist(c.text.c_str());
        EXPECT_EQ(std::string(CurSaveFileNameGet()), c.stored) << c.name;
    }
    struct LabelCase {
        const char *name;
        const char *text;
        const char *stored;
    } labels[] = {
        {"stops at a blank", "ab cd", "ab"},
        {"keeps the first 8 of 12 letters", "abcdefghijkl", "abcdefgh"},
        {"a leading blank gives an empty label", " ab", ""},
    };
    // A label is copied up to the first blank and at most 8 characters, so a leading blank gives
    // an empty label.
    for (const LabelCase &c : labels) {
        CurLabelNameResist(c.text, 1);
        EXPECT_STREQ(CurLabelNameGet(1), c.stored) << c.name;
    }
    CurLabelNameResist("second", 0);
    EXPECT_STREQ(CurLabelNameGet(0), "second");
    CurMemIdxResist(3);
    CurSaveFileModeSet(2);
    // The flash reset sets the memory index to 255 and clears the labels but keeps the save mode;
    // only CurSaveFileInfoInitAll resets the mode to 0.
    CurSaveFileInfoInitFlash();
    EXPECT_EQ(CurMemIdxGet(), 255);
    EXPECT_STREQ(CurLabelNameGet(0), "");
    EXPECT_EQ(CurSaveFileModeGet(), 2);
    CurSaveFileInfoInitAll();
    EXPECT_EQ(CurSaveFileModeGet(), 0);
}

// With no piece, MgnSeamNG answers −1. With a piece it answers 0 while seam allowance is allowed
// and 1 when MgnSeamOK is 0, so the answer has three values. CurIsON needs both MgnSeamOK and the
// current seam state.
TEST_F(PieceModel, CurrentPieceAnswers)
{
    EXPECT_EQ(CurPatternMgnSeamOK(), 0);
    EXPECT_EQ(CurPatternMgnSeamNG(), -1);
    EXPECT_EQ(CurPatternAspectRatioChangeNG(), -1);
    PiecePattern *p = MakePiece({pathdata::ClosedRect(0, 0, 1, 1)});
    EXPECT_EQ(CurPatternMgnSeamOK(), -1);
    EXPECT_EQ(CurPatternMgnSeamNG(), 0);
    EXPECT_EQ(CurPatternMgnSeamCurIsOFF(), 1);
    CurPatternMgnSeamCurSet(-1);
    EXPECT_EQ(CurPatternMgnSeamCurIsON(), -1);
    EXPECT_EQ(CurPatternMgnSeamCurIsOFF(), 0);
    p->MgnSeamOK = 0;
    EXPECT_EQ(CurPatternMgnSeamCurIsON(), 0) << "no seam allowance possible";
    EXPECT_EQ(CurPatternMgnSeamNG(), 1);
    EXPECT_EQ(CurPatternAspectRatioChangeOK(), -1);
}

TEST(CutDataSteps, BitsAndSignedPositions)
{
    // The low byte 0x0B sets the end, feed and disable flags. X is a 24-bit signed field from bit
    // 8, so 0xFFFFFE reads as −2. Y is a 24-bit field from bit 40, giving 0x123.
    const uint64_t step = 0x0B | (uint64_t(0xFFFFFE) << 8) | (uint64_t(0x000123) << 40);
    EXPECT_EQ(CDStepIsEnd(&step), 1);
    EXPECT_EQ(CDStepIsFeed(&step), 1);
    EXPECT_EQ(CDStepIsDisable(&step), 1);
    int32_t xy[2];
    CDStepGetXY(&step, xy);
    EXPECT_EQ(xy[0], -2);
    EXPECT_EQ(xy[1], 0x123);
    // A fresh state has no cut buffer and an undecided extension mode.
    EXPECT_EQ(Get_CutBuf_Adr(), nullptr);
    EXPECT_EQ(ExtModeIsNotDecided(), -1);
}

// What a walk of segment data visits, one entry a call: S start, L straight segment, B Bezier, D dot.
struct VisitLog {
    std::string log;

    static std::string At(const int32_t *p) { return std::to_string(p[0]) + "," + std::to_string(p[1]); }
    void Start(const int32_t *p) { log += "S" + At(p) + " "; }
    void Line(const int32_t *p) { log += "L" + At(p) + " "; }
    void Bezier(const int32_t *a, const int32_t *b, const int32_t *e)
    {
        log += "B" + At(a) + "/" + At(b) + "/" + At(e) + " ";
    }
    void Dot(const int32_t *p, uint32_t radius) { log += "D" + At(p) + "r" + std::to_string(radius) + " "; }
};

// Each case is walked with its exact length, and with SegRoomChecked, the room the walk test
// passes when no bound is checked against the data. Then it is walked with every shorter room,
// which must return false and visit only a prefix of the full walk.
TEST(PathSegmentsWalk, VisitsThePointsInOrderAndNothingBeyondTheRoom)
{
    using pathdata::TypeBezier;
    using pathdata::TypePolyline;
    struct Case {
        const char *behaviour;
        std::vector<uint32_t> words;  // a PathSegData of one path: its segment data start at word 4
        bool dot;
        const char *visits;
        const char *oneWordShort;  // what a room one word short of the data visits: no group in part
    } cases[] = {
        {"a start point alone", pathdata::Words({{pathdata::FlagsOpen, {9, -9}, {}}}), false, "S9,-9 ", ""},
        {"a polyline group", pathdata::Words({{pathdata::FlagsOpen, {1, 2}, {{TypePolyline, {{3, 4}, {5, 6}}}}}}),
         false, "S1,2 L3,4 L5,6 ", "S1,2 "},
        {"a Bezier group of two curves",
         pathdata::Words({{pathdata::FlagsClosed, {0, 0}, {{TypeBezier, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}}}}}),
         false, "S0,0 B1,1/2,2/3,3 B4,4/5,5/6,6 ", "S0,0 "},
        {"groups of both types, an empty one between",
         pathdata::Words({{pathdata::FlagsClosed,
                           {-1, -2},
                           {{TypePolyline, {{7, 8}}},
                            {TypeBezier, {}},
                            {TypeBezier, {{1, 2}, {3, 4}, {5, 6}}},
                            {TypePolyline, {{0, 0}}}}}}),
         false, "S-1,-2 L7,8 B1,2/3,4/5,6 L0,0 ", "S-1,-2 L7,8 B1,2/3,4/5,6 "},
        {"a dot path", pathdata::Words({}, {{pathdata::FlagsDot, 25, {{1, 1}, {-2, 3}}}}), true,
         "D1,1r25 D-2,3r25 ", ""},
        {"a dot path without dots", pathdata::Words({}, {{pathdata::FlagsDot, 7, {}}}), true, "", ""},
    };
    for (const Case &c : cases) {
        // The one-path PathSegData has 4 header words before its segment data, so the room is the
        // word count minus 4.
        const uint32_t *seg = c.words.data() + 4;
        const uint64_t length = c.words.size() - 4;
        VisitLog whole;
        EXPECT_TRUE(PathSegmentsWalk(seg, length, c.dot, whole)) << c.behaviour;
        EXPECT_EQ(whole.log, c.visits) << c.behaviour;
        VisitLog checked;
        EXPECT_TRUE(PathSegmentsWalk(seg, SegRoomChecked, c.dot, checked)) << c.behaviour;
        EXPECT_EQ(checked.log, c.visits) << c.behaviour;
        for (uint64_t room = 0; room < length; ++room) {
            VisitLog cut;
            EXPECT_FALSE(PathSegmentsWalk(seg, room, c.dot, cut)) << c.behaviour << ", room " << room;
            EXPECT_EQ(whole.log.compare(0, cut.log.size(), cut.log), 0)
                << c.behaviour << ", room " << room << ": only what comes first is visited";
            // One word short, no group is visited even in part. The polyline case yields only its
            // start, and the mixed case stops before its last group.
            if (room + 1 == length) {
                EXPECT_EQ(cut.log, c.oneWordShort) << c.behaviour;
            }
        }
    }
}

TEST(PathSegmentsWalk, AGroupOfAnotherTypeEndsTheWalk)
{
    const Path twoGroups = {pathdata::FlagsOpen, {1, 1}, {{pathdata::TypePolyline, {{2, 2}}}, {pathdata::TypePolyline, {{3, 3}}}}};
    std::vector<uint32_t> words = pathdata::Words({twoGroups});
    // Word 13 is the second group's type word, four header words plus nine.
    words[4 + 9] = 2;  // the second group becomes a type 2 group
    VisitLog v;
    // The walk returns false at the unknown type, after visiting the start and the first group.
    EXPECT_FALSE(PathSegmentsWalk(words.data() + 4, SegRoomChecked, false, v));
    EXPECT_EQ(v.log, "S1,1 L2,2 ");
}

class PieceModelDeathTest : public PieceModel {};

TEST_F(PieceModelDeathTest, BrokenInvariantsEndTheProcess)
{
    const uint8_t odd[6] = {0, 0, 0, 0, 0, 0};
    const float centre[2] = {0, 0};
    // A length of 6 bytes is not a whole number of words, and the process ends in
    // PiecePatternPathArrayNewSub instead of returning nullptr.
    EXPECT_DEATH(PiecePatternNewForSVGFile(odd, 6, centre), "function PiecePatternPathArrayNewSub");
    // The header size in word 2 is 5, not a multiple of 4, which trips the header assertion.
    EXPECT_DEATH(MakePiece({1, 28, 5, 14, 0, 0, 0, 0, 0}, 0, 0), "\\(H & 3\\) == 0");
    // The record size in word 1 is 29, not a multiple of 4, which trips the size assertion.
    EXPECT_DEATH(MakePiece({2, 29, 4, 14, 0, 0, 0, 0, 0, 28, 4, 14, 0, 0, 0, 0, 0}, 0, 0), "\\(S & 3\\) == 0");
    // Deleting handle 0 is asserted against rather than ignored.
    EXPECT_DEATH(PiecePatternDeleteByHandle(0), "\\(Handle\\), function PiecePatternDeleteByHandle");
    EXPECT_DEATH(PiecePatternDeleteByHandle(0x8000 | (7u << 10)), "\\(MemPtrGet\\( Handle\\)\\)");

    PiecePattern *p = MakePiece({pathdata::ClosedRect(0, 0, 10, 10)});
    ASSERT_NE(p, nullptr);
    // A bad group type in a stored piece ends the process, whereas the same corruption at read
    // time only makes the reader return nullptr.
    EXPECT_DEATH(
        {
            OriginalPathSegDataPtrGet(p)[9] = 2;  // the polyline group becomes a type 2 group
            PieceMask m;
            PiecePatternPathToMaskWithAffine(p, &m);
        },
        "function PiecePatternPathToMaskWithAffine");
    // A piece whose PathArray is cleared asserts when its first path entry is asked for.
    EXPECT_DEATH(
        {
            p->PathArray = 0;
            PiecePatternPathTopPtrGet(p);
        },
        "\\(p\\), function PiecePatternPathTopPtrGet");
}

} // namespace
