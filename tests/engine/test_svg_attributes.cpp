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
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgStyleSheet.h"

namespace {

// Checks how the SVG reader turns attribute text into numbers and reader state: lengths and units,
// the svg element's picture size and multipliers, transform lists, style declarations and the
// cascade, hidden elements, viewBox handling and class names. Most cases first reset the shared
// globals with ResetUnits. They then call one reader function directly (convertunitstopixels,
// Parseotherelements, ParseStyleData, SvgMapViewBox, SvgParseViewBox), or load a small document
// through SvgSaxLoadString and act on an element at its open event. Results are read back from
// globals such as SvgUnitMultiplier, m_SvgPictureWidth, temptransform and styledatagroup, so any
// case that skips the reset sees what the case before it left. Whole-document cases compare the
// cut pieces or piece boxes from the harness in order, as vectors.
const double kU96 = 2540.0 / 96.0;
// One pixel at 90 per inch, in the same units as kU96's 96-per-inch pixel: 2540/90 ≈ 28.22 against
// 2540/96 ≈ 26.46. The tables read 1in as 2540 and 10mm as 1000, so these units are hundredths of
// a millimetre.
const double kU90 = 2540.0 / 90.0;

// Reader state as a parse start leaves it, with the given unit size and multipliers.
void ResetUnits(double dpiunits, float mx, float my, float pictureWidth = 0.0f, float pictureHeight = 0.0f)
{
    HeapReset(0);
    m_dpiunits = dpiunits;
    // The two multipliers are set separately; several cases give x and y different values so that
    // a result shows which axis a length was read on.
    SvgUnitMultiplier = {mx, my};
    // The picture size defaults to 0. The percentage cases pass a real size because percentages
    // are taken of it, and the svg-element cases pass -1 so that a size the root fails to set
    // shows as a failure.
    m_SvgPictureWidth = pictureWidth;
    m_SvgPictureHeight = pictureHeight;
    // The identity: a=d=1, b=c=0, e=f=0, with the last field (the use depth, as
    // TransformComposesOntoTheCurrentOne shows) at 0. Transform lists compose onto this matrix, so
    // without the reset one case's list would carry into the next.
    temptransform = {nullptr, 1, 0, 0, 1, 0, 0, 0};
    // Empties every style field, so an empty string in an expectation means the case left that
    // field unset.
    styledatagroup = {};
}

// Read by CallOnFirstOpen, whose SAX signature passes a node and an event but no std::function, so
// the function to run has to be held here.
std::function<void(mxml_node_t *)> g_onFirstOpen;

// Runs g_onFirstOpen at the first element-open event only and clears it afterwards, so nested and
// later elements of the same document are ignored. Close, text and other events do nothing.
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
    // Installed before the load. If the document has no element, it stays set until the next call
    // replaces it.
    g_onFirstOpen = std::move(fn);
    m_Isfirsttimeloadstring = -1;
    // Stderr is captured around the load and must come back empty, so any diagnostic the reader
    // prints fails the case that caused it.
    testing::internal::CaptureStderr();
    SvgSaxLoadString(nullptr, text.c_str(), mxml_opaque_cb, CallOnFirstOpen, nullptr, (int32_t)text.size());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every attribute of the element through the common handler, in document order.
void ApplyAttributes(mxml_node_t *node)
{
    // The count is taken again on each pass. Each name/value pair goes to Parseotherelements in
    // document order, the order a parse would hand them over, so a later attribute can overwrite a
    // field an earlier one set.
    for (int i = 0; i < SvgNodeAttrCount(node); i++) {
        const char *name = nullptr;
        // name is filled by the call. The value comes back as a writable char*, which matters
        // because handlers such as the length reader cut text in place.
        char *value = SvgNodeAttrValue(node, i, &name);
        Parseotherelements(name, value);
    }
}

}  // namespace

// ---- Lengths and units ----------------------------------------------------------------------------------

TEST(SvgAttributes, LengthsByUnitAxisAndMultiplier)
{
    // Worked rule the rows follow: a length with a unit is turned into pixels with dpiunits, one
    // pixel's size, and every length is then scaled by its axis' multiplier. For example, 10mm is
    // 10 × 96 / 25.4 ≈ 37.80 px, and times u ≈ 26.46 that gives 1000. 72pt, 6pc and 1in are all 96
    // px, so they read 96 × u = 2540.
    const float u = (float)kU96;
    struct Case {
        const char *behaviour;
        const char *text;
        // The x multiplier is used only for SvgAxisX. A case passes 7 and gets the y multiplier
        // (10 × 3 = 30).
        int axis;
        // Kept apart from the multiplier so that a case can change the pixel size alone. With
        // dpiunits kU90 and multiplier u, 10mm reads 1000 × kU96 / kU90 ≈ 937.5.
        double dpiunits;
        float mx, my;
        double expected;
        // 0 where the float result is exact, such as 3.5 × 100 = 350 or the zero of unreadable
        // text. 1e-3 or 1e-4 where a unit goes through the division by dpiunits.
        double tolerance;
    } cases[] = {
        {"a plain number is px: 5 px is 5u", "5", SvgAxisX, kU96, u, u, 5 * kU96, 1e-4},
        {"px", "5px", SvgAxisX, kU96, u, u, 5 * kU96, 1e-4},
        {"mm: 10mm is 1000 while the multiplier is u", "10mm", SvgAxisX, kU96, u, u, 1000, 1e-3},
        {"cm", "1cm", SvgAxisX, kU96, u, u, 1000, 1e-3},
        {"in: 1in is 2540", "1in", SvgAxisX, kU96, u, u, 2540, 1e-3},
        {"pt: 72pt is one inch", "72pt", SvgAxisX, kU96, u, u, 2540, 1e-3},
        {"pc: 6pc is one inch", "6pc", SvgAxisX, kU96, u, u, 2540, 1e-3},
        {"Q: 400Q is 100 mm", "400Q", SvgAxisX, kU96, u, u, 10000, 1e-3},
        {"blanks around a length", " 10mm ", SvgAxisX, kU96, u, u, 1000, 1e-3},
        {"line breaks and tabs around a length", "\t10mm\r\n", SvgAxisY, kU96, u, u, 1000, 1e-3},
        {"blanks after a plain number", "5  ", SvgAxisX, kU96, u, u, 5 * kU96, 1e-4},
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
        // Each case sets its own pixel size and multipliers. The picture size stays 0 because no
        // row here holds a percentage.
        ResetUnits(c.dpiunits, c.mx, c.my);
        // On the heap at its exact size: a look before the text's first byte is a sanitizer error.
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        // The text is passed as a writable buffer because convertunitstopixels may cut the unit
        // off in place (UnitCutOffInPlace). A string literal could not take that write.
        float v = convertunitstopixels(text.data(), c.axis);
        // The float result is widened to double for the comparison. Empty text, text not starting
        // like a number, one lone letter and the out-of-range 1e999 all read exactly 0.
        EXPECT_NEAR(v, c.expected, c.tolerance);
    }
}

// A percentage is taken of the picture size ResetUnits gives (20000 wide, 8000 high), on the axis
// asked for, and the multipliers 7 and 9 are not applied. So 5% on x is 20000 × 0.05 = 1000, and
// 50% on y is 4000. A percent sign with no number before it, or with nan or inf, reads 0.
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
        {"blanks around a percentage", " 5% ", SvgAxisX, 1000.0f},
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
        // An exact comparison: every expected value here is exact in float.
        EXPECT_EQ(convertunitstopixels(text.data(), c.axis), c.expected);
    }
}

// Once a root has been loaded, a percentage is of the viewBox's width or height in user units,
// scaled by the multiplier the root set. 50% of a 480-unit box is 240 units, and at u per unit
// that is 240 × kU96 = 6350. With 150 × 100 mm over a 100 × 100 box the multiplier is 100, so 100%
// is 100 × 100 = 10000 rather than the picture's 15000.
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
        // Multipliers of 1 and a picture size of 0, so every part of the result comes from what
        // ParseSVGAttributes sets for the root.
        ResetUnits(kU96, 1, 1, 0, 0);
        // ParseSVGAttributes runs at the root's open event, with no child yet read. It leaves
        // behind the multipliers, the picture size and the box that later percentages are taken
        // of.
        WithElement(c.root, ParseSVGAttributes);
        std::vector<char> text(c.text, c.text + strlen(c.text) + 1);
        // A root without a viewBox, such as 150 × 100 mm, makes a percentage a part of the
        // picture: 10% of 15000 is 1500.
        EXPECT_FLOAT_EQ(convertunitstopixels(text.data(), c.axis), c.expected);
    }
}

