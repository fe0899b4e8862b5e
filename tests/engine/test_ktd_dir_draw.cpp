// Piece drawing and the thumbnail rasteriser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "PathSegDataBuilder.h"
#include "geometry/GeoBezier.h"
#include "ktd/ComPieceMatLib.h"
#include "ktd/DirDraw.h"
#include "ktd/MachineSettings.h"

namespace {

using Cell = std::pair<int, int>;  // x, y
using Cells = std::set<Cell>;

// Same reader call as the piece tests, with the centre defaulting to the origin so mat coordinates
// are used as given.
PiecePattern *MakePiece(const std::vector<uint32_t> &words, float cx = 0, float cy = 0)
{
    const std::vector<uint8_t> bytes = pathdata::Bytes(words);
    const float centre[2] = {cx, cy};
    return PiecePatternNewForSVGFile(bytes.data(), static_cast<uint32_t>(bytes.size()), centre);
}

// A path that is a single point: a polyline group of one point back onto its start.
pathdata::Path Dot(int32_t x, int32_t y) { return {pathdata::FlagsOpen, {x, y}, {{pathdata::TypePolyline, {{x, y}}}}}; }

// Row, Column, Diagonal and Around build expected cell sets. Around adds each offset to the centre
// (x, y).
Cells Row(int x0, int x1, int y)
{
    Cells c;
    for (int x = x0; x <= x1; ++x) c.insert({x, y});
    return c;
}

Cells Column(int x, int y0, int y1)
{
    Cells c;
    for (int y = y0; y <= y1; ++y) c.insert({x, y});
    return c;
}

Cells Diagonal(int x0, int y0, int n)
{
    Cells c;
    for (int i = 0; i < n; ++i) c.insert({x0 + i, y0 + i});
    return c;
}

Cells Around(int x, int y, const std::vector<Cell> &offsets)
{
    Cells c;
    for (const Cell &o : offsets) c.insert({x + o.first, y + o.second});
    return c;
}

// The thumbnail is a byte per cell of ThumbBuffSize bytes, owned by cells_ and handed to the
// drawing code as its temporary bitmap.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsModeDataEepRomReadAndParamInit();
        CurMatDataNew(-1);
        CurVramBuffIdxSet(0);
        cells_.assign(ThumbBuffSize, 0);
        TempBmpBuffPtrSet(cells_.data());
    }
    void TearDown() override
    {
        // The bitmap pointer is cleared before cells_ is destroyed, so no pointer to the vector
        // outlives the test.
        TempBmpBuffPtrSet(nullptr);
        CurMatDataRemove();
    }
    // Cells are stored row by row at x + ThumbBuffWidth·y, and any nonzero byte counts as ink.
    Cells Ink() const
    {
        Cells c;
        for (int y = 0; y < ThumbBuffHeight; ++y)
            for (int x = 0; x < ThumbBuffWidth; ++x)
                if (cells_[x + ThumbBuffWidth * y]) c.insert({x, y});
        return c;
    }
    void Clear() { std::fill(cells_.begin(), cells_.end(), 0); }

    std::vector<uint8_t> cells_;
};

// From (10,10) to (20,13), dx 10 exceeds dy 3, so each column gets one cell while the row steps
// three times. Drawing the line in reverse gives the same cells. Cells past column 87 or row 181
// are dropped rather than wrapped, and negative x is raised to 0.
TEST_F(Drawing, ThumbnailLines)
{
    struct Case {
        const char *name;
        DspSegment s;
        Cells cells;
    } cases[] = {
        {"shallow line: one cell per column, the row stepping 10 to 13",
         {10, 10, 20, 13},
         {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 11}, {16, 12}, {17, 12}, {18, 12}, {19, 13}, {20, 13}}},
        {"the same line given the other way round",
         {20, 13, 10, 10},
         {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 11}, {15, 11}, {16, 12}, {17, 12}, {18, 12}, {19, 13}, {20, 13}}},
        {"rising line steps the row upwards",
         {0, 10, 10, 7},
         {{0, 10}, {1, 10}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 8}, {7, 8}, {8, 8}, {9, 7}, {10, 7}}},
        {"vertical line", {5, 2, 5, 7}, Column(5, 2, 7)},
        {"45 degrees", {0, 0, 4, 4}, Diagonal(0, 0, 5)},
        {"steep line", {2, 0, 3, 5}, {{2, 0}, {2, 1}, {2, 2}, {3, 3}, {3, 4}, {3, 5}}},
        {"single point", {3, 3, 3, 3}, {{3, 3}}},
        {"negative coordinates are taken as 0", {-10, 50, 10, 50}, Row(0, 10, 50)},
        {"no wrap into the next row", {80, 5, 100, 5}, Row(80, 87, 5)},
        {"nothing past the last row", {5, 175, 5, 400}, Column(5, 175, 181)},
        {"wholly outside the buffer", {100, 10, 120, 10}, {}},
    };
    for (const Case &c : cases) {
        Clear();
        LineDrawForBmpMake(&c.s);
        EXPECT_EQ(Ink(), c.cells) << c.name;
    }
}

