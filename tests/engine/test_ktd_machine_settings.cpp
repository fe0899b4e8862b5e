// Machine settings, mat areas and display areas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "PathSegDataBuilder.h"
#include "ktd/ComPieceMatLib.h"
#include "ktd/MachineSettings.h"

namespace {

// A fresh mat data whose all-pattern area reaches down to ymax (one piece, a point at (0, ymax)).
void MatReachingDownTo(int32_t ymax)
{
    // Starting a fresh mat data means pieces from an earlier call do not widen the all-pattern
    // area, so each call in ClipLimitsOnBothMats sees only its own ymax.
    CurMatDataNew(-1);
    // One open path that starts at (0, 0) and has a single polyline point at (0, ymax), so the
    // piece's box spans y from 0 to ymax.
    const std::vector<uint8_t> data =
        pathdata::Bytes(pathdata::Words({{pathdata::FlagsOpen, {0, 0}, {{pathdata::TypePolyline, {{0, ymax}}}}}}));
    const float centre[2] = {0.0f, 0.0f};
    // ASSERT_NE in a void helper returns only from this helper, not from the calling test, which
    // goes on after a failure.
    ASSERT_NE(PiecePatternNewForSVGFile(data.data(), static_cast<uint32_t>(data.size()), centre), nullptr);
}

TEST(MachineSettings, SeamAllowanceAndSettingAreaFollowTheFlags)
{
    // With the settings zeroed, the getters give their unset values: seam allowance 300, a mat
    // area of 0 with right 0, and save number 0.
    s_SettingsMode = {0, 0, 0, {0, 0, 0}};
    MatAreaRect r;
    EXPECT_EQ(SettingsMgnSean001mmGet(), 300);
    EXPECT_EQ(GetMatAreaSpecification(&r), 0);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(SaveFileNameNumberGet(1), 0);

    // After the parameter init the test expects seam 700 and a mat area of 29880 with left 0,
    // right 29667 and top 0; these corner values come back in the later tests as the cut area.
    SettingsModeDataEepRomReadAndParamInit();
    EXPECT_EQ(SettingsMgnSean001mmGet(), 700);
    EXPECT_EQ(GetMatAreaSpecification(&r), 29880);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 29667);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(CurSettingLAreaGet(&r), 29880);
    // Kinds 0 to 2 give 1, while 3 and -1 give 0, so a kind out of range returns 0 instead of
    // failing.
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(SaveFileNameNumberGet(kind), 1) << kind;
    EXPECT_EQ(SaveFileNameNumberGet(3), 0);
    EXPECT_EQ(SaveFileNameNumberGet(-1), 0);
    // With the init settings the two selectors must disagree: the not-over selector gives 1 and
    // the over selector gives 0.
    EXPECT_EQ(MatAreaSelectNot12inchOver(), 1);
    EXPECT_EQ(MatAreaSelect12inchOver(), 0);
}

TEST(MachineSettings, SettingAreaOverOnEverySide)
{
    // The case names show the initializers in the order left, right, top, bottom. Each case moves
    // one side one unit past the area (0 to -1, 29667 to 29668, 29880 to 29881), so every edge is
    // inclusive.
    SettingsModeDataEepRomReadAndParamInit();
    struct Case {
        const char *name;
        MatAreaRect rect;
        int over;
    } cases[] = {
        {"the setting area itself", {0, 29667, 0, 29880}, 0},
        {"left of it", {-1, 100, 0, 100}, -1},
        {"right of it", {0, 29668, 0, 100}, -1},
        {"above it", {0, 100, -1, 100}, -1},
        {"below it", {0, 100, 0, 29881}, -1},
    };
    // Streaming the case name into the expectation identifies which side failed.
    for (const Case &c : cases) EXPECT_EQ(ThisAreaIsSettingAreaOver(&c.rect), c.over) << c.name;
}

