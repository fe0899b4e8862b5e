// Piece drawing and the thumbnail rasteriser.
#include "ktd/DirDraw.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "geometry/GeoBezier.h"
#include "geometry/GeoPolygon.h"
#include "memory/EngineAssert.h"

namespace {

uint8_t *tempBmpBuffPtr = nullptr;
uint8_t CurVramBuff = 0;

uint8_t LcdBuff1[LcdWidth * LcdHeight * LcdBytesPerPixel];
uint8_t LcdBuff2[LcdWidth * Lcd2Height * LcdBytesPerPixel];
uint8_t LcdBuff3[LcdWidth * LcdHeight * LcdBytesPerPixel];

constexpr int BezierChords = 10;

// Automatic path colour by kind, colour column and seam state: 0 do not draw, 1 black, 2 ColorLine2.
constexpr uint8_t PatternLineColor[3][2][2] = {
    {{1, 1}, {1, 0}},
    {{2, 2}, {2, 2}},
    {{1, 1}, {1, 2}},
};
// Automatic colour of the seam runs 0 (plain), 1 (draw), 2 (cut) and 3.
constexpr uint8_t PatternSeamLineColor[4] = {1, 2, 1, 0};

bool IsThumbArea(uint32_t area) { return area == DspAreaThumb12inch || area == DspAreaThumbLarge; }

uint8_t *CurFrame() { return CurVramBuff == 0 ? LcdBuff1 : LcdBuff2; }

int32_t FrameHeightOf(const uint8_t *frame) { return frame == LcdBuff2 ? Lcd2Height : LcdHeight; }

void SetThumbCell(int64_t x, int64_t y)
{
    if (!tempBmpBuffPtr || x < 0 || x >= ThumbBuffWidth || y < 0 || y >= ThumbBuffHeight) return;
    tempBmpBuffPtr[x + ThumbBuffWidth * y] = 1;
}

void SetFramePixel(uint8_t *frame, int64_t x, int64_t y, int32_t colour)
{
    if (x < 0 || x >= LcdWidth || y < 0 || y >= FrameHeightOf(frame)) return;
    RGBVramSet(frame + (y * LcdWidth + x) * LcdBytesPerPixel, colour);
}

// The steps of the rasteriser along the longer axis a (the other axis b): from the end with the smaller
// a (the first end when both are equal), one cell per step, b moving by one whenever the error term,
// which starts at half the longer length, drops below 0. Cells at or beyond limitA end the walk early:
// every later cell lies beyond it too.
template <typename Plot>
void StepAlong(int64_t a1, int64_t b1, int64_t a2, int64_t b2, int64_t limitA, Plot plot)
{
    if (a2 < a1) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int64_t da = a2 - a1;
    const int64_t db = std::llabs(b2 - b1);
    const int64_t s = b2 > b1 ? 1 : -1;
    int64_t e = da / 2;
    int64_t b = b1;
    plot(a1, b);
    for (int64_t a = a1 + 1; a <= a2 && a < limitA; ++a) {
        e -= db;
        if (e < 0) {
            e += da;
            b += s;
        }
        plot(a, b);
    }
}

// The line of the rasteriser from (x1, y1) to (x2, y2), all coordinates not negative, stepping along x
// when it is longer than the line is high, else along y. plot(x, y, along) gets the coordinate along the
// stepping axis as its third argument; (limitX, limitY) is the end of the buffer.
template <typename Plot>
void StepLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t limitX, int64_t limitY, Plot plot)
{
    if (std::llabs(x2 - x1) > std::llabs(y2 - y1))
        StepAlong(x1, y1, x2, y2, limitX, [&](int64_t x, int64_t y) { plot(x, y, x); });
    else
        StepAlong(y1, x1, y2, x2, limitY, [&](int64_t y, int64_t x) { plot(x, y, y); });
}

