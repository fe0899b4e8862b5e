// Dashed strokes: straight dashes at whole-unit positions, the offset, the restart at every segment,
// cubics stepped in their parameter, patterns that leave an element undashed, the counts in own and
// group pieces, and the rollback of an element that gets no dash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "SvgReadHarness.h"
#include "geometry/GeoBezier.h"
#include "memory/newmalloc.h"
#include "svg/SvgDash.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgTransform.h"

namespace {

struct Dash {
    int32_t x0, y0, x1, y1;
};

// The dashes of a piece: every path must be one, an open one-point polyline of S 44.
std::vector<Dash> Dashes(const DecodedPiece &pc)
{
    std::vector<Dash> out;
    for (const DecodedPath &p : pc.paths) {
        EXPECT_EQ(p.size, 44u);
        EXPECT_EQ(p.flags, 7u);
        EXPECT_EQ(p.word5, 0u);
        EXPECT_EQ(p.groups.size(), 1u);
        if (p.groups.size() != 1 || p.groups[0].type != 0 || p.groups[0].count != 1) {
            ADD_FAILURE() << "not a dash";
            continue;
        }
        out.push_back({p.startX, p.startY, p.groups[0].coords[0], p.groups[0].coords[1]});
    }
    return out;
}

// Both ends of a dash within tolerance of the wanted ones (0: the same values).
void ExpectDash(const Dash &have, const Dash &want, int tolerance = 0)
{
    const int32_t h[4] = {have.x0, have.y0, have.x1, have.y1};
    const int32_t w[4] = {want.x0, want.y0, want.x1, want.y1};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(h[k], w[k], tolerance) << k;
}

// A document of hundredth-millimetre user units; the parse runs with the fit when fit is set.
SvgReadOutcome Read(const std::string &body, bool fit = false)
{
    testing::internal::CaptureStderr();
    SvgReadOutcome o = ReadSvgForTest(SvgHundredthDocument(body), fit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if ((o.result & SvgErrorMask) == 0) {
        EXPECT_EQ(o.problem, "");
    }
    return o;
}

// The dashes of a document that must read as one piece (none, with a failure, when it does not).
std::vector<Dash> OnePieceDashes(const std::string &body)
{
    const SvgReadOutcome o = Read(body);
    EXPECT_EQ(o.result, 0u);
    if (o.result != 0 || o.pieces.count != 1) {
        ADD_FAILURE() << "not one piece: " << o.pieces.count;
        return {};
    }
    return Dashes(o.pieces.pieces[0]);
}

std::string Line(int x0, int y0, int x1, int y1, const std::string &style)
{
    return "<line x1=\"" + std::to_string(x0) + "\" y1=\"" + std::to_string(y0) + "\" x2=\"" + std::to_string(x1) +
           "\" y2=\"" + std::to_string(y1) + "\" " + style + "/>";
}

const char *kMarker = "<line x1=\"7\" y1=\"7\" x2=\"8\" y2=\"8\"/>";

// Distance from (x, y) to the cubic, by dense sampling.
double DistanceToCubic(const double c[8], double x, double y)
{
    double best = 1e300;
    for (int i = 0; i <= 4000; ++i) {
        const double t = i / 4000.0, u = 1 - t;
        const double bx = u * u * u * c[0] + 3 * u * u * t * c[2] + 3 * u * t * t * c[4] + t * t * t * c[6];
        const double by = u * u * u * c[1] + 3 * u * u * t * c[3] + 3 * u * t * t * c[5] + t * t * t * c[7];
        best = std::fmin(best, std::hypot(bx - x, by - y));
    }
    return best;
}

}  // namespace

// ---- Straight segments ------------------------------------------------------------------------------------

TEST(SvgDash, StraightSegmentsAreCutAtWholeUnits)
{
    struct Case {
        const char *behaviour;
        std::string line;
        std::vector<Dash> dashes;
        bool exact;   // the values of the worked examples; else each end within one unit
    } cases[] = {
        {"300 200 on 1000 units", Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\""),
         {{0, 0, 300, 0}, {500, 0, 800, 0}}, true},
        {"offset 100: the last dash held at the end",
         Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\" stroke-dashoffset=\"100\""),
         {{0, 0, 200, 0}, {400, 0, 700, 0}, {900, 0, 1000, 0}}, true},
        {"offset 300 starts with the gap",
         Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\" stroke-dashoffset=\"300\""),
         {{200, 0, 500, 0}, {700, 0, 1000, 0}}, true},
        {"an offset of whole periods more",
         Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\" stroke-dashoffset=\"1300\""),
         {{200, 0, 500, 0}, {700, 0, 1000, 0}}, true},
        {"a huge offset ends",
         Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\" stroke-dashoffset=\"1e9\""),
         {{0, 0, 300, 0}, {500, 0, 800, 0}}, true},
        {"a negative offset does nothing",
         Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\" stroke-dashoffset=\"-100\""),
         {{0, 0, 300, 0}, {500, 0, 800, 0}}, true},
        {"a class's pattern",
         "<style><![CDATA[.k9{stroke-dasharray:300 200}]]></style>" + Line(0, 0, 1000, 0, "class=\"k9\""),
         {{0, 0, 300, 0}, {500, 0, 800, 0}}, true},
        {"commas separate too", Line(0, 0, 1000, 0, "style=\"stroke-dasharray: 300, 200\""),
         {{0, 0, 300, 0}, {500, 0, 800, 0}}, true},
        {"an odd list swaps its roles on every pass", Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200 100\""),
         {{0, 0, 300, 0}, {500, 0, 600, 0}, {900, 0, 1000, 0}}, true},
        {"a leading blank gives an entry of length 0", Line(0, 0, 20, 0, "stroke-dasharray=\" 5 3\""),
         {{0, 0, 0, 0}, {5, 0, 8, 0}, {8, 0, 13, 0}, {16, 0, 16, 0}}, true},
        {"dashes of length 0 are points", Line(0, 0, 20, 0, "stroke-dasharray=\"0 5\""),
         {{0, 0, 0, 0}, {5, 0, 5, 0}, {10, 0, 10, 0}, {15, 0, 15, 0}}, true},
        {"a dash longer than the segment is held to its end", Line(0, 0, 50, 0, "stroke-dasharray=\"1e30 5\""),
         {{0, 0, 50, 0}}, true},
        {"a vertical segment keeps the x of its start", Line(5, 0, 5, 1000, "stroke-dasharray=\"300 200\""),
         {{5, 0, 5, 300}, {5, 500, 5, 800}}, true},
        {"right to left", Line(1000, 0, 0, 0, "stroke-dasharray=\"300 200\""), {{1000, 0, 700, 0}, {500, 0, 200, 0}},
         false},
        {"negative coordinates are dashed where they lie", Line(-1000, -50, 0, -50, "stroke-dasharray=\"300 200\""),
         {{-1000, -50, -700, -50}, {-500, -50, -200, -50}}, false},
        {"a diagonal", Line(0, 0, 300, 400, "stroke-dasharray=\"100 150\""),
         {{0, 0, 60, 80}, {150, 200, 210, 280}}, false},
        {"a diagonal upwards to the left", Line(300, 400, 0, 0, "stroke-dasharray=\"100 150\""),
         {{300, 400, 240, 320}, {150, 200, 90, 120}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::vector<Dash> got = OnePieceDashes(c.line);
        ASSERT_EQ(got.size(), c.dashes.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("dash " + std::to_string(i));
            ExpectDash(got[i], c.dashes[i], c.exact ? 0 : 1);
        }
    }
}