TEST(MachineSettings, PointMappingRoundsForTruncation)
{
    struct Case {
        const char *name;
        uint32_t area;
        FPoint in;
        // NAN marks a coordinate whose exact float is not checked; only its truncation in tx or ty
        // is checked.
        FPoint out;       // expected output (exact)
        int32_t tx, ty;   // expected after truncation
    } cases[] = {
        {"area 8 maps the origin to the thumbnail offset", 8, {0, 0}, {3.5f, 4.5f}, 3, 4},
        {"area 8 maps the far corner of the cut area", 8, {29667, 29880}, {NAN, NAN}, 84, 85},
        {"area 8 left of the mat stays negative", 8, {-2000, 0}, {NAN, 4.5f}, -2, 4},
        {"area 9 maps the origin", 9, {0, 0}, {14.5f, 5.5f}, 14, 5},
        {"area 9 maps the far corner of the large mat", 9, {29667, 60360}, {NAN, NAN}, 71, 122},
        {"area 0 only rounds", 0, {12.3f, -12.3f}, {12.3f + 0.5f, -12.3f - 0.5f}, 12, -12},
        {"area 10 has one pixel per 2.5 mm", 10, {1000, 500}, {152.5f, 10.5f}, 152, 10},
    };
    for (const Case &c : cases) {
        // Area 0 starts with the output equal to the input. The other areas start from zero, so a
        // value left over from the last case cannot pass.
        FPoint out = c.area == 0 ? c.in : FPoint{0, 0};
        DspPosSetFromOrgPosFloat(&c.in, &out, c.area);
        if (!std::isnan(c.out.x)) {
            EXPECT_EQ(out.x, c.out.x) << c.name;
        }
        if (!std::isnan(c.out.y)) {
            EXPECT_EQ(out.y, c.out.y) << c.name;
        }
        // DspPosTrunc truncates towards zero, so the ±0.5 bias added by the mapping makes the
        // pixel round half away from zero. For example, the origin in area 8 gives 3.5 and 4.5,
        // which become pixels 3 and 4.
        EXPECT_EQ(DspPosTrunc(out.x), c.tx) << c.name;
        EXPECT_EQ(DspPosTrunc(out.y), c.ty) << c.name;
    }
    FPoint in = {-2000, 0}, out = {0, 0};
    // Worked value: area 8 maps x = -2000 to 3 - 5.446 = -2.446, and the bias for a negative value
    // subtracts 0.5, giving about -2.95. Truncation then gives -2.
    DspPosSetFromOrgPosFloat(&in, &out, 8);
    EXPECT_NEAR(out.x, -2.95, 0.01);

    in = {1, 2};
    out = {7, 8};
    // The float mapping leaves the output unchanged for area 15, while the integer mapping dies on
    // that area (see AreasAbove14AreInternalErrors).
    DspPosSetFromOrgPosFloat(&in, &out, 15);
    EXPECT_EQ(out.x, 7.0f) << "an area above 14 leaves the output as it was";
    EXPECT_EQ(out.y, 8.0f);
}

TEST(MachineSettings, StoredPointGoesThroughTheAffineExceptForArea10)
{
    // Fields in the order xx, xy, yx, yy, tx, ty. Point (1, 1) maps to x = 2·1 + 0·1 + 10 = 12 and
    // y = 0·1 + 3·1 + 20 = 23, and the rounding bias gives 12.5 and 23.5.
    const GeoAffine a = {2, 0, 0, 3, 10, 20};
    const int32_t point[2] = {1, 1};
    FPoint out;
    // The return value is the pointer just past the two coordinates it read, so a caller can walk
    // a packed array of coordinates.
    EXPECT_EQ(PatternXYAffineWithDspPosSet(point, &out, &a, 0), point + 2);
    EXPECT_EQ(out.x, 12.5f);
    EXPECT_EQ(out.y, 23.5f);

    const int32_t far[2] = {1000, 500};
    // With the affine skipped, (1000, 500) gives the same 152.5 and 10.5 that the float mapping
    // gave for area 10 in the previous test.
    PatternXYAffineWithDspPosSet(far, &out, &a, 10);
    EXPECT_EQ(out.x, 152.5f) << "area 10 takes the stored point without the affine";
    EXPECT_EQ(out.y, 10.5f);
}