// Unlike the plain bitmap line, this path clips along the slope. (−20,0)-(20,40) starts at (0,20),
// giving 21 diagonal cells rather than a clamped start.
TEST_F(Drawing, ThumbnailLinesThroughTheDisplayArea)
{
    struct Case {
        const char *name;
        DspSegment s;
        Cells cells;
    } cases[] = {
        {"inside the area: drawn as it is", {0, 0, 4, 4}, Diagonal(0, 0, 5)},
        {"clipped where it leaves the area, not clamped", {-20, 0, 20, 40}, Diagonal(0, 20, 21)},
        {"wholly outside the area: dropped", {500, 10, 600, 20}, {}},
    };
    for (const Case &c : cases) {
        Clear();
        DspSegment s = c.s;
        LineDrawWithDspArea(&s, ColorBmpMake, DspAreaThumb12inch, 0, 0);
        EXPECT_EQ(Ink(), c.cells) << c.name;
    }
}

// LineLimCalc answers 0 and leaves the segment alone when nothing is visible, and −1 after
// clipping it in place. (400,100)-(500,200) ends at x 432, y 132. (100,200)-(110,300) reaches y
// 240 at t = 0.4, so x = 104. The rectangle itself is first limited to the screen.
TEST_F(Drawing, Clipping)
{
    struct Case {
        const char *name;
        DspSegment s;
        DspClipRect r;
        int answer;
        DspSegment out;
    } cases[] = {
        {"wholly to the right, not crossing", {500, 10, 600, 20}, {0, 432, 0, 240}, 0, {500, 10, 600, 20}},
        {"inside", {10, 10, 20, 30}, {0, 432, 0, 240}, -1, {10, 10, 20, 30}},
        {"horizontal from the left is clamped", {-10, 50, 10, 50}, {0, 432, 0, 240}, -1, {0, 50, 10, 50}},
        {"sloped out of the left", {-20, 0, 20, 40}, {0, 432, 0, 240}, -1, {0, 20, 20, 40}},
        {"sloped out of the right", {400, 100, 500, 200}, {0, 432, 0, 240}, -1, {400, 100, 432, 132}},
        {"steep out of the bottom", {100, 200, 110, 300}, {0, 432, 0, 240}, -1, {100, 200, 104, 240}},
        {"rectangle limited to the screen first", {10, 10, 10, 500}, {-5, 1000, -5, 1000}, -1, {10, 10, 10, 240}},
    };
    for (const Case &c : cases) {
        DspSegment s = c.s;
        DspClipRect r = c.r;
        EXPECT_EQ(LineLimCalc(&s, &r), c.answer) << c.name;
        EXPECT_EQ(s.x1, c.out.x1) << c.name;
        EXPECT_EQ(s.y1, c.out.y1) << c.name;
        EXPECT_EQ(s.x2, c.out.x2) << c.name;
        EXPECT_EQ(s.y2, c.out.y2) << c.name;
        EXPECT_GE(r.left, 0) << c.name;
        EXPECT_LE(r.bottom, 240) << c.name;
    }
}

// Diameter 3 draws only the four neighbours, not the centre. Diameters 4 and 5 give the same
// twelve cells. Cells outside the buffer are skipped singly, not the whole dot.
TEST_F(Drawing, ThumbnailDots)
{
    const std::vector<Cell> four = {{2, 0}, {-2, 0}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1},
                                    {0, 2}, {0, -2}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}};
    struct Case {
        const char *name;
        int32_t x, y, d;
        Cells cells;
    } cases[] = {
        {"diameter 1: the centre", 40, 40, 1, {{40, 40}}},
        {"diameter 2: four cells", 40, 40, 2, {{40, 40}, {41, 40}, {40, 41}, {41, 41}}},
        {"diameter 3: the four neighbours", 40, 40, 3, {{41, 40}, {39, 40}, {40, 39}, {40, 41}}},
        {"diameter 4: twelve cells", 40, 40, 4, Around(40, 40, four)},
        {"diameter 5: the same twelve", 40, 40, 5, Around(40, 40, four)},
        {"diameter 6: sixteen cells", 40, 40, 6,
         Around(40, 40, {{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {3, 1}, {-3, 1}, {3, -1}, {-3, -1},
                         {1, 3}, {-1, 3}, {1, -3}, {-1, -3}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}})},
        {"cells off the top left corner are skipped", 0, 0, 4, {{2, 0}, {2, 1}, {0, 2}, {1, 2}}},
        {"cells off the bottom right corner are skipped", 87, 181, 4, {{85, 181}, {85, 180}, {87, 179}, {86, 179}}},
    };
    for (const Case &c : cases) {
        Clear();
        const int32_t centre[2] = {c.x, c.y};
        CircleDrawWithDspArea(centre, c.d, ColorBmpMake, DspAreaThumb12inch);
        EXPECT_EQ(Ink(), c.cells) << c.name;
        EXPECT_EQ(Ink().size(), c.cells.size()) << c.name;
    }
}