// The pixels of a dot of diameter d around (x, y); small gives the single centre for d <= small.
template <typename Plot>
void DotShape(int64_t x, int64_t y, int32_t d, int32_t small, Plot plot)
{
    if (d <= small) {
        plot(x, y);
    } else if (d == 2) {
        plot(x, y);
        plot(x + 1, y);
        plot(x, y + 1);
        plot(x + 1, y + 1);
    } else if (d == 3) {
        plot(x + 1, y);
        plot(x - 1, y);
        plot(x, y - 1);
        plot(x, y + 1);
    } else {
        int64_t r = d / 2;
        int64_t g = 3 - static_cast<int64_t>(d);
        int64_t j = 0;
        do {
            plot(x + r, y + j);
            plot(x - r, y + j);
            plot(x + r, y - j);
            plot(x - r, y - j);
            plot(x + j, y + r);
            plot(x - j, y + r);
            plot(x + j, y - r);
            plot(x - j, y - r);
            if (g >= 0) {
                g = g - 4 * r + 4;
                --r;
            }
            g = g + 4 * j + 6;
            ++j;
        } while (r >= j);
    }
}

// A frame-buffer line: negative coordinates become 0 and, on LcdBuff1, the rest is limited to the screen.
void FrameLine(const DspSegment *segment, int32_t colour, uint8_t *frame, bool dotted)
{
    int64_t c[4] = {segment->x1, segment->y1, segment->x2, segment->y2};
    for (int64_t &v : c)
        if (v < 0) v = 0;
    if (CurVramBuff == 0) {
        if (c[0] > LcdWidth) c[0] = LcdWidth;
        if (c[2] > LcdWidth) c[2] = LcdWidth;
        if (c[1] > LcdHeight) c[1] = LcdHeight;
        if (c[3] > LcdHeight) c[3] = LcdHeight;
    }
    bool first = true;
    StepLine(c[0], c[1], c[2], c[3], LcdWidth, FrameHeightOf(frame), [&](int64_t x, int64_t y, int64_t along) {
        if (!dotted || first || (along & 1)) SetFramePixel(frame, x, y, colour);
        first = false;
    });
}

// The clip rectangle of a display area as lines use it: the area's limits with the top and the left
// lowered by one where they are above 0.
DspClipRect LineClipRect(uint32_t area, int widen)
{
    DspClipRect rect;
    MatDrawAreaLimGet(&rect, area, widen);
    if (rect.top > 0) --rect.top;
    if (rect.left > 0) --rect.left;
    return rect;
}

// Clips the segment to a copy of the rectangle and draws it into the target its colour selects.
void LineDrawInRect(DspSegment *segment, int32_t colour, DspClipRect rect, int dotted)
{
    if (LineLimCalc(segment, &rect) == 0) return;
    if (colour == ColorBmpMake)
        LineDrawForBmpMake(segment);
    else if (dotted)
        DotLineDrawSub(segment, colour, CurFrame());
    else
        LineDrawSub(segment, colour, CurFrame());
}

// The clip rectangle of a drawing of all pieces (AllPatternDataLineDraw): taken at the first line and
// kept until the drawing ends, since nothing it depends on changes while pieces are drawn.
struct HeldClipRect {
    bool active = false;
    bool taken = false;
    uint32_t area = 0;
    DspClipRect rect = {};
};
HeldClipRect heldClip;

DspClipRect DrawingClipRect(uint32_t area)
{
    if (!heldClip.active || heldClip.area != area) return LineClipRect(area, 0);
    if (!heldClip.taken) {
        heldClip.rect = LineClipRect(area, 0);
        heldClip.taken = true;
    }
    return heldClip.rect;
}

// Lines of one drawing: the clip rectangle is taken once, since nothing it depends on (the display
// area and the pieces' boxes) changes while a piece is drawn.
struct AreaLines {
    uint32_t area;
    DspClipRect rect;
    // The rectangle as LineLimCalc clamps it to the buffer: a segment with both ends in it comes out of
    // LineLimCalc as it went in, so a thumbnail line goes straight to the rasteriser.
    DspClipRect inside;