TEST(SvgDash, ThePatternRestartsAtEveryCornerAndKeepsItsUnits)
{
    struct Case {
        const char *behaviour;
        std::string rect;
        size_t dashes;
        int32_t firstLength;   // length of the first dash of every side
    } cases[] = {
        // Sides of 1000 and 500 units: two dashes on a long side, one on a short side.
        {"every side starts with a dash", "<rect width=\"1000\" height=\"500\" stroke-dasharray=\"300 200\"/>", 6, 300},
        // 1mm is 3.78 units here, whole 3: seven dashes on each 40-unit side, on the last sides too.
        {"a unit is kept for every side", "<rect width=\"40\" height=\"40\" stroke-dasharray=\"1mm 1mm\"/>", 28, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(c.rect);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.pieces.count, 1u);
        const std::vector<Dash> d = Dashes(o.pieces.pieces[0]);
        ASSERT_EQ(d.size(), c.dashes);
        // The corners in the order the outline visits them.
        const DecodedPiece &pc = o.pieces.pieces[0];
        const int32_t w = c.dashes == 6 ? 1000 : 40, h = c.dashes == 6 ? 500 : 40;
        const int32_t corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (const auto &corner : corners) {
            bool found = false;
            for (const Dash &x : d)
                if (x.x0 == corner[0] && x.y0 == corner[1]) {
                    found = true;
                    EXPECT_NEAR(std::abs(x.x1 - x.x0) + std::abs(x.y1 - x.y0), c.firstLength, 1);
                }
            EXPECT_TRUE(found) << "a dash starts at (" << corner[0] << ", " << corner[1] << ")";
        }
        // The piece keeps the undashed outline's rectangle.
        EXPECT_EQ((int32_t)pc.word3, 0);
        EXPECT_EQ((int32_t)pc.word4, 0);
        EXPECT_EQ(pc.width, w);
        EXPECT_EQ(pc.height, h);
    }
}

