// The transform step (mapping, rounding, bounds with exact curve boxes) and the worksheet fit (move to the
// origin, uniform scale-down, centring), over piece buffers laid out here word by word.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgTransform.h"

namespace {

// ---- A piece buffer laid out by hand -----------------------------------------------------------------

struct P {
    float x;
    float y;
};

struct Group {
    uint32_t type;
    std::vector<P> points;
};

struct Path {
    P start;
    std::vector<Group> groups;
};

using Piece = std::vector<Path>;

std::vector<uint32_t> g_words;

uint32_t FloatBits(float v)
{
    uint32_t w;
    memcpy(&w, &v, 4);
    return w;
}

float WordFloat(uint32_t w)
{
    float v;
    memcpy(&v, &w, 4);
    return v;
}

// Appends one path record; points as float words (before the transform step) or int32 words.
void PutPath(std::vector<uint32_t> &w, const Path &p, bool floats)
{
    auto put = [&](P q) {
        w.push_back(floats ? FloatBits(q.x) : (uint32_t)(int32_t)q.x);
        w.push_back(floats ? FloatBits(q.y) : (uint32_t)(int32_t)q.y);
    };
    size_t s = w.size();
    w.insert(w.end(), {0, 4, 7, (uint32_t)p.groups.size(), 0, 0});
    put(p.start);
    for (const Group &g : p.groups) {
        w.push_back(g.type);
        w.push_back(g.type == 1 ? (uint32_t)(g.points.size() / 3) : (uint32_t)g.points.size());
        for (P q : g.points)
            put(q);
    }
    w[s] = (uint32_t)((w.size() - s - 1) * 4);   // S: bytes after the S word
}

// Lays the pieces out in g_words (count word, then the records with their sizes) and sets the write
// cursor after them. Answers the word index of each piece record.
std::vector<size_t> Lay(const std::vector<Piece> &pieces, bool floats)
{
    g_words.assign(1, (uint32_t)pieces.size());
    std::vector<size_t> at;
    for (const Piece &piece : pieces) {
        at.push_back(g_words.size());
        size_t first = g_words.size();
        g_words.insert(g_words.end(), {0, 0, 0, 0, 0, 0, (uint32_t)piece.size()});
        for (const Path &p : piece)
            PutPath(g_words, p, floats);
        g_words[first + 5] = (uint32_t)((g_words.size() - (first + 5)) * 4);   // L
    }
    size_t used = g_words.size();
    g_words.resize(used + 64, 0);
    Svgpiecebufferstartaddress = g_words.data();
    Noofpieces = g_words.data();
    svgpiecebufferptr = g_words.data() + used;
    m_piecebufferlength = (uint32_t)(g_words.size() * 4);
    return at;
}

int32_t Int(size_t word) { return (int32_t)g_words[word]; }

void ResetReader()
{
    parseresult = 0;
    bIsFirtSvgCoordinate_g = -1;
    m_IsPiecePointflag = -1;
    temptransform = {nullptr, 1, 0, 0, 1, 0, 0, 0};
    styledatagroup = {};
}

// The first path record of piece record at (its path count is the word before).
uint32_t *FirstPath(size_t at) { return &g_words[at + 7]; }

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// ---- Rounding -----------------------------------------------------------------------------------------

TEST(SvgTransform, RoundingHalvesAwayFromZeroAndSaturates)
{
    struct Case {
        const char *behaviour;
        float v;
        int32_t expected;
    } cases[] = {
        {"12.5 goes up", 12.5f, 13},        {"-12.5 goes down", -12.5f, -13},
        {"2.5 goes up", 2.5f, 3},           {"-2.5 goes down", -2.5f, -3},
        {"0.49 goes to 0", 0.49f, 0},       {"-0.4 goes to 0", -0.4f, 0},
        {"0.5 goes to 1", 0.5f, 1},         {"-0.5 goes to -1", -0.5f, -1},
        {"12.49 stays 12", 12.49f, 12},     {"zero", 0.0f, 0},
        {"the float below 1 goes to 1", 0.99999994f, 1}, {"the float below 1024 goes to 1024", 1023.99994f, 1024},
        {"just below the int32 range", 2147483520.0f, 2147483520}, {"huge saturates up", 1e20f, INT32_MAX},
        {"huge negative saturates down", -1e20f, INT32_MIN},       {"infinity saturates", kInf, INT32_MAX},
        {"minus infinity saturates", -kInf, INT32_MIN},            {"NaN reads 0", kNaN, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(roundfloatvalues(c.v), c.expected);
        if (!std::isfinite(c.v))
            continue;   // through a matrix, 0 x infinity is NaN
        // The transform step writes the same value for a start point there (identity transform).
        ResetReader();
        Lay({{{{c.v, -c.v}, {{0, {{1, 1}}}}}}}, true);
        ASSERT_EQ(UpdateTransformvalues(FirstPath(1), 1), -1);
        EXPECT_EQ(Int(1 + 7 + 6), c.expected);
        EXPECT_EQ(Int(1 + 7 + 7), roundfloatvalues(-c.v));
    }
}

TEST(SvgTransform, RoundDoubleHalvesAwayFromZero)
{
    struct Case {
        double v;
        double expected;
    } cases[] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, -0.0}, {0, 0}, {1e300, 1e300}};
    for (const Case &c : cases)
        EXPECT_EQ(round_d(c.v), c.expected) << c.v;
}