    explicit AreaLines(uint32_t a) : area(a), rect(DrawingClipRect(a)), inside(rect)
    {
        for (int16_t *b : {&inside.left, &inside.right, &inside.top, &inside.bottom})
            if (*b < 0) *b = 0;
        if (CurVramBuff == 0) {
            if (inside.top > LcdHeight) inside.top = LcdHeight;
            if (inside.bottom > LcdHeight) inside.bottom = LcdHeight;
            if (inside.left > LcdWidth) inside.left = LcdWidth;
            if (inside.right > LcdWidth) inside.right = LcdWidth;
        }
    }
    bool Inside(int32_t x, int32_t y) const
    {
        return x >= inside.left && x <= inside.right && y >= inside.top && y <= inside.bottom;
    }
    // A solid line from (px, py) to (qx, qy).
    void Line(int32_t px, int32_t py, int32_t qx, int32_t qy, int32_t colour) const
    {
        if (colour == ColorBmpMake && Inside(px, py) && Inside(qx, qy)) {
            // The rasteriser's walk of an inside line visits both its end cells, so the cell a line
            // ended in is drawn already: a line of that one cell again changes nothing.
            if (!(endDrawn && qx == px && qy == py && qx == endX && qy == endY)) {
                const DspSegment s = {px, py, qx, qy};
                LineDrawForBmpMake(&s);
                endDrawn = true;
                endX = qx;
                endY = qy;
            }
        } else {
            DspSegment s = {px, py, qx, qy};
            LineDrawInRect(&s, colour, rect, 0);
            endDrawn = false;
        }
    }

private:
    mutable bool endDrawn = false;   // the thumbnail cell (endX, endY) was visited by the last line
    mutable int32_t endX = 0;
    mutable int32_t endY = 0;
};

// The pen of a drawing: the pixel the next line starts at and the colour it draws in.
struct Pen {
    const AreaLines &lines;
    int32_t colour;
    int32_t x = 0;
    int32_t y = 0;

    void MoveTo(int32_t qx, int32_t qy)
    {
        x = qx;
        y = qy;
    }
    // A solid line from the pen to (qx, qy), where the pen then stands.
    void LineTo(int32_t qx, int32_t qy)
    {
        lines.Line(x, y, qx, qy, colour);
        MoveTo(qx, qy);
    }
};

// True when the mapped point lies inside the int32 range and truncates to the pixel (x, y) (there the
// plain conversion is DspPosTrunc).
inline bool InPixel(const FPoint &p, int32_t x, int32_t y)
{
    constexpr float limit = 2147483648.0f;  // 2^31; NaN fails every comparison
    return std::fabs(p.x) < limit && std::fabs(p.y) < limit && static_cast<int32_t>(p.x) == x &&
           static_cast<int32_t>(p.y) == y;
}

// The drawing of a piece's path in the pen's colour: straight segments as lines, Bezier segments as ten
// chords and a line to their end, dots as circles.
struct PathDrawWalk {
    const DspMapper &mapper;   // the piece's edit affine and the area
    uint32_t area;
    Pen pen;
    // Where the next Bezier segment starts: the mapped point of the start or of a Bezier's end, but the
    // pen's pixel after a straight segment.
    FPoint from = {};

