// Fixed machine settings, the mat areas and the display areas.
//
// The settings (seam allowance, setting rectangle of the mat, save-file numbering) are six flags that every
// conversion sets to 1, so they never vary. The display-area table places a point of the mat, in
// hundredths of a millimetre, on the pixels of a drawing target: area 0 is the identity used for bounds,
// areas 8 and 9 are the thumbnails of the 12-inch and of the large layout, the others regions of the
// machine's 432 x 240 screen. Every mapping rounds by adding +-0.5 and leaves the truncation towards zero
// to its caller, so that positions round half away from zero.
#pragma once

#include <cstdint>

#include "geometry/GeoAffine.h"
#include "geometry/GeoTypes.h"

// --- Settings and mat areas -----------------------------------------------------------------------

// Cut area of both mats and heights of the 12-inch and the large mat, in hundredths of a millimetre.
constexpr int32_t CutAreaWidth001mm = 29667;
constexpr int32_t CutAreaHeight12inch001mm = 29880;
constexpr int32_t CutAreaHeightLarge001mm = 60360;

// The machine settings record: six one-byte flags, all 0 at program start.
struct SettingsModeData {
    uint8_t MatWidth;
    uint8_t MatHeight;
    uint8_t MgnSean;
    uint8_t SaveFileNumber[3];
};
extern SettingsModeData s_SettingsMode;

