// Lengths, units, transform lists and style declarations of SVG elements.
//
// Lengths become hundredths of a millimetre along x or y: the unit's size in SVG px (m_dpiunits
// hundredths of a millimetre each) times the axis multiplier that the first `svg` element's width,
// height and viewBox set; a percentage is a share of the picture size. The attribute handler applies
// transform lists to the current transform `temptransform` (each entry acting on points before the ones
// to its left), read as SVG's grammar reads them with the numbers of path data (svg/SvgNumber.h); a
// list in error applies none of its entries, as renderers draw such an element untransformed. An element's style goes into the current style `styledatagroup` by CSS's cascade
// (ParseElementStyle), whatever the order of its attributes. Numbers are read in the "C" locale whatever
// the process locale. Several operations edit the text they are given in place; none lengthens it or
// writes past a field.
#pragma once

#include <type_traits>

#include <mxml.h>

#include "svg/SvgGlobals.h"
#include "svg/SvgSaxLoader.h"

// Axis arguments of convertunitstopixels. A length of no one axis (a circle's radius) is measured along
// x, while its percentage is of the normalised diagonal, sqrt(width^2 + height^2) / sqrt(2).
constexpr int SvgAxisX = -1;
constexpr int SvgAxisY = 0;
constexpr int SvgAxisDiagonal = 1;

// Field buffers of the viewBox and preserveAspectRatio readers (terminator included): longer fields
// are cut.
constexpr int SvgListFieldSize = 32;

// A length with an optional unit (px, pt, pc, mm, cm, in, Q, %; two other letters count as px) in 0.01 mm
// along axis (SvgAxisX, SvgAxisDiagonal as x, any other value y), white space around it passed over. The
// unit and the white space after it are cut off text in place. A
// percentage is of the root's viewBox along the axis (in user units, then times the multiplier), or of
// the picture size where the root has no viewBox.
float convertunitstopixels(char *text, int axis);

// The last step of convertunitstopixels for every unit but "%": value in units of unitHundredths 0.01 mm
// each, times the unit's size in pixels and the axis multiplier, in double, rounded to float. A number
// without a unit has the size of a pixel (unitHundredths m_dpiunits).
inline float SvgScaledLength(double value, double unitHundredths, int axis)
{
    // The unit's size in pixels (exactly 1 for px), then the axis multiplier.
    const double factor = unitHundredths / m_dpiunits;
    const double multiplier = axis == SvgAxisX ? SvgUnitMultiplier.x : SvgUnitMultiplier.y;
    return static_cast<float>(value * factor * multiplier);
}

// ---- A viewBox in its viewport ---------------------------------------------------------------------------

// How a viewBox fits its viewport (preserveAspectRatio): uniformly, by the smaller of the two axis
// ratios (meet) or the larger (slice), aligned at the start (0), middle (0.5) or end (1) of each axis'
// room; or each axis by its own ratio (none).
struct SvgAspect {
    bool none;
    double alignX;
    double alignY;
    bool slice;
};
// SVG's default: xMidYMid meet.
constexpr SvgAspect SvgAspectDefault = {false, 0.5, 0.5, false};

// Reads a preserveAspectRatio value ("[defer] <align> [meet | slice]", blanks around); a value that does
// not read so is the default, as SVG takes it.
SvgAspect SvgParseAspect(const char *text);

// A rectangle by its minimum x and y, its width and its height.
struct SvgBox {
    double x, y, width, height;
};

// A mapping of user space into a viewport: x' = sx * x + tx, y' = sy * y + ty.
struct SvgViewBoxMap {
    double sx, sy, tx, ty;
};

// The mapping that shows viewBox in viewport as aspect says, into *map. False, and *map untouched, for
// a viewBox without a positive width and height (SVG's error, which disables the viewBox).
bool SvgMapViewBox(const SvgBox &viewBox, const SvgBox &viewport, const SvgAspect &aspect, SvgViewBoxMap *map);

// Reads a viewBox value (edited in place) into *box, in user units: groups of four numbers (blanks,
// commas or both apart), of which the last gives the box; a number missing is 0.
void SvgParseViewBox(char *value, SvgBox *box);

// A length converted along x (0.01 mm) as the same length in user space measures along y, and back: the
// two differ only where the axes are scaled apart (m_SvgAxesScaledApart). A circle's radius and a rect's
// one radius standing for both are such lengths.
float SvgLengthOnY(float lengthOnX);
float SvgLengthOnX(float lengthOnY);

// Reads the first `svg` element's width, height, viewBox and preserveAspectRatio into the picture size
// (m_SvgPictureWidth, m_SvgPictureHeight), the base of percentages (m_SvgViewBoxWidth,
// m_SvgViewBoxHeight) and the multipliers (SvgUnitMultiplier); its other attributes are left alone.
//   - A width or height in percent takes the viewBox's extent (in pixels), as a missing one would; without
//     a viewBox it reads as pixels.
//   - With width, height and a viewBox of positive width and height, the viewBox fits the picture as
//     preserveAspectRatio says (SvgMapViewBox: xMidYMid meet by default). Where the aspects of picture
//     and viewBox agree to the precision of their numbers as written (half a unit of each number's last
//     digit: the application writes its sizes in millimetres to six digits over a viewBox in points),
//     the multipliers are what they always were there: each axis' own ratio when the truncated aspects
//     are equal, else the smaller ratio.
//   - Otherwise the multipliers stay one pixel's size.
void ParseSVGAttributes(mxml_node_t *element);