    FPoint Map(const int32_t *p) const
    {
        FPoint f;
        DspMapperApply(mapper, p, &f);
        return f;
    }
    void Start(const int32_t *p)
    {
        from = Map(p);
        pen.MoveTo(DspPosTrunc(from.x), DspPosTrunc(from.y));
    }
    void Line(const int32_t *p)
    {
        const FPoint q = Map(p);
        pen.LineTo(DspPosTrunc(q.x), DspPosTrunc(q.y));
        from = {static_cast<float>(pen.x), static_cast<float>(pen.y)};
    }
    void Bezier(const int32_t *c1, const int32_t *c2, const int32_t *end)
    {
        const FPoint a = Map(c1);
        const FPoint b = Map(c2);
        const FPoint e = Map(end);
        if (InPixel(e, pen.x, pen.y) && InPixel(from, pen.x, pen.y) && InPixel(a, pen.x, pen.y) &&
            InPixel(b, pen.x, pen.y)) {
            // The curve and its pen lie in one pixel: then every chord end truncates to that pixel too,
            // so the eleven lines are one line of that pixel eleven times, and drawing it once sets the
            // same cells or pixels. Why: a chord end is ((F*b0 + c1*b1) + c2*b2) + e*b3 in double with
            // weights b_i >= 0 (t = m * 0.1 lies in (0, 1]) that sum to 1 within a few 2^-53, so it lies
            // within about 2^-49 of its size of the four coordinates' range. A pixel is a range of reals
            // whose edges are integers of size 1 or more; a float inside it stays at least 2^-24 of an
            // edge's size away from an edge it does not include, so rounding the chord end to float keeps
            // it inside, and truncation never decreases.
            pen.LineTo(pen.x, pen.y);
            from = e;
            return;
        }
        for (int m = 1; m <= BezierChords; ++m) {
            FPoint q;
            geoGetPointOnBezierByParam(from, a, b, e, q, m * 0.1);
            pen.LineTo(DspPosTrunc(q.x), DspPosTrunc(q.y));
        }
        pen.LineTo(DspPosTrunc(e.x), DspPosTrunc(e.y));
        from = e;
    }
    void Dot(const int32_t *p, uint32_t radius)
    {
        const int32_t d = static_cast<int32_t>(DspLengthSetFromOrgLengthUlong(radius * 2, area));
        const FPoint c = Map(p);
        const int32_t centre[2] = {DspPosTrunc(c.x), DspPosTrunc(c.y)};
        CircleDrawWithDspArea(centre, d, pen.colour, area);
    }
};

// Draws a point list of mat coordinates: runs separated by breaks, consecutive entries joined by lines.
// decideAtBreak: while the colour is ColorAuto, the first break chooses it for the rest of the list.
void PointListDraw(MemHandle list, int32_t colour, uint32_t area, bool decideAtBreak)
{
    const FPoint *entries = static_cast<const FPoint *>(MemPtrGet(list));
    const uint32_t n = MemAllocSizeGet(list) / sizeof(FPoint);
    const AreaLines lines(area);
    Pen pen = {lines, colour};
    bool inRun = false;
    for (uint32_t i = 0; i < n; ++i) {
        const FPoint &e = entries[i];
        if (IsMgnSeanCode(&e)) {
            if (decideAtBreak && pen.colour == ColorAuto)
                pen.colour = IsMgnSeanDrawTop(&e) ? ColorLine2 : ColorBlack;
            inRun = false;
            continue;
        }
        FPoint q = e;  // area 0 only rounds the output's own coordinates
        DspPosSetFromOrgPosFloat(&e, &q, area);
        const int32_t qx = DspPosTrunc(q.x);
        const int32_t qy = DspPosTrunc(q.y);
        if (inRun && pen.colour != ColorNoDraw)
            pen.LineTo(qx, qy);
        else
            pen.MoveTo(qx, qy);
        inRun = true;
    }
}

// The cut-data steps of the machine's cut mode, drawn in place of the pieces.
void CutStepsDraw(uint32_t area)
{
    const uint64_t *step = Get_CutBuf_Adr();
    if (!step) return;
    const int32_t colour = ExtModeIsCutting() ? ColorBlack : ColorLine2;
    const int32_t scroll = DspAreaCalcParamGetscrollY(area);
    const AreaLines lines(area);
    Pen pen = {lines, colour};
    for (;; ++step) {
        if (!CDStepIsDisable(step)) {
            int32_t xy[2];
            int32_t pos[2] = {0, 0};
            CDStepGetXY(step, xy);
            DspPosSetFromOrgPos(xy, pos, area);
            pos[1] -= scroll;
            if (CDStepIsFeed(step))
                pen.MoveTo(pos[0], pos[1]);
            else
                pen.LineTo(pos[0], pos[1]);
        }
        if (CDStepIsEnd(step)) break;
    }
}

} // namespace

// --- Piece drawing --------------------------------------------------------------------------------

void TempBmpBuffPtrSet(uint8_t *buffer) { tempBmpBuffPtr = buffer; }