// ---- Matrix product and mapping ----------------------------------------------------------------------------

TEST(SvgTransform, ProductAppliesTheItemFirst)
{
    // Current: scale 2 then move (10, 20); item: move (1, 3). The product moves by (2, 6) first.
    temptransform = {nullptr, 2, 0, 0, 2, 10, 20, 4};
    transformstructinputs = {nullptr, 1, 0, 0, 1, 1, 3, 0};
    multiplytransformdata();
    EXPECT_EQ(temptransform.e, 12.0f);
    EXPECT_EQ(temptransform.f, 26.0f);
    EXPECT_EQ(temptransform.a, 2.0f);
    EXPECT_EQ(temptransform.usedepth, 4);
    // A general product against its formula: current (1 2 3 4 5 6) x item (7 8 9 10 11 12).
    temptransform = {nullptr, 1, 2, 3, 4, 5, 6, 0};
    transformstructinputs = {nullptr, 7, 8, 9, 10, 11, 12, 0};
    multiplytransformdata();
    EXPECT_EQ(temptransform.a, 1 * 7 + 3 * 8.0f);
    EXPECT_EQ(temptransform.b, 2 * 7 + 4 * 8.0f);
    EXPECT_EQ(temptransform.c, 1 * 9 + 3 * 10.0f);
    EXPECT_EQ(temptransform.d, 2 * 9 + 4 * 10.0f);
    EXPECT_EQ(temptransform.e, 1 * 11 + 3 * 12 + 5.0f);
    EXPECT_EQ(temptransform.f, 2 * 11 + 4 * 12 + 6.0f);
    // Mapping one point without rounding.
    temptransform = {nullptr, 2, 0, 0.5f, 1, 0.25f, -1, 0};
    float x = 3, y = 4;
    calculatetransformpoint(x, y);
    EXPECT_EQ(x, 8.25f);
    EXPECT_EQ(y, 3.0f);
}

// ---- The transform step ------------------------------------------------------------------------------------

