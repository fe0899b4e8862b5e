// Fixed machine settings, mat areas and display areas.
#include "ktd/MachineSettings.h"

#include <cmath>
#include <cstdint>

#include "geometry/GeoAffine.h"
#include "ktd/ComPieceMatLib.h"
#include "memory/EngineAssert.h"

// The settings record starts all zero, so until SettingsModeDataEepRomReadAndParamInit runs,
// GetMatAreaSpecification yields a rectangle of width and height 0 and the seam allowance is 300.
SettingsModeData s_SettingsMode = {0, 0, 0, {0, 0, 0}};

namespace {

// Seam allowances in hundredths of a millimetre: 700 is 7 mm when the seam flag is set, and 300 is
// 3 mm when it is clear.
constexpr int32_t MgnSeanOn001mm = 700;
constexpr int32_t MgnSeanOff001mm = 300;
constexpr uint32_t DspAreaNoAffine = 10; // stored points map to this area without the piece affine

// The display area of the latest drawing; CurDspImageAreaSet stores any value, unchecked.
uint32_t curDspImageArea = 4;

// The row of an area that must exist; function names the getter an out-of-range area is reported for.
const DspAreaCalcParamRow &RowOf(uint32_t area, const char *function)
{
    // The caller's function name goes into the assertion, so an out-of-range area is reported
    // against the public getter rather than this helper.
    ENGINE_ASSERT_AS(area <= DspAreaMax, "area <= DspAreaMax", function);
    return DspAreaCalcParam[area];
}

// Half away from zero, as an int32 (the values of the integer mapping always fit).
int32_t RoundHalfAway(double v) { return DspPosTrunc(v >= 0.0 ? v + 0.5 : v - 0.5); }

// Within 0.5 of a marker value, tested in double on the float coordinate.
bool NearMarker(float v, double marker) { return static_cast<double>(v) > marker - 0.5 && static_cast<double>(v) < marker + 0.5; }

} // namespace

// Area: mult, div, xOffset, yOffset, areaLeft, areaRight, areaTop, areaBottom, areaTop_DownMat,
// areaBottom_DownMat, areaBottom_UpMat, scrollY.
const DspAreaCalcParamRow DspAreaCalcParam[DspAreaMax + 1] = {
    {1, 1, 0, 0, 0, 432, 0, 240, 0, 240, 240, 0, {0, 0}},
    {1, 150, 77, 92, 11, 142, 32, 163, 31, 163, 163, 0, {0, 0}},
    {1, 150, 30, 35, 11, 142, 32, 163, 31, 163, 163, 0, {0, 0}},
    {131, 30480, 77, 92, 11, 142, 32, 163, 31, 163, 163, 0, {0, 0}},
    {203, 30480, 116, 20, 116, 314, 20, 219, 0, 223, 240, 0, {0, 0}},
    {203, 30480, 17, 20, 17, 215, 20, 219, 0, 223, 240, 0, {0, 0}},
    {143, 30480, 13, 14, 13, 152, 14, 154, 0, 157, 175, 0, {0, 0}},
    {347, 30480, 32, 30, 32, 370, 30, 370, 0, 717, 240, 0, {0, 0}},
    {83, 30480, 3, 4, 0, 432, 0, 240, 0, 240, 240, 0, {0, 0}},
    {59, 30480, 14, 5, 0, 432, 0, 240, 0, 240, 240, 0, {0, 0}},
    {1, 250, 148, 8, 0, 432, 0, 240, 0, 240, 240, 0, {0, 0}},
    {191, 30480, 26, 25, 26, 212, 25, 212, 0, 240, 240, 0, {0, 0}},
    {191, 30480, 123, 25, 123, 309, 25, 212, 25, 212, 212, 0, {0, 0}},
    {191, 30480, 26, 25, 26, 212, 25, 211, 0, 217, 240, 0, {0, 0}},
    {191, 30480, 16, 25, 16, 202, 25, 211, 0, 217, 240, 0, {0, 0}},
};

// --- Settings and mat areas -----------------------------------------------------------------------

void SettingsModeDataEepRomReadAndParamInit()
{
    // Every conversion calls this before parsing, so all six flags are 1 from then on and the mat
    // and seam values are fixed.
    s_SettingsMode.MatWidth = 1;
    s_SettingsMode.MatHeight = 1;
    s_SettingsMode.MgnSean = 1;
    for (uint8_t &flag : s_SettingsMode.SaveFileNumber) flag = 1;
}

int32_t SettingsMgnSean001mmGet() { return s_SettingsMode.MgnSean ? MgnSeanOn001mm : MgnSeanOff001mm; }