// The mapping of a stored point written out one step at a time: the point as floats, through the
// affine in double (not for area 10), the area's row (the factor in float, the division and offsets in
// double, the scroll off y but in area 7; area 0 skips it), then the rounding bias; an area above 14
// leaves the point as the affine left it.
FPoint StepByStepMapping(const int32_t *point, const GeoAffine &a, uint32_t area)
{
    // The stored integers become floats before the affine, so coordinates beyond 2^24 are already
    // rounded here, in the same place as in the function under test.
    FPoint p = {static_cast<float>(point[0]), static_cast<float>(point[1])};
    if (area != 10) {   // the one area that takes the stored point without the affine
        // The affine is evaluated in double on the float values and then narrowed back to float
        // once per coordinate.
        const double x = p.x, y = p.y;
        p.x = static_cast<float>((a.xx * x + a.xy * y) + a.tx);
        p.y = static_cast<float>((a.yx * x + a.yy * y) + a.ty);
    }
    // Areas past the last row of the table keep the affine result unrounded, with no bias added.
    if (area > DspAreaMax)
        return p;
    if (area != DspAreaBounds) {
        const DspAreaCalcParamRow &row = DspAreaCalcParam[area];
        // The factor is applied in float and the division and offset in double. This mix of
        // precisions is part of the expected result, because the test compares bits with memcmp.
        const float px = p.x * static_cast<float>(row.mult);
        const float py = p.y * static_cast<float>(row.mult);
        p.x = static_cast<float>(row.xOffset + static_cast<double>(px) / row.div);
        p.y = static_cast<float>(row.yOffset + static_cast<double>(py) / row.div);
        if (area != DspAreaCutScreen)
            p.y = p.y - static_cast<float>(row.scrollY);
    }
    // The comparison takes -0.0 as non-negative, so -0.0 becomes +0.5. A NaN fails the comparison
    // and stays NaN.
    p.x = p.x >= 0.0f ? p.x + 0.5f : p.x - 0.5f;
    p.y = p.y >= 0.0f ? p.y + 0.5f : p.y - 0.5f;
    return p;
}

// The mapper a walk makes once, and the function that goes through it, against the mapping written out
// above, bit for bit: every area of the table and beyond it, affines from the identity to general ones
// (with signed zeros), points small and large, beyond 2^24 and at the ends of the int32 range.
TEST(MachineSettings, TheMapperOfAWalkMapsAsTheStepByStepMapping)
{
    // The affines include -0.0, because memcmp tells +0 from -0: any change in the order of
    // operations that flips the sign of a zero result fails the test.
    const GeoAffine affines[] = {
        {1, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, 14832.5, -237.125},
        {1, -0.0, -0.0, 1, 1e-3, 7.0 / 3.0},
        {0.5, 0.25, -1.75, 2.0, -9999.75, 123456.78},
        {-1, 0, 0, -1, 0.1, -0.1},
    };
    // A linear congruential generator with a fixed seed makes every run draw the same points.
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // 16777217 is 2^24 + 1, the first integer a float cannot hold, and the INT32 limits test the
    // extremes. 29667, 29880 and 60360 are the cut-area corners used above.
    const int32_t ends[] = {0, 1, -1, 16777217, -16777219, INT32_MAX, INT32_MIN, 29667, 29880, 60360};
    for (const GeoAffine &a : affines) {
        // The loop goes two areas past DspAreaMax to check the pass-through for areas beyond the
        // table.
        for (uint32_t area = 0; area <= DspAreaMax + 2; ++area) {
            // The mapper is built once for each affine and area and then used for 400 points, as a
            // walk uses it.
            const DspMapper m = DspMapperOf(&a, area);
            for (int k = 0; k < 400; ++k) {
                int32_t point[2];
                for (int32_t &v : point) {
                    const uint32_t r = next();
                    // The first 100 points come from ends. Of the rest, about half lie in [-5000,
                    // 64999] (r >> 8 is below 2^24, then % 70000 - 5000), and the others are full
                    // 32-bit values.
                    v = k < 100 ? ends[r % 10] : (r & 1) ? static_cast<int32_t>(r >> 8) % 70000 - 5000 : static_cast<int32_t>(r);
                }
                const FPoint stepByStep = StepByStepMapping(point, a, area);
                FPoint byFunction, byMapper;
                PatternXYAffineWithDspPosSet(point, &byFunction, &a, area);
                DspMapperApply(m, point, &byMapper);
                // memcmp is used instead of EXPECT_EQ so that identical NaNs compare equal and
                // zeros of opposite sign do not.
                ASSERT_EQ(std::memcmp(&stepByStep, &byMapper, sizeof byMapper), 0)
                    << "area " << area << ", point " << point[0] << ", " << point[1] << ": " << stepByStep.x << ", "
                    << stepByStep.y << " against " << byMapper.x << ", " << byMapper.y;
                ASSERT_EQ(std::memcmp(&stepByStep, &byFunction, sizeof byFunction), 0)
                    << "area " << area << ", point " << point[0] << ", " << point[1];
            }
        }
    }
}