TEST(SvgTransform, StepMapsRoundsAndTracksBounds)
{
    struct Case {
        const char *behaviour;
        SvgTransformNode transform;
        Path path;
        std::vector<P> written;     // start point, then every point in order
        FRect bounds;               // drawing bounds and piece rectangle
    } cases[] = {
        {"a line through the identity", {nullptr, 1, 0, 0, 1, 0, 0, 0},
         {{0, 0}, {{0, {{100, 0}}}}}, {{0, 0}, {100, 0}}, {0, 0, 100, 0}},
        {"points go through the transform, then round", {nullptr, 2, 0, 0, 3, 0.5f, -0.25f, 0},
         {{1.25f, 1}, {{0, {{-3, 2}, {5.2f, -1}}}}}, {{3, 3}, {-6, 6}, {11, -3}}, {-6, -3, 11, 6}},
        {"the segment starts at the start point", {nullptr, 1, 0, 0, 1, 0, 0, 0},
         {{-50, 70}, {{0, {{10, 10}}}}}, {{-50, 70}, {10, 10}}, {-50, 10, 10, 70}},
        {"a cubic grows the bounds only to its true extreme", {nullptr, 1, 0, 0, 1, 0, 0, 0},
         {{0, 0}, {{1, {{0, 10}, {10, 10}, {10, 0}}}}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, 0, 10, 7.5f}},
        {"a cubic after a line continues from the line's end", {nullptr, 1, 0, 0, 1, 0, 0, 0},
         {{0, 0}, {{0, {{0, 100}}}, {1, {{0, 100}, {100, 100}, {100, 0}}}}},
         {{0, 0}, {0, 100}, {0, 100}, {100, 100}, {100, 0}}, {0, 0, 100, 100}},
        {"a rotation by a quarter turn", {nullptr, 0, 1, -1, 0, 0, 0, 0},
         {{10, 0}, {{0, {{10, 20}}}}}, {{0, 10}, {-20, 10}}, {-20, 10, 0, 10}},
        {"a start point alone tracks nothing", {nullptr, 1, 0, 0, 1, 0, 0, 0},
         {{5, 5}, {}}, {{5, 5}}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetReader();
        m_SvgCoordinateMinX = m_SvgCoordinateMinY = m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 0;
        m_PieceRect = {0, 0, 0, 0};
        temptransform = c.transform;
        std::vector<size_t> at = Lay({{c.path}}, true);
        ASSERT_EQ(UpdateTransformvalues(FirstPath(at[0]), 1), -1);
        size_t w = at[0] + 7 + 6;
        for (size_t i = 0; i < c.written.size(); i++) {
            if (i == 1)
                w += 2;   // the first group's type and count
            SCOPED_TRACE(i);
            EXPECT_EQ(Int(w), (int32_t)c.written[i].x);
            EXPECT_EQ(Int(w + 1), (int32_t)c.written[i].y);
            w += 2;
            if (c.path.groups.size() == 2 && i == 1)
                w += 2;   // the second group's type and count
        }
        EXPECT_EQ(m_SvgCoordinateMinX, c.bounds.left);
        EXPECT_EQ(m_SvgCoordinateMinY, c.bounds.top);
        EXPECT_EQ(m_SvgCoordinateMaxX, c.bounds.right);
        EXPECT_EQ(m_SvgCoordinateMaxY, c.bounds.bottom);
        if (!c.path.groups.empty()) {
            EXPECT_EQ(m_PieceRect.left, c.bounds.left);
            EXPECT_EQ(m_PieceRect.top, c.bounds.top);
            EXPECT_EQ(m_PieceRect.right, c.bounds.right);
            EXPECT_EQ(m_PieceRect.bottom, c.bounds.bottom);
        }
    }
}

TEST(SvgTransform, StepWalksSeveralRecordsAndGrowsTheBoundsAcrossElements)
{
    ResetReader();
    Piece twoPaths = {Path{{0, 0}, {{0, {{10, 0}}}}}, Path{{-5, 3}, {{0, {{4, 40}}}}}};
    std::vector<size_t> at = Lay({twoPaths}, true);
    ASSERT_EQ(UpdateTransformvalues(FirstPath(at[0]), 2), -1);
    EXPECT_EQ(Int(at[0] + 7 + 12 + 6), -5);   // the second record's start point
    EXPECT_EQ(Int(at[0] + 7 + 12 + 10), 4);
    EXPECT_EQ(m_PieceRect.left, -5.0f);
    EXPECT_EQ(m_PieceRect.bottom, 40.0f);
    // A later element grows the drawing bounds further; a new piece restarts the piece rectangle.
    m_IsPiecePointflag = -1;
    Lay({{{{100, -100}, {{0, {{90, -90}}}}}}}, true);
    ASSERT_EQ(UpdateTransformvalues(FirstPath(1), 1), -1);
    EXPECT_EQ(m_SvgCoordinateMinX, -5.0f);
    EXPECT_EQ(m_SvgCoordinateMinY, -100.0f);
    EXPECT_EQ(m_SvgCoordinateMaxX, 100.0f);
    EXPECT_EQ(m_SvgCoordinateMaxY, 40.0f);
    EXPECT_EQ(m_PieceRect.left, 90.0f);
    EXPECT_EQ(m_PieceRect.top, -100.0f);
}

TEST(SvgTransform, StepNeverWalksPastTheWritePosition)
{
    ResetReader();
    Lay({{{{1, 2}, {{0, {{3, 4}}}}}}}, true);
    uint32_t *first = FirstPath(1);
    first[0] = 4000;   // a size reaching far beyond what was written
    std::vector<uint32_t> before = g_words;
    EXPECT_EQ(UpdateTransformvalues(first, 1), -1);
    EXPECT_EQ(g_words, before);
}

TEST(SvgTransform, PointTrackers)
{
    m_IsFirstBezierPoint = -1;
    UpdateBezierMaxMinValues(3, 4);
    UpdateBezierMaxMinValues(-1, 9);
    UpdateBezierMaxMinValues(2, 2);
    EXPECT_EQ(bezierregion.left, -1.0f);
    EXPECT_EQ(bezierregion.top, 2.0f);
    EXPECT_EQ(bezierregion.right, 3.0f);
    EXPECT_EQ(bezierregion.bottom, 9.0f);
    m_IsFirstPathRectRegion = -1;
    CheckRegionBounds(7, 7);
    EXPECT_EQ(rectbounds.left, 7.0f);
    EXPECT_EQ(rectbounds.bottom, 7.0f);
    EXPECT_EQ(m_IsFirstPathRectRegion, 0);
}

// ---- The worksheet fit -------------------------------------------------------------------------------------

namespace {

const FRect kWorksheet = {0, 0, 29667, 29880};

// Sets the drawing bounds as the transform step leaves them for these int32 pieces.
void BoundsOf(const std::vector<Piece> &pieces)
{
    bIsFirtSvgCoordinate_g = -1;
    for (const Piece &piece : pieces)
        for (const Path &p : piece) {
            P prev = p.start;
            for (const Group &g : p.groups)
                for (P q : g.points) {
                    UpdateSvgMaxMinCoordinates(prev.x, prev.y);
                    UpdateSvgMaxMinCoordinates(q.x, q.y);
                    prev = q;
                }
        }
}

Piece Line(float x0, float y0, float x1, float y1) { return {{{x0, y0}, {{0, {{x1, y1}}}}}}; }

}  // namespace

TEST(SvgTransform, FitMovesScalesDownAndCentres)
{
    struct Case {
        const char *behaviour;
        Piece piece;
        float scaleX, scaleY;
        uint32_t notice;
        P centre;
        P start, end;   // the line's points after the fit
    } cases[] = {
        {"a 1000-wide line: no scaling, centred", Line(0, 0, 1000, 0), 1, 1, 0, {500, 0}, {-500, 0}, {500, 0}},
        {"a drawing away from the origin moves to it", Line(100, 200, 1100, 300), 1, 1, 0, {500, 50}, {-500, -50},
         {500, 50}},
        {"29666 wide fits as it is", Line(0, 0, 29666, 29880), 1, 1, 0, {14833, 14940}, {-14833, -14940},
         {14833, 14940}},
        {"29667 wide is scaled to 29666", Line(0, 0, 29667, 100), 29666.0f / 29667.0f, 0.99996629f, 0x01,
         {14833, 50}, {-14833, -50}, {14833, 50}},
        {"60000 x 1000 is scaled uniformly to the width", Line(0, 0, 60000, 1000), 0.49443334f, 0.49443334f, 0x01,
         {14833, 247}, {-14833, -247}, {14833, 247}},
        {"1000 x 59760 is scaled uniformly to the height", Line(0, 0, 1000, 59760), 0.5f, 0.5f, 0x01, {250, 14940},
         {-250, -14940}, {250, 14940}},
        {"a small drawing is not enlarged", Line(0, 0, 3, 2), 1, 1, 0, {2, 1}, {-2, -1}, {1, 1}},
        {"a blank at the origin: extent 0 is taken as 1", Line(0, 0, 0, 0), 1, 1, 0, {0, 0}, {0, 0}, {0, 0}},
        {"an odd extent rounds the centre half away from zero", Line(-3, 0, 0, 0), 1, 1, 0, {2, 0}, {-2, 0}, {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetReader();
        BoundsOf({c.piece});
        std::vector<size_t> at = Lay({c.piece}, false);
        const float minX = m_SvgCoordinateMinX, minY = m_SvgCoordinateMinY;
        ASSERT_EQ(ScaleRegionsToWorksheet(kWorksheet), -1);
        EXPECT_EQ(parseresult, c.notice);
        float offset[2], scale[2];
        getcentercoordinatesandscale(offset, scale);
        EXPECT_FLOAT_EQ(scale[0], c.scaleX);
        EXPECT_FLOAT_EQ(scale[1], c.scaleY);
        EXPECT_LE(scale[0], 1.0f);
        EXPECT_EQ(offset[0], -(scale[0] * minX));
        EXPECT_EQ(offset[1], -(scale[1] * minY));
        // The centre is stored as floats holding whole numbers.
        float cx = WordFloat(g_words[at[0] + 3]);
        float cy = WordFloat(g_words[at[0] + 4]);
        EXPECT_EQ(cx, c.centre.x);
        EXPECT_EQ(cy, c.centre.y);
        EXPECT_EQ(cx, std::floor(cx));
        EXPECT_EQ(cy, std::floor(cy));
        size_t path = at[0] + 7;
        EXPECT_EQ(Int(path + 6), (int32_t)c.start.x);
        EXPECT_EQ(Int(path + 7), (int32_t)c.start.y);
        EXPECT_EQ(Int(path + 10), (int32_t)c.end.x);
        EXPECT_EQ(Int(path + 11), (int32_t)c.end.y);
    }
}

TEST(SvgTransform, FitCentresEveryPieceOnItsOwnCentre)
{
    ResetReader();
    std::vector<Piece> pieces = {Line(0, 0, 10, 10), Line(100, 0, 200, 40),
                                 {{{0, 50}, {{1, {{0, 60}, {10, 60}, {10, 50}}}}}}};
    BoundsOf(pieces);
    std::vector<size_t> at = Lay(pieces, false);
    ASSERT_EQ(ScaleRegionsToWorksheet(kWorksheet), -1);
    EXPECT_EQ(WordFloat(g_words[at[0] + 3]), 5.0f);
    EXPECT_EQ(WordFloat(g_words[at[1] + 3]), 150.0f);
    EXPECT_EQ(WordFloat(g_words[at[1] + 4]), 20.0f);
    EXPECT_EQ(Int(at[1] + 7 + 6), -50);
    // The cubic piece is centred on its curve's box (0..10 x 50..57.5), not on its control points.
    EXPECT_EQ(WordFloat(g_words[at[2] + 3]), 5.0f);
    EXPECT_EQ(WordFloat(g_words[at[2] + 4]), 54.0f);
    EXPECT_EQ(Int(at[2] + 7 + 6), -5);
    EXPECT_EQ(Int(at[2] + 7 + 7), -4);
}

TEST(SvgTransform, FitFailsOnABadGroupTypeAfterFittingThePiecesBefore)
{
    ResetReader();
    std::vector<Piece> pieces = {Line(0, 0, 10, 0), {{{0, 0}, {{2, {{5, 5}}}}}}, Line(0, 0, 20, 0)};
    BoundsOf(pieces);
    std::vector<size_t> at = Lay(pieces, false);
    EXPECT_EQ(ScaleRegionsToWorksheet(kWorksheet), 0);
    EXPECT_EQ(parseresult & SvgErrorMask, SvgErrorNoPieces);
    EXPECT_EQ(WordFloat(g_words[at[0] + 3]), 5.0f);   // fitted
    EXPECT_EQ(Int(at[2] + 7 + 10), 20);               // never reached
}

TEST(SvgTransform, FitNeverWalksPastTheWritePosition)
{
    struct Case {
        const char *behaviour;
        size_t word;      // word index to spoil (relative to the first piece record)
        uint32_t value;
    } cases[] = {
        {"a piece size beyond the written data", 5, 0x10000},
        {"a path size beyond its piece", 7, 0x10000},
        {"more pieces than were written", (size_t)-1, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetReader();
        BoundsOf({Line(0, 0, 10, 0)});
        std::vector<size_t> at = Lay({Line(0, 0, 10, 0)}, false);
        if (c.word == (size_t)-1)
            g_words[0] = c.value;
        else
            g_words[at[0] + c.word] = c.value;
        EXPECT_EQ(ScaleRegionsToWorksheet(kWorksheet), 0);
        EXPECT_EQ(parseresult & SvgErrorMask, SvgErrorNoPieces);
    }
}

TEST(SvgTransform, FitWithoutTrackedPointsIgnoresEarlierBoundsAndRectangles)
{
    ResetReader();
    // An earlier parse left bounds far away; this one tracked no point (a lone start point).
    m_SvgCoordinateMinX = m_SvgCoordinateMinY = 5000;
    m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 90000;
    bIsFirtSvgCoordinate_g = -1;
    m_PieceRect = {300, 300, 500, 500};   // and some earlier piece's rectangle
    std::vector<size_t> at = Lay({{{{7, 9}, {}}}}, false);
    ASSERT_EQ(ScaleRegionsToWorksheet(kWorksheet), -1);
    EXPECT_EQ(parseresult, 0u);
    EXPECT_EQ(Int(at[0] + 7 + 6), 7);
    EXPECT_EQ(Int(at[0] + 7 + 7), 9);
    EXPECT_EQ(WordFloat(g_words[at[0] + 3]), 0.0f);
}

// Nothing reads the drawing bounds once the fit has begun (the next parse starts them afresh): the fit
// leaves them as the extent it fitted, unset bounds taken as the origin.
TEST(SvgTransform, FitLeavesTheDrawingBoundsItFitted)
{
    struct Case {
        const char *behaviour;
        std::vector<Piece> pieces;
        FRect bounds;
        int32_t flag;
    } cases[] = {
        {"a drawing away from the origin", {Line(100, 200, 1100, 300)}, {100, 200, 1100, 300}, 0},
        {"a drawing scaled down", {Line(-5000, 0, 60000, 1000), Line(0, 0, 10, 10)}, {-5000, 0, 60000, 1000}, 0},
        {"pieces centred on either side of the origin", {Line(0, 0, 10, 10), Line(100, 0, 200, 40)},
         {0, 0, 200, 40}, 0},
        {"no tracked point: the origin", {{{{7, 9}, {}}}}, {0, 0, 0, 0}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetReader();
        m_SvgCoordinateMinX = m_SvgCoordinateMinY = m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 4444;
        BoundsOf(c.pieces);
        Lay(c.pieces, false);
        ASSERT_EQ(ScaleRegionsToWorksheet(kWorksheet), -1);
        EXPECT_EQ(m_SvgCoordinateMinX, c.bounds.left);
        EXPECT_EQ(m_SvgCoordinateMinY, c.bounds.top);
        EXPECT_EQ(m_SvgCoordinateMaxX, c.bounds.right);
        EXPECT_EQ(m_SvgCoordinateMaxY, c.bounds.bottom);
        EXPECT_EQ(bIsFirtSvgCoordinate_g, c.flag);
    }
}

TEST(SvgTransform, CornerMappingRebuildsThePieceRectangle)
{
    ResetReader();
    std::vector<size_t> at = Lay({Line(10, 20, 30, -40)}, false);
    m_PieceRect = {-1000, -1000, 1000, 1000};
    m_IsPiecePointflag = 0;
    temptransform = {nullptr, 1, 0, 0, 1, 0.5f, 0, 0};
    ASSERT_EQ(TransformDatatoTopLeftCorner(FirstPath(at[0]), 1), -1);
    // The start point is written rounded (10.5 -> 11) but the segment starts at 10.5.
    EXPECT_EQ(Int(at[0] + 7 + 6), 11);
    EXPECT_EQ(Int(at[0] + 7 + 10), 31);
    EXPECT_EQ(m_PieceRect.left, 10.5f);
    EXPECT_EQ(m_PieceRect.top, -40.0f);
    EXPECT_EQ(m_PieceRect.right, 31.0f);
    EXPECT_EQ(m_PieceRect.bottom, 20.0f);
}

// A move by whole numbers takes a road of its own on points below 2^23 in size: its points and the
// exact start point (where a segment begins) are the float road's, bit for bit, also at that limit,
// beyond it, at zero sums and at the int32 ends.
TEST(SvgTransform, WholeMovesGiveTheFloatRoadsValues)
{
    const int32_t limit = 1 << 23;
    struct Case {
        const char *behaviour;
        int32_t x, y;
        float e, f;
    } cases[] = {
        {"small point, small move", 120, -7, 30, -4},
        {"sum just below 2^24", limit - 1, -limit, (float)(limit - 1), -(float)(limit - 1)},
        {"point at the limit", limit, -limit - 1, 1, -1},
        {"point beyond 2^24, where floats skip integers", (1 << 24) + 1, -(1 << 24) - 3, 1, 2},
        {"int32 ends", INT32_MAX, INT32_MIN, -1, 1},
        {"a sum of zero is +0", 5, -9, -5, 9},
        {"a move by -0", 0, 0, -0.0f, -0.0f},
        {"a move at the limit", 10, 10, (float)limit, -(float)limit},
        {"a move by a fraction", 2, -2, 0.5f, -0.5f},
    };
    auto bits = [](float v) {
        uint32_t b;
        memcpy(&b, &v, 4);
        return b;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetReader();
        // Start and end at the same point: the segment offers the exact start, then the rounded end.
        std::vector<size_t> at = Lay({{{{(float)c.x, (float)c.y}, {{0, {{(float)c.x, (float)c.y}}}}}}}, false);
        g_words[at[0] + 7 + 6] = g_words[at[0] + 7 + 10] = (uint32_t)c.x;
        g_words[at[0] + 7 + 7] = g_words[at[0] + 7 + 11] = (uint32_t)c.y;
        temptransform = {nullptr, 1, 0, 0, 1, c.e, c.f, 0};
        ASSERT_EQ(TransformDatatoTopLeftCorner(FirstPath(at[0]), 1), -1);
        const float x = (float)c.x, y = (float)c.y;
        const float exactX = (1.0f * x + 0.0f * y) + c.e, exactY = (0.0f * x + 1.0f * y) + c.f;
        const int32_t rx = roundfloatvalues(exactX), ry = roundfloatvalues(exactY);
        EXPECT_EQ(Int(at[0] + 7 + 6), rx);
        EXPECT_EQ(Int(at[0] + 7 + 7), ry);
        EXPECT_EQ(Int(at[0] + 7 + 10), rx);
        EXPECT_EQ(Int(at[0] + 7 + 11), ry);
        EXPECT_EQ(bits(m_PieceRect.left), bits((float)rx < exactX ? (float)rx : exactX));
        EXPECT_EQ(bits(m_PieceRect.right), bits((float)rx > exactX ? (float)rx : exactX));
        EXPECT_EQ(bits(m_PieceRect.top), bits((float)ry < exactY ? (float)ry : exactY));
        EXPECT_EQ(bits(m_PieceRect.bottom), bits((float)ry > exactY ? (float)ry : exactY));
    }
}

// ---- The fit against its mappings one by one ---------------------------------------------------------------

namespace {

// The current transform := (a, 0, 0, d, e, f), its stack link and use depth kept.
void SetMove(float a, float d, float e, float f)
{
    temptransform = {temptransform.next, a, 0, 0, d, e, f, temptransform.usedepth};
}

// The fit as its steps read, each mapping a walk of TransformDatatoTopLeftCorner of its own: for every
// piece the move to the origin, the scale, and the move by the rounded centre of the scaled piece.
// Answers as the fit does and leaves scale and centre in the two out arrays.
int FitStepByStep(FRect ws, float scale[2], float centre[2])
{
    scale[0] = scale[1] = 1;
    if (bIsFirtSvgCoordinate_g == -1)
        m_SvgCoordinateMinX = m_SvgCoordinateMinY = m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 0;
    const float minX = m_SvgCoordinateMinX, minY = m_SvgCoordinateMinY;
    float width = m_SvgCoordinateMaxX - minX, height = m_SvgCoordinateMaxY - minY;
    if (width >= 0 && width <= 1)
        width = 1;
    if (height >= 0 && height <= 1)
        height = 1;
    const float fitW = (ws.right - ws.left) - 1, fitH = ws.bottom - ws.top;
    if (width > fitW || height > fitH) {
        const float ratio = width / height;
        double newW = fitW, newH = fitH;
        if ((double)ratio > (double)fitW / (double)fitH)
            newH = (double)fitW / (double)ratio;
        else
            newW = (double)ratio * (double)fitH;
        scale[0] = (float)(newW / (double)width);
        scale[1] = (float)(newH / (double)height);
    }
    if (scale[0] != 1 || scale[1] != 1)
        parseresult |= SvgResultReducedToFit;
    centre[0] = scale[0] * minX - ws.left;
    centre[1] = scale[1] * minY - ws.top;
    uint32_t *const end = svgpiecebufferptr;
    uint32_t *rec = Noofpieces + 1;
    for (uint32_t i = 0; i < *Noofpieces; i++) {
        if (end - rec < 7 || 5 + (int64_t)(rec[5] / 4) > end - rec) {
            parseresult |= SvgErrorNoPieces;
            return 0;
        }
        const int paths = (int)rec[6];
        uint32_t *const pieceEnd = rec + 5 + rec[5] / 4;
        // The fit walks a piece's records within the piece; the corner walk goes as far as the cursor.
        auto corner = [&](float a, float d, float e, float f) {
            SetMove(a, d, e, f);
            svgpiecebufferptr = pieceEnd;
            const int answer = TransformDatatoTopLeftCorner(rec + 7, paths);
            svgpiecebufferptr = end;
            return answer;
        };
        if (!corner(1, 1, -minX, -minY) || !corner(scale[0], scale[1], 0, 0))
            return 0;
        if (m_IsPiecePointflag == -1)
            m_PieceRect = {0, 0, 0, 0};
        const float cx = (float)roundfloatvalues((m_PieceRect.left + m_PieceRect.right) * 0.5f);
        const float cy = (float)roundfloatvalues((m_PieceRect.top + m_PieceRect.bottom) * 0.5f);
        memcpy(&rec[3], &cx, 4);
        memcpy(&rec[4], &cy, 4);
        if (!corner(1, 1, -cx, -cy))
            return 0;
        rec += 5 + rec[5] / 4;
    }
    return -1;
}

// Everything of the reader that the fit may leave behind, beside the buffer.
struct FitState {
    uint32_t result;
    FRect pieceRect;
    int32_t pieceFlag;
    float transform[6];
    float scale[2];
    float centre[2];
};

FitState StateAfter(int answer, const float scale[2], const float centre[2])
{
    FitState s;
    memset(&s, 0, sizeof s);
    s.result = parseresult | (answer != 0 ? 0x80000000u : 0);
    s.pieceRect = m_PieceRect;
    s.pieceFlag = m_IsPiecePointflag;
    const float t[6] = {temptransform.a, temptransform.b, temptransform.c,
                        temptransform.d, temptransform.e, temptransform.f};
    memcpy(s.transform, t, sizeof t);
    memcpy(s.scale, scale, sizeof s.scale);
    memcpy(s.centre, centre, sizeof s.centre);
    return s;
}

// Points the reader's cursor at words, written up to used.
void PointAt(std::vector<uint32_t> &words, size_t used)
{
    Svgpiecebufferstartaddress = Noofpieces = words.data();
    svgpiecebufferptr = words.data() + used;
    m_piecebufferlength = (uint32_t)(words.size() * 4);
}

// A random coordinate of one of four sizes: within a drawing that fits, within one that is scaled down,
// beyond the floats that hold every integer (2^24), and fractional.
float RandomCoordinate(std::mt19937 &rng, int size)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    switch (size) {
    case 0: return (float)std::floor(unit(rng) * 14000.0);
    case 1: return (float)std::floor(unit(rng) * 90000.0);
    case 2: return (float)(unit(rng) * 1.5e9);
    default: return (float)(unit(rng) * 20000.0);
    }
}

std::vector<Piece> RandomDrawing(std::mt19937 &rng)
{
    const int size = (int)(rng() % 4);
    auto point = [&] { return P{RandomCoordinate(rng, size), RandomCoordinate(rng, size)}; };
    std::vector<Piece> pieces(1 + rng() % 5);
    for (Piece &piece : pieces) {
        piece.resize(1 + rng() % 3);
        for (Path &path : piece) {
            path.start = point();
            path.groups.resize(rng() % 5);
            for (Group &g : path.groups) {
                g.type = rng() % 2;
                const size_t n = g.type == 1 ? 3 * (1 + rng() % 3) : 1 + rng() % 4;
                for (size_t k = 0; k < n; k++)
                    g.points.push_back(rng() % 8 == 0 && !g.points.empty() ? g.points.back() : point());
            }
        }
    }
    return pieces;
}

}  // namespace

// Random drawings (pieces of lines and cubics, lone start points, drawings that fit and ones scaled
// down, coordinates beyond 2^24) run through the transform step, then fitted once by the fit and once
// mapping by mapping: the same buffer word for word, the same answer, result word, piece rectangle,
// transform, scale and centre. Some drawings are spoilt after the step the way the fit must stop on:
// a group type of 2 or more, a record or a piece reaching past the write position, a count too large.
TEST(SvgTransform, FitEqualsItsMappingsWalkedOneByOne)
{
    std::mt19937 rng(15);
    for (int n = 0; n < 4000; n++) {
        SCOPED_TRACE(n);
        ResetReader();
        std::vector<Piece> pieces = RandomDrawing(rng);
        std::vector<size_t> at = Lay(pieces, true);
        for (size_t k = 0; k < pieces.size(); k++) {
            m_IsPiecePointflag = -1;
            ASSERT_EQ(UpdateTransformvalues(FirstPath(at[k]), (int)pieces[k].size()), -1);
        }
        const size_t used = (size_t)(svgpiecebufferptr - g_words.data());
        const size_t victim = at[rng() % at.size()];
        switch (rng() % 16) {
        case 0: {   // a bad group type in some group of a piece, when it has one
            std::vector<size_t> types;
            size_t rec = victim + 7;
            for (uint32_t r = 0; r < g_words[victim + 6]; r++, rec += g_words[rec] / 4 + 1)
                for (size_t g = rec + 8; g < rec + g_words[rec] / 4 + 1;)
                    types.push_back(g), g += 2 + 2 * (g_words[g] == 1 ? 3 : 1) * g_words[g + 1];
            if (!types.empty())
                g_words[types[rng() % types.size()]] = 2 + rng() % 6;
            break;
        }
        case 1: g_words[victim + 7] += 4 * (1 + rng() % 64); break;   // a record reaching further
        case 2: g_words[victim + 5] += 4 * (1 + rng() % 64); break;   // a piece reaching further
        case 3: g_words[0] += 1; break;                               // one piece more than written
        default: break;
        }
        m_PieceRect = {-7, -7, 7, 7};   // what some element before left
        m_IsPiecePointflag = (int32_t)(rng() % 2) - 1;
        const float minX = m_SvgCoordinateMinX, minY = m_SvgCoordinateMinY;
        const float maxX = m_SvgCoordinateMaxX, maxY = m_SvgCoordinateMaxY;
        const int32_t boundsFlag = bIsFirtSvgCoordinate_g, pieceFlag = m_IsPiecePointflag;
        const FRect pieceRect = m_PieceRect;

        std::vector<uint32_t> byFit = g_words, bySteps = g_words;
        PointAt(byFit, used);
        const int fitAnswer = ScaleRegionsToWorksheet(kWorksheet);
        float fitScale[2], fitOffset[2];
        getcentercoordinatesandscale(fitOffset, fitScale);
        const float fitCentre[2] = {-fitOffset[0], -fitOffset[1]};
        const FitState fit = StateAfter(fitAnswer, fitScale, fitCentre);

        parseresult = 0;
        m_SvgCoordinateMinX = minX, m_SvgCoordinateMinY = minY, m_SvgCoordinateMaxX = maxX, m_SvgCoordinateMaxY = maxY;
        bIsFirtSvgCoordinate_g = boundsFlag;
        m_PieceRect = pieceRect;
        m_IsPiecePointflag = pieceFlag;
        temptransform = {nullptr, 1, 0, 0, 1, 0, 0, 0};
        PointAt(bySteps, used);
        float stepScale[2], stepCentre[2];
        const int stepAnswer = FitStepByStep(kWorksheet, stepScale, stepCentre);
        const FitState steps = StateAfter(stepAnswer, stepScale, stepCentre);

        for (size_t i = 0; i < byFit.size(); i++)
            ASSERT_EQ(byFit[i], bySteps[i]) << "word " << i << " of " << used;
        ASSERT_EQ(memcmp(&fit, &steps, sizeof fit), 0)
            << "result " << fit.result << " / " << steps.result << ", rectangle " << fit.pieceRect.left << " "
            << fit.pieceRect.top << " " << fit.pieceRect.right << " " << fit.pieceRect.bottom << " / "
            << steps.pieceRect.left << " " << steps.pieceRect.top << " " << steps.pieceRect.right << " "
            << steps.pieceRect.bottom << ", flag " << fit.pieceFlag << " / " << steps.pieceFlag;
    }
}