int PatternDataLineDraw(const PiecePattern *piece, uint32_t area, int32_t colourRequest, int32_t fillRequest)
{
    CurDspImageAreaSet(area);
    if (ExtModeIsNotDecided() == 0) {
        CutStepsDraw(area);
        return 0;
    }
    int32_t d = (area == 2 || area == 10) ? ColorBlack : ColorAuto;
    if (piece->OffsetIsON) {
        if (piece->OffsetPointList) PointListDraw(piece->OffsetPointList, d, area, false);
        return 0;
    }
    int32_t k;
    if (IsThumbArea(area)) {
        k = ColorBmpMake;
    } else {
        MatAreaRect setting;
        GetMatAreaSpecification(&setting);
        const PieceMask &m = piece->EditMask;
        if (m.ymin < setting.top || m.ymax > setting.bottom || m.xmin < setting.left) {
            k = ColorOutside;
        } else if (m.xmax > setting.right) {
            d = ColorOutside;
            k = ColorOutside;
        } else {
            k = d;
        }
    }
    int32_t colour = k;
    if (colourRequest == ColorWhiteRequest && fillRequest == 0)
        colour = ColorWhite;
    else if (fillRequest != 0)
        colour = ColorFill;
    PatternDataLineDrawSub(piece, area, colour, fillRequest);
    if (IsThumbArea(area) || piece->MgnSeamOK == 0 || piece->MgnSeamCurIsON == 0) return 0;
    if (piece->SeamPointList) PointListDraw(piece->SeamPointList, colour, area, true);
    return 0;
}

int AllPatternDataLineDraw(uint32_t area)
{
    heldClip = HeldClipRect{true, false, area, {}};
    int answer = 0;
    for (const PiecePattern *piece = PiecePatternTopPtrGet(); piece; piece = PiecePatternNextPtrGet(piece))
        if ((answer = PatternDataLineDraw(piece, area, 0, 0)) != 0) break;
    heldClip = HeldClipRect{};
    return answer;
}

int32_t PatternLineDrawColorRefGet(const PiecePattern *piece, const PiecePath *path, int32_t colour)
{
    if (colour != ColorAuto) return colour;
    if (path->Kind < 0 || path->Kind > 2) return ColorNoDraw;
    const int column = path->ColorColumn ? 1 : 0;
    const int seam = piece->MgnSeamCurIsON ? 1 : 0;
    switch (PatternLineColor[path->Kind][column][seam]) {
    case 0: return ColorNoDraw;
    case 2: return ColorLine2;
    default: return ColorBlack;
    }
}

int32_t PatternSeamLineDrawColorRefGet(const PiecePattern *piece, int run, int32_t colour)
{
    ENGINE_ASSERT(piece->MgnSeamOK && piece->MgnSeamCurIsON);
    ENGINE_ASSERT(run >= 0 && run < 4);
    if (colour != ColorAuto) return colour;
    if (PatternSeamLineColor[run] == 0) return ColorNoDraw;
    return run == 1 ? ColorLine2 : ColorBlack;
}

void PatternDataLineDrawSub(const PiecePattern *piece, uint32_t area, int32_t colour, int32_t fillRequest)
{
    const uint32_t *words = OriginalPathSegDataPtrGet(piece);
    const AreaLines lines(area);
    const DspMapper mapper = DspMapperOf(&piece->EditAffine, area);
    for (uint32_t k = 0; k < piece->PathNum; ++k) {
        const PiecePath *path = PiecePatternPathPtrGet(piece, k);
        const int32_t pathColour = PatternLineDrawColorRefGet(piece, path, colour);
        if (pathColour == ColorNoDraw) continue;
        PathDrawWalk walk = {mapper, area, {lines, pathColour}};
        const bool walked = PathSegmentsWalk(words + path->SegData, SegRoomChecked, path->DotPath != 0, walk);
        ENGINE_ASSERT_AS(walked, "type == 0 || type == 1", "PatternDataLineDrawSub");
    }
}

// --- Lines and dots -------------------------------------------------------------------------------

void LineDrawWithDspArea(DspSegment *segment, int32_t colour, uint32_t area, int dotted, int widen)
{
    LineDrawInRect(segment, colour, LineClipRect(area, widen), dotted);
}