// Dots at the mat corners show where each area's origin and far corner land. Area 8 maps (0,0) to
// cell (3,4), and area 9 maps it to (14,5). The area drawn last is recorded as the current image
// area.
TEST_F(Drawing, PiecesReachTheCornersOfBothThumbnailAreas)
{
    struct Case {
        const char *name;
        uint32_t area;
        int32_t farY;
        Cells cells;
    } cases[] = {
        {"area 8: cut area corners", DspAreaThumb12inch, 29880, {{3, 4}, {84, 85}}},
        {"area 9: large cut area corners", DspAreaThumbLarge, 60360, {{14, 5}, {71, 122}}},
    };
    for (const Case &c : cases) {
        Clear();
        PiecePattern *p = MakePiece(pathdata::Words({Dot(0, 0), Dot(29667, c.farY)}));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PatternDataLineDraw(p, c.area, 0, 0), 0);
        EXPECT_EQ(Ink(), c.cells) << c.name;
        EXPECT_EQ(CurDspImageAreaGet(), c.area) << c.name;
    }
}

TEST_F(Drawing, DotPathsAndBeziersDrawIntoTheThumbnail)
{
    // Radius 1000 in area 8 gives a diameter of trunc(2000 * 83 / 30480) = 5.
    PiecePattern *p = MakePiece(pathdata::Words({}, {{0x16, 1000, {{10000, 10000}}}}));
    ASSERT_NE(p, nullptr);
    PatternDataLineDraw(p, DspAreaThumb12inch, 0, 0);
    // (10000, 10000) maps to 3 + 27.23 + 0.5 and 4 + 27.23 + 0.5: cell (30, 31).
    EXPECT_EQ(Ink().size(), 12u);
    EXPECT_EQ(Ink().count({32, 31}), 1u);
    EXPECT_EQ(Ink().count({30, 29}), 1u);
}

TEST_F(Drawing, AllPiecesDrawAsEachPieceDrawnByItself)
{
    // Pieces inside, across and beyond the thumbnail's borders, with curves, lines and dots; the last
    // reaches below the 12-inch sheet, which changes the clip rectangle of every piece.
    struct Case {
        const char *behaviour;
        uint32_t area;
        int32_t lowest;
    } cases[] = {
        {"12-inch thumbnail, all pieces on the sheet", DspAreaThumb12inch, 29000},
        {"12-inch thumbnail, a piece below the sheet", DspAreaThumb12inch, 40000},
        {"large thumbnail", DspAreaThumbLarge, 61000},
    };
    for (const Case &c : cases) {
        CurMatDataRemove();
        CurMatDataNew(-1);
        ASSERT_NE(MakePiece(pathdata::Words({pathdata::ClosedRect(1000, 1000, 9000, 7000)})), nullptr);
        ASSERT_NE(MakePiece(pathdata::Words({pathdata::ClosedRect(-5000, 20000, 31000, 26000)})), nullptr);
        ASSERT_NE(MakePiece(pathdata::Words({{pathdata::FlagsClosed, {2000, 2000},
                                              {{pathdata::TypeBezier, {{12000, -3000}, {25000, 30000}, {2000, 2000}}}}}})),
                  nullptr);
        ASSERT_NE(MakePiece(pathdata::Words({Dot(15000, 15000), Dot(-200, 100)})), nullptr);
        ASSERT_NE(MakePiece(pathdata::Words({pathdata::ClosedRect(3000, c.lowest - 2000, 6000, c.lowest)})), nullptr);

        // Each piece is drawn by itself first, in list order. That bitmap and the resulting
        // all-pattern area are the reference for the drawing of all pieces at once.
        Clear();
        for (const PiecePattern *p = PiecePatternTopPtrGet(); p; p = PiecePatternNextPtrGet(p))
            ASSERT_EQ(PatternDataLineDraw(p, c.area, 0, 0), 0);
        const std::vector<uint8_t> byItself = cells_;
        const PieceMask areaByItself = GlobalCurMatData->AllPatternArea;

        Clear();
        // Drawing everything must produce the same bytes and area and answer 0, so the combined
        // draw adds nothing beyond drawing each piece in turn.
        EXPECT_EQ(AllPatternDataLineDraw(c.area), 0) << c.behaviour;
        EXPECT_EQ(cells_, byItself) << c.behaviour;
        EXPECT_FALSE(Ink().empty()) << c.behaviour;
        EXPECT_EQ(std::memcmp(&GlobalCurMatData->AllPatternArea, &areaByItself, sizeof areaByItself), 0) << c.behaviour;
        EXPECT_EQ(CurDspImageAreaGet(), c.area) << c.behaviour;
    }
}