// Each expected SvgCutPiece holds two sizes in hundredths of a millimetre and a third field, 1 in
// every row here. For example, 480 × 360 px at 96 per inch is 127 × 95.25 mm, hence 12700 × 9525.
// Without width and height the box's 200 × 100 units are u each, so a 50% rect is 100u × 50u ≈
// 2645.8 × 1322.9, rounded to 2646 × 1323.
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
        // Lengths in Q, a quarter millimetre, and among blanks.
        {"a root of 400Q is 100 mm", "<svg width=\"400Q\" height=\"400Q\" viewBox=\"0 0 100 100\">"
                                     "<rect width=\"50\" height=\"50\"/></svg>", {{5000, 5000, 1}}},
        {"a root width among blanks", "<svg width=\" 100mm \" height=\"100mm\" viewBox=\"0 0 100 100\">"
                                      "<rect width=\"50\" height=\"50\"/></svg>", {{5000, 5000, 1}}},
        {"a rect in Q and among blanks", "<svg><rect width=\"80Q\" height=\" 1cm \"/></svg>", {{2000, 1000, 1}}},
        {"a circle's radius in Q", "<svg><circle r=\"40Q\"/></svg>", {{2000, 2000, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // One vector comparison checks the count, the order and the sizes of the pieces together;
        // a document cut into an extra or a missing piece fails as a whole.
        EXPECT_EQ(CutPiecesForTest(c.document), c.pieces);
    }
}

// convertunitstopixels writes into its argument. After reading 12.5mm the buffer holds 12.5, so a
// caller that still needs the original text must copy it first.
TEST(SvgAttributes, UnitCutOffInPlace)
{
    ResetUnits(kU96, 1, 1);
    char text[] = "12.5mm";
    convertunitstopixels(text, SvgAxisX);
    EXPECT_STREQ(text, "12.5");
}

// Number reading must not depend on the process locale. The locale is switched to one whose
// decimal separator is a comma, and then a length, SvgAtof, SvgAtoff and a transform list must all
// still read the point as a decimal point.
TEST(SvgAttributes, NumbersReadTheSameInAGermanLocale)
{
    // The current locale name is copied into a std::string because the text setlocale returns may
    // be overwritten by the next setlocale call.
    const std::string previous = setlocale(LC_ALL, nullptr);
    // If the switch fails the locale is unchanged, so ending the test here leaves nothing to
    // restore.
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    // The C library itself now stops at the dot: the check below is not vacuous.
    EXPECT_EQ(atof("12.5"), 12.0);
    ResetUnits(kU96, 1, 1);
    char text[] = "12.5";
    float length = convertunitstopixels(text, SvgAxisX);
    double plain = SvgAtof("12.5");
    float asFloat = SvgAtoff("-1.25e1");
    // scale(2.5) with multiplier 1 must leave a at exactly 2.5. A reader bound to this locale
    // would stop at the point and give 2.
    char list[] = "scale(2.5)";
    Parseotherelements("transform", list);
    // The locale is restored before any expectation runs, so failure messages and later tests run
    // in the saved locale. Every value checked below was read while the comma locale was active.
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(length, 12.5f);
    EXPECT_EQ(plain, 12.5);
    EXPECT_EQ(asFloat, -12.5f);
    EXPECT_EQ(temptransform.a, 2.5f);
}

// SvgAtof takes what strtod-style reading takes: leading blanks, a sign, a leading point, an
// exponent, and hexadecimal floats such as 0x1p4 = 16. It stops at the first character it cannot
// use, so 7,5 reads 7 and -.5e2x reads -50. Any infinite or NaN result, including an overflow such
// as 1e999, becomes 0, as does text with no number.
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
        // An exact comparison: every expected value here is exact in double.
        EXPECT_EQ(SvgAtof(c.text), c.expected);
    }
    EXPECT_EQ(SvgAtoff("1e39"), 0.0f);   // beyond float range
    // The float maximum is about 3.4e38, so 3e38 survives the narrowing. 1e39 fits a double yet
    // reads 0, so the finiteness check applies to the float result, not only to the double.
    EXPECT_EQ(SvgAtoff("3e38"), 3e38f);
}

// ---- The svg element -------------------------------------------------------------------------------------

TEST(SvgAttributes, SvgElementSetsPictureSizeAndMultipliers)
{
    // Worked rule: 210 × 297 mm is 21000 × 29700, and over a 210 × 297 box each axis' ratio is
    // 100, so one user unit is 1 mm. Over a 420 × 297 box the ratios are 50 and 100, and both
    // multipliers take the smaller, 50, so the whole box fits. slice takes the larger ratio, and
    // none keeps each axis' own. A zero picture height, or a viewBox whose width is zero or
    // negative, leaves each multiplier at one pixel, u.
    const float u = (float)kU96;
    // width and height are the picture size in hundredths of a millimetre. A percentage width or
    // height is replaced by the viewBox's extent at one pixel per unit, e.g. 480 × kU96 ≈ 12700.
    // With a 20mm height the ratios are then 12700/480 ≈ 26.46 and 2000/360 ≈ 5.56, and both
    // multipliers take 5.56.
    struct Case {
        const char *behaviour;
        const char *element;
        float mx, my;
        // Aspects as close as 688.269 × 36.6889 mm over 1951 × 104 keep each axis' ratio (≈ 35.277
        // and ≈ 35.278). Aspects that differ at all in these rows, such as 2.9999 against 3, give
        // both axes the smaller ratio (29999/300 ≈ 99.997).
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
        {"Q", "<svg width=\"400Q\" height=\"200Q\"/>", u, u, 10000, 5000},
        {"blanks around the width and height",
         "<svg width=\" 100mm \" height=\"&#10;50mm&#9;\" viewBox=\"0 0 100 50\"/>", 100, 100, 10000, 5000},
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
        // Multipliers of 1 and a picture size of -1 are values no row expects, so a field the root
        // leaves unset shows as a failure.
        ResetUnits(kU96, 1, 1, -1, -1);
        // ParseSVGAttributes is the root's own handler and does not read transform or style. The
        // last row gives the root both, and temptransform must stay at identity with the fill
        // empty.
        WithElement(c.element, ParseSVGAttributes);
        EXPECT_FLOAT_EQ(SvgUnitMultiplier.x, c.mx);
        EXPECT_FLOAT_EQ(SvgUnitMultiplier.y, c.my);
        EXPECT_FLOAT_EQ(m_SvgPictureWidth, c.width);
        EXPECT_FLOAT_EQ(m_SvgPictureHeight, c.height);
        // Checked for every row, though only the last row gives the root a transform and a style
        // that could change them.
        EXPECT_EQ(temptransform.a, 1.0f);
        EXPECT_EQ(styledatagroup.fill[0], '\0');
    }
}

