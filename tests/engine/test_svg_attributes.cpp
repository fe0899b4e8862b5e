// Lengths and units, the svg element's picture size and multipliers, transform lists, style
// declarations, the attribute handler's order of overrides, the viewBox rule and class names.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SvgReadHarness.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgNumber.h"
#include "svg/SvgSaxLoader.h"

namespace {

const double kU96 = 2540.0 / 96.0;
const double kU90 = 2540.0 / 90.0;

// Reader state as a parse start leaves it, with the given unit size and multipliers.
void ResetUnits(double dpiunits, float mx, float my, float pictureWidth = 0.0f, float pictureHeight = 0.0f)
{
    HeapReset(0);
    m_dpiunits = dpiunits;
    SvgUnitMultiplier = {mx, my};
    m_SvgPictureWidth = pictureWidth;
    m_SvgPictureHeight = pictureHeight;
    temptransform = {nullptr, 1, 0, 0, 1, 0, 0, 0};
    styledatagroup = {};
}

std::function<void(mxml_node_t *)> g_onFirstOpen;

void CallOnFirstOpen(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    if (event == MXML_SAX_ELEMENT_OPEN && g_onFirstOpen) {
        g_onFirstOpen(node);
        g_onFirstOpen = nullptr;
    }
}

// Loads one element and hands its node to fn at its open event.
void WithElement(const std::string &text, std::function<void(mxml_node_t *)> fn)
{
    g_onFirstOpen = std::move(fn);
    m_Isfirsttimeloadstring = -1;
    testing::internal::CaptureStderr();
    SvgSaxLoadString(nullptr, text.c_str(), mxml_opaque_cb, CallOnFirstOpen, nullptr, (int32_t)text.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every attribute of the element through the common handler, in document order.
void ApplyAttributes(mxml_node_t *node)
{
    for (int i = 0; i < SvgNodeAttrCount(node); i++) {
        const char *name = nullptr;
        char *value = SvgNodeAttrValue(node, i, &name);
        Parseotherelements(name, value);
    }
}

}  // namespace

// ---- Lengths and units ----------------------------------------------------------------------------------

TEST(SvgAttributes, LengthsByUnitAxisAndMultiplier)
{
    const float u = (float)kU96;
    struct Case {
        const char *behaviour;
        const char *text;
        int axis;
        double dpiunits;
        float mx, my;
        double expected;
        double tolerance;
    } cases[] = {
        {"a plain number is px: 5 px is 5u", "5", SvgAxisX, kU96, u, u, 5 * kU96, 1e-4},
        {"px", "5px", SvgAxisX, kU96, u, u, 5 * kU96, 1e-4},
        {"mm: 10mm is 1000 while the multiplier is u", "10mm", SvgAxisX, kU96, u, u, 1000, 1e-3},
        {"cm", "1cm", SvgAxisX, kU96, u, u, 1000, 1e-3},
        {"in: 1in is 2540", "1in", SvgAxisX, kU96, u, u, 2540, 1e-3},
        {"pt: 72pt is one inch", "72pt", SvgAxisX, kU96, u, u, 2540, 1e-3},
        {"pc: 6pc is one inch", "6pc", SvgAxisX, kU96, u, u, 2540, 1e-3},
        {"two other letters count as px", "12em", SvgAxisX, kU96, u, u, 12 * kU96, 1e-3},
        {"the y axis takes the y multiplier", "10mm", SvgAxisY, kU96, u, 2 * u, 2000, 1e-3},
        {"any axis value other than -1 is y", "10", 7, kU96, 1, 3, 30, 0},
        {"a unit-free length times the multiplier", "3.5", SvgAxisX, kU96, 100, 100, 350, 0},
        {"sign, blanks and exponent as atof reads them", " -2.5e1mm", SvgAxisX, kU96, u, u, -2500, 1e-3},
        {"Inkscape's pixel: 5 is 5 x 2540/90", "5", SvgAxisX, kU90, (float)kU90, (float)kU90, 5 * kU90, 1e-4},
        {"Inkscape's pixel keeps 10mm at 1000", "10mm", SvgAxisX, kU90, (float)kU90, (float)kU90, 1000, 1e-3},
        {"a later comment changes the unit but not the multiplier", "10mm", SvgAxisX, kU90, u, u, 1000 * kU96 / kU90,
         1e-3},
        {"an empty text is 0", "", SvgAxisX, kU96, u, u, 0, 0},
        {"a one-character text has no unit", "7", SvgAxisX, kU96, 1, 1, 7, 0},
        {"one letter is no unit", "m", SvgAxisX, kU96, 1, 1, 0, 0},
        {"a text not beginning like a number is 0", "x5mm", SvgAxisX, kU96, 1, 1, 0, 0},
        {"a value beyond double range reads 0", "1e999", SvgAxisX, kU96, 1, 1, 0, 0},
        {"a hexadecimal number as atof reads it", "0x10", SvgAxisX, kU96, 1, 1, 16, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(c.dpiunits, c.mx, c.my);
        // On the heap at its exact size: a look before the text's first byte is a sanitizer error.
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        float v = convertunitstopixels(text.data(), c.axis);
        EXPECT_NEAR(v, c.expected, c.tolerance);
    }
}

TEST(SvgAttributes, PercentagesArePartsOfThePictureSize)
{
    struct Case {
        const char *behaviour;
        const char *text;
        int axis;
        float expected;
    } cases[] = {
        {"50% of the width", "50%", SvgAxisX, 10000.0f},
        {"5% of the width", "5%", SvgAxisX, 1000.0f},
        {"50% of the height on the y axis", "50%", SvgAxisY, 4000.0f},
        {"no multiplier applies", "100%", SvgAxisX, 20000.0f},
        {"a lone % is 0", "%", SvgAxisX, 0.0f},
        {"nan% is 0", "nan%", SvgAxisX, 0.0f},
        {"inf% is 0", "inf%", SvgAxisY, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 7.0f, 9.0f, 20000.0f, 8000.0f);
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        EXPECT_EQ(convertunitstopixels(text.data(), c.axis), c.expected);
    }
}

TEST(SvgAttributes, PercentagesOfLengthsAreOfTheViewBox)
{
    struct Case {
        const char *behaviour;
        const char *root;
        const char *text;
        int axis;
        float expected;
    } cases[] = {
        // The box is 480 x 360 user units of u each, whatever the percentage width and height say.
        {"50% of the box's width", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 480 360\"/>", "50%", SvgAxisX,
         (float)(240 * kU96)},
        {"25% of the box's height", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 480 360\"/>", "25%", SvgAxisY,
         (float)(90 * kU96)},
        {"a root without width and height", "<svg viewBox=\"10 10 200 100\"/>", "50%", SvgAxisY, (float)(50 * kU96)},
        // 150 x 100 mm over a 100 x 100 box: a user unit is 1 mm, so 100% of the box's width is 100 mm.
        {"of the box, not of the wider picture", "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\"/>",
         "100%", SvgAxisX, 10000},
        {"without a viewBox, of the picture", "<svg width=\"150mm\" height=\"100mm\"/>", "10%", SvgAxisX, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 1, 1, 0, 0);
        WithElement(c.root, ParseSVGAttributes);
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        EXPECT_FLOAT_EQ(convertunitstopixels(text.data(), c.axis), c.expected);
    }
}

TEST(SvgAttributes, TheRootsSizeAndAspectGiveTheCut)
{
    struct Case {
        const char *behaviour;
        std::string document;
        std::vector<SvgCutPiece> pieces;
    } cases[] = {
        // A W3C test's frame: 480 x 360 px, 127 x 95.25 mm; it was cut square.
        {"a frame of percentages", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 480 360\">"
                                   "<rect width=\"100%\" height=\"100%\"/></svg>",
         {{12700, 9525, 1}}},
        {"a square in a wider picture stays square",
         "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\"><rect width=\"100\" height=\"100\"/>"
         "<circle cx=\"50\" cy=\"50\" r=\"50\"/></svg>",
         {{10000, 10000, 1}, {10000, 10000, 1}}},
        {"none stretches it", "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\" "
                              "preserveAspectRatio=\"none\"><circle cx=\"50\" cy=\"50\" r=\"50\"/></svg>",
         {{15000, 10000, 1}}},
        {"percentages without width and height", "<svg viewBox=\"0 0 200 100\"><rect width=\"50%\" height=\"50%\"/></svg>",
         {{2646, 1323, 1}}},
        // r = 10% of sqrt((100^2 + 50^2) / 2) mm = 7.9057 mm, where 10% of the width would be 10 mm: the
        // edges 50 -+ r mm round to 42.09 and 57.91 mm.
        {"a circle's radius in percent is of the box's normalised diagonal",
         "<svg width=\"100mm\" height=\"50mm\" viewBox=\"0 0 100 50\"><circle cx=\"50\" cy=\"25\" r=\"10%\"/></svg>",
         {{1582, 1582, 1}}},
        {"so is it without a viewBox, of the picture's",
         "<svg width=\"100mm\" height=\"50mm\"><circle cx=\"50\" cy=\"25\" r=\"10%\"/></svg>", {{1581, 1581, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(CutPiecesForTest(c.document), c.pieces);
    }
}

TEST(SvgAttributes, UnitCutOffInPlace)
{
    ResetUnits(kU96, 1, 1);
    char text[] = "12.5mm";
    convertunitstopixels(text, SvgAxisX);
    EXPECT_STREQ(text, "12.5");
}

TEST(SvgAttributes, NumbersReadTheSameInAGermanLocale)
{
    const std::string previous = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    // The C library itself now stops at the dot: the check below is not vacuous.
    EXPECT_EQ(atof("12.5"), 12.0);
    ResetUnits(kU96, 1, 1);
    char text[] = "12.5";
    float length = convertunitstopixels(text, SvgAxisX);
    double plain = SvgAtof("12.5");
    float asFloat = SvgAtoff("-1.25e1");
    char list[] = "scale(2.5)";
    Parseotherelements("transform", list);
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(length, 12.5f);
    EXPECT_EQ(plain, 12.5);
    EXPECT_EQ(asFloat, -12.5f);
    EXPECT_EQ(temptransform.a, 2.5f);
}

TEST(SvgAttributes, NumberReadingAcceptsWhatAtofAcceptsAndNothingNonFinite)
{
    struct Case {
        const char *text;
        double expected;
    } cases[] = {
        {"  +3.25", 3.25}, {"-.5e2x", -50}, {"1e999", 0}, {"-1e999", 0}, {"nan", 0}, {"inf", 0}, {"-infinity", 0},
        {"abc", 0},        {"", 0},         {"0x1p4", 16}, {"7,5", 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SvgAtof(c.text), c.expected);
    }
    EXPECT_EQ(SvgAtoff("1e39"), 0.0f);   // beyond float range
    EXPECT_EQ(SvgAtoff("3e38"), 3e38f);
}

// ---- The svg element -------------------------------------------------------------------------------------

TEST(SvgAttributes, SvgElementSetsPictureSizeAndMultipliers)
{
    const float u = (float)kU96;
    struct Case {
        const char *behaviour;
        const char *element;
        float mx, my;
        float width, height;
    } cases[] = {
        {"210 x 297 mm over a 210 x 297 box: one unit is one millimetre",
         "<svg width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\"/>", 100, 100, 21000, 29700},
        {"a box of another aspect: both multipliers the smaller ratio",
         "<svg width=\"210mm\" height=\"297mm\" viewBox=\"0 0 420 297\"/>", 50, 50, 21000, 29700},
        {"no viewBox keeps one pixel's size", "<svg width=\"210mm\" height=\"297mm\"/>", u, u, 21000, 29700},
        {"aspects that differ fit uniformly, even with equal truncated aspects",
         "<svg width=\"300mm\" height=\"100mm\" viewBox=\"0 0 350 100\"/>", 30000.0f / 350.0f, 30000.0f / 350.0f,
         30000, 10000},
        {"a wider picture than its box: the box's height fills it",
         "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\"/>", 100, 100, 15000, 10000},
        {"a taller picture than its box: the box's width fills it",
         "<svg width=\"100mm\" height=\"150mm\" viewBox=\"-20 7 100 100\"/>", 100, 100, 10000, 15000},
        {"preserveAspectRatio none scales each axis on its own",
         "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"none\"/>", 150, 100,
         15000, 10000},
        {"none before the viewBox, among blanks",
         "<svg preserveAspectRatio=\" none \" viewBox=\"0 0 100 100\" width=\"150mm\" height=\"100mm\"/>", 150, 100,
         15000, 10000},
        {"an alignment keeps the uniform scale",
         "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"xMinYMax\"/>", 100,
         100, 15000, 10000},
        {"slice takes the larger ratio",
         "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"xMidYMid slice\"/>",
         150, 150, 15000, 10000},
        {"a value that is no aspect is the default",
         "<svg width=\"150mm\" height=\"100mm\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"nonsense\"/>", 100,
         100, 15000, 10000},
        // 688.269 / 36.6889 and 1951 / 104 agree to the six digits the application writes: the
        // multipliers are each axis' ratio, as they always were.
        {"the application's size keeps each axis' ratio",
         "<svg height=\"36.6889mm\" viewBox=\"0 0 1951 104\" width=\"688.269mm\"/>",
         (float)((double)68826.9f / 1951.0), 3668.89f / 104.0f, 68826.9f, 3668.89f},
        {"a percentage width and height take the viewBox's extent",
         "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 480 360\"/>", u, u, (float)(480 * kU96),
         (float)(360 * kU96)},
        {"any percentage takes the viewBox's extent", "<svg width=\"50%\" viewBox=\"0 0 480 360\" height=\"20mm\"/>",
         2000.0f / 360, 2000.0f / 360, (float)(480 * kU96), 2000},
        {"a negative viewBox width is no viewBox",
         "<svg width=\"10mm\" height=\"10mm\" viewBox=\"0 0 -10 10\"/>", u, u, 1000, 1000},
        {"an aspect just below an integer truncates to the one below",
         "<svg width=\"299.99mm\" height=\"100mm\" viewBox=\"0 0 300 100\"/>", 29999.0f / 300.0f, 29999.0f / 300.0f,
         29999, 10000},
        {"units of width and height", "<svg width=\"1in\" height=\"72pt\"/>", u, u, 2540, 2540},
        {"pc and cm", "<svg width=\"6pc\" height=\"2cm\"/>", u, u, 2540, 2000},
        {"px and plain numbers are pixels", "<svg width=\"96px\" height=\"96\"/>", u, u, 2540, 2540},
        {"a percentage counts as pixels", "<svg width=\"50%\" height=\"1em\"/>", u, u, (float)(50 * kU96),
         (float)kU96},
        {"a zero height keeps one pixel's size", "<svg width=\"10mm\" height=\"0\" viewBox=\"0 0 10 10\"/>", u, u,
         1000, 0},
        {"a zero box width keeps one pixel's size", "<svg width=\"10mm\" height=\"10mm\" viewBox=\"0 0 0 10\"/>", u, u,
         1000, 1000},
        {"the last group of four gives the box",
         "<svg width=\"100mm\" height=\"200mm\" viewBox=\"0,0,100,100 0 0 (100)\t200\"/>", 100, 100, 10000, 20000},
        {"a leading blank shifts the numbers by one field",
         "<svg width=\"210mm\" height=\"297mm\" viewBox=\" 0 0 210 297\"/>", u, u, 21000, 29700},
        {"a field of 32 characters or more is cut",
         "<svg width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210.000000000000000000000000000000000007 297\"/>", 100,
         100, 21000, 29700},
        {"transform and style of the svg element are not read",
         "<svg transform=\"scale(9)\" style=\"fill:red\" width=\"1in\" height=\"1in\"/>", u, u, 2540, 2540},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 1, 1, -1, -1);
        WithElement(c.element, ParseSVGAttributes);
        EXPECT_FLOAT_EQ(SvgUnitMultiplier.x, c.mx);
        EXPECT_FLOAT_EQ(SvgUnitMultiplier.y, c.my);
        EXPECT_FLOAT_EQ(m_SvgPictureWidth, c.width);
        EXPECT_FLOAT_EQ(m_SvgPictureHeight, c.height);
        EXPECT_EQ(temptransform.a, 1.0f);
        EXPECT_EQ(styledatagroup.fill[0], '\0');
    }
}

TEST(SvgAttributes, ViewBoxMapsOntoItsViewportAsItsAspectSays)
{
    struct Case {
        const char *behaviour;
        SvgBox viewBox, viewport;
        const char *aspect;
        bool maps;
        SvgViewBoxMap map;   // x' = sx x + tx, y' = sy y + ty
    } cases[] = {
        {"the same aspect: a scale and the move by the box's minimum", {5, 5, 10, 10}, {50, 50, 20, 20}, "", true,
         {2, 2, 40, 40}},
        {"a narrower box is centred", {0, 0, 10, 20}, {0, 0, 20, 20}, "xMidYMid", true, {1, 1, 5, 0}},
        {"a wider box is centred", {0, 0, 40, 10}, {0, 0, 20, 20}, "xMidYMid meet", true, {0.5, 0.5, 0, 7.5}},
        {"xMinYMin keeps it at the start", {0, 0, 10, 20}, {0, 0, 20, 20}, "xMinYMin", true, {1, 1, 0, 0}},
        {"xMaxYMax puts it at the end", {0, 0, 40, 10}, {0, 0, 20, 20}, "xMaxYMax", true, {0.5, 0.5, 0, 15}},
        {"slice fills the viewport", {0, 0, 10, 20}, {0, 0, 20, 20}, "xMidYMid slice", true, {2, 2, 0, -10}},
        {"none scales each axis", {1, 2, 10, 20}, {0, 0, 20, 20}, "none", true, {2, 1, -2, -2}},
        {"defer is passed over", {0, 0, 10, 20}, {0, 0, 20, 20}, "defer xMinYMin meet", true, {1, 1, 0, 0}},
        {"a word it cannot read is the default", {0, 0, 10, 20}, {0, 0, 20, 20}, "xMidYMid clip", true, {1, 1, 5, 0}},
        {"a box without width maps nothing", {0, 0, 0, 20}, {0, 0, 20, 20}, "", false, {}},
        {"a box of negative height maps nothing", {0, 0, 10, -20}, {0, 0, 20, 20}, "none", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        SvgViewBoxMap m = {-7, -7, -7, -7};
        ASSERT_EQ(SvgMapViewBox(c.viewBox, c.viewport, SvgParseAspect(c.aspect), &m), c.maps);
        if (!c.maps) {
            EXPECT_EQ(m.sx, -7.0);
            continue;
        }
        EXPECT_DOUBLE_EQ(m.sx, c.map.sx);
        EXPECT_DOUBLE_EQ(m.sy, c.map.sy);
        EXPECT_DOUBLE_EQ(m.tx, c.map.tx);
        EXPECT_DOUBLE_EQ(m.ty, c.map.ty);
    }
}

TEST(SvgAttributes, PictureSizeStaysWhenTheSvgElementGivesNone)
{
    ResetUnits(kU96, 1, 1, 1234, 5678);
    WithElement("<svg viewBox=\"0 0 10 10\"/>", ParseSVGAttributes);
    EXPECT_EQ(m_SvgPictureWidth, 1234.0f);
    EXPECT_EQ(m_SvgPictureHeight, 5678.0f);
    EXPECT_EQ(SvgUnitMultiplier.x, (float)kU96);
}

// ---- Transform lists -------------------------------------------------------------------------------------

namespace {

struct Matrix {
    float a, b, c, d, e, f;
};

// Where the current transform takes (x, y).
void Apply(const SvgTransformNode &t, double x, double y, double &ox, double &oy)
{
    ox = t.a * x + t.c * y + t.e;
    oy = t.b * x + t.d * y + t.f;
}

}  // namespace

TEST(SvgAttributes, TransformListsComposeInTextualOrder)
{
    // Multiplier 2: lengths of the list (translations, centres, e and f of a matrix) double.
    struct Case {
        const char *behaviour;
        const char *text;
        Matrix expected;
    } cases[] = {
        {"translate then scale: the scale acts first", "translate(10,20) scale(2)", {2, 0, 0, 2, 20, 40}},
        {"scale then translate: the translation is scaled", "scale(2) translate(10,0)", {2, 0, 0, 2, 40, 0}},
        {"blanks around a comma", "translate(10 , 20)", {1, 0, 0, 1, 20, 40}},
        {"a matrix: a to d as they stand, e and f as lengths", "matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 10, 12}},
        {"scale with one number scales both axes", "scale(3)", {3, 0, 0, 3, 0, 0}},
        {"scale with a zero second number scales both axes", "scale(2 0)", {2, 0, 0, 2, 0, 0}},
        {"scale with two numbers", "scale(2,3)", {2, 0, 0, 3, 0, 0}},
        {"scale(0) at the end of a list is the identity", "scale(3) scale(0)", {3, 0, 0, 3, 0, 0}},
        {"translate with one number before another entry moves along x only", "translate(10) scale(2)",
         {2, 0, 0, 2, 20, 0}},
        {"scale with one number before another entry", "scale(2) translate(1,1)", {2, 0, 0, 2, 4, 4}},
        {"rotate by 90 degrees", "rotate(90)", {-4.371139e-08f, 1, -1, -4.371139e-08f, 0, 0}},
        {"rotate about a centre", "rotate(90 -5 5)", {-4.371139e-08f, 1, -1, -4.371139e-08f, 0, 20}},
        {"rotate followed by an entry takes no centre", "rotate(180) translate(1)", {-1, 0, 0, -1, -2, 0}},
        {"skewX", "skewX(45)", {1, 0, 1, 1, 0, 0}},
        {"skewY", "skewY(45)", {1, 1, 0, 1, 0, 0}},
        {"an unknown keyword and its numbers are passed over", "foo(1) translate(1,1)", {1, 0, 0, 1, 2, 2}},
        {"a keyword without its parenthesis", "translate 3 4", {1, 0, 0, 1, 6, 8}},
        {"no blank between entries", "translate(1,2)scale(2)", {2, 0, 0, 2, 2, 4}},
        {"an empty list", "", {1, 0, 0, 1, 0, 0}},
        {"a one-character list", "x", {1, 0, 0, 1, 0, 0}},
        {"line breaks and tabs separate", "translate(\n1\t2\r)", {1, 0, 0, 1, 2, 4}},
        {"a field of 32 characters or more is cut", "translate(1.00000000000000000000000000000000000000009 2)",
         {1, 0, 0, 1, 2, 4}},
        {"units in a translation", "translate(1in 0)", {1, 0, 0, 1, (float)(2540 / kU96 * 2), 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 2, 2);
        std::string text = c.text;
        Parseotherelements("transform", &text[0]);
        const float tolerance = 1e-5f;
        EXPECT_NEAR(temptransform.a, c.expected.a, tolerance);
        EXPECT_NEAR(temptransform.b, c.expected.b, tolerance);
        EXPECT_NEAR(temptransform.c, c.expected.c, tolerance);
        EXPECT_NEAR(temptransform.d, c.expected.d, tolerance);
        EXPECT_NEAR(temptransform.e, c.expected.e, 1e-3);
        EXPECT_NEAR(temptransform.f, c.expected.f, 1e-3);
    }
}

TEST(SvgAttributes, TransformMovesPointsWhereTheirUserCoordinatesLie)
{
    // A point at user (1, 1) reaches the transform as (u, u): translate(10,20) scale(2) takes it to where
    // user (12, 22) lies.
    const double u = kU96;
    ResetUnits(kU96, (float)u, (float)u);
    char list[] = "translate(10,20) scale(2)";
    Parseotherelements("transform", list);
    double x, y;
    Apply(temptransform, u, u, x, y);
    EXPECT_NEAR(x, 12 * u, 1e-3);
    EXPECT_NEAR(y, 22 * u, 1e-3);
    // rotate(90 -5 5) keeps its centre in place and turns (−5 + 1, 5) a quarter turn.
    ResetUnits(kU96, 1, 1);
    char rotate[] = "rotate(90 -5 5)";
    Parseotherelements("transform", rotate);
    Apply(temptransform, -5, 5, x, y);
    EXPECT_NEAR(x, -5, 1e-5);
    EXPECT_NEAR(y, 5, 1e-5);
    Apply(temptransform, -4, 5, x, y);
    EXPECT_NEAR(x, -5, 1e-5);
    EXPECT_NEAR(y, 6, 1e-5);
}

TEST(SvgAttributes, TransformComposesOntoTheCurrentOne)
{
    ResetUnits(kU96, 1, 1);
    temptransform = {nullptr, 2, 0, 0, 2, 100, 50, 3};
    char list[] = "translate(5,5)";
    Parseotherelements("transform", list);
    EXPECT_EQ(temptransform.e, 110.0f);
    EXPECT_EQ(temptransform.f, 60.0f);
    EXPECT_EQ(temptransform.a, 2.0f);
    EXPECT_EQ(temptransform.usedepth, 3);   // the use depth is not the list's business
    EXPECT_EQ(transformstructinputs.e, 5.0f);
    EXPECT_EQ(cleartransformstructinputs(), &transformstructinputs);
    EXPECT_EQ(transformstructinputs.e, 0.0f);
    EXPECT_EQ(transformstructinputs.a, 1.0f);
}

// ---- Style declarations ----------------------------------------------------------------------------------

namespace {

struct Style {
    std::string fill;
    std::string stroke;
    std::string width;
    std::string dasharray;
    std::string dashoffset;
};

void ExpectStyle(const Style &s)
{
    EXPECT_EQ(std::string(styledatagroup.fill), s.fill);
    EXPECT_EQ(std::string(styledatagroup.stroke), s.stroke);
    EXPECT_EQ(std::string(styledatagroup.strokewidth), s.width);
    EXPECT_EQ(std::string(styledatagroup.strokedasharray), s.dasharray);
    EXPECT_EQ(std::string(styledatagroup.strokedashoffset), s.dashoffset);
}

}  // namespace

TEST(SvgAttributes, StyleDeclarations)
{
    const std::string longComment = "/*" + std::string(300, 'c') + "*/fill:red";
    const std::string longFill = "fill:" + std::string(100, 'f');
    const std::string longName = std::string(200, 'n') + ":x;stroke:blue";
    struct Case {
        const char *behaviour;
        std::string text;
        Style expected;
    } cases[] = {
        {"blanks around names and values and a comment go", "fill : none ; /* note */ stroke:#000",
         {"none", "#000", "", "", ""}},
        {"blanks between the numbers of a value stay", "stroke-dasharray: 5 3", {"", "", "", "5 3", ""}},
        {"all five properties", "fill:a;stroke:b;stroke-width:2;stroke-dasharray:4,2;stroke-dashoffset:1.5",
         {"a", "b", "2", "4,2", "1.5"}},
        {"the last declaration of a property wins", "fill:red;fill:blue", {"blue", "", "", "", ""}},
        {"comments anywhere", "/* a */fill:red/* b */;stroke:/*c*/green", {"red", "green", "", "", ""}},
        {"the same comment twice goes twice", "/*x*/fill:red;/*x*/stroke:blue", {"red", "blue", "", "", ""}},
        {"a comment longer than 127 characters goes in pieces", longComment, {"red", "", "", "", ""}},
        {"a */ before the first /* ends the comment removal", "*/fill:red;/* x */stroke:blue",
         {"", "", "", "", ""}},
        {"line breaks go", "fill:\nno\r\nne", {"none", "", "", "", ""}},
        {"unknown properties are passed over", "opacity:0.5;fill:red;stroke-linecap:round", {"red", "", "", "", ""}},
        {"a trailing semicolon", "fill:red;", {"red", "", "", "", ""}},
        {"a single character is ignored", "x", {"", "", "", "", ""}},
        {"a declaration without a colon is passed over", "fill;stroke:red", {"", "", "", "", ""}},
        {"a value is cut to its field", longFill, {std::string(63, 'f'), "", "", "", ""}},
        {"a name longer than 127 characters is cut and matches nothing", longName, {"", "blue", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 1, 1);
        std::string text = c.text;
        ParseStyleData(&text[0]);
        ExpectStyle(c.expected);
    }
}

TEST(SvgAttributes, AttributesOverrideEachOtherInDocumentOrder)
{
    const std::string longOffset(60, '9');
    struct Case {
        const char *behaviour;
        std::string element;
        Style expected;
    } cases[] = {
        {"a style after a fill attribute wins", "<rect fill=\"red\" style=\"fill:blue\"/>", {"blue", "", "", "", ""}},
        {"a fill attribute after a style wins", "<rect style=\"fill:blue\" fill=\"red\"/>", {"red", "", "", "", ""}},
        {"the dash attributes", "<line stroke-dasharray=\"5, 3\" stroke-dashoffset=\"2\" stroke=\"#fff\"/>",
         {"", "#fff", "", "5, 3", "2"}},
        {"stroke-width only from a style", "<path stroke-width=\"3\" style=\"stroke-width:4\"/>",
         {"", "", "4", "", ""}},
        {"the dash offset is cut to 43 characters", "<path stroke-dashoffset=\"" + longOffset + "\"/>",
         {"", "", "", "", std::string(43, '9')}},
        {"geometry and other names are ignored", "<rect x=\"1\" id=\"r\" opacity=\"0\"/>", {"", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 1, 1);
        WithElement(c.element, ApplyAttributes);
        ExpectStyle(c.expected);
    }
}

// ---- viewBox on other elements ---------------------------------------------------------------------------

TEST(SvgAttributes, ViewBoxOfOtherElementsScalesToTheUseSize)
{
    struct Case {
        const char *behaviour;
        double useWidth, useHeight;
        const char *viewBox;
        float a, d;
    } cases[] = {
        {"no use size: the element keeps its scale", SvgNoUseSize, SvgNoUseSize, "0 0 100 50", 1, 1},
        {"only a use width: no scale", 400, SvgNoUseSize, "0 0 100 50", 1, 1},
        {"use size over the box (lengths double)", 400, 100, "0 0 100 50", 2, 1},
        {"the box's third and fourth numbers are corners", 400, 100, "50 0 150 25", 2, 2},
        {"a zero-width box gives no scale", 400, 100, "0 0 0 50", 1, 1},
        {"an empty text does nothing", 400, 100, "", 1, 1},
        {"each group of four applies", 400, 100, "0 0 100 50 0 0 200 100", 2, 0.5f},
        {"use sizes of zero scale by zero", 0, 0, "0 0 100 50", 0, 0},
    };
    const double keepWidth = m_UseWidth, keepHeight = m_UseHeight;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 2, 2);
        m_UseWidth = c.useWidth;
        m_UseHeight = c.useHeight;
        std::string text = c.viewBox;
        Parseotherelements("viewBox", &text[0]);
        EXPECT_FLOAT_EQ(temptransform.a, c.a);
        EXPECT_FLOAT_EQ(temptransform.d, c.d);
        EXPECT_EQ(temptransform.e, 0.0f);
    }
    m_UseWidth = keepWidth;
    m_UseHeight = keepHeight;
}

TEST(SvgAttributes, UseSizesStartAsNoSize)
{
    EXPECT_EQ(m_UseWidth, SvgNoUseSize);
    EXPECT_EQ(m_UseHeight, SvgNoUseSize);
}

// ---- Class names ------------------------------------------------------------------------------------------

namespace {

// Comment removal as the reader first did it, pass after pass over the whole text: the stretch from the
// first "/*" to the first "*/" (its first 127 characters after the "/*" when it is 128 or longer), every
// occurrence of it removed left to right, until a "*/" comes before the first "/*" or either is missing.
std::string CommentsRemovedPassByPass(std::string text)
{
    for (;;) {
        const size_t open = text.find("/*");
        const size_t close = text.find("*/");
        if (open == std::string::npos || close == std::string::npos || close < open)
            return text;
        const size_t n = close + 2 - open;
        const std::string stretch = n < 128 ? text.substr(open, n) : text.substr(open + 2, 127);
        std::string out;
        for (size_t at = 0;;) {
            const size_t hit = text.find(stretch, at);
            out += text.substr(at, hit == std::string::npos ? std::string::npos : hit - at);
            if (hit == std::string::npos)
                break;
            at = hit + stretch.size();
        }
        text = out;
    }
}

// False for the texts on which the pass-by-pass removal reached past the comments a walk from the start
// finds: where a copy of a comment stands anywhere but where the walk finds that same comment (inside or
// across a later comment, or after a "*/" that closes none, past which nothing is taken for a comment),
// where a comment begins "/*/" (which that removal took for a whole comment) or its removal makes one,
// and where a comment's removal opens a further one that holds the copy of a comment.
bool PassByPassTookOnlyComments(const std::string &text)
{
    std::map<size_t, std::string> found;   // where the walk finds each comment
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "*/") == 0)
            break;
        if (text.compare(at, 2, "/*") != 0) {
            ++at;
            continue;
        }
        if (text.compare(at, 3, "/*/") == 0)
            return false;
        const size_t close = text.find("*/", at + 2);
        if (close == std::string::npos)
            break;
        if (at > 0 && text[at - 1] == '/' && text.compare(close + 2, 2, "*/") == 0)
            return false;   // its removal makes a "/*/" of the "/" before it and the "*/" after it
        found[at] = text.substr(at, close + 2 - at);
        if (at > 0 && text[at - 1] == '/' && text.compare(close + 2, 1, "*") == 0)
            for (const auto &f : found)
                if (text.find(f.second, close + 2) != std::string::npos)
                    return false;   // the comment its removal opens would have lost that copy first
        at = close + 2;
    }
    for (const auto &f : found)
        for (size_t hit = text.find(f.second); hit != std::string::npos; hit = text.find(f.second, hit + 1)) {
            const auto there = found.find(hit);
            if (there == found.end() || there->second != f.second)
                return false;
        }
    return true;
}

}  // namespace

// Comments go in one walk over the text, as the pass-by-pass removal takes them from style texts as
// drawing programs write them: comments of every length, the same comment again, a "*/" that closes
// none, a comment that never ends, a "/*" inside a comment, and comments whose removal joins a "/" to a
// "*". Besides a table, seeded texts made of such parts.
TEST(SvgAttributes, StyleCommentsGoInOneWalkAsPassByPass)
{
    const std::string longBody(300, 'c');
    const std::vector<std::string> table = {
        "", "fill:red", "/**/", "/* a */fill:red/* b */;stroke:/*c*/green", "/*x*/fill:red;/*x*/stroke:blue",
        "/*" + longBody + "*/fill:red", "a/* x /* y */b", "a/* x /* y */ b */c", "*/fill:red;/* x */stroke:blue",
        "fill:red;/* x */ */ /* y */", "fill:red /* never ends", "/* a */ b /* never ends", "a//* x */*b*/c",
        "a*/* x *//b", "a/*x*/*/b/*y*/", "/***/fill:red", "/* ** */x", "a//*1*//*2*/*b*/c",
    };
    std::vector<std::string> texts = table;
    const char *const parts[] = {"fill:red;", " ", "a", "/", "*", "/**/", "/* x */", "/* y */", "/* x /* y */",
                                 "*/", "/*", "/*long comment that runs on and on and on and on and on and on "
                                             "and on and on and on and on and on and on and on and on and on*/"};
    uint32_t seed = 12345;
    for (int k = 0; k < 4000; ++k) {
        std::string text;
        const int count = 1 + static_cast<int>(seed % 9);
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += parts[(seed >> 16) % (sizeof parts / sizeof parts[0])];
        }
        texts.push_back(text);
    }
    int differing = 0;
    std::string firstDiffering;
    int compared = 0;
    for (const std::string &t : texts) {
        if (!PassByPassTookOnlyComments(t))
            continue;
        ++compared;
        std::string walked = t;
        RemoveStyleComments(&walked[0]);
        walked.resize(strlen(walked.c_str()));
        if (walked != CommentsRemovedPassByPass(t) && differing++ == 0)
            firstDiffering = t;
    }
    EXPECT_EQ(differing, 0) << "first: [" << firstDiffering << "]";
    EXPECT_GT(compared, 2000) << "the seeded texts compared";
}

TEST(SvgAttributes, ClassNamesEndAndSkipEmptyNames)
{
    const char document[] = "<svg/>";
    const std::string longName = "n" + std::string(80, '7');
    struct Case {
        const char *behaviour;
        std::string value;
        std::string lastName;
    } cases[] = {
        {"one name", "st0", "st0"},
        {"a leading blank", " a", "a"},
        {"two blanks between names", "a  b", "b"},
        {"commas and line breaks", "a,\nb, c", "c"},
        {"only separators", " , ", ""},
        {"a name longer than 63 characters is cut", longName, longName.substr(0, 63)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ResetUnits(kU96, 1, 1);
        strSvgfile_g = document;
        m_filelength = (int32_t)strlen(document);
        m_gradientlink[0] = '\0';
        m_Classgradationresult = 5;
        std::string text = c.value;
        testing::internal::CaptureStderr();
        Parseotherelements("class", &text[0]);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(std::string(m_gradientlink), c.lastName);
        if (c.lastName.empty()) {
            EXPECT_EQ(m_Classgradationresult, 5);   // an empty name starts no class pass
        } else {
            EXPECT_EQ(m_Classgradationresult, -1);
            EXPECT_EQ(m_isgradationflag, 0);
            EXPECT_EQ(m_gradientlink_Classflag, 0);
        }
    }
    strSvgfile_g = nullptr;
    m_filelength = 0;
}
