// Colours and gradients of the SVG reader (the classes of elements are looked up in the document's
// style sheet, svg/SvgStyleSheet.h).
//
// Gradients: the gradient pass, a full re-read of the document text with the SAX callback ParseClassandLinearGradation_Callback and the stop flag m_Classgradationresult, follows a
// url(#id) paint to the element with that id and answers the colour of the first stop it meets from
// there; a gradient that refers to another with xlink:href runs a further pass for that one, at most
// SvgGradientMaxChain deep and never into a gradient already on the chain.
// A colour value is 0x00BBGGRR (red in the low byte); SvgNoColour means no colour. The colour readers edit
// the text they are given in place (keywords lower-cased, rgb() texts stripped); every work buffer is
// bounded, and a text too long for one is cut, never written past.
#pragma once

#include <cstdint>

#include <mxml.h>

// No colour: an empty text, "none", an unknown keyword or a bad hexadecimal digit.
constexpr uint32_t SvgNoColour = 0x1000000;

// One row of the keyword table.
struct SvgColourKeyword {
    const char *name;   // lower case
    uint32_t value;     // 0x00BBGGRR
};

// The keyword table, in alphabetical order, with its row count.
constexpr int SvgColourKeywordCount = 141;
extern const SvgColourKeyword m_ColoRefValues[SvgColourKeywordCount];

// Room of the reference text a referring gradient builds: "url(" + href + ")".
constexpr int SvgGradationRefSize = 64;
// Gradient passes that may run inside one another.
constexpr int SvgGradientMaxChain = 8;

extern uint32_t m_gradationColor;                 // the colour the gradient pass found
extern char gradationref[SvgGradationRefSize];    // built by ParseLineargradation

// ---- The shared pass ------------------------------------------------------------------------------------

// Runs one gradient pass over the document: the caller has set m_gradientlink and the stop flag (-1);
// m_gradientlink_Classflag is cleared here.
void ParseClassandLinearGradation(const char *text);

// SAX callback of the gradient pass (user data: the stop flag), acting on element-open events.
void ParseClassandLinearGradation_Callback(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag);

// ---- Colours --------------------------------------------------------------------------------------------

// The colour value of a paint text: a keyword (any case), #rgb, #rrggbb (shorter forms padded with
// leading zeros, longer ones read by their first six digits), rgb(r, g, b) read as integers without
// clamping, "none", or url(#id) through the gradient pass (0 when no stop colour is found).
uint32_t GetColorValue(char *text);

// Whether text[from, to) is a colour of CSS: a keyword of its 148 named colours, transparent,
// currentColor or a system colour (Canvas, ButtonFace, ...), in any case; "#" and 3, 4, 6 or 8
// hexadecimal digits; rgb(), rgba(), hsl() or hsla() of three numbers or percentages (a hue may carry an
// angle's unit) and an alpha, all apart by commas or all by blanks with "/" before the alpha; or one of
// CSS's newer colour functions (hwb(), lab(), lch(), oklab(), oklch(), color(), ...) with arguments. This
// tells a valid colour from an invalid one; GetColorValue reads a colour's value.
bool SvgIsCssColour(const char *from, const char *to);

// Whether text[from, to) is a paint of SVG (fill, stroke): none, a colour (SvgIsCssColour) with an
// optional icc-color(), a url() with an optional fallback of none or a colour, context-fill or
// context-stroke.
bool SvgIsPaint(const char *from, const char *to);

// The colour of a stop's stop-color or style value: a style list ("stop-color:...;...") gives its
// stop-color declaration (SvgNoColour without one), any other text goes to GetColorValue.
uint32_t GetGradationColorValue(char *text);

// 1 when the gradient element has an xlink:href (gradationref is then "url(" + href + ")", cut to its
// room), else 0.
int ParseLineargradation(mxml_node_t *node);

// Sets m_gradationColor from the stop element's style and stop-color attributes (the last one wins).
void ParseStopElement(mxml_node_t *node);

// The number the hexadecimal digits of text give (lower-cased in place first), wrapping at 32 bits: 0 for
// an empty text, SvgNoColour when a character is not 0-9 or a-f.
uint32_t converthexstringtoULONG(char *text);