// SvgMapViewBox fills the map from a box, a viewport and an aspect read by SvgParseAspect. For a
// box of zero or negative width or height it returns false and writes nothing. Worked xMidYMid
// case: a 10 × 20 box in a 20 × 20 viewport scales by min(20/10, 20/20) = 1, leaving 10 spare on
// x, half of which, 5, is tx. With slice the scale is max(2, 1) = 2 and the box's 40 height
// overflows by 20, so ty = -10.
TEST(SvgAttributes, ViewBoxMapsOntoItsViewportAsItsAspectSays)
{
    struct Case {
        const char *behaviour;
        // SvgBox holds x, y, width and height, in that order. For none, a box at (1, 2) sized 10 ×
        // 20 gets sx = 20/10 = 2 and sy = 1, and tx = -1 × 2 = -2, ty = -2 × 1 = -2.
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
        // The map starts at -7, which no row produces, so the false rows can show the function
        // left it alone.
        SvgViewBoxMap m = {-7, -7, -7, -7};
        // A wrong return value ends the whole test here, since after it the map's fields would
        // mean nothing.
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

// A root with a viewBox but no width or height keeps the picture size already set (1234 × 5678
// here). With no size to fit the box to, its multiplier becomes one pixel, kU96, even though
// ResetUnits set 1.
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

// Expected values in the order of SVG's matrix(a b c d e f), compared field by field with
// temptransform's.
struct Matrix {
    float a, b, c, d, e, f;
};

// Where the current transform takes (x, y).
void Apply(const SvgTransformNode &t, double x, double y, double &ox, double &oy)
{
    // a and c weight x and y for the new x, b and d for the new y, and e and f are added last. A
    // translation is therefore in the same units as the point it moves.
    ox = t.a * x + t.c * y + t.e;
    oy = t.b * x + t.d * y + t.f;
}

}  // namespace

// Entries compose in the order written, so the entry written last acts on a point first.
// translate(10,20) scale(2) gives a = d = 2 and, with the lengths doubled, e, f = 20, 40; scale(2)
// translate(10,0) instead scales the translation, giving e = 2 × 20 = 40. A list with any error is
// applied not at all. cos 90° in float is about -4.37e-8, not 0, which is why the rotate rows
// carry that value.
TEST(SvgAttributes, TransformListsComposeInTextualOrder)
{
    // Multiplier 2: lengths of the list (translations, centres, e and f of a matrix) double.
    struct Case {
        const char *behaviour;
        const char *text;
        // Worked centre: rotate(90 -5 5) at multiplier 2 turns about (-10, 10), so e = -10 - (0 ×
        // -10 - 1 × 10) = 0 and f = 10 - (1 × -10 + 0 × 10) = 20. A translation with a unit is
        // turned into pixels first: 1in is 96 px, which the multiplier doubles to 192.
        Matrix expected;
    } cases[] = {
        {"translate then scale: the scale acts first", "translate(10,20) scale(2)", {2, 0, 0, 2, 20, 40}},
        {"scale then translate: the translation is scaled", "scale(2) translate(10,0)", {2, 0, 0, 2, 40, 0}},
        {"blanks around a comma", "translate(10 , 20)", {1, 0, 0, 1, 20, 40}},
        {"a matrix: a to d as they stand, e and f as lengths", "matrix(1 2 3 4 5 6)", {1, 2, 3, 4, 10, 12}},
        {"scale with one number scales both axes", "scale(3)", {3, 0, 0, 3, 0, 0}},
        {"scale with a zero second number", "scale(2 0)", {2, 0, 0, 0, 0, 0}},
        {"scale with two numbers", "scale(2,3)", {2, 0, 0, 3, 0, 0}},
        {"scale(0) at the end of a list collapses everything", "scale(3) scale(0)", {0, 0, 0, 0, 0, 0}},
        {"translate with one number before another entry moves along x only", "translate(10) scale(2)",
         {2, 0, 0, 2, 20, 0}},
        {"scale with one number before another entry", "scale(2) translate(1,1)", {2, 0, 0, 2, 4, 4}},
        {"rotate by 90 degrees", "rotate(90)", {-4.371139e-08f, 1, -1, -4.371139e-08f, 0, 0}},
        {"rotate about a centre", "rotate(90 -5 5)", {-4.371139e-08f, 1, -1, -4.371139e-08f, 0, 20}},
        {"rotate followed by an entry takes no centre", "rotate(180) translate(1)", {-1, 0, 0, -1, -2, 0}},
        {"skewX", "skewX(45)", {1, 0, 1, 1, 0, 0}},
        {"skewY", "skewY(45)", {1, 1, 0, 1, 0, 0}},
        {"no blank between entries", "translate(1,2)scale(2)", {2, 0, 0, 2, 2, 4}},
        {"a comma between entries", "translate(1,2), scale(2)", {2, 0, 0, 2, 2, 4}},
        {"blanks before the parentheses", "scale (2, 3) translate (1.5, 1)", {2, 0, 0, 3, 6, 6}},
        {"a sign begins the next number", "scale(1-1)", {1, 0, 0, -1, 0, 0}},
        {"a sign begins the next number of a matrix", "matrix(1 0 0-1 0 130)", {1, 0, 0, -1, 0, 260}},
        {"a point begins the next number", "translate(.5.5)", {1, 0, 0, 1, 1, 1}},
        {"exponents", "translate(1e1 2E1)", {1, 0, 0, 1, 20, 40}},
        {"a matrix as minifiers write it", "matrix(.32609 0 0 .32609-124.06-136.02)",
         {0.32609f, 0, 0, 0.32609f, -248.12f, -272.04f}},
        {"an entry left open at the end of the list", "translate(3 4", {1, 0, 0, 1, 6, 8}},
        {"an angle's unit is passed over", "rotate(90deg)", {-4.371139e-08f, 1, -1, -4.371139e-08f, 0, 0}},
        // A list in error is none: SVG renderers draw the element untransformed.
        {"an unknown keyword: none of the list", "translate(1,1) foo(1)", {1, 0, 0, 1, 0, 0}},
        {"a keyword without its parentheses: none of the list", "translate 3 4", {1, 0, 0, 1, 0, 0}},
        {"a second comma: none of the list", "translate(1,,1)", {1, 0, 0, 1, 0, 0}},
        {"a comma before a parenthesis: none of the list", "translate(1,)", {1, 0, 0, 1, 0, 0}},
        {"a matrix of four numbers: none of the list", "translate(5) matrix(1 0 0 1)", {1, 0, 0, 1, 0, 0}},
        {"a rotation of two numbers: none of the list", "rotate(90 5)", {1, 0, 0, 1, 0, 0}},
        {"a character that begins no number: none of the list", "translate(1 x)", {1, 0, 0, 1, 0, 0}},
        {"an empty list", "", {1, 0, 0, 1, 0, 0}},
        {"a one-character list", "x", {1, 0, 0, 1, 0, 0}},
        {"line breaks and tabs separate", "translate(\n1\t2\r)", {1, 0, 0, 1, 2, 4}},
        {"a long number is read whole", "translate(1.00000000000000000000000000000000000000009 2)",
         {1, 0, 0, 1, 2, 4}},
        {"units in a translation", "translate(1in 0)", {1, 0, 0, 1, (float)(2540 / kU96 * 2), 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A multiplier of 2 sets lengths apart from scale factors and angles. The reset also
        // restores the identity, so each list composes onto it alone.
        ResetUnits(kU96, 2, 2);
        std::string text = c.text;
        // The handler takes a non-const char*, so it gets a copy it may change rather than the
        // row's literal.
        Parseotherelements("transform", &text[0]);
        // The linear part is compared to 1e-5, and e and f below to 1e-3. The translations carry
        // the larger values, such as -248.12 from the minified matrix, and with them the larger
        // float rounding.
        const float tolerance = 1e-5f;
        EXPECT_NEAR(temptransform.a, c.expected.a, tolerance);
        EXPECT_NEAR(temptransform.b, c.expected.b, tolerance);
        EXPECT_NEAR(temptransform.c, c.expected.c, tolerance);
        EXPECT_NEAR(temptransform.d, c.expected.d, tolerance);
        EXPECT_NEAR(temptransform.e, c.expected.e, 1e-3);
        EXPECT_NEAR(temptransform.f, c.expected.f, 1e-3);
    }
}

// Transform lists as minifiers write them, cut as SVG renderers draw them: the pieces' boxes in the
// drawing, before the fit (one user unit is 1 mm, and a 5 mm square stands beside each shape).
TEST(SvgAttributes, TransformListsCutWhatTheirGrammarReads)
{
    // A 5 mm square at (90, 90) follows each shape, so every document cuts two pieces and the
    // shape's box has a fixed neighbour to be compared beside.
    const std::string square = "<rect x=\"90\" y=\"90\" width=\"5\" height=\"5\"/>";
    // Its box in hundredths of a millimetre: x and y 9000, 500 on each side, and a third field
    // that is 1 throughout this file's expectations.
    const SvgPieceBox squareBox = {9000, 9000, 500, 500, 1};
    struct Case {
        const char *behaviour;
        std::string shape;
        // matrix(1 0 0-1 0 130) takes y to 130 - y, so the rect's 10..20 becomes 110..120 and its
        // box starts at 11000 while keeping 2000 × 1000. matrix(.5 0 0 .5-1-1) halves a 20 mm
        // square to 10 mm and moves it by -1 mm, giving -100 and 1000.
        SvgPieceBox box;
    } cases[] = {
        {"a rect flipped by a minified matrix",
         "<rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" transform=\"matrix(1 0 0-1 0 130)\"/>",
         {1000, 11000, 2000, 1000, 1}},
        {"a triangle flipped by scale(1-1) and moved back", "<polygon points=\"10,10 30,10 10,20\" "
                                                          "transform=\"translate(0 100) scale(1-1)\"/>",
         {1000, 8000, 2000, 1000, 1}},
        {"a rect scaled and moved by a minified matrix",
         "<rect width=\"20\" height=\"20\" transform=\"matrix(.5 0 0 .5-1-1)\"/>", {-100, -100, 1000, 1000, 1}},
        {"a rect moved by translate(.5.5)", "<rect width=\"20\" height=\"20\" transform=\"translate(.5.5)\"/>",
         {50, 50, 2000, 2000, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The shape's box must come first and the square's second, as the document lists them.
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument(c.shape + square)), (std::vector<SvgPieceBox>{c.box, squareBox}));
    }
}

TEST(SvgAttributes, TransformMovesPointsWhereTheirUserCoordinatesLie)
{
    // A point at user (1, 1) reaches the transform as (u, u): translate(10,20) scale(2) takes it to where
    // user (12, 22) lies.
    const double u = kU96;
    // Multipliers of u, so user lengths, the list's translations included, arrive in the same
    // scaled units as the point.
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
    // (-4, 5) lies one unit right of the centre. A quarter turn in SVG's y-down frame takes that
    // offset (1, 0) to (0, 1), so the point lands at (-5, 6). From the matrix: e = 0 and f = 10,
    // so y' = 1 × -4 + 10 = 6.
    Apply(temptransform, -4, 5, x, y);
    EXPECT_NEAR(x, -5, 1e-5);
    EXPECT_NEAR(y, 6, 1e-5);
}

// A list composes onto the transform already in place. With a = d = 2 and e, f = 100, 50,
// translate(5,5) passes its offset through the current matrix: 100 + 2 × 5 = 110 and 50 + 2 × 5 =
// 60, while a stays 2.
TEST(SvgAttributes, TransformComposesOntoTheCurrentOne)
{
    ResetUnits(kU96, 1, 1);
    // The fields are the pointer, then a b c d e f, then the use depth.
    temptransform = {nullptr, 2, 0, 0, 2, 100, 50, 3};
    char list[] = "translate(5,5)";
    Parseotherelements("transform", list);
    EXPECT_EQ(temptransform.e, 110.0f);
    EXPECT_EQ(temptransform.f, 60.0f);
    EXPECT_EQ(temptransform.a, 2.0f);
    EXPECT_EQ(temptransform.usedepth, 3);   // the use depth is not the list's business
    // transformstructinputs keeps the last entry's own values, e = 5 unscaled by the current
    // transform, apart from the composed result.
    EXPECT_EQ(transformstructinputs.e, 5.0f);
    // cleartransformstructinputs resets that global to the identity (e back to 0, a to 1) and
    // returns its address.
    EXPECT_EQ(cleartransformstructinputs(), &transformstructinputs);
    EXPECT_EQ(transformstructinputs.e, 0.0f);
    EXPECT_EQ(transformstructinputs.a, 1.0f);
}

// ---- Style declarations ----------------------------------------------------------------------------------

namespace {

// Expected text of the five style fields ExpectStyle reads; an empty string means the field was
// left empty.
struct Style {
    std::string fill;
    std::string stroke;
    std::string width;
    std::string dasharray;
    std::string dashoffset;
};

// Compares each field of styledatagroup as a C string, so each field must stay NUL-terminated
// within its buffer, even when a value was cut to fit.
void ExpectStyle(const Style &s)
{
    EXPECT_EQ(std::string(styledatagroup.fill), s.fill);
    EXPECT_EQ(std::string(styledatagroup.stroke), s.stroke);
    EXPECT_EQ(std::string(styledatagroup.strokewidth), s.width);
    EXPECT_EQ(std::string(styledatagroup.strokedasharray), s.dasharray);
    EXPECT_EQ(std::string(styledatagroup.strokedashoffset), s.dashoffset);
}

}  // namespace

// ParseStyleData reads a style attribute's text. It splits declarations at semicolons, drops
// comments, trims blanks and line breaks around names and values, and turns each line-break
// character inside a value into a blank, so 4\r\n2 reads 4 followed by two blanks and 2. The last
// declaration of a property wins unless an earlier one is !important. A declaration missing its
// colon, or with an over-long name, is dropped on its own.
TEST(SvgAttributes, StyleDeclarations)
{
    const std::string longComment = "/*" + std::string(300, 'c') + "*/fill:red";
    // url(# with 100 letters: the fill field keeps 63 characters, url(# and 58 letters.
    const std::string longFill = "fill:url(#" + std::string(100, 'f') + ")";
    // A 200-letter name, cut to its field, matches no property, and the stroke declaration after
    // it must still apply.
    const std::string longName = std::string(200, 'n') + ":x;stroke:blue";
    struct Case {
        const char *behaviour;
        std::string text;
        Style expected;
    } cases[] = {
        {"blanks around names and values and a comment go", "fill : none ; /* note */ stroke:#000",
         {"none", "#000", "", "", ""}},
        {"blanks between the numbers of a value stay", "stroke-dasharray: 5 3", {"", "", "", "5 3", ""}},
        {"all five properties", "fill:red;stroke:blue;stroke-width:2;stroke-dasharray:4,2;stroke-dashoffset:1.5",
         {"red", "blue", "2", "4,2", "1.5"}},
        {"the last declaration of a property wins", "fill:red;fill:blue", {"blue", "", "", "", ""}},
        {"comments anywhere", "/* a */fill:red/* b */;stroke:/*c*/green", {"red", "green", "", "", ""}},
        {"the same comment twice goes twice", "/*x*/fill:red;/*x*/stroke:blue", {"red", "blue", "", "", ""}},
        {"a comment longer than 127 characters goes in pieces", longComment, {"red", "", "", "", ""}},
        {"a */ before the first /* closes nothing: its declaration drops alone", "*/fill:red;/* x */stroke:blue",
         {"", "blue", "", "", ""}},
        {"line breaks around a value go, inside it they are blanks", "stroke-dasharray:\n4\r\n2\n",
         {"", "", "", "4  2", ""}},
        {"unknown properties are passed over", "opacity:0.5;fill:red;stroke-linecap:round", {"red", "", "", "", ""}},
        {"a trailing semicolon", "fill:red;", {"red", "", "", "", ""}},
        {"a single character is ignored", "x", {"", "", "", "", ""}},
        {"a declaration without a colon drops alone", "fill;stroke:red", {"", "red", "", "", ""}},
        {"an !important declaration wins over a later one", "fill:red!important;fill:blue", {"red", "", "", "", ""}},
        {"a value is cut to its field", longFill, {"url(#" + std::string(58, 'f'), "", "", "", ""}},
        {"a name longer than 127 characters is cut and matches nothing", longName, {"", "blue", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The reset empties styledatagroup, so the fields a row expects empty were truly never
        // written.
        ResetUnits(kU96, 1, 1);
        std::string text = c.text;
        // The function takes a non-const char*, so it is given a copy it may change.
        ParseStyleData(&text[0]);
        ExpectStyle(c.expected);
    }
}

// Through the common handler, stroke, stroke-dasharray and stroke-dashoffset attributes each set
// their field as they are met. A stroke-width attribute does not set its field, while the style's
// stroke-width does. Geometry, id and opacity leave the five style fields untouched.
TEST(SvgAttributes, TheHandlerAppliesEachAttributeAsItComes)
{
    // Sixty nines, longer than the offset field holds, so the cut to 43 shows in the result.
    const std::string longOffset(60, '9');
    struct Case {
        const char *behaviour;
        std::string element;
        Style expected;
    } cases[] = {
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
        // ApplyAttributes runs at the element's open event, so each row checks the handler alone,
        // without the cascade ParseElementStyle applies.
        WithElement(c.element, ApplyAttributes);
        ExpectStyle(c.expected);
    }
}

namespace {

// A rect at (10, 10), 20 mm square, with the attributes given, and a plain rect at (50, 50), 10 mm square,
// in a document of 100 mm whose user unit is 1 mm.
std::string RectWith(const std::string &attributes)
{
    // The caller's attributes come first. With an empty string the element has two blanks before
    // x, which XML allows.
    return "<rect " + attributes + " x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>";
}
// Drawn in every cascade document as a control. When the rect under test is hidden, kPlainBox
// alone remains.
const std::string kPlainRect = "<rect x=\"50\" y=\"50\" width=\"10\" height=\"10\"/>";
// Boxes in hundredths of a millimetre: the rect at 10 mm, 20 mm on each side, gives 1000, 1000,
// 2000, 2000.
const SvgPieceBox kRectBox = {1000, 1000, 2000, 2000, 1};
const SvgPieceBox kPlainBox = {5000, 5000, 1000, 1000, 1};
// A class h whose rule sets both fill and stroke to none; with neither painted, a rect under it is
// not cut.
const std::string kHideSheet = "<style>.h{fill:none;stroke:none}</style>";

struct CascadeCase {
    const char *behaviour;
    // body holds the markup before kPlainRect; pieces lists the boxes expected, in document order.
    std::string body;   // before the plain rect
    std::vector<SvgPieceBox> pieces;
};

void ExpectCascadeCases(const std::vector<CascadeCase> &cases)
{
    for (const CascadeCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each body is wrapped with the control rect by SvgMillimetreDocument, and the resulting
        // piece boxes are compared as one ordered vector.
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument(c.body + kPlainRect)), c.pieces);
    }
}

} // namespace

// CSS's order, never the order of the attributes: presentation attributes, then the sheet's rules, then
// the style attribute, then !important declarations.
TEST(SvgAttributes, AnElementsStyleCascadesWhateverTheOrderOfItsAttributes)
{
    // hidden is the control rect alone. drawn holds the rect under test first and then the
    // control, in document order; the tests below reuse this pair.
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    // A fill attribute loses to the .h rule whichever comes first, and the style attribute beats
    // both. fill:none !important beats the later fill:red in the same style. A group's class
    // reaches its child by inheritance, and the child's own fill red paints it again.
    ExpectCascadeCases({
        {"a class after a fill attribute", kHideSheet + RectWith("fill=\"red\" class=\"h\""), hidden},
        {"a class before a fill attribute", kHideSheet + RectWith("class=\"h\" fill=\"red\""), hidden},
        {"a style attribute before a class", kHideSheet + RectWith("style=\"fill:red\" class=\"h\""), drawn},
        {"a style attribute after a class", kHideSheet + RectWith("class=\"h\" style=\"fill:red\""), drawn},
        {"a style attribute before presentation attributes",
         RectWith("style=\"fill:red\" fill=\"none\" stroke=\"none\""), drawn},
        {"a style attribute after presentation attributes",
         RectWith("fill=\"none\" stroke=\"none\" style=\"fill:red\""), drawn},
        {"presentation attributes and a style together", RectWith("stroke=\"none\" style=\"fill:none\""), hidden},
        {"!important in the style attribute beats its later declaration",
         RectWith("style=\"fill:none !important; fill:red; stroke:none\""), hidden},
        {"a group's class, its children inheriting", kHideSheet + "<g class=\"h\">" + RectWith("") + "</g>", hidden},
        {"a child's own style beats what it inherits",
         kHideSheet + "<g class=\"h\">" + RectWith("fill=\"red\"") + "</g>", {{1000, 1000, 2000, 2000, 1}, kPlainBox}},
        {"a declaration with a tab before its value", RectWith("style=\"fill:&#9;none;stroke:none\""), hidden},
    });
}

namespace {

const char *g_wanted = nullptr;
// Name and callback for CallOnNamedOpen, held here because the SAX callback receives no closure.
std::function<void(mxml_node_t *)> g_onNamed;

// Passes over open events until an element with the wanted name appears. g_onNamed is tested
// first, so g_wanted is read only while a search is pending. The function is moved out and cleared
// before it is called, so only the first match runs it.
void CallOnNamedOpen(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    if (event == MXML_SAX_ELEMENT_OPEN && g_onNamed && strcmp(mxmlGetElement(node), g_wanted) == 0) {
        auto fn = std::move(g_onNamed);
        g_onNamed = nullptr;
        fn(node);
    }
}

// Loads doc as the document of a parse and hands its first element called name to fn at its open event.
void WithNamedElement(const std::string &doc, const char *name, std::function<void(mxml_node_t *)> fn)
{
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    // Any sheet from an earlier document is forgotten. strSvgfile_g and m_filelength then point at
    // this document's text, through which the sheet is found; the class-handler test gets rules
    // through them without any load.
    SvgStyleSheetForget();
    strSvgfile_g = doc.c_str();
    m_filelength = (int32_t)doc.size();
    g_onNamed = std::move(fn);
    g_wanted = name;
    testing::internal::CaptureStderr();
    SvgSaxLoadString(nullptr, doc.c_str(), mxml_opaque_cb, CallOnNamedOpen, nullptr, (int32_t)doc.size());
    // Any diagnostic printed during the load fails the case, as in WithElement.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The sheet is forgotten and the pointers cleared because strSvgfile_g points into doc, which
    // belongs to the caller and may be freed once this returns.
    SvgStyleSheetForget();
    strSvgfile_g = nullptr;
    m_filelength = 0;
}

} // namespace

// The cascade on one element: the style it leaves, from what the element inherits, and whether the
// element is displayed.
TEST(SvgAttributes, ParseElementStyleAppliesTheCascadeToTheCurrentStyle)
{
    // ParseElementStyle applies the cascade onto styledatagroup, which holds the inherited style.
    // In these rows it returns 0 for display none and -1 otherwise. A class rule beats a fill
    // attribute in either order, the style attribute beats the rule, the rule's !important beats
    // the style, and visibility from a rule lands in its own field.
    struct Case {
        const char *behaviour;
        const char *rect;
        const char *inheritedFill;
        const char *fill;
        const char *visibility;
        int answer;
    } cases[] = {
        {"a fill attribute after the class loses", "<rect class=\"c\" fill=\"green\"/>", "", "red", "", -1},
        {"a fill attribute before the class loses", "<rect fill=\"green\" class=\"c\"/>", "", "red", "", -1},
        {"a style after the class wins", "<rect class=\"c\" style=\"fill:blue\"/>", "", "blue", "", -1},
        {"a style before the class wins", "<rect style=\"fill:blue\" class=\"c\"/>", "", "blue", "", -1},
        {"the sheet's !important wins over the style", "<rect class=\"i\" style=\"fill:blue\"/>", "", "gold", "", -1},
        {"what the element does not set stays as inherited", "<rect/>", "teal", "teal", "", -1},
        {"visibility from a rule", "<rect class=\"v\"/>", "", "", "hidden", -1},
        {"display none", "<rect display=\"none\"/>", "", "", "", 0},
        {"display none from a rule", "<rect class=\"d\"/>", "", "", "", 0},
        {"display none from the style", "<rect style=\"display:none\"/>", "", "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The sheet comes before the rect. Its classes c, i, v and d give a fill, an !important
        // fill, hidden visibility and display none.
        const std::string doc = std::string("<svg><style>.c{fill:red}.i{fill:gold!important}.v{visibility:hidden}"
                                            ".d{display:none}</style>") + c.rect + "</svg>";
        // 5 is a value no row expects, so a row whose callback never ran shows as a failure.
        int answer = 5;
        WithNamedElement(doc, "rect", [&](mxml_node_t *node) {
            styledatagroup = {};
            // The style is cleared and the inherited fill written just before the call, so that
            // fill is all the element inherits. An empty inheritedFill leaves the field empty.
            strcpy(styledatagroup.fill, c.inheritedFill);
            answer = ParseElementStyle(node);
        });
        // Read after the load ends: these checks rely on the rest of the parse leaving
        // styledatagroup as ParseElementStyle left it.
        EXPECT_EQ(answer, c.answer);
        EXPECT_STREQ(styledatagroup.fill, c.fill);
        EXPECT_STREQ(styledatagroup.visibility, c.visibility);
    }
}

// An element whose display is none is not cut, nor anything inside it, however it says so; a use of an
// element elsewhere still draws that element. A hidden element is not cut, but a descendant that is
// visible again is.
TEST(SvgAttributes, HiddenElementsAreNotCut)
{
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    // A group hidden only by its style's display:none. It also declares a namespace and two
    // attributes in it, which the load must accept without any diagnostic.
    const std::string layer = "<g xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                              "inkscape:groupmode=\"layer\" inkscape:label=\"Hidden\" style=\"display:none\">";
    // In the use row, x=5 shows the referenced rect drawn 5 mm to the right: its box starts at
    // 1500, not at its own 1000.
    ExpectCascadeCases({
        {"display=\"none\"", RectWith("display=\"none\""), hidden},
        {"style=\"display:none\"", RectWith("style=\"display:none\""), hidden},
        {"a rule of display none", "<style>.h{display:none}</style>" + RectWith("class=\"h\""), hidden},
        {"display in capitals, with blanks", RectWith("style=\"display: NONE \""), hidden},
        {"display inline draws", RectWith("display=\"inline\""), drawn},
        {"a style's display beats the attribute", RectWith("display=\"none\" style=\"display:inline\""), drawn},
        {"a group of display none", "<g display=\"none\">" + RectWith("") + "<g>" + RectWith("") + "</g></g>", hidden},
        {"an Inkscape layer hidden by its style", layer + RectWith("") + "</g>", hidden},
        {"display is not inherited: a child cannot show again",
         "<g display=\"none\">" + RectWith("display=\"inline\"") + "</g>", hidden},
        {"a path of display none", "<path display=\"none\" d=\"M 0 0 L 5 5\"/>", hidden},
        {"a use of an element inside a hidden group draws it",
         "<g display=\"none\">" + RectWith("id=\"r\"") + "</g><use xlink:href=\"#r\" x=\"5\"/>",
         {{1500, 1000, 2000, 2000, 1}, kPlainBox}},
        {"a use of display none draws nothing", RectWith("id=\"r\" fill=\"none\" stroke=\"none\"") +
                                                    "<use xlink:href=\"#r\" display=\"none\" fill=\"red\"/>",
         hidden},
        {"a use of an element of display none draws nothing",
         "<defs>" + RectWith("id=\"r\" display=\"none\"") + "</defs><use xlink:href=\"#r\"/>", hidden},
        {"a symbol draws through its use whatever its display",
         "<symbol id=\"s\" display=\"none\">" + RectWith("") + "</symbol><use xlink:href=\"#s\"/>", drawn},
        {"visibility=\"hidden\"", RectWith("visibility=\"hidden\""), hidden},
        {"visibility collapse in a style", RectWith("style=\"visibility:collapse\""), hidden},
        {"a rule of visibility hidden", "<style>.h{visibility:hidden}</style>" + RectWith("class=\"h\""), hidden},
        {"visibility visible draws", RectWith("visibility=\"visible\""), drawn},
        {"a hidden group's children are hidden", "<g visibility=\"hidden\">" + RectWith("") + "</g>", hidden},
        {"a child that is visible again is cut",
         "<g visibility=\"hidden\">" + RectWith("") + RectWith("visibility=\"visible\"") + "</g>",
         {{1000, 1000, 2000, 2000, 1}, kPlainBox}},
        {"a hidden path", "<path visibility=\"hidden\" d=\"M 0 0 L 5 5\"/>", hidden},
    });
}

// What is not cut sets nothing of the drawing's size: the flow regions Inkscape keeps in hidden layers
// (up to 1000 px tall) were cut and shrank the drawing; a group of opacity 0 (which optimisers drop)
// did the same.
TEST(SvgAttributes, HiddenElementsSetNothingOfTheDrawingsSize)
{
    // Three ways of hiding the group: display none by style, opacity 0 by style, and opacity 0 as
    // an attribute.
    for (const char *hiding : {"style=\"display:none\"", "style=\"opacity:0\"", "opacity=\"0\""}) {
        SCOPED_TRACE(hiding);
        const std::string document = std::string("<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"><g ") +
                                     hiding + "><rect x=\"0\" y=\"0\" width=\"10\" height=\"1000\"/></g>"
                                     "<rect x=\"50\" y=\"50\" width=\"10\" height=\"10\"/></svg>";
        // Only the 10 × 10 mm rect is cut. Had the hidden rect counted, the drawing would span
        // 1000 in height and the fit would shrink everything.
        EXPECT_EQ(CutPiecesForTest(document), (std::vector<SvgCutPiece>{{1000, 1000, 1}}));
    }
}

// A declaration whose value is not valid for its property is ignored, wherever it is written: the
// cascade keeps the value before it (what the element inherits, an attribute, an earlier rule).
TEST(SvgAttributes, InvalidValuesAreIgnored)
{
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    // Each invalid value is dropped on its own. fill:12px, fill:nonee, rgb(1,2), display:bogus and
    // an empty stroke each leave the earlier none in force, and a bad value marked !important does
    // not win. A bad value also never hides: fill:none none leaves the attribute's fill red, and
    // the rect is drawn.
    ExpectCascadeCases({
        {"a later fill of a length in the style", RectWith("style=\"fill:none;stroke:none;fill:12px\""), hidden},
        {"a misspelt fill in the style over the attributes",
         RectWith("fill=\"none\" stroke=\"none\" style=\"fill:nonee\""), hidden},
        {"a later rule of a colour of two numbers",
         "<style>.h{fill:none;stroke:none} .h{fill:rgb(1,2)}</style>" + RectWith("class=\"h\""), hidden},
        {"an unknown display in the style", RectWith("display=\"none\" style=\"display:bogus\""), hidden},
        {"an unknown display in a rule", "<style>.d{display:bogus}</style>" + RectWith("display=\"none\" class=\"d\""),
         hidden},
        {"a fill attribute of a length keeps what the element inherits",
         "<g fill=\"none\" stroke=\"none\">" + RectWith("fill=\"12px\"") + "</g>", hidden},
        {"an empty stroke", RectWith("fill=\"none\" stroke=\"none\" style=\"stroke:\""), hidden},
        {"an invalid !important value", RectWith("style=\"fill:none;stroke:none;fill:bogus!important\""), hidden},
        {"an invalid value of a later !important rule",
         "<style>.h{fill:none!important;stroke:none}.h{fill:x!important}</style>" + RectWith("class=\"h\""), hidden},
        {"an invalid value does not hide: the valid one before it draws",
         RectWith("fill=\"red\" stroke=\"none\" style=\"fill:none none\""), drawn},
    });
}

// fill and stroke take SVG's paints: none, a colour (a keyword of CSS, #rgb[a], #rrggbb[aa], rgb(),
// rgba(), hsl(), hsla() with three numbers and an alpha, currentColor, a system colour), a url()
// with a fallback, context-fill and context-stroke. A rect of fill and stroke none whose fill is set
// again: drawn where the value is valid, still not drawn where it is not; the same as a style
// declaration and as a presentation attribute.
TEST(SvgAttributes, PaintsAreValidAsCssReadsThem)
{
    // rgb() takes three numbers, all with commas or all with blanks, plus an optional alpha; a
    // bare trailing parenthesis may be missing. Hex colours take 3, 4, 6 or 8 hex digits. A url()
    // may take one colour or none as a fallback, and any second word makes a value invalid.
    // Quoting a keyword makes it no keyword.
    struct Case {
        const char *value;
        bool valid;
    } cases[] = {
        {"red", true}, {"RED", true}, {"rebeccapurple", true}, {"grey", true}, {"transparent", true},
        {"currentColor", true}, {"Canvas", true}, {"ButtonFace", true}, {"#abc", true}, {"#abcd", true},
        {"#aabbcc", true}, {"#AABBCC80", true}, {"rgb(1,2,3)", true}, {"rgb( 1 , 2 , 3 )", true},
        {"rgba(1,2,3,0.5)", true}, {"rgb(10%, 20%, 30%)", true}, {"rgb(1 2 3)", true}, {"rgb(1 2 3 / 50%)", true},
        {"rgba(1,2,3)", true}, {"RGB(1,2,3)", true}, {"rgb(-1,300,2.5)", true}, {"hsl(120, 50%, 50%)", true},
        {"hsl(120deg 50% 50%)", true}, {"hsla(0.5turn, 10%, 10%, .5)", true}, {"hwb(120 10% 10%)", true},
        {"url(#g)", true}, {"url(#g) red", true}, {"url(\"#g\") none", true}, {"url( #g ) #fff", true},
        {"#fff icc-color(x, 0.1, 0.2)", true}, {"context-fill", true}, {"context-stroke", true},
        {"rgb(1,2,3", true},   // CSS closes a function that the value ends in
        {"12px", false}, {"12", false}, {"nonee", false}, {"bogus", false}, {"rgb(1,2)", false},
        {"rgb(1,2,3,4,5)", false}, {"rgb(1,2 3)", false}, {"rgb(a,b,c)", false},
        {"rgb(1,2,3)x", false}, {"#ab", false}, {"#abcde", false}, {"#abcdefabc", false}, {"#ggg", false},
        {"red blue", false}, {"url(#g) 12", false}, {"url(#g) red blue", false}, {"none red", false},
        {"rgb(1,2,3) red", false}, {"fuschia", false}, {"\"red\"", false},
    };
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const std::string value = c.value;
        // fill and stroke attributes of none come first, then the style's fill, which wins only
        // when valid.
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument(
                      RectWith("fill='none' stroke='none' style='fill:" + value + "'") + kPlainRect)),
                  c.valid ? drawn : hidden);
        // The same value as a stroke attribute on the rect itself, under a group of none. An
        // invalid attribute falls back to the inherited none.
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument("<g fill='none' stroke='none'>" +
                                                          RectWith("stroke='" + value + "'") + "</g>" + kPlainRect)),
                  c.valid ? drawn : hidden);
    }
}