TEST(MachineSettings, IntegerMappingAndLengths)
{
    // Presetting -7 makes a coordinate the call left unwritten show up in the check.
    int32_t out[2] = {-7, -7};
    const int32_t corner[2] = {29667, 29880};
    DspPosSetFromOrgPos(corner, out, 8);
    EXPECT_EQ(out[0], 84);
    EXPECT_EQ(out[1], 85);
    const int32_t left[2] = {-2000, 0};
    DspPosSetFromOrgPos(left, out, 8);
    EXPECT_EQ(out[0], -2) << "x = 3 - 5.446 rounds half away from zero";
    EXPECT_EQ(out[1], 4);
    out[0] = out[1] = -7;
    DspPosSetFromOrgPos(corner, out, 0);
    EXPECT_EQ(out[0], -7) << "area 0 leaves the output alone";

    // Lengths truncate without a bias: 30480 gives 83 in area 8, but 30479 gives 82. Area 0 passes
    // the length through, and area 15 gives 0 rather than dying.
    EXPECT_EQ(DspLengthSetFromOrgLengthUlong(100, 0), 100u);
    EXPECT_EQ(DspLengthSetFromOrgLengthUlong(30480, 8), 83u);
    EXPECT_EQ(DspLengthSetFromOrgLengthUlong(30479, 8), 82u);
    EXPECT_EQ(DspLengthSetFromOrgLengthUlong(30480, 15), 0u);
}

TEST(MachineSettings, BreakAndColourMarkers)
{
    struct Case {
        const char *name;
        FPoint p;
        int code, drawTop, cutTop;
    } cases[] = {
        {"break marker", {9999992.0f, 0}, -1, 0, 0},
        {"the float below it", {9999991.0f, 0}, 0, 0, 0},
        {"the float above it", {9999993.0f, 0}, 0, 0, 0},
        {"draw colour marker", {9999992.0f, 9999994.0f}, -1, -1, 0},
        {"cut colour marker", {9999992.0f, 9999996.0f}, -1, 0, -1},
        {"next to the cut marker", {0, 9999997.0f}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsMgnSeanCode(&c.p), c.code) << c.name;
        EXPECT_EQ(IsMgnSeanDrawTop(&c.p), c.drawTop) << c.name;
        EXPECT_EQ(IsMgnSeanCutTop(&c.p), c.cutTop) << c.name;
    }
}

TEST(MachineSettings, ClipLimitsOnBothMats)
{
    struct Case {
        const char *name;
        int32_t matYmax;  // all-pattern ymax: 29880 keeps the 12-inch mat, more selects the large one
        uint32_t area;
        int widen;
        DspClipRect rect;
    } cases[] = {
        {"thumbnail area, 12-inch", 29880, 8, 0, {0, 432, 0, 240}},
        {"thumbnail area widened, 12-inch", 29880, 8, 1, {-1, 433, -1, 241}},
        {"thumbnail area, large mat", 29881, 9, 0, {0, 432, 0, 240}},
        {"thumbnail area widened, large mat widens the top only", 29881, 9, 1, {-1, 433, -1, 240}},
        {"area 7, 12-inch", 29880, 7, 0, {32, 370, 30, 370}},
        {"area 7 widened, large mat", 29881, 7, 1, {31, 371, 29, 718}},
        {"area 4, 12-inch", 29880, 4, 0, {116, 314, 20, 219}},
        {"area 4, large mat not scrolled", 29881, 4, 0, {116, 314, 20, 240}},
        {"area 12, large mat", 29881, 12, 1, {122, 310, 24, 212}},
    };
    // The result depends on the current mat's all-pattern ymax: 29880 keeps the 12-inch limits and
    // 29881 switches to the large mat. Presetting 9 in each field shows that every field gets
    // written.
    for (const Case &c : cases) {
        MatReachingDownTo(c.matYmax);
        DspClipRect r = {9, 9, 9, 9};
        MatDrawAreaLimGet(&r, c.area, c.widen);
        EXPECT_EQ(r.left, c.rect.left) << c.name;
        EXPECT_EQ(r.right, c.rect.right) << c.name;
        EXPECT_EQ(r.top, c.rect.top) << c.name;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.name;
    }
    // Frees the mat data that the last case left as current.
    CurMatDataRemove();
}

