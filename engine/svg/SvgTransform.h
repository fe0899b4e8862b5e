// Transforms, bounds and the worksheet fit of the SVG reader.
//
// The transform step turns the float points an element parser wrote into the piece buffer into int32
// hundredths of a millimetre: each point goes through the current transform `temptransform`
// (x' = (a*x + c*y) + e, y' = (b*x + d*y) + f in single precision), is rounded (halves away from zero,
// roundfloatvalues) and written back; the rounded values grow the drawing bounds and the current
// piece rectangle, a cubic by its exact bounding box. After the parse the fit moves the drawing to the
// origin, scales it down uniformly when it is larger than the worksheet (never up) and makes every
// piece's points relative to its rounded centre, which goes into the piece header as two floats.
//
// Walks over the buffer never read past the write position: a record that would reach beyond it ends
// the walk (and, in the fit, fails it with SvgErrorNoPieces).
#pragma once

#include <cstdint>

#include "geometry/GeoTypes.h"
#include "svg/SvgGlobals.h"

// The transform step for count path records of one element, back to back from first; then the dash
// conversion when the current style has a dash pattern. -1, or 0 when the dash conversion answered 0.
int UpdateTransformvalues(uint32_t *first, int count);

// Fits the drawing into the worksheet rectangle (the conversion passes 0, 0, 29667 and 29880 or 60360). -1, or 0
// when a piece holds a group type other than 0 and 1 (SvgErrorNoPieces is then set in parseresult).
// The drawing bounds keep the extent that was fitted (unset bounds read as the origin).
int ScaleRegionsToWorksheet(FRect worksheet);

// Whether the fit into the worksheet would leave the drawing as it is (moved only, not scaled).
bool SvgDrawingFitsWorksheet(FRect worksheet);

// Maps the int32 points of count path records from first through the current transform, rounding each,
// and makes the piece rectangle this piece's alone. -1, or 0 for a group type other than 0 and 1
// (SvgErrorNoPieces set; the rest of the piece is left unmapped).
int TransformDatatoTopLeftCorner(uint32_t *first, int count);

// What the fit of the last parse did: an input point p went to scale * p + offset before the piece was
// re-centred. All 0 where that parse was not fitted.
void getcentercoordinatesandscale(float offset[2], float scale[2]);
// Forgets the last fit (the start of a parse): getcentercoordinatesandscale then answers 0 until the
// next fit.
void SvgFitForget(void);

// v > 0: floor(v + 0.5); otherwise -floor(|v| + 0.5).
double round_d(double v);

// Whether the current transform collapses what it maps onto a line or a point (its determinant
// a*d - b*c is 0, taken exactly): SVG renderers draw nothing of such an element, and it is not cut.
bool SvgTransformCollapses(void);

// Where the translation of a composition adds the current transform's own: between the two products,
// (a*e' + e) + c*f', as the conversion composes every transform list entry, symbol viewBox and use
// translation; or last, (a*e' + c*f') + e, as multiplytransformdata states it. The two orders can round
// apart.
enum class SvgTranslationSum { Between, Last };

// Current transform := current x item (the item acts on points first), in float, the translation
// summed in the given order.
void SvgComposeTransform(const SvgTransformNode &item, SvgTranslationSum order);

// Current transform := current x item matrix (transformstructinputs acts on points first), in float:
// SvgComposeTransform with the translation summed last.
void multiplytransformdata(void);

// Maps (x, y) through the current transform in single precision, without rounding.
void calculatetransformpoint(float &x, float &y);

// Point trackers: the first point after the start flag was set starts the box, later ones grow it.
void UpdateSvgMaxMinCoordinates(float x, float y);   // drawing bounds
void UpdatePieceMinMaxValues(float x, float y);      // m_PieceRect
void UpdateBezierMaxMinValues(float x, float y);     // bezierregion
void CheckRegionBounds(float x, float y);            // rectbounds

// The current style's fill colour (GetColorValue), stored in *colour and answered.
uint32_t UpdataPieceStyleData(uint32_t *colour);