TEST_F(Drawing, NullThumbnailBufferDrawsNothing)
{
    // With no bitmap installed every drawing call returns without writing, so cells_ stays zero.
    TempBmpBuffPtrSet(nullptr);
    const DspSegment s = {0, 0, 87, 87};
    LineDrawForBmpMake(&s);
    const int32_t centre[2] = {10, 10};
    CircleDrawWithDspArea(centre, 6, ColorBmpMake, DspAreaThumb12inch);
    PiecePattern *p = MakePiece(pathdata::Words({pathdata::ClosedRect(0, 0, 20000, 20000)}));
    PatternDataLineDraw(p, DspAreaThumb12inch, 0, 0);
    EXPECT_TRUE(Ink().empty());
}

// Under ColorAuto, kind 0 is hidden only with column −1 and the seam on, kind 1 always uses Line2,
// kind 2 uses Line2 only with column −1 and the seam on, and kind 3 is hidden. Any explicit colour
// passes through unchanged.
TEST_F(Drawing, AutomaticPathColours)
{
    // kind, colour column, seam state -> colour, as the path colour table gives them.
    struct Case {
        int16_t kind;
        int32_t column, seam;
        int32_t colour;
    } cases[] = {
        {0, 0, 0, ColorBlack}, {0, 0, -1, ColorBlack}, {0, -1, 0, ColorBlack}, {0, -1, -1, ColorNoDraw},
        {1, 0, 0, ColorLine2}, {1, 0, -1, ColorLine2}, {1, -1, 0, ColorLine2}, {1, -1, -1, ColorLine2},
        {2, 0, 0, ColorBlack}, {2, 0, -1, ColorBlack}, {2, -1, 0, ColorBlack}, {2, -1, -1, ColorLine2},
        {3, 0, 0, ColorNoDraw}, {3, -1, -1, ColorNoDraw},
    };
    PiecePattern piece = {};
    for (const Case &c : cases) {
        piece.MgnSeamCurIsON = c.seam;
        const PiecePath path = {0, c.kind, c.column, 0, 0};
        EXPECT_EQ(PatternLineDrawColorRefGet(&piece, &path, ColorAuto), c.colour)
            << "kind " << c.kind << " column " << c.column << " seam " << c.seam;
        EXPECT_EQ(PatternLineDrawColorRefGet(&piece, &path, 0x123456), 0x123456) << "a given colour is kept";
    }
    // With the seam allowed and on, seam runs 0 to 3 take Black, Line2, Black and NoDraw under
    // ColorAuto.
    piece.MgnSeamOK = -1;
    piece.MgnSeamCurIsON = -1;
    const int32_t runs[4] = {ColorBlack, ColorLine2, ColorBlack, ColorNoDraw};
    for (int run = 0; run < 4; ++run) EXPECT_EQ(PatternSeamLineDrawColorRefGet(&piece, run, ColorAuto), runs[run]) << run;
    EXPECT_EQ(PatternSeamLineDrawColorRefGet(&piece, 3, 0x445566), 0x445566);
}

// --- Frame buffers --------------------------------------------------------------------------------

int32_t PixelAt(int x, int y)
{
    // Pixels are stored row by row, LcdBytesPerPixel bytes each. The first byte becomes the
    // highest of the three bytes read.
    const uint8_t *p = LcdVramTopAddrGet() + (y * LcdWidth + x) * LcdBytesPerPixel;
    return p[0] << 16 | p[1] << 8 | p[2];
}

// FillScreen sets every byte to 0x77, so any pixel the drawing skipped reads 0x777777.
constexpr int32_t Untouched = 0x777777;

void FillScreen() { std::memset(LcdVramTopAddrGet(), 0x77, LcdWidth * LcdHeight * LcdBytesPerPixel); }