TEST(MachineSettings, RowGettersAndCurrentArea)
{
    // The getters read single fields of a row. Area 4 left 116 matches the unwidened clip limit
    // above, and area 12 right 309 becomes 310 when widened.
    EXPECT_EQ(DspAreaCalcParamGetareaLeft(4), 116);
    EXPECT_EQ(DspAreaCalcParamGetareaRight(12), 309);
    EXPECT_EQ(DspAreaCalcParamGetareaTop(1), 32);
    EXPECT_EQ(DspAreaCalcParamGetareaBottom(13), 211);
    EXPECT_EQ(DspAreaCalcParamGetareaTop_DownMat(2), 31);
    // Area 7's large-mat bottom 717 is the 718 of the widened clip case, one pixel out.
    EXPECT_EQ(DspAreaCalcParamGetareaBottom_DownMat(7), 717);
    EXPECT_EQ(DspAreaCalcParamGetareaBottom_UpMat(6), 175);
    EXPECT_EQ(DspAreaCalcParamGetscrollY(7), 0);
    // The scroll getter gives 0 for area 99 rather than dying as the other getters do for areas
    // above 14.
    EXPECT_EQ(DspAreaCalcParamGetscrollY(99), 0);
    EXPECT_EQ(CurDspImageAreaGet(), 4u) << "area 4 until the first drawing";
    // The current area is process-wide state, so later tests in this binary start with area 9.
    CurDspImageAreaSet(9);
    EXPECT_EQ(CurDspImageAreaGet(), 9u);
}

TEST(MachineSettings, PixelTruncationNeverCastsOutOfRange)
{
    struct Case {
        const char *name;
        double v;
        int32_t pixel;
    } cases[] = {
        {"towards zero", -2.95, -2},
        {"positive", 84.29, 84},
        {"above int32 saturates", 1e30, INT32_MAX},
        {"below int32 saturates", -1e30, INT32_MIN},
        {"infinity saturates", HUGE_VAL, INT32_MAX},
        {"NaN gives 0", NAN, 0},
    };
    // Values outside the int32 range saturate to the nearest limit, and NaN gives 0, so the cast
    // is never made on a value out of range.
    for (const Case &c : cases) EXPECT_EQ(DspPosTrunc(c.v), c.pixel) << c.name;
}

TEST(MachineSettingsDeathTest, AreasAbove14AreInternalErrors)
{
    int32_t out[2];
    const int32_t in[2] = {0, 0};
    DspClipRect r;
    // The pattern matches the "function <name>" part of the failure message, which names the
    // function that rejected the area.
    EXPECT_DEATH(DspPosSetFromOrgPos(in, out, 15), "function DspPosSetFromOrgPos");
    EXPECT_DEATH(DspAreaCalcParamGetareaLeft(15), "function DspAreaCalcParamGetareaLeft");
    EXPECT_DEATH(DspAreaCalcParamGetareaBottom_UpMat(15), "function DspAreaCalcParamGetareaBottom_UpMat");
    // MatDrawAreaLimGet reaches the area check through DspAreaCalcParamGetareaTop, which is why
    // that name appears in the message.
    EXPECT_DEATH(MatDrawAreaLimGet(&r, 15, 0), "function DspAreaCalcParamGetareaTop");
}

} // namespace