// ---- Cubics ---------------------------------------------------------------------------------------------

TEST(SvgDash, CubicDashesAreChordsInOrderAlongTheCurve)
{
    const double curve[8] = {0, 0, 0, 1000, 1000, 1000, 1000, 0};
    struct Case {
        const char *behaviour;
        const char *pattern;
    } cases[] = {
        {"dashes and gaps", "100 50"},
        {"dashes shorter than a chord still advance", "1 0"},
        {"short gaps", "40 1"},
        {"an offset", "100 50\" stroke-dashoffset=\"75"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(std::string("<path d=\"M0 0 C 0 1000 1000 1000 1000 0\" stroke-dasharray=\"") +
                                      c.pattern + "\"/>");
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.pieces.count, 1u);
        const std::vector<Dash> d = Dashes(o.pieces.pieces[0]);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(o.pieces.pieces[0].paths.size(), d.size());
        double previousX = -1;
        for (const Dash &x : d) {
            EXPECT_LT(DistanceToCubic(curve, x.x0, x.y0), 1.5);
            EXPECT_LT(DistanceToCubic(curve, x.x1, x.y1), 1.5);
            // The curve runs left to right: every dash lies after the one before it.
            EXPECT_GE(x.x0, previousX);
            EXPECT_GE(x.x1, x.x0);
            previousX = x.x1;
        }
        EXPECT_LE(d.back().x1, 1000);
    }
}