int MatAreaSelectNot12inchOver() { return 1; }

int MatAreaSelect12inchOver() { return 0; }

int SaveFileNameNumberGet(int kind)
{
    // SaveFileNumber holds three flags, so any kind outside 0 to 2 answers 0 instead of reading
    // past the array.
    if (kind < 0 || kind > 2) return 0;
    return s_SettingsMode.SaveFileNumber[kind];
}

int32_t GetMatAreaSpecification(MatAreaRect *rect)
{
    rect->left = 0;
    // The width and height come from their flags: after initialisation the rectangle is 0, 29667,
    // 0, 29880.
    rect->right = s_SettingsMode.MatWidth ? CutAreaWidth001mm : 0;
    rect->top = 0;
    rect->bottom = s_SettingsMode.MatHeight ? CutAreaHeight12inch001mm : 0;
    return rect->bottom;
}

int32_t CurSettingLAreaGet(MatAreaRect *rect) { return GetMatAreaSpecification(rect); }

int ThisAreaIsSettingAreaOver(const MatAreaRect *rect)
{
    MatAreaRect setting;
    GetMatAreaSpecification(&setting);
    // Edges that equal the setting rectangle still fit. A rectangle with bottom 29881 answers -1;
    // one with bottom 29880 answers 0.
    if (rect->top < setting.top || rect->bottom > setting.bottom || rect->left < setting.left ||
        rect->right > setting.right)
        return -1;
    return 0;
}

// --- Display areas --------------------------------------------------------------------------------

namespace {

// The area's part of a mapper (areas 0 to 14): the row's members as the mapping converts them, the
// factor to float and the rest to double.
void SetMapperArea(DspMapper &m, uint32_t area)
{
    // Area 0 keeps only the rounding, and area 7 alone skips the scroll. An area above 14 is left
    // out of the table and gets no row values.
    m.inTable = area <= DspAreaMax;
    m.rowMapping = area != DspAreaBounds;
    m.scrolls = area != DspAreaCutScreen;
    if (m.inTable) {
        const DspAreaCalcParamRow &row = DspAreaCalcParam[area];
        // mult is held as float so that DspMapperArea forms x*mult in single precision, while the
        // division and offsets stay in double.
        m.mult = static_cast<float>(row.mult);
        m.div = row.div;
        m.xOffset = row.xOffset;
        m.yOffset = row.yOffset;
        m.scrollY = static_cast<float>(row.scrollY);
    }
}

} // namespace

void DspPosSetFromOrgPosFloat(const FPoint *in, FPoint *out, uint32_t area)
{
    // An area above 14 returns here and leaves out exactly as the caller passed it.
    if (area > DspAreaMax) return;
    DspMapper m = {};
    SetMapperArea(m, area);
    // Area 0 only rounds, what out holds.
    FPoint p = area != DspAreaBounds ? *in : *out;
    DspMapperArea(m, p);
    *out = p;
}

const int32_t *PatternXYAffineWithDspPosSet(const int32_t *point, FPoint *out, const GeoAffine *affine, uint32_t area)
{
    // Builds a fresh mapper for each point. A walk over many points can call DspMapperOf once and
    // DspMapperApply per point instead.
    DspMapperApply(DspMapperOf(affine, area), point, out);
    return point + 2;
}

DspMapper DspMapperOf(const GeoAffine *affine, uint32_t area)
{
    DspMapper m = {};
    // Area 10 maps stored points without the affine, and affine is left unread.
    m.withAffine = area != DspAreaNoAffine;
    if (m.withAffine) {
        m.affine = *affine;
        // translation is set only for an exact identity matrix. DspMapperApply then adds tx and ty
        // in double instead of doing the full transform.
        m.translation = m.affine.xx == 1.0 && m.affine.xy == 0.0 && m.affine.yx == 0.0 && m.affine.yy == 1.0;
    }
    SetMapperArea(m, area);
    return m;
}

void DspPosSetFromOrgPos(const int32_t *in, int32_t *out, uint32_t area)
{
    // The range is asserted before area 0 returns, so area 0 leaves out untouched while an area
    // above 14 still asserts.
    const DspAreaCalcParamRow &row = RowOf(area, "DspPosSetFromOrgPos");
    if (area == DspAreaBounds) return;
    // The products wrap as 32-bit integers do; computed unsigned so that the wrap is defined.
    const int32_t px = static_cast<int32_t>(static_cast<uint32_t>(in[0]) * static_cast<uint32_t>(row.mult));
    const int32_t py = static_cast<int32_t>(static_cast<uint32_t>(in[1]) * static_cast<uint32_t>(row.mult));
    out[0] = RoundHalfAway(row.xOffset + static_cast<double>(px) / row.div);
    out[1] = RoundHalfAway(row.yOffset + static_cast<double>(py) / row.div);
}