// The dash settings take what CSS takes: stroke-dasharray none or lengths and numbers that are not
// negative, apart by commas or blanks; stroke-dashoffset one length. An invalid one leaves the pattern
// before it: the rect cuts as with its first pattern alone, a valid one as with the second alone.
TEST(SvgAttributes, DashSettingsAreValidAsCssReadsThem)
{
    // A 2 mm dash and a 30 mm gap: on a 20 mm square this differs clearly from a solid outline.
    const std::string first = "stroke-dasharray=\"2 30\"";
    struct Case {
        const char *behaviour;
        std::string attributes;
        std::string alike;   // attributes that cut the same
    } cases[] = {
        {"a negative length", first + " style=\"stroke-dasharray:2 -30\"", first},
        {"a lone negative length", first + " style=\"stroke-dasharray:-1\"", first},
        {"two commas", first + " style=\"stroke-dasharray:4,,4\"", first},
        {"a comma first", first + " style=\"stroke-dasharray:,4\"", first},
        {"a comma last", first + " style=\"stroke-dasharray:4,\"", first},
        {"a word", first + " style=\"stroke-dasharray:a\"", first},
        {"a number run into its unit", first + " style=\"stroke-dasharray:4px4\"", first},
        {"commas", first + " style=\"stroke-dasharray:4,4\"", "stroke-dasharray=\"4 4\""},
        {"commas and blanks", first + " style=\"stroke-dasharray:4 , 4  2\"", "stroke-dasharray=\"4 4 2\""},
        {"px", first + " style=\"stroke-dasharray:4px 4px\"", "stroke-dasharray=\"4 4\""},
        {"none", first + " style=\"stroke-dasharray:none\"", ""},
        // An offset of 5 takes each side of the rect into the gap: nothing is cut.
        {"an invalid offset", first + " stroke-dashoffset=\"5\" style=\"stroke-dashoffset:2 2\"",
         first + " stroke-dashoffset=\"5\""},
        {"a valid offset", first + " style=\"stroke-dashoffset:5px\"", first + " stroke-dashoffset=\"5\""},
    };
    // The rect with no dash at all. A row whose alike is empty expects this solid result, so the
    // difference check is skipped for it.
    const std::vector<SvgPieceBox> solid = PieceBoxesForTest(SvgMillimetreDocument(RectWith("")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const std::vector<SvgPieceBox> alike = PieceBoxesForTest(SvgMillimetreDocument(RectWith(c.alike)));
        // An invalid pattern leaves the first one, and a valid one replaces it. Commas, blanks and
        // px give the same pattern as plain numbers.
        EXPECT_EQ(PieceBoxesForTest(SvgMillimetreDocument(RectWith(c.attributes))), alike);
        if (!c.alike.empty()) {
            EXPECT_NE(alike, solid);
        }
    }
    // The offset must change the cut, or the two offset rows above would compare equal whatever
    // offset they gave.
    EXPECT_NE(PieceBoxesForTest(SvgMillimetreDocument(RectWith(first + " stroke-dashoffset=\"5\""))),
              PieceBoxesForTest(SvgMillimetreDocument(RectWith(first))));
}

// inherit takes the parent's value, whatever the element sets before it; unset does the same for the
// inherited properties; initial takes the value of an element that sets nothing (fill black: drawn);
// revert rolls back to no value of the document's own, as unset. None of them is a colour.
TEST(SvgAttributes, CssWideKeywordsTakeTheInheritedOrTheInitialValue)
{
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    const std::string none = "<g fill=\"none\" stroke=\"none\">";
    // none is a group with fill and stroke none, so a fill taken by inheritance leaves the rect
    // unpainted, while initial is black and draws. display and opacity are not inherited: display
    // inherit takes the parent's showing value, and opacity unset falls to the initial 1, so both
    // draw.
    ExpectCascadeCases({
        {"fill inherit as an attribute", none + RectWith("fill=\"inherit\"") + "</g>", hidden},
        {"fill inherit in the style", none + RectWith("style=\"fill:inherit\"") + "</g>", hidden},
        {"inherit over the element's own attribute", none + RectWith("fill=\"red\" style=\"fill:inherit\"") + "</g>",
         hidden},
        {"inherit in a rule", "<style>.i{fill:inherit}</style>" + none + RectWith("fill=\"red\" class=\"i\"") + "</g>",
         hidden},
        {"INHERIT in capitals", none + RectWith("style=\"fill:INHERIT\"") + "</g>", hidden},
        {"stroke inherit", "<g stroke=\"none\">" + RectWith("fill=\"none\" stroke=\"inherit\"") + "</g>", hidden},
        {"fill unset", none + RectWith("fill=\"red\" style=\"fill:unset\"") + "</g>", hidden},
        {"fill revert", none + RectWith("fill=\"red\" style=\"fill:revert\"") + "</g>", hidden},
        {"fill initial", none + RectWith("style=\"fill:initial\"") + "</g>", drawn},
        {"inherit two levels down", none + "<g>" + RectWith("fill=\"inherit\"") + "</g></g>", hidden},
        {"display initial", RectWith("display=\"none\" style=\"display:initial\""), drawn},
        {"display inherit", RectWith("display=\"none\" style=\"display:inherit\""), drawn},
        {"opacity initial", RectWith("opacity=\"0\" style=\"opacity:initial\""), drawn},
        {"opacity unset", RectWith("opacity=\"0\" style=\"opacity:unset\""), drawn},
    });
}

// visibility is visible, hidden or collapse: inherit, initial and unset are keywords (under a visible
// group, visible; initial visible under a hidden one too), and an unknown value is ignored.
TEST(SvgAttributes, VisibilityKeywords)
{
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    const std::string shown = "<g visibility=\"visible\">";
    const std::string hiding = "<g visibility=\"hidden\">";
    // The match ignores case, as Visible shows here and INHERIT and NONE show above. An unknown
    // value leaves the inherited visibility: drawn at the top, hidden under a hidden group.
    ExpectCascadeCases({
        {"inherit under a visible group", shown + RectWith("visibility=\"inherit\"") + "</g>", drawn},
        {"inherit at the top", RectWith("visibility=\"inherit\""), drawn},
        {"initial", RectWith("visibility=\"initial\""), drawn},
        {"unset", RectWith("style=\"visibility:unset\""), drawn},
        {"an unknown value", RectWith("visibility=\"bogus\""), drawn},
        {"Visible in capitals", hiding + RectWith("visibility=\"Visible\"") + "</g>", drawn},
        {"initial under a hidden group", hiding + RectWith("visibility=\"initial\"") + "</g>", drawn},
        {"inherit under a hidden group", hiding + RectWith("visibility=\"inherit\"") + "</g>", hidden},
        {"unset under a hidden group", hiding + RectWith("visibility=\"unset\"") + "</g>", hidden},
        {"an unknown value under a hidden group", hiding + RectWith("visibility=\"bogus\"") + "</g>", hidden},
        {"an unknown value in the style over hidden", RectWith("visibility=\"hidden\" style=\"visibility:bogus\""),
         hidden},
    });
}

// The root's own style counts as a group's: display none or opacity 0 draws nothing, so the document
// has nothing to cut; visibility hidden hides each child that does not set visible again.
TEST(SvgAttributes, TheRootsOwnDisplayVisibilityAndOpacity)
{
    // Wraps a body in a 100 mm root whose user unit is 1 mm, with the attributes under test on the
    // root itself.
    auto root = [](const std::string &attributes, const std::string &body) {
        return "<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\" " + attributes + ">" + body + "</svg>";
    };
    // Each of these hides the whole document, by attribute, style, a sheet rule, or an opacity of
    // 0 or 0%. The d rule comes from a style element inside the same root.
    for (const std::string &attributes :
         {std::string("display=\"none\""), std::string("style=\"display:none\""), std::string("class=\"d\""),
          std::string("opacity=\"0\""), std::string("style=\"opacity:0%\"")}) {
        SCOPED_TRACE(attributes);
        // Only the error bits, taken with SvgErrorMask, are compared with the no-pieces result.
        const SvgReadOutcome out =
            ReadSvgForTest(root(attributes, "<style>.d{display:none}</style>" + kPlainRect), true);
        EXPECT_EQ(out.result & SvgErrorMask, SvgErrorNoPieces);
    }
    struct Case {
        const char *behaviour;
        std::string attributes;
        std::vector<SvgPieceBox> pieces;
    } cases[] = {
        {"visibility hidden", "visibility=\"hidden\"", {kRectBox}},
        {"visibility hidden in the style", "style=\"visibility:hidden\"", {kRectBox}},
        {"display inline", "display=\"inline\"", {kPlainBox, kRectBox}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The plain rect comes first and a rect with visibility visible second. Under a hidden
        // root only the second is cut, while display inline keeps both in document order.
        EXPECT_EQ(PieceBoxesForTest(root(c.attributes, kPlainRect + RectWith("visibility=\"visible\""))), c.pieces);
    }
}

// An element whose opacity is 0, its own or a group's, draws nothing and is not cut; a child cannot
// draw again (opacity is no inherited property: the group is drawn as one, transparent). A value is a
// number or a percentage, clamped to 0..1.
TEST(SvgAttributes, OpacityZeroDrawsNothing)
{
    const std::vector<SvgPieceBox> hidden = {kPlainBox};
    const std::vector<SvgPieceBox> drawn = {kRectBox, kPlainBox};
    // Opacity reads as a number or a percentage clamped to 0..1, so -1 and 0% both act as 0. A 0
    // on an element, a group, a use or a symbol drawn through its use hides it, and an invalid
    // style value leaves the attribute's 0. 0.01 draws, and fill-opacity 0 does not hide.
    ExpectCascadeCases({
        {"opacity=\"0\"", RectWith("opacity=\"0\""), hidden},
        {"opacity 0 in the style", RectWith("style=\"opacity:0\""), hidden},
        {"opacity 0 in a rule", "<style>.o{opacity:0}</style>" + RectWith("class=\"o\""), hidden},
        {"a group of opacity 0", "<g style=\"opacity:0\">" + RectWith("") + "</g>", hidden},
        {"a child of a group of opacity 0 cannot draw again", "<g opacity=\"0\">" + RectWith("opacity=\"1\"") + "</g>",
         hidden},
        {"0%", RectWith("opacity=\"0%\""), hidden},
        {"0.0", RectWith("opacity=\"0.0\""), hidden},
        {"a negative opacity is 0", RectWith("opacity=\"-1\""), hidden},
        {"an invalid opacity over 0", RectWith("opacity=\"0\" style=\"opacity:none\""), hidden},
        {"a path", "<path opacity=\"0\" d=\"M 0 0 L 5 5\"/>", hidden},
        {"a use of opacity 0", "<defs>" + RectWith("id=\"r\"") + "</defs><use xlink:href=\"#r\" opacity=\"0\"/>",
         hidden},
        {"a symbol of opacity 0 through its use",
         "<symbol id=\"s\" opacity=\"0\">" + RectWith("") + "</symbol><use xlink:href=\"#s\"/>", hidden},
        {"a small opacity draws", RectWith("opacity=\"0.01\""), drawn},
        {"opacity 1 in the style over 0", RectWith("opacity=\"0\" style=\"opacity:1\""), drawn},
        {"fill-opacity 0 is no opacity", RectWith("fill-opacity=\"0\""), drawn},
    });
}

// ---- viewBox on other elements ---------------------------------------------------------------------------

// Only the root's viewBox and that of a symbol a use shows count: the common handler scales nothing by
// one, whatever use size stands.
TEST(SvgAttributes, ViewBoxOfOtherElementsScalesNothing)
{
    // The use sizes are globals the rest of the suite shares; they are saved here and put back
    // after the loop.
    const double keepWidth = m_UseWidth, keepHeight = m_UseHeight;
    // No use size, 400, and 0. In each case a viewBox given to the common handler leaves
    // temptransform at identity, even with multipliers of 2.
    for (double size : {SvgNoUseSize, 400.0, 0.0}) {
        SCOPED_TRACE(size);
        ResetUnits(kU96, 2, 2);
        m_UseWidth = m_UseHeight = size;
        std::string text = "0 0 100 50";
        Parseotherelements("viewBox", &text[0]);
        EXPECT_EQ(temptransform.a, 1.0f);
        EXPECT_EQ(temptransform.d, 1.0f);
        EXPECT_EQ(temptransform.e, 0.0f);
    }
    // No ASSERT appears in the loop, so failures do not end the test early and this restore is
    // reached.
    m_UseWidth = keepWidth;
    m_UseHeight = keepHeight;
}

// A viewBox value: groups of four numbers, blanks or commas apart, the last group giving the box.
TEST(SvgAttributes, AViewBoxReadsItsLastGroupOfFour)
{
    struct Case {
        const char *behaviour;
        const char *value;
        // Box fields in the order x, y, width and height.
        SvgBox box;
    } cases[] = {
        {"four numbers", "5 5 10 20", {5, 5, 10, 20}},
        {"commas and blanks apart", "1,2 , 3,\t4", {1, 2, 3, 4}},
        {"negative minimums", "-10 -20 30 40", {-10, -20, 30, 40}},
        {"the last group of four counts", "0 0 100 50 1 2 3 4", {1, 2, 3, 4}},
        {"a number missing is 0", "1 2 3", {1, 2, 3, 0}},
        {"an empty value is an empty box", "", {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::string text = c.value;
        // Starts at -1, which no row expects, so a field left unwritten fails. Three numbers still
        // write all four fields, with the fourth at 0, and an empty value writes four zeros.
        SvgBox box = {-1, -1, -1, -1};
        SvgParseViewBox(&text[0], &box);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
}

// Outside every use pass no use size stands: at the start, and after a parse whose use gave one.
TEST(SvgAttributes, UseSizesStartAsNoSizeAndGoWithTheirUse)
{
    // Checked before this test parses anything: each earlier test's parse must already have put
    // the use sizes back.
    EXPECT_EQ(m_UseWidth, SvgNoUseSize);
    EXPECT_EQ(m_UseHeight, SvgNoUseSize);
    const std::string document = SvgMillimetreDocument("<symbol id=\"s\"><rect width=\"1\" height=\"1\"/></symbol>"
                                                       "<use xlink:href=\"#s\" width=\"40\" height=\"30\"/>");
    // The piece boxes are discarded; only the use sizes the parse leaves behind are checked.
    PieceBoxesForTest(document);
    EXPECT_EQ(m_UseWidth, SvgNoUseSize);
    EXPECT_EQ(m_UseHeight, SvgNoUseSize);
}

// ---- Class names ------------------------------------------------------------------------------------------

// The class handler on its own: each name of the value takes its rules of the document's sheet, the
// names apart by XML white space only, an empty name none.
TEST(SvgAttributes, TheClassHandlerTakesTheRulesOfEachName)
{
    // n and 80 sevens, 81 characters. The sheet also holds a rule for the name's first 63
    // characters, so a name cut to 63 would match tan instead of lime.
    const std::string longName = "n" + std::string(80, '7');
    const std::string document = "<svg><style>.st0{fill:red}.a{fill:aqua}.b{stroke:blue}." + longName +
                                 "{fill:lime}." + longName.substr(0, 63) + "{fill:tan}</style></svg>";
    struct Case {
        const char *behaviour;
        std::string value;
        const char *fill;
        const char *stroke;
    } cases[] = {
        {"one name", "st0", "red", ""},
        {"a leading blank", " a", "aqua", ""},
        {"two blanks between names", "a  b", "aqua", "blue"},
        {"a comma belongs to the name", "a,b", "", ""},
        {"only separators", " \t\n ", "", ""},
        {"a name longer than 63 characters is matched whole", longName, "lime", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // No document is loaded here. After any earlier sheet is forgotten, the rules are found
        // through strSvgfile_g and m_filelength, which point at the document text.
        ResetUnits(kU96, 1, 1);
        m_Isfirsttimeloadstring = -1;
        SvgStyleSheetForget();
        strSvgfile_g = document.c_str();
        m_filelength = (int32_t)document.size();
        std::string text = c.value;
        // Reading the sheet and taking the rules of each name must print nothing.
        testing::internal::CaptureStderr();
        Parseotherelements("class", &text[0]);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // A comma belongs to the name, so a,b matches no rule. Blanks, tabs and line breaks alone
        // separate names, and a value of separators only sets nothing.
        EXPECT_STREQ(styledatagroup.fill, c.fill);
        EXPECT_STREQ(styledatagroup.stroke, c.stroke);
    }
    // Forget the sheet and clear the pointers, since document is local and goes out of scope at
    // the end of this test.
    SvgStyleSheetForget();
    strSvgfile_g = nullptr;
    m_filelength = 0;
}