TEST_F(Drawing, FrameBufferLinesAndDots)
{
    FillScreen();
    DspSegment s = {0, 0, 5, 0};
    // LineDraw answers −1 when something was drawn and 0 when the segment was dropped. Both end
    // pixels are included.
    EXPECT_EQ(LineDraw(&s, 0x123456), -1);
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(PixelAt(x, 0), 0x123456) << x;
    EXPECT_EQ(PixelAt(6, 0), Untouched);

    s = {0, 2, 6, 2};
    // The dotted line always draws its start pixel and, after it, only odd x.
    DotLineDraw(&s, 0xABCDEF);
    const int32_t dotted[7] = {0xABCDEF, 0xABCDEF, Untouched, 0xABCDEF, Untouched, 0xABCDEF, Untouched};
    for (int x = 0; x <= 6; ++x) EXPECT_EQ(PixelAt(x, 2), dotted[x]) << "start pixel, then odd x only: " << x;

    s = {500, 4, 600, 4};
    EXPECT_EQ(LineDraw(&s, 0x010203), 0) << "dropped";

    s = {428, 5, 500, 5};
    // From x 428, the line is cut at the last column, 431, instead of running on into row 6.
    LineDrawSub(&s, 0x0000FF, LcdVramTopAddrGet());
    EXPECT_EQ(PixelAt(431, 5), 0x0000FF);
    EXPECT_EQ(PixelAt(0, 6), Untouched) << "x = 432 is not the first pixel of the next row";

    // Dots at the bottom edge: the area rectangle includes row 240, the buffer ends at row 239.
    uint8_t *after = LcdVram2TopAddrGet();
    // The first bytes of the second buffer are marked to show that dots on the bottom edge write
    // nothing past the first buffer.
    std::memset(after, 0x55, 3);
    const int32_t edge[2] = {431, 240};
    CircleDrawWithDspArea(edge, 1, 0xFFFFFF, DspAreaBounds);
    const int32_t nearEdge[2] = {430, 238};
    CircleDrawWithDspArea(nearEdge, 6, 0x00FF00, DspAreaBounds);
    EXPECT_EQ(after[0], 0x55);
    EXPECT_EQ(PixelAt(427, 238), 0x00FF00);
    EXPECT_EQ(PixelAt(430, 235), 0x00FF00);
    const int32_t small[2] = {20, 20};
    CircleDrawWithDspArea(small, 2, 0x00FF00, DspAreaBounds);
    // On the screen a diameter of 2 is one pixel, whereas in the thumbnail it is four cells.
    EXPECT_EQ(PixelAt(20, 20), 0x00FF00) << "diameter 2 is a single pixel on the screen";
    EXPECT_EQ(PixelAt(21, 20), Untouched);
}

// The drawing of a piece's paths by the rule itself, for comparison: every point mapped, each Bezier
// segment as ten chords evaluated at t = m * 0.1 and a line to its end, each line through the area's
// clip. Counts the Bezier segments whose four mapped points and pen lie in one pixel.
struct ChordDrawing {
    const PiecePattern *piece;
    uint32_t area;
    int32_t colour;
    int onePixel = 0;
    int32_t px = 0, py = 0;
    FPoint from = {};

    FPoint Map(pathdata::Pt p) const
    {
        const int32_t xy[2] = {p.x, p.y};
        FPoint f;
        PatternXYAffineWithDspPosSet(xy, &f, &piece->EditAffine, area);
        return f;
    }
    void LineTo(int32_t qx, int32_t qy)
    {
        DspSegment s = {px, py, qx, qy};
        LineDrawWithDspArea(&s, colour, area, 0, 0);
        px = qx;
        py = qy;
    }
    // from holds the float start of the next Bezier. After a non-empty polyline it becomes the
    // truncated pen position, so a curve following a line starts on a whole pixel, not on the
    // line's exact mapped end.
    void Path(const pathdata::Path &path)
    {
        from = Map(path.start);
        px = DspPosTrunc(from.x);
        py = DspPosTrunc(from.y);
        for (const pathdata::Group &g : path.groups) {
            if (g.type == pathdata::TypePolyline) {
                for (const pathdata::Pt &q : g.points) {
                    const FPoint f = Map(q);
                    LineTo(DspPosTrunc(f.x), DspPosTrunc(f.y));
                }
                if (!g.points.empty()) from = {static_cast<float>(px), static_cast<float>(py)};
                continue;
            }
            // Only whole triples of control, control and end are drawn; any leftover points are
            // ignored.
            for (size_t i = 0; i + 2 < g.points.size(); i += 3) {
                const FPoint c1 = Map(g.points[i]), c2 = Map(g.points[i + 1]), e = Map(g.points[i + 2]);
                const int32_t ex = DspPosTrunc(e.x), ey = DspPosTrunc(e.y);
                // A curve counts as within one pixel only when the pen, its float start, both
                // controls and its end all truncate to the end's pixel.
                bool same = px == ex && py == ey;
                for (const FPoint &f : {from, c1, c2})
                    same = same && DspPosTrunc(f.x) == ex && DspPosTrunc(f.y) == ey;
                onePixel += same;
                for (int m = 1; m <= 10; ++m) {
                    FPoint b;
                    geoGetPointOnBezierByParam(from, c1, c2, e, b, m * 0.1);
                    LineTo(DspPosTrunc(b.x), DspPosTrunc(b.y));
                }
                LineTo(ex, ey);
                from = e;
            }
        }
    }
};