// A rectangle of the mat in hundredths of a millimetre: left, right, top, bottom.
struct MatAreaRect {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

// Sets the six settings flags to 1 (done at the start of every conversion).
void SettingsModeDataEepRomReadAndParamInit();
// Seam allowance: 700 when the seam flag is set, else 300.
int32_t SettingsMgnSean001mmGet();
// 1: the large mat may be chosen.
int MatAreaSelectNot12inchOver();
// 0.
int MatAreaSelect12inchOver();
// The save-file numbering flag of kind 0, 1 or 2; 0 for any other kind.
int SaveFileNameNumberGet(int kind);
// Fills the setting rectangle 0, 29667, 0, 29880 (width or height 0 while its flag is 0); answers its bottom.
int32_t GetMatAreaSpecification(MatAreaRect *rect);
// Copies the setting rectangle; answers its bottom.
int32_t CurSettingLAreaGet(MatAreaRect *rect);
// -1 when the rectangle reaches beyond the setting rectangle on any side, else 0.
int ThisAreaIsSettingAreaOver(const MatAreaRect *rect);

// --- Display areas --------------------------------------------------------------------------------

constexpr uint32_t DspAreaBounds = 0;      // identity: mat units, for bounding boxes
constexpr uint32_t DspAreaCutScreen = 7;   // the one area whose bottom follows the mat and never scrolls
constexpr uint32_t DspAreaThumb12inch = 8; // thumbnail of the 12-inch layout, 88 x 88
constexpr uint32_t DspAreaThumbLarge = 9;  // thumbnail of the large layout, 88 x 182
constexpr uint32_t DspAreaMax = 14;        // areas 0 to 14 exist

// One row of the display-area table: mult / div pixels per hundredth of a millimetre, the pixel position
// of the mat's origin, the clip limits on the 12-inch mat and on the large mat, and the vertical scroll.
struct DspAreaCalcParamRow {
    int32_t mult;
    int32_t div;
    int32_t xOffset;
    int32_t yOffset;
    int16_t areaLeft;
    int16_t areaRight;
    int16_t areaTop;
    int16_t areaBottom;
    int16_t areaTop_DownMat;
    int16_t areaBottom_DownMat;
    int16_t areaBottom_UpMat;
    int16_t scrollY;
    uint32_t unused[2];
};
extern const DspAreaCalcParamRow DspAreaCalcParam[DspAreaMax + 1];

// A clip rectangle in pixels, all bounds inclusive: left, right, top, bottom.
struct DspClipRect {
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;
};

// Maps a mat point to the area's pixels: x' = xOffset + (x*mult)/div (product in single precision, the
// rest in double, stored as float), y' likewise less scrollY (not for area 7); area 0 only rounds the
// output point's own coordinates (callers pass the same point twice). Then +0.5, or -0.5 for a negative
// coordinate. An area above 14 leaves the output as it was.
void DspPosSetFromOrgPosFloat(const FPoint *in, FPoint *out, uint32_t area);
// The stored point (two int32) as floats, through the affine (not for area 10), then mapped to the area.
// Answers the address of the next stored point.
const int32_t *PatternXYAffineWithDspPosSet(const int32_t *point, FPoint *out, const GeoAffine *affine, uint32_t area);

// The mapping of PatternXYAffineWithDspPosSet for one affine and one area, made once for a walk over
// many points (DspMapperOf) and applied inline (DspMapperApply): the row is looked up once. It is the one
// definition of that mapping: PatternXYAffineWithDspPosSet and DspPosSetFromOrgPosFloat go through it.
struct DspMapper {
    GeoAffine affine;
    bool withAffine;       // every area but 10
    bool translation;      // the affine's matrix part is the identity (a piece made from the SVG file)
    bool inTable;          // areas 0 to 14; above, the point stays as the affine left it
    bool rowMapping;       // every area but 0, which only rounds
    bool scrolls;          // every area but 7 takes scrollY off y
    float mult;
    double div;
    double xOffset;
    double yOffset;
    float scrollY;
};
DspMapper DspMapperOf(const GeoAffine *affine, uint32_t area);

// +0.5 for a coordinate that is not negative, -0.5 for a negative one, in single precision.
inline float DspRoundBias(float v) { return v >= 0.0f ? v + 0.5f : v - 0.5f; }

// The area's part of a mapping (m.inTable): the row's mapping of a float point, then the rounding bias.
inline void DspMapperArea(const DspMapper &m, FPoint &p)
{
    if (m.rowMapping) {
        const float px = p.x * m.mult;
        const float py = p.y * m.mult;
        p.x = static_cast<float>(m.xOffset + static_cast<double>(px) / m.div);
        p.y = static_cast<float>(m.yOffset + static_cast<double>(py) / m.div);
        if (m.scrolls) p.y = p.y - m.scrollY;
    }
    p.x = DspRoundBias(p.x);
    p.y = DspRoundBias(p.y);
}

inline void DspMapperApply(const DspMapper &m, const int32_t *point, FPoint *out)
{
    FPoint p = {static_cast<float>(point[0]), static_cast<float>(point[1])};
    if (m.translation) {
        // 1 * x + (+-0) * y is x itself: y is finite, and x, a float of an int32, is never -0.
        p.x = static_cast<float>(static_cast<double>(p.x) + m.affine.tx);
        p.y = static_cast<float>(static_cast<double>(p.y) + m.affine.ty);
    } else if (m.withAffine) {
        geoAffineTransformFPoint(m.affine, p);
    }
    if (m.inTable)
        DspMapperArea(m, p);
    *out = p;
}
// The integer mapping without scroll: round(xOffset + x*mult/div) half away from zero, the products in
// 32-bit integers; area 0 leaves the output alone; an area above 14 is an internal error.
void DspPosSetFromOrgPos(const int32_t *in, int32_t *out, uint32_t area);
// trunc((length*mult) / div), the product as uint32 and the division in double; 0 for an area above 14.
uint32_t DspLengthSetFromOrgLengthUlong(uint32_t length, uint32_t area);
// Clip limits of the area on the current mat (Is12inchMatMode decides, recomputing the all-pattern area);
// widen not 0 moves the limits outwards by one pixel as the mat and the scroll allow.
void MatDrawAreaLimGet(DspClipRect *rect, uint32_t area, int widen);

// Members of a row, sign-extended; an area above 14 is an internal error named by the getter.
int32_t DspAreaCalcParamGetareaLeft(uint32_t area);
int32_t DspAreaCalcParamGetareaRight(uint32_t area);
int32_t DspAreaCalcParamGetareaTop(uint32_t area);
int32_t DspAreaCalcParamGetareaBottom(uint32_t area);
int32_t DspAreaCalcParamGetareaTop_DownMat(uint32_t area);
int32_t DspAreaCalcParamGetareaBottom_DownMat(uint32_t area);
int32_t DspAreaCalcParamGetareaBottom_UpMat(uint32_t area);
// scrollY of the row; 0 for area 7 and for areas above 14.
int32_t DspAreaCalcParamGetscrollY(uint32_t area);

// The display area of the latest drawing (4 at program start).
void CurDspImageAreaSet(uint32_t area);
uint32_t CurDspImageAreaGet();

// --- Markers of the seam and contour point lists --------------------------------------------------

// -1 when x lies strictly within 0.5 of 9999992 (a break between runs), else 0.
int IsMgnSeanCode(const FPoint *point);
// -1 when y lies within 0.5 of 9999994 (the next run takes the draw colour), else 0.
int IsMgnSeanDrawTop(const FPoint *point);
// -1 when y lies within 0.5 of 9999996 (the next run takes the cut colour), else 0.
int IsMgnSeanCutTop(const FPoint *point);

// --- Pixel positions ------------------------------------------------------------------------------

// A mapped coordinate truncated towards zero; values beyond int32 saturate and NaN gives 0, so no float
// is ever cast out of range.
inline int32_t DspPosTrunc(double v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}