uint32_t DspLengthSetFromOrgLengthUlong(uint32_t length, uint32_t area)
{
    if (area > DspAreaMax) return 0;
    const DspAreaCalcParamRow &row = DspAreaCalcParam[area];
    // The product wraps as uint32 and the quotient is truncated, not rounded. In area 3, length
    // 30480 * 131 / 30480 gives 131.
    const uint32_t product = length * static_cast<uint32_t>(row.mult);
    return static_cast<uint32_t>(std::trunc(static_cast<double>(product) / row.div));
}

void MatDrawAreaLimGet(DspClipRect *rect, uint32_t area, int widen)
{
    const DspAreaCalcParamRow &row = RowOf(area, "DspAreaCalcParamGetareaTop");
    // Is12inchMatMode answers -1 for the 12-inch mat; any other answer selects the large-mat
    // limits below.
    const bool mat12inch = Is12inchMatMode() == -1;
    rect->left = row.areaLeft;
    rect->right = row.areaRight;
    // Area 7's bottom follows the mat, and widening moves both top and bottom out by one pixel.
    if (area == DspAreaCutScreen) {
        rect->top = row.areaTop;
        rect->bottom = mat12inch ? row.areaBottom : row.areaBottom_DownMat;
        if (widen) {
            rect->top = static_cast<int16_t>(rect->top - 1);
            rect->bottom = static_cast<int16_t>(rect->bottom + 1);
        }
    } else if (mat12inch) {
        rect->top = row.areaTop;
        rect->bottom = row.areaBottom;
        if (widen) {
            rect->top = static_cast<int16_t>(rect->top - 1);
            rect->bottom = static_cast<int16_t>(rect->bottom + 1);
        }
    } else if (row.scrollY > 0) {
        rect->top = row.areaTop_DownMat;
        rect->bottom = row.areaBottom_DownMat;
        if (widen) rect->bottom = static_cast<int16_t>(rect->bottom + 1);
    } else {
        rect->top = row.areaTop;
        rect->bottom = row.areaBottom_UpMat;
        if (widen) rect->top = static_cast<int16_t>(rect->top - 1);
    }
    if (widen) {
        rect->left = static_cast<int16_t>(rect->left - 1);
        rect->right = static_cast<int16_t>(rect->right + 1);
    }
}

// __func__ passes each getter's own name, so the assertion names the getter that got the bad area.
int32_t DspAreaCalcParamGetareaLeft(uint32_t area) { return RowOf(area, __func__).areaLeft; }
int32_t DspAreaCalcParamGetareaRight(uint32_t area) { return RowOf(area, __func__).areaRight; }
int32_t DspAreaCalcParamGetareaTop(uint32_t area) { return RowOf(area, __func__).areaTop; }
int32_t DspAreaCalcParamGetareaBottom(uint32_t area) { return RowOf(area, __func__).areaBottom; }
int32_t DspAreaCalcParamGetareaTop_DownMat(uint32_t area) { return RowOf(area, __func__).areaTop_DownMat; }
int32_t DspAreaCalcParamGetareaBottom_DownMat(uint32_t area) { return RowOf(area, __func__).areaBottom_DownMat; }
int32_t DspAreaCalcParamGetareaBottom_UpMat(uint32_t area) { return RowOf(area, __func__).areaBottom_UpMat; }

int32_t DspAreaCalcParamGetscrollY(uint32_t area)
{
    // Area 7 never scrolls, so it answers 0 like an out-of-range area, whatever its row holds.
    if (area > DspAreaMax || area == DspAreaCutScreen) return 0;
    return DspAreaCalcParam[area].scrollY;
}

void CurDspImageAreaSet(uint32_t area) { curDspImageArea = area; }

uint32_t CurDspImageAreaGet() { return curDspImageArea; }

// --- Markers --------------------------------------------------------------------------------------

int IsMgnSeanCode(const FPoint *point) { return NearMarker(point->x, 9999992.0) ? -1 : 0; }

// NearMarker uses strict bounds in double, so y must lie strictly between 9999993.5 and 9999994.5.
int IsMgnSeanDrawTop(const FPoint *point) { return NearMarker(point->y, 9999994.0) ? -1 : 0; }

// Like IsMgnSeanDrawTop, this tests y, here against 9999996, while IsMgnSeanCode tests x.
int IsMgnSeanCutTop(const FPoint *point) { return NearMarker(point->y, 9999996.0) ? -1 : 0; }
