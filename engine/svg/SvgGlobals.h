// The SVG reader's shared state: the records it works on and the globals its modules share.
//
// The reader is plain functions over global state, one parse at a time on the caller's thread. A parse
// begins with SvgConversionReset (svg/SvgReader.h), which gives every value below its reset, reads the
// document in its passes (main pass, use passes, the style sheet's pass and gradient passes, all
// re-reading the same text through the loader) and fits the drawing to the worksheet. Every element starts from the transform and style on top of the
// two stacks; `g`, `symbol` and `use` push their own so that their descendants inherit them.
//
// Every conversion starts from the same state, whatever the run converted before it: nothing one parse
// sets carries over into the next. The piece buffer's cursor and the result word live with the piece
// buffer (svg/SvgPieceBuffer.h); the loader's own state lives with the loader (svg/SvgSaxLoader.h).
#pragma once

#include <cstdint>

#include "geometry/GeoTypes.h"

// ---- Current transform and the transform stack ---------------------------------------------------------

// A transform record and a node of the transform stack (40 bytes). a..f in SVG matrix order:
// x' = a*x + c*y + e, y' = b*x + d*y + f. The identity is a = d = 1, b = c = e = f = 0.
struct SvgTransformNode {
    SvgTransformNode *next;   // next node towards the top; unused in the current record
    float a;
    float b;
    float c;
    float d;
    float e;
    float f;
    uint32_t usedepth;        // depth counter of the use passes at the `use` that pushed this node (not read)
};
static_assert(sizeof(SvgTransformNode) == 40, "a transform stack node is 40 bytes");

// The current transform of the element being read.
extern SvgTransformNode temptransform;
// The item matrix: one entry of a transform list (or the translation of a `use`) while it is composed.
extern SvgTransformNode transformstructinputs;
// The transform stack: a singly linked list whose last node is the top; empty when the head is null.
extern SvgTransformNode *Transformmatrix;

// ---- Current style and the style stack -----------------------------------------------------------------

// Field sizes of the style record (bytes, terminator included).
constexpr int SvgStyleFillSize = 64;
constexpr int SvgStyleVisibilitySize = 16;
constexpr int SvgStyleStrokeSize = 64;
constexpr int SvgStyleStrokeWidthSize = 44;
constexpr int SvgStyleDashArraySize = 64;
constexpr int SvgStyleDashOffsetSize = 44;

// The style record: NUL-terminated texts at fixed places; empty when every first byte is 0. Texts
// longer than a field are cut to its size less one.
struct SvgStyleData {
    char fill[SvgStyleFillSize];                   // `fill` attribute, style fill
    char visibility[SvgStyleVisibilitySize];       // `visibility` attribute, style visibility
    char stroke[SvgStyleStrokeSize];               // `stroke` attribute, style stroke
    char strokewidth[SvgStyleStrokeWidthSize];     // style stroke-width only
    char strokedasharray[SvgStyleDashArraySize];   // `stroke-dasharray` attribute, style stroke-dasharray
    char strokedashoffset[SvgStyleDashOffsetSize]; // `stroke-dashoffset` attribute, style stroke-dashoffset
};
static_assert(sizeof(SvgStyleData) == 296, "the style record is 296 bytes");

// A node of the style stack (304 bytes): a copy of the style record followed by the next link.
struct SvgStyleNode {
    SvgStyleData style;
    SvgStyleNode *next;
};
static_assert(sizeof(SvgStyleNode) == 304, "a style stack node is 304 bytes");

// The current style of the element being read.
extern SvgStyleData styledatagroup;
// The style stack: last node on top; empty when the head is null.
extern SvgStyleNode *styledatagroupList;

// ---- Document and pass control (reset at every parse) --------------------------------------------------

extern const char *strSvgfile_g;       // the document text (every pass re-reads it)
extern int32_t m_filelength;           // its length in bytes
// Stop flags of the passes: 0 makes the loader stop after the next element close. Reset: -1.
extern int32_t bMainSVGParserresult;   // main pass
extern int32_t bParseresult_g;         // use passes
extern int32_t m_Classgradationresult; // gradient passes (the style sheet's pass has no stop flag)

// ---- Units and picture size ----------------------------------------------------------------------------

// Hundredths of a millimetre per SVG pixel, set from the document's first comment, or 2540/96 where the
// root names Inkscape 0.92 or later in its inkscape:version. Reset: 2540/96.
constexpr double SvgDpiUnitsDefault = 2540.0 / 96.0;       // 26.458333333333332
constexpr double SvgDpiUnitsInkscape = 2540.0 / 90.0;      // 28.22222222222222
constexpr double SvgDpiUnitsIllustrator = 2540.0 / 72.0;   // 35.27777777777778
extern double m_dpiunits;