// Applies one attribute of a drawing element (transform, style, fill, stroke, stroke-dasharray,
// stroke-dashoffset, visibility, display, class) to the current records; other names (a viewBox too:
// only the root's and a used symbol's count, which their own readers take) are ignored. value is
// edited in place.
void Parseotherelements(const char *name, char *value);

// Whether an attribute is one of the element's style (class, style, a presentation attribute), which
// ParseElementStyle applies and the element parsers pass over.
bool SvgIsStyleAttribute(const char *name);

// What an element parser does with one attribute.
enum class Take { Used, Other, Stop };

// Hands the element's attributes in document order to take(name, value), or take(name, value, index)
// for a parser that releases a value early (SvgNodeAttrRelease); those it answers Other for go to
// Parseotherelements, but for the element's style (SvgIsStyleAttribute), which ParseElementStyle applied
// before the parser ran. Stop ends the loop: the answer is then false.
template <typename TakeFn>
bool EachAttribute(mxml_node_t *node, TakeFn take)
{
    const int attrs = SvgNodeAttrCount(node);
    for (int i = 0; i < attrs; ++i) {
        const char *name = nullptr;
        char *value = SvgNodeAttrValue(node, i, &name);
        if (value == nullptr || name == nullptr)
            continue;
        Take t;
        if constexpr (std::is_invocable_v<TakeFn, const char *, char *, int>)
            t = take(name, value, i);
        else
            t = take(name, value);
        if (t == Take::Stop)
            return false;
        if (t == Take::Other && !SvgIsStyleAttribute(name))
            Parseotherelements(name, value);
    }
    return true;
}

// ---- Style -------------------------------------------------------------------------------------------

// The style properties the reader keeps: the fields of the style record, which an element's children
// inherit, and display and opacity, which are the element's own (one whose display is none, or whose
// opacity is 0, is not cut, nor anything inside it).
enum SvgStyleProperty : int {
    SvgPropertyFill,
    SvgPropertyStroke,
    SvgPropertyStrokeWidth,
    SvgPropertyDashArray,
    SvgPropertyDashOffset,
    SvgPropertyVisibility,
    SvgPropertyDisplay,
    SvgPropertyOpacity,
    SvgStylePropertyCount
};

// The property that a declaration of the name[0, length) sets (its letters in any case, its escapes
// read as CSS reads them), or -1.
int SvgStylePropertyOfDeclaration(const char *name, size_t length);

// Whether value is valid for the property, as CSS reads it: inherit, initial, unset and revert for
// every one (and a value that uses a custom property); else fill and stroke a paint (SvgIsPaint),
// stroke-width a length not below 0, stroke-dasharray none or lengths not below 0 apart by commas or
// blanks, stroke-dashoffset a length, visibility visible, hidden or collapse, display a keyword of
// CSS's display, opacity a number or a percentage. A declaration of an invalid value is ignored: the
// value before it stands.
bool SvgStyleValueIsValid(int property, const char *value);

// Applies a list of style declarations (CSS's: "name: value [!important]; ...", with comments) to the
// current style, the !important ones after the others. The text is not edited. inherit keeps what the
// current style held before the list (as the element's parent's record).
void ParseStyleData(char *declarations);

// ParseElementStyle's answers: what the element's own style leaves of it.
constexpr int SvgStyleShown = -1;         // drawn as its style says
constexpr int SvgStyleDisplayNone = 0;    // display none: neither it nor anything inside it is cut
constexpr int SvgStyleTransparent = 1;    // opacity 0: the same, and for a symbol too (whose display
                                          // does not count: it draws only through a use)

// Applies the element's own style to the current style, which holds what it inherits (its parent's
// record), in CSS's cascade: its presentation attributes (fill, stroke, stroke-dasharray,
// stroke-dashoffset, visibility, display, opacity), then the rules of the document's style sheet that
// its classes match (SvgStyleSheetMatch: the later rule in the sheet wins), then its style attribute,
// then the sheet's !important declarations, then the style attribute's; never by the order of its
// attributes. Values not valid for their property are ignored (SvgStyleValueIsValid); inherit takes
// the parent's value. Answers SvgStyleShown, SvgStyleDisplayNone or SvgStyleTransparent.
int ParseElementStyle(mxml_node_t *node);

// Whether a shape with the current style draws nothing: its fill and stroke are both "none", or its
// visibility is set to other than visible (hidden, collapse).
bool SvgStyleDrawsNothing(void);

// Whether nothing of a shape is drawn: its style draws nothing (SvgStyleDrawsNothing), or the current
// transform collapses it onto a line or a point (SvgTransformCollapses).
bool SvgShapeDrawsNothing(void);

// Resets the item matrix transformstructinputs to the identity and answers it.
SvgTransformNode *cleartransformstructinputs(void);