// Pseudo-random paths of Bezier segments, many of them within one pixel, some across pixel edges, beyond
// the thumbnail and around the origin (where a pixel reaches from -1 to 1), with straight segments between
// them: each piece is drawn as the rule draws it, into the thumbnails and onto the screen.
TEST_F(Drawing, BezierSegmentsSetTheCellsOfTheirChords)
{
    struct Case {
        const char *behaviour;
        uint32_t area;
        bool screen;   // drawn in the fill colour onto LcdBuff1, else into the thumbnail
    } cases[] = {
        {"12-inch thumbnail", DspAreaThumb12inch, false},
        {"large thumbnail", DspAreaThumbLarge, false},
        {"screen area 5", 5, true},
    };
    // A fixed seed makes the pieces the same on every run. next takes bits from 8 upward of a
    // linear congruential step and reduces them into lo..hi inclusive.
    uint32_t seed = 2024;
    auto next = [&seed](int32_t lo, int32_t hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
    };
    const int32_t spreads[] = {20, 120, 400, 3000};
    const size_t frame = static_cast<size_t>(LcdWidth) * LcdHeight * LcdBytesPerPixel;
    for (const Case &c : cases) {
        int onePixel = 0, curves = 0;
        for (int n = 0; n < 150; ++n) {
            const int32_t spread = spreads[next(0, 3)];
            // One piece in five may reach y 62000, so the large thumbnail also gets pieces beyond
            // the 12-inch sheet.
            pathdata::Pt at = {next(-1500, 31000), next(-1500, n % 5 == 0 ? 62000 : 31000)};
            pathdata::Path path = {pathdata::FlagsClosed, at, {}};
            for (int g = next(1, 4); g > 0; --g) {
                pathdata::Group group = {next(0, 3) == 0 ? pathdata::TypePolyline : pathdata::TypeBezier, {}};
                for (int k = group.type == pathdata::TypeBezier ? 3 * next(1, 3) : next(0, 2); k > 0; --k) {
                    at = {at.x + next(-spread, spread), at.y + next(-spread, spread)};
                    group.points.push_back(at);
                }
                curves += group.type == pathdata::TypeBezier ? static_cast<int>(group.points.size() / 3) : 0;
                path.groups.push_back(group);
            }
            // Fresh mat data per piece keeps each drawing to a single piece.
            CurMatDataRemove();
            CurMatDataNew(-1);
            const float cx = static_cast<float>(next(-400, 400)) / 7.0f, cy = static_cast<float>(next(-400, 400)) / 3.0f;
            PiecePattern *p = MakePiece(pathdata::Words({path}), cx, cy);
            ASSERT_NE(p, nullptr);

            Clear();
            FillScreen();
            // In the screen case the fill flag 1 selects ColorFill, which is why the comparison
            // drawing uses that colour.
            EXPECT_EQ(PatternDataLineDraw(p, c.area, 0, c.screen ? 1 : 0), 0);
            const std::vector<uint8_t> drawn = cells_;
            const std::vector<uint8_t> screen(LcdVramTopAddrGet(), LcdVramTopAddrGet() + frame);

            Clear();
            FillScreen();
            ChordDrawing chords = {p, c.area, c.screen ? ColorFill : ColorBmpMake};
            chords.Path(path);
            onePixel += chords.onePixel;
            // Both the thumbnail bytes and the whole first frame buffer must match the chord
            // drawing exactly.
            ASSERT_EQ(drawn, cells_) << c.behaviour << ", piece " << n;
            ASSERT_TRUE(std::equal(screen.begin(), screen.end(), LcdVramTopAddrGet())) << c.behaviour << ", piece " << n;
        }
        // Requiring more than a tenth of the curves on each side shows both the single-pixel and
        // the multi-pixel cases were exercised.
        EXPECT_GT(onePixel, curves / 10) << c.behaviour << ": Bezier segments within one pixel";
        EXPECT_LT(onePixel, curves - curves / 10) << c.behaviour << ": Bezier segments across pixels";
    }
}