namespace {

// The dashes of a cubic with integer points c, modelled here apart from the dash code: the step and the
// chord from halvings at both ends, every dash n = v / chord whole steps long (cut toward zero: a dash
// shorter than the chord is a point), every gap v / chord steps. Only where a whole period of the
// pattern would not advance at all (no dash of a whole step, no gap) are dashes taken in fractions too.
std::vector<Dash> ModelCubicDashes(const double c[8], const std::vector<float> &entries, float offset)
{
    auto at = [&c](int axis, double t) {
        const double u = 1.0 - t;
        return (float)(std::pow(u, 3) * c[axis] + 3.0 * t * std::pow(u, 2) * c[2 + axis] +
                       3.0 * std::pow(t, 2) * u * c[4 + axis] + std::pow(t, 3) * c[6 + axis]);
    };
    auto chordFrom = [&at](float x, float y, double t) { return std::hypot((double)(at(0, t) - x), (double)(at(1, t) - y)); };
    double t = 0.125, d;
    do {
        d = chordFrom((float)c[0], (float)c[1], t);
        t *= 0.5;
    } while (d > 2.0);
    double u = 0.125, chord;
    do {
        chord = chordFrom((float)c[6], (float)c[7], 1.0 - u);
        u *= 0.5;
    } while (chord > 2.0);
    const double step = std::fmin(2.0 * t, 2.0 * u);

    const size_t period = entries.size() % 2 == 0 ? entries.size() : 2 * entries.size();
    bool advances = false;
    for (size_t k = 0; k < period; ++k)
        advances |= k % 2 == 0 ? std::trunc(entries[k % entries.size()] / chord) >= 1.0 : entries[k % entries.size()] > 0.0f;

    size_t k = 0;   // entries met, so far: entry k % size, a dash for even k
    float rest = offset;
    while (rest > 0.0f && rest >= entries[k % entries.size()])
        rest -= entries[k++ % entries.size()];
    std::vector<Dash> out;
    double pos = 0.0;
    for (bool first = true;; first = false, ++k) {
        const double v = entries[k % entries.size()] - (first && offset > 0.0f ? rest : 0.0f);
        if (k % 2 == 0) {
            const double t0 = std::fmin(1.0, pos);
            const double n = advances ? std::trunc(v / chord) : v / chord;
            const double t1 = std::fmin(1.0, t0 + n * step);
            out.push_back({(int32_t)at(0, t0), (int32_t)at(1, t0), (int32_t)at(0, t1), (int32_t)at(1, t1)});
            pos = t1;
        } else {
            pos += v / chord * step;
        }
        if (pos >= 1.0)
            return out;
    }
}

}  // namespace