namespace {

// Cuts one end point of a sloped segment to the rectangle, each test using what the one before left.
void ClipEnd(int32_t &x, int32_t &y, const DspClipRect &r, float k, int32_t v)
{
    auto yAt = [&](int32_t atX) { return DspPosTrunc(static_cast<double>(DspPosTrunc(atX * k)) + v); };
    auto xAt = [&](int32_t atY) { return DspPosTrunc(static_cast<float>(static_cast<int64_t>(atY) - v) / k); };
    if (x < r.left) {
        x = r.left;
        y = yAt(r.left);
    }
    if (x > r.right) {
        x = r.right;
        y = yAt(r.right);
    }
    if (y < r.top) {
        y = r.top;
        x = xAt(r.top);
    }
    if (y > r.bottom) {
        y = r.bottom;
        x = xAt(r.bottom);
    }
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

int LineLimCalc(DspSegment *segment, DspClipRect *rect)
{
    int16_t *bounds[4] = {&rect->left, &rect->right, &rect->top, &rect->bottom};
    for (int16_t *b : bounds)
        if (*b < 0) *b = 0;
    if (CurVramBuff == 0) {
        if (rect->top > LcdHeight) rect->top = LcdHeight;
        if (rect->bottom > LcdHeight) rect->bottom = LcdHeight;
        if (rect->left > LcdWidth) rect->left = LcdWidth;
        if (rect->right > LcdWidth) rect->right = LcdWidth;
    }
    const DspClipRect r = *rect;
    auto outside = [&](int32_t x, int32_t y) { return x < r.left || x > r.right || y < r.top || y > r.bottom; };
    DspSegment &s = *segment;
    // Both ends inside: the clamping and the cutting below would leave them as they are.
    if (!outside(s.x1, s.y1) && !outside(s.x2, s.y2)) return -1;
    // An end outside: some part lies inside only when the segment crosses the border.
    const FPoint poly[4] = {{static_cast<float>(r.left), static_cast<float>(r.top)},
                            {static_cast<float>(r.right), static_cast<float>(r.top)},
                            {static_cast<float>(r.right), static_cast<float>(r.bottom)},
                            {static_cast<float>(r.left), static_cast<float>(r.bottom)}};
    const FPoint a = {static_cast<float>(s.x1), static_cast<float>(s.y1)};
    const FPoint b = {static_cast<float>(s.x2), static_cast<float>(s.y2)};
    if (geoChkLSegPolygonCross(a, b, poly, 4) == 0) return 0;
    if (s.x1 == s.x2 || s.y1 == s.y2) {
        s.x1 = Clamp(s.x1, r.left, r.right);
        s.x2 = Clamp(s.x2, r.left, r.right);
        s.y1 = Clamp(s.y1, r.top, r.bottom);
        s.y2 = Clamp(s.y2, r.top, r.bottom);
        return -1;
    }
    const float k = static_cast<float>(static_cast<int64_t>(s.y2) - s.y1) /
                    static_cast<float>(static_cast<int64_t>(s.x2) - s.x1);
    const int32_t v = DspPosTrunc(static_cast<float>(s.y1) - static_cast<float>(s.x1) * k);
    ClipEnd(s.x1, s.y1, r, k, v);
    ClipEnd(s.x2, s.y2, r, k, v);
    return -1;
}

void LineDrawForBmpMake(const DspSegment *segment)
{
    if (!tempBmpBuffPtr) return;
    int64_t c[4] = {segment->x1, segment->y1, segment->x2, segment->y2};
    for (int64_t &v : c)
        if (v < 0) v = 0;
    // A segment of one cell (most chords of a small outline): the walk would plot just its start.
    if (c[0] == c[2] && c[1] == c[3]) {
        SetThumbCell(c[0], c[1]);
        return;
    }
    StepLine(c[0], c[1], c[2], c[3], ThumbBuffWidth, ThumbBuffHeight,
             [](int64_t x, int64_t y, int64_t) { SetThumbCell(x, y); });
}

void CircleDrawWithDspArea(const int32_t *centre, int32_t d, int32_t colour, uint32_t area)
{
    if (colour == ColorBmpMake) {
        DotShape(centre[0], centre[1], d, 1, [](int64_t x, int64_t y) { SetThumbCell(x, y); });
        return;
    }
    DspClipRect r;
    MatDrawAreaLimGet(&r, area, 0);
    uint8_t *frame = CurFrame();
    DotShape(centre[0], centre[1], d, 2, [&](int64_t x, int64_t y) {
        if (x < r.left || x > r.right || y < r.top || y > r.bottom) return;
        SetFramePixel(frame, x, y, colour);
    });
}

namespace {

int ClippedFrameLine(DspSegment *segment, int32_t colour, bool dotted)
{
    DspClipRect r = {0, static_cast<int16_t>(LcdWidth), 0,
                     static_cast<int16_t>(CurVramBuff == 0 ? LcdHeight : Lcd2Height)};
    if (LineLimCalc(segment, &r) == 0) return 0;
    if (colour == ColorBmpMake)
        LineDrawForBmpMake(segment);
    else
        FrameLine(segment, colour, CurFrame(), dotted);
    return -1;
}

} // namespace

int LineDraw(DspSegment *segment, int32_t colour) { return ClippedFrameLine(segment, colour, false); }

int DotLineDraw(DspSegment *segment, int32_t colour) { return ClippedFrameLine(segment, colour, true); }

void LineDrawSub(const DspSegment *segment, int32_t colour, uint8_t *frame) { FrameLine(segment, colour, frame, false); }

void DotLineDrawSub(const DspSegment *segment, int32_t colour, uint8_t *frame) { FrameLine(segment, colour, frame, true); }

// --- Frame buffers --------------------------------------------------------------------------------

void RGBVramSet(uint8_t *pixel, int32_t colour)
{
    pixel[0] = static_cast<uint8_t>(colour >> 16);
    pixel[1] = static_cast<uint8_t>(colour >> 8);
    pixel[2] = static_cast<uint8_t>(colour);
}

uint8_t CurVramBuffIdxGet() { return CurVramBuff; }
void CurVramBuffIdxSet(uint8_t idx) { CurVramBuff = idx; }
uint8_t *LcdVramTopAddrGet() { return LcdBuff1; }
uint8_t *LcdVram2TopAddrGet() { return LcdBuff2; }
uint8_t *LcdVram3TopAddrGet() { return LcdBuff3; }

uint8_t *LcdVramAddrGet(LcdPos pos) { return LcdBuff1 + (pos.y * LcdWidth + pos.x) * LcdBytesPerPixel; }
uint8_t *LcdVram2AddrGet(LcdPos pos) { return LcdBuff2 + (pos.y * LcdWidth + pos.x) * LcdBytesPerPixel; }
uint8_t *LcdVram3AddrGet(LcdPos pos) { return LcdBuff3 + (pos.y * LcdWidth + pos.x) * LcdBytesPerPixel; }

void LcdVram3ToCurSet() { std::memcpy(LcdBuff1, LcdBuff3, sizeof LcdBuff1); }
void LcdVramCurTo3Set() { std::memcpy(LcdBuff3, LcdBuff1, sizeof LcdBuff3); }

void LcdVram2ToCurSetWithArea(LcdPos src, LcdPos dst, LcdPos size)
{
    for (int32_t row = 0; row < size.y; ++row) {
        const int32_t sy = src.y + row;
        const int32_t dy = dst.y + row;
        if (sy < 0 || sy >= Lcd2Height || dy < 0 || dy >= LcdHeight) continue;
        for (int32_t col = 0; col < size.x; ++col) {
            const int32_t sx = src.x + col;
            const int32_t dx = dst.x + col;
            if (sx < 0 || sx >= LcdWidth || dx < 0 || dx >= LcdWidth) continue;
            std::memcpy(LcdBuff1 + (dy * LcdWidth + dx) * LcdBytesPerPixel,
                        LcdBuff2 + (sy * LcdWidth + sx) * LcdBytesPerPixel, LcdBytesPerPixel);
        }
    }
}

void Vram2DrawFill(int32_t colour)
{
    for (int32_t i = 0; i < LcdWidth * Lcd2Height; ++i) RGBVramSet(LcdBuff2 + i * LcdBytesPerPixel, colour);
}

void VramTransmitAll() {}

void FreeMessageBufWrite() {}