// Hundredths of a millimetre per user unit along x and y; set by the first `svg` element (reset: one
// pixel's size, 2540/96).
extern FPoint SvgUnitMultiplier;
// Picture size from the `svg` element's width and height, 0.01 mm (reset 0: a root without them has no
// size); the base of percentages where the element has no viewBox.
extern float m_SvgPictureWidth;
extern float m_SvgPictureHeight;
// Width and height of the first `svg` element's viewBox in user units, 0 when it has none (set by that
// element, and 0 at every parse until then): the base of percentages where it has one.
extern float m_SvgViewBoxWidth;
extern float m_SvgViewBoxHeight;
// -1 when the first `svg` element scales its viewBox by each axis' own ratio (preserveAspectRatio none
// over a picture of another aspect), else 0 (set by that element, 0 at every parse until then): one
// length in user space then has a size of its own along each axis (see SvgLengthOnY).
extern int32_t m_SvgAxesScaledApart;

// ---- Document reader state (reset at every parse unless noted) ------------------------------------------

extern int32_t m_IscommentRead;        // -1 once the document's first comment was seen (reset 0)
extern int32_t m_IsSvgElementfound;    // -1 once the first `svg` element was read (reset 0)
extern int32_t nsvgcount;              // `svg` elements read (reset 0)
extern int32_t Groupindex;             // nesting depth of `g` elements (reset 0)
extern int32_t m_IsGroupIndexFlag;     // -1 while the elements read belong to a group piece (reset 0)
extern int32_t b_IsFirstgelement;      // -1 from an outermost `g` open until its piece opens (reset 0)
extern int32_t bIsOutofscopeelement_g; // -1 while a subtree of an unlisted element is skipped (reset 0)
// Name of the element whose subtree is skipped (reset empty); room for 49 characters.
constexpr int SvgOutofscopeNameSize = 50;
extern char m_Outofscopeelement[SvgOutofscopeNameSize];
// The depth counters are as wide as an element's depth can be: an 8-bit counter wrapped at 256 levels and
// took a deep target's close for the end of its pass.
extern uint32_t doubleparseindex;      // depth counter of the use passes (reset 0)
extern uint32_t doubleparseindexprev;  // depth counter at the `use` that started the running pass (reset 0)

// ---- Use references (reset at every parse) -------------------------------------------------------------

// The id that the running use pass looks for (an arena copy the `use` element owns; null outside).
extern const char *m_Userefdata;
// Width and height of the `use` element whose pass runs, 0.01 mm, each SvgNoUseSize where that use
// gives none (and outside every use pass): a symbol it uses shows its viewBox in that size.
constexpr double SvgNoUseSize = -100.0;
extern double m_UseWidth;
extern double m_UseHeight;

// ---- Gradient pass state -------------------------------------------------------------------------------

constexpr int SvgGradientLinkSize = 64;
extern char m_gradientlink[SvgGradientLinkSize];   // the gradient id looked for
extern int32_t m_gradientlink_Classflag;            // -1 once the referenced element was met

// Every gradient reference reads the whole document once more, so a crafted text (many references,
// re-read by use passes) could keep the reader busy for hours. Together these look-up passes read at
// most SvgLookupReadBudget bytes per parse, each charged the document's length; a pass beyond the budget
// is left out and finds nothing, as for an id the document does not define. (Class names cost no pass
// of their own: the style sheet is read once per parse, svg/SvgColor.h.)
constexpr uint64_t SvgLookupReadBudget = 64u << 20;
// Charges one look-up pass over the document: false when it would go beyond the budget of this parse.
bool SvgLookupPassTake(void);
// Starts the look-up budget of a new parse.
void SvgLookupBudgetReset(void);

// ---- Bounds and the piece rectangle ---------------------------------------------------------------------

// Bounds of the whole drawing, grown by the transform step and read by the fit. bIsFirtSvgCoordinate_g
// -1: the next tracked point starts them (reset -1 at every parse).
extern float m_SvgCoordinateMinX;
extern float m_SvgCoordinateMinY;
extern float m_SvgCoordinateMaxX;
extern float m_SvgCoordinateMaxY;
extern int32_t bIsFirtSvgCoordinate_g;
// Rectangle of the current piece (left, top, right, bottom). m_IsPiecePointflag -1: the next tracked
// point starts it; set whenever a piece is opened.
extern FRect m_PieceRect;
extern int32_t m_IsPiecePointflag;
// Two further trackers whose results nothing uses: the cubic points of the path parser and the attribute
// points of the polyline, polygon and path parsers.
extern FRect bezierregion;
extern int32_t m_IsFirstBezierPoint;
extern FRect rectbounds;
extern int32_t m_IsFirstPathRectRegion;

// ---- Shared helpers ------------------------------------------------------------------------------------

// Copies src into dst, cut to dstSize - 1 characters, and terminates it; answers the characters copied.
// dstSize <= 0 writes nothing and answers 0.
int StringCopy(char *dst, int dstSize, const char *src);