TEST(SvgDash, CubicDashesTakeWholeStepsAndGapsFractionsOfSteps)
{
    const double curve[8] = {0, 0, 0, 100, 100, 100, 100, 0};
    const std::string d = "<path d=\"M 0 0 C 0 100 100 100 100 0\" ";
    struct Case {
        const char *behaviour;
        std::string path;
        std::vector<float> entries;
        float offset;
        std::vector<Dash> first;   // the first dashes, worked out by hand
    } cases[] = {
        {"a dash shorter than the chord is a point", d + "stroke-dasharray=\"1 30\"/>", {1, 30}, 0,
         {{0, 0, 0, 0}, {2, 27, 2, 27}, {10, 48, 10, 48}, {21, 63, 21, 63}}},
        {"dashes of whole steps", d + "stroke-dasharray=\"10 5\"/>", {10, 5}, 0, {}},
        {"a dash of one chord and a bit is one step", d + "stroke-dasharray=\"3 3\"/>", {3, 3}, 0, {}},
        {"an odd list", d + "stroke-dasharray=\"7 1 4\"/>", {7, 1, 4}, 0, {}},
        {"an offset shortens the first dash", d + "stroke-dasharray=\"20 10\" stroke-dashoffset=\"5\"/>", {20, 10}, 5, {}},
        {"an offset into the gap", d + "stroke-dasharray=\"20 10\" stroke-dashoffset=\"25\"/>", {20, 10}, 25, {}},
        {"no whole step and no gap: the dashes take fractions of a step", d + "stroke-dasharray=\"1 0\"/>", {1, 0}, 0,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::vector<Dash> got = OnePieceDashes(c.path);
        const std::vector<Dash> want = ModelCubicDashes(curve, c.entries, c.offset);
        ASSERT_EQ(got.size(), want.size());
        ASSERT_GE(want.size(), c.first.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("dash " + std::to_string(i));
            ExpectDash(got[i], want[i]);
            if (i < c.first.size())
                ExpectDash(got[i], c.first[i]);
        }
    }
}

TEST(SvgDash, CubicStepAndChord)
{
    // B(t) = 3000 t along x for the first cubic, 3000 t^3 for the second.
    auto along = [](double t) { return 3000.0 * t; };
    auto cubed = [](double t) { return 3000.0 * t * t * t; };
    struct Case {
        const char *behaviour;
        FPoint p[4];
        double (*x)(double);
    } cases[] = {
        {"an evenly drawn straight cubic", {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}, +along},
        {"a cubic that starts slowly", {{0, 0}, {0, 0}, {0, 0}, {3000, 0}}, +cubed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The halvings, computed from the closed form.
        double t = 0.125;
        while (c.x(t) - c.x(0) > 2)
            t /= 2;
        double u = 0.125;
        while (c.x(1) - c.x(1 - u) > 2)
            u /= 2;
        double step = -1, chord = -1;
        EXPECT_EQ(GetBeziermindistance(c.p, &step, &chord), 1);
        EXPECT_EQ(step, std::fmin(t, u));
        EXPECT_NEAR(chord, c.x(1) - c.x(1 - u), 1e-3);
    }
    const FPoint point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    double step = -1, chord = -1;
    GetBeziermindistance(point, &step, &chord);
    EXPECT_EQ(step, 0.125);
    EXPECT_EQ(chord, 0.0);
}

TEST(SvgDash, CubicPointAgreesWithTheGeometryLibrary)
{
    const FPoint p[4] = {{-10, 20}, {300.5f, -40}, {-70, 900}, {1000, 3}};
    for (double t = 0.0; t <= 1.0; t += 0.0625) {
        FPoint q;
        geoGetPointOnBezierByParam(p[0], p[1], p[2], p[3], q, t);
        EXPECT_NEAR(GetCubicBeziercurvepoint_at_T_position(p, -1, t), q.x, 1e-3) << t;
        EXPECT_NEAR(GetCubicBeziercurvepoint_at_T_position(p, 0, t), q.y, 1e-3) << t;
    }
}

// ---- Patterns that leave the element undashed or without dash ------------------------------------------

TEST(SvgDash, DegeneratePatternsEndAndTheConversionGoesOn)
{
    const std::string line = "<line x1=\"0\" y1=\"0\" x2=\"1000\" y2=\"0\" ";
    struct Case {
        const char *behaviour;
        std::string body;
        std::vector<size_t> pathsPerPiece;   // 0: many dashes
        int32_t firstEndX;                   // the first path's last x, or -1
    } cases[] = {
        {"0 with offset 1 leaves the outline", line + "stroke-dasharray=\"0\" stroke-dashoffset=\"1\"/>", {1}, 1000},
        {"0 0 leaves the outline", line + "stroke-dasharray=\"0 0\"/>", {1}, 1000},
        {"a negative entry leaves the outline", line + "stroke-dasharray=\"-1 2\"/>", {1}, 1000},
        {"entries all below one unit leave the outline", line + "stroke-dasharray=\"0.5 0.5\"/>", {1}, 1000},
        {"a blank pattern leaves the outline", line + "stroke-dasharray=\" \"/>", {1}, 1000},
        {"none leaves the outline", line + "stroke-dasharray=\"none\"/>", {1}, 1000},
        {"an infinite entry leaves the outline", line + "stroke-dasharray=\"1e39 1\"/>", {1}, 1000},
        {"1 0 on a cubic", "<path d=\"M0 0 C 0 30 30 30 30 0\" stroke-dasharray=\"1 0\"/>", {0}, -1},
        {"a dashed circle of radius 0 is taken back",
         "<circle cx=\"50\" cy=\"50\" stroke-dasharray=\"5 5\"/>" + std::string(kMarker), {1}, 8},
        {"a segment shorter than one unit gets no dash: the piece is taken back",
         "<line x2=\"0.4\" stroke-dasharray=\"5 5\"/>" + std::string(kMarker), {1}, 8},
        {"a cubic of zero chord is skipped", "<path d=\"M5 5 C 5 5 5 5 5 5 L 105 5\" stroke-dasharray=\"10 10\"/>",
         {5}, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // With the fit, as the conversion reads it.
        EXPECT_EQ(Read(c.body, true).result & SvgErrorMask, 0u);
        const SvgReadOutcome o = Read(c.body);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.pieces.count, c.pathsPerPiece.size());
        const DecodedPiece &pc = o.pieces.pieces[0];
        if (c.pathsPerPiece[0] != 0) {
            EXPECT_EQ(pc.paths.size(), c.pathsPerPiece[0]);
        } else {
            EXPECT_GT(pc.paths.size(), 10u);
        }
        if (c.firstEndX >= 0) {
            const std::vector<int32_t> &coords = pc.paths[0].groups.back().coords;
            EXPECT_NEAR(coords[coords.size() - 2], c.firstEndX, 1);
        }
    }
}

// ---- Counts -------------------------------------------------------------------------------------------------

TEST(SvgDash, CountsInOwnAndGroupPieces)
{
    const std::string dashed = Line(0, 0, 1000, 0, "stroke-dasharray=\"300 200\"");   // two dashes
    const std::string dashless = "<line x2=\"0.4\" stroke-dasharray=\"5 5\"/>";
    struct Case {
        const char *behaviour;
        std::string body;
        std::vector<size_t> pathsPerPiece;
    } cases[] = {
        {"an own piece holds its dashes", dashed, {2}},
        {"a group piece counts the dashes, not the records", "<g>" + dashed + "<rect width=\"5\" height=\"5\"/></g>",
         {3}},
        {"a dashed path of two sub-paths in a group",
         "<g><rect width=\"5\" height=\"5\"/><path d=\"M0 0 h1000 M0 10 h1000\" stroke-dasharray=\"300 200\"/></g>",
         {5}},
        {"a group whose only element gets no dash is no piece", "<g>" + dashless + "</g>" + kMarker, {1}},
        {"a group keeps the paths before an element without dash",
         "<g><rect width=\"5\" height=\"5\"/>" + dashless + "</g>", {1}},
        {"a group keeps the paths after an element without dash",
         "<g>" + dashless + "<rect width=\"5\" height=\"5\"/></g>", {1}},
        {"pieces after a taken-back piece", dashless + dashed + kMarker, {2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const SvgReadOutcome o = Read(c.body);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.pieces.pieces.size(), c.pathsPerPiece.size());
        EXPECT_EQ(o.pieces.count, (uint32_t)c.pathsPerPiece.size());
        for (size_t i = 0; i < c.pathsPerPiece.size(); ++i)
            EXPECT_EQ(o.pieces.pieces[i].paths.size(), c.pathsPerPiece[i]) << "piece " << i;
    }
}

// ---- Direct calls -------------------------------------------------------------------------------------------

namespace {

alignas(8) uint32_t g_buffer[1024];

// A piece buffer holding one open own piece with one open line record from (0, 0) to (x, 0), mapped as
// the transform step leaves it (int32 points); answers the record.
uint32_t *OwnLinePiece(int32_t x)
{
    HeapReset(0);
    SetupSvgPieceBuffer(g_buffer, sizeof g_buffer);
    parseresult = 0;
    m_IsGroupIndexFlag = 0;
    SvgPieceSlots piece;
    uint32_t *count = nullptr;
    SvgPathSlots path;
    EXPECT_EQ(AddPiecestructToSvgBuffer(&piece), -1);
    EXPECT_EQ(AddUlongdatapointertoSvgBuffer(&count), -1);
    *count = 1;
    ++*Noofpieces;
    EXPECT_EQ(AddPathArrayToSvgBuffer(&path), -1);
    *path.header = 4;
    *path.flags = 7;
    *path.groupCount = 1;
    AddUlongdatatoSvgBuffer(0);
    AddUlongdatatoSvgBuffer(1);
    AddUlongdatatoSvgBuffer((uint32_t)x);
    AddUlongdatatoSvgBuffer(0);
    *path.size = 44;
    return path.size;
}

void SetPattern(const char *dashes, const char *offset = "")
{
    styledatagroup = {};
    strcpy(styledatagroup.strokedasharray, dashes);
    strcpy(styledatagroup.strokedashoffset, offset);
    m_dpiunits = SvgDpiUnitsDefault;
    SvgUnitMultiplier = {1.0f, 1.0f};
}

}  // namespace

TEST(SvgDash, SegmentsDashedDirectly)
{
    struct Case {
        const char *behaviour;
        int kind;
        FPoint points[4];
        const char *pattern;
        uint32_t dashes;
    } cases[] = {
        {"a straight segment", 1, {{0, 0}, {1000, 0}}, "300 200", 2},
        {"a straight segment shorter than one unit", 1, {{0, 0}, {0.5f, 0}}, "300 200", 0},
        {"a pattern that leaves it undashed", 1, {{0, 0}, {1000, 0}}, "0 0", 0},
        {"a cubic", 3, {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, "10 10", 8},
        {"a cubic that is a point", 3, {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, "10 10", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        SetupSvgPieceBuffer(g_buffer, sizeof g_buffer);
        SetPattern(c.pattern);
        uint32_t count = 0;
        uint32_t *const start = svgpiecebufferptr;
        EXPECT_EQ(ConvertLInetoDashed(c.points, c.kind, &count), -1);
        if (c.kind == 3 && c.dashes != 0) {
            EXPECT_GE(count, c.dashes);
        } else {
            EXPECT_EQ(count, c.dashes);
        }
        EXPECT_EQ(svgpiecebufferptr - start, (ptrdiff_t)(12 * count));
    }
}

TEST(SvgDash, AFullBufferShowsInTheResultWord)
{
    uint32_t *record = OwnLinePiece(1000);
    SetPattern("1 1");   // 500 dashes: far more than the buffer holds
    EXPECT_EQ(Convertpathtodashedline(record, 48, 1), -1);
    EXPECT_EQ(parseresult & SvgErrorMask, SvgErrorBufferFull);
    EXPECT_LE((unsigned char *)svgpiecebufferptr - (unsigned char *)g_buffer, (ptrdiff_t)sizeof g_buffer);
}

namespace {

uint32_t *g_record = nullptr;
int g_dashAnswer = 1;

// At the open of the element being loaded: the dashes of the line piece at g_record without any room
// left in the arena.
void DashWithoutRoom(mxml_node_t *, mxml_sax_event_t event, void *)
{
    if (event != MXML_SAX_ELEMENT_OPEN)
        return;
    uint32_t *record = g_record;
    // Take every block the arena has, largest first.
    std::vector<void *> taken;
    for (int len = 1 << 20; len >= 1; len /= 2)
        while (void *p = vroxmalloc(len))
            taken.push_back(p);
    g_dashAnswer = Convertpathtodashedline(record, 48, 1);
    for (void *p : taken)
        vroxfree(p);
}

} // namespace

// The outline can neither be dashed nor left undashed: the parse fails, every load of it ending in a
// fault, with the reason on standard error.
TEST(SvgDash, AWorkingCopyTheArenaCannotSupplyFailsTheParse)
{
    g_record = OwnLinePiece(1000);
    SetPattern("300 200");
    const std::string text = "<svg/>";
    m_Isfirsttimeloadstring = -1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SvgSaxLoadString(nullptr, text.c_str(), mxml_opaque_cb, DashWithoutRoom, nullptr, (int32_t)text.size()),
              SvgSaxFault);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mxml: No room in the work area for the dashes of a stroke!\n");
    EXPECT_EQ(g_dashAnswer, 0);
    HeapReset(0);
}

TEST(SvgDash, RecordsOfAnOwnPieceMustFollowItsOpenHeader)
{
    uint32_t *record = OwnLinePiece(1000);
    record[-2] = 60;   // the size word no longer holds its marker: the piece is not open
    SetPattern("300 200");
    EXPECT_DEATH(Convertpathtodashedline(record, 48, 1), "ownPiece");
}