// The smallest float mat coordinate that area 8 maps to target or beyond on both axes' rule (x: offset 3,
// y: offset 4).
float MatCoordinateMappingTo(float target, bool vertical)
{
    auto mapped = [vertical](float v) {
        FPoint f = {v, v};
        DspPosSetFromOrgPosFloat(&f, &f, DspAreaThumb12inch);
        return vertical ? f.y : f.x;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The first guess inverts v·83/30480 + offset + bias. For x and target 44 this is (44 − 0.5 −
    // 3)·30480/83, about 14873. The loops then step one float at a time to the exact boundary.
    const float bias = target < 0.0f ? -0.5f : 0.5f;   // the mapping's rounding
    // The first loop climbs until the mapping reaches the target. The second steps down while the
    // next lower float still reaches it, leaving the smallest such float.
    float v = ((target - bias - (vertical ? 4.0f : 3.0f)) * 30480.0f) / 83.0f;
    while (mapped(v) < target) v = std::nextafter(v, inf);
    while (mapped(std::nextafter(v, -inf)) >= target) v = std::nextafter(v, -inf);
    return v;
}

// Bezier segments whose points map exactly onto a pixel edge or the float just below it, all four in one
// pixel or straddling the edge by one mat unit, at pixel edges near the origin, inside and at the far
// border of the 12-inch thumbnail.
TEST_F(Drawing, BezierSegmentsAtPixelEdgesSetTheCellsOfTheirChords)
{
    // The offsets are added to a translation placed on the edge, so 0 lands exactly on it and −1
    // one mat unit below.
    struct Case {
        const char *behaviour;
        int32_t offsets[4];   // start, both control points and end, in mat units on both axes
    } cases[] = {
        {"all four on the edge", {0, 0, 0, 0}},
        {"control points one unit either side", {0, -1, 1, 0}},
        {"end one unit below", {0, 0, 0, -1}},
        {"start one unit below", {-1, 0, 0, 0}},
        {"control points one unit past", {0, 1, 1, 0}},
    };
    int onePixel = 0;
    for (const float edge : {-1.0f, 1.0f, 2.0f, 44.0f, 87.0f}) {
        for (const bool below : {false, true}) {
            for (const Case &c : cases) {
                CurMatDataRemove();
                CurMatDataNew(-1);
                const int32_t *o = c.offsets;
                const pathdata::Path path = {
                    pathdata::FlagsOpen, {o[0], o[0]}, {{pathdata::TypeBezier, {{o[1], o[1]}, {o[2], o[2]}, {o[3], o[3]}}}}};
                PiecePattern *p = MakePiece(pathdata::Words({path}));
                ASSERT_NE(p, nullptr);
                const float inf = std::numeric_limits<float>::infinity();
                float x = MatCoordinateMappingTo(edge, false), y = MatCoordinateMappingTo(edge, true);
                // One float below the edge puts a point that would sit on the edge into the
                // previous pixel.
                if (below) {
                    x = std::nextafter(x, -inf);
                    y = std::nextafter(y, -inf);
                }
                // Moving only the translation puts the same path at each edge without rebuilding
                // the piece.
                p->EditAffine.tx = x;
                p->EditAffine.ty = y;

                Clear();
                EXPECT_EQ(PatternDataLineDraw(p, DspAreaThumb12inch, 0, 0), 0);
                const std::vector<uint8_t> drawn = cells_;
                Clear();
                ChordDrawing chords = {p, DspAreaThumb12inch, ColorBmpMake};
                chords.Path(path);
                onePixel += chords.onePixel;
                EXPECT_EQ(drawn, cells_) << c.behaviour << ", edge " << edge << (below ? ", just below" : "");
            }
        }
    }
    // At least one case must put a whole curve within one pixel, so that branch is exercised.
    EXPECT_GT(onePixel, 0);
}

TEST_F(Drawing, CopiesBetweenFrameBuffersStayInsideBoth)
{
    FillScreen();
    Vram2DrawFill(0x102030);
    // 20 rows of 500 pixels from the last rows of LcdBuff2 onto the last rows of LcdBuff1: only the part
    // that lies inside both buffers is copied.
    LcdVram2ToCurSetWithArea({0, 950}, {0, 235}, {500, 20});
    EXPECT_EQ(PixelAt(0, 235), 0x102030);
    EXPECT_EQ(PixelAt(431, 239), 0x102030);
    EXPECT_EQ(PixelAt(0, 234), Untouched);
    LcdVram2ToCurSetWithArea({0, 0}, {0, 0}, {5, 0});
    // A zero height copies nothing, even with a nonzero width.
    EXPECT_EQ(PixelAt(0, 0), Untouched) << "a height below 1 copies nothing";
}

TEST_F(Drawing, PieceColoursOnTheScreen)
{
    // The top edge of a rectangle from (1000, 1000) to (5000, 5000) lies on row 27 of area 4 and on row
    // 42 of area 2.
    struct Case {
        const char *name;
        uint32_t flags;
        int32_t right;    // right edge of the rectangle in the mat
        uint32_t area;
        int32_t request, fill;
        int x, y;
        int32_t colour;
    } cases[] = {
        {"closed path in the automatic colour", 14, 5000, 4, 0, 0, 130, 27, ColorBlack},
        {"white outlines on request", 14, 5000, 4, ColorWhiteRequest, 0, 130, 27, ColorWhite},
        {"fill colour on request", 14, 5000, 4, ColorWhiteRequest, 1, 130, 27, ColorFill},
        {"piece beyond the right of the setting area is grey", 14, 30000, 4, 0, 0, 130, 27, ColorOutside},
        {"kind 3 is not drawn in the automatic colour", 1, 5000, 4, 0, 0, 130, 27, Untouched},
        {"area 2 draws in black, kind 3 too", 1, 5000, 2, 0, 0, 50, 42, ColorBlack},
    };
    // Fresh mat data per case keeps earlier rectangles off the screen. Each case then reads one
    // pixel on the rectangle's top edge.
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        FillScreen();
        // Only the flags change between cases: 14 is a closed path and 1 gives kind 3.
        pathdata::Path path = pathdata::ClosedRect(1000, 1000, c.right, 5000);
        path.flags = c.flags;
        PiecePattern *p = MakePiece(pathdata::Words({path}));
        ASSERT_NE(p, nullptr) << c.name;
        PatternDataLineDraw(p, c.area, c.request, c.fill);
        EXPECT_EQ(PixelAt(c.x, c.y), c.colour) << c.name;
    }
}

TEST_F(Drawing, SeamListRunsTakeTheirColourFromTheFirstBreak)
{
    // The rectangle lies far from the seam points, so the pixels checked come only from the seam
    // list.
    FillScreen();
    PiecePattern *p = MakePiece(pathdata::Words({pathdata::ClosedRect(20000, 20000, 21000, 21000)}));
    ASSERT_NE(p, nullptr);
    p->MgnSeamCurIsON = -1;
    // The third entry is a break: the runs before and after it are drawn separately and not
    // joined.
    const FPoint seam[5] = {{1000, 1000}, {2000, 1000}, {9999992, 9999994}, {3000, 2000}, {4000, 2000}};
    p->SeamPointList = MemAllocX_(1, sizeof seam, "seam", __FILE__, __LINE__);
    std::memcpy(MemPtrGet(p->SeamPointList), seam, sizeof seam);
    PatternDataLineDraw(p, 4, 0, 0);
    EXPECT_EQ(PixelAt(126, 27), 0x010000) << "before the first break: the automatic colour value itself";
    EXPECT_EQ(PixelAt(140, 33), ColorLine2) << "after a draw-colour break";
    EXPECT_EQ(PixelAt(132, 30), Untouched) << "a break joins nothing";
}

TEST_F(Drawing, PointListsInTheIdentityAreaKeepTheirEntries)
{
    // Area 0 maps a point by rounding the output's own coordinates: each entry must arrive there first.
    struct Case {
        const char *name;
        bool offset;   // the offset contour list (drawn instead of the paths), else the seam list
    } cases[] = {
        {"seam list", false},
        {"offset contour list", true},
    };
    // Each case installs the same list either as the seam list, with the seam on, or as the offset
    // list, with the offset on.
    for (const Case &c : cases) {
        CurMatDataNew(-1);
        FillScreen();
        PiecePattern *p = MakePiece(pathdata::Words({pathdata::ClosedRect(20000, 20000, 21000, 21000)}));
        ASSERT_NE(p, nullptr) << c.name;
        // The entries truncate to (10,10), (20,10) and (20,30), giving a horizontal line on row 10
        // and a vertical one on column 20.
        const FPoint list[3] = {{10.2f, 10.4f}, {20.3f, 10.1f}, {20.4f, 30.2f}};
        const MemHandle h = MemAllocX_(1, sizeof list, "list", __FILE__, __LINE__);
        std::memcpy(MemPtrGet(h), list, sizeof list);
        if (c.offset) {
            p->OffsetIsON = -1;
            p->OffsetPointList = h;
        } else {
            p->MgnSeamCurIsON = -1;
            p->SeamPointList = h;
        }
        PatternDataLineDraw(p, DspAreaBounds, 0, 0);
        for (int x = 10; x <= 20; ++x) EXPECT_EQ(PixelAt(x, 10), 0x010000) << c.name << ": x " << x;
        for (int y = 10; y <= 30; ++y) EXPECT_EQ(PixelAt(20, y), 0x010000) << c.name << ": y " << y;
        // The pixels just beyond both ends stay untouched, so no entry was rounded outward.
        EXPECT_EQ(PixelAt(9, 10), Untouched) << c.name;
        EXPECT_EQ(PixelAt(21, 30), Untouched) << c.name;
    }
}

class DrawingDeathTest : public Drawing {};

TEST_F(DrawingDeathTest, BrokenInvariantsEndTheProcess)
{
    PiecePattern *p = MakePiece(pathdata::Words({pathdata::ClosedRect(0, 0, 10, 10)}));
    ASSERT_NE(p, nullptr);
    // A bad group type met while drawing ends the process in PatternDataLineDrawSub.
    EXPECT_DEATH(
        {
            OriginalPathSegDataPtrGet(p)[9] = 2;
            PatternDataLineDrawSub(p, DspAreaThumb12inch, ColorBmpMake, 0);
        },
        "function PatternDataLineDrawSub");
    // A fresh piece has its seam state off, and asking for a seam run colour then ends the
    // process.
    EXPECT_DEATH(PatternSeamLineDrawColorRefGet(p, 0, ColorAuto), "function PatternSeamLineDrawColorRefGet");
}

} // namespace
