// The SVG reader's document reader: the entry point, its SAX passes, the element dispatch and the
// transform and style stacks.
//
// A parse resets the reader state, reads the document with the main pass (sax_cb) and fits the drawing
// to the worksheet. Every `use` element runs a use pass (sax_doubleparse): one more read of the same text,
// of the subtree of the element whose id the `use` names alone. Elements start from the transform and
// style on top of the stacks; `g`, `a` and `symbol` push their own at their open and pop them at their
// close, in every pass, and a `use` pushes its own for its pass and pops them when the pass is over, so
// the stacks are empty at the end of a well-formed document. An
// outermost `g` is one group piece with everything inside it; every drawable element outside a `g` is a
// piece of its own.
//
// Invariants kept across the passes:
//   - the document's root element is an `svg` element: a document whose root is another element (XHTML
//     around a drawing) fails the parse with its message, SvgErrorInvalidDocument; nothing before the
//     first `svg` element is read;
//   - elements are known by SvgElementName (an SVG element under a prefix as without it);
//   - an element of an unlisted name is skipped with its subtree, up to the first close of that name, in
//     every pass; a `symbol` is skipped with its subtree (counted by depth) unless a use pass was
//     started for it: it draws only through a use; what is written inside a shape is skipped the same
//     way (a shape draws no children), and so is what is written inside a `use` (it draws its target
//     alone), and an element whose display is none or whose opacity is 0, with all it holds
//     (ParseElementStyle tells, from the element's style by CSS's cascade); an `a` groups its children
//     as a `g` does; the first `svg` element's own style is what the elements outside every group
//     inherit (kept beside the style stack until its close), and of display none or opacity 0 it
//     draws nothing;
//   - a use pass looks for a copy of its own reference, with the use's own size; a nested pass does not
//     change the enclosing one's. The reference is the use's href where it has one (SVG 2's, which
//     wins), else its xlink:href, and only "#" and an id names an element: a `use` without one reads
//     nothing;
//   - a use pass reads its target's subtree alone: an index built at the parse's first use (one plain
//     load of the whole text, SvgReferences.h) tells where the first element with each id starts, and
//     which uses are on a reference cycle (their target holds them, or holds a use whose target does,
//     and so on): those draw nothing, as SVG makes them an error;
//   - use passes nest at most SvgUseMaxNesting deep and together re-read at most SvgUseReadBudget bytes
//     per parse, each pass charged SvgUsePassCharge bytes more than its target's; a parse that reaches
//     one of these bounds fails with its reason;
//   - the gradient look-up passes together read at most SvgLookupReadBudget bytes per parse; class
//     names charge nothing to it (the style sheet is read once per parse, in a pass of its own);
//   - the group piece is completed (or rolled back when it holds no path) at the close of the outermost
//     `g`, or at the end of the text when that close never came;
//   - at most 300 pieces: the 301st stops the parse with SvgErrorTooManyPieces;
//   - a text the main pass cannot read to its end (the loader's faults: not well-formed, cut short, an
//     element beyond its bounds, and a fault of any nested pass, which ends every load of the parse)
//     fails the parse with SvgErrorInvalidDocument; a pass that ends by its own stop flag is no fault;
//   - a `g`, `a`, `symbol` or `use` whose transform and style find no room on the stacks fails the
//     parse the same way, with its message: its children would be read with its parent's records.
#pragma once

#include <cstdint>

#include <mxml.h>

#include "svg/SvgGlobals.h"

// The most pieces a drawing may have.
constexpr uint32_t SvgMaxPieces = 300;
// Use passes nested inside one another, at most: far beyond the reference chains drawings hold (a
// deeper one fails the parse).
constexpr int SvgUseMaxNesting = 32;
// Bytes that the use passes of one parse may re-read together, each its target's subtree and
// SvgUsePassCharge more for the pass itself: far beyond what drawings re-read (what they draw fills
// the 1 MiB piece buffer first), and read within a fraction of the second a document may take even
// where every element holds the most attributes (a parse that would re-read more fails).
constexpr uint64_t SvgUseReadBudget = 8u << 20;
constexpr uint64_t SvgUsePassCharge = 512;

// ---- Entry point ---------------------------------------------------------------------------------------

// Sets everything one conversion sets to what it holds before the conversion reads its first byte: the
// records, flags and counters of SvgGlobals.h, the reader's own state, the result word and the group
// piece's slots, the loader's recording, the style sheet, the id index, the look-up budget and the last
// fit. Every parse begins with it (after emptying the arena), so that no conversion reads what an
// earlier one left; the parse then sets the text and the piece buffer's cursor.
void SvgConversionReset(void);

// Reads the SVG document svgText (textLength bytes, or up to a NUL byte) into pieceBuf (pieceBufLength
// bytes, 4-byte aligned) and fits it into the worksheet (0, 0, worksheetWidth, worksheetHeight) in
// hundredths of a millimetre. Answers parseresult: failure when (result & SvgErrorMask) != 0.
uint32_t ParseSAX_SVGFile(const char *svgText, void *pieceBuf, int32_t textLength, uint32_t pieceBufLength,
                          uint32_t worksheetWidth, uint32_t worksheetHeight);

// The parse without the worksheet fit: reset, main pass, and the group piece still open at the end of
// the text completed. The piece buffer then holds the pieces with their points as the transform step
// left them (int32, not centred). Answers parseresult as it stands.
uint32_t SvgReadDocument(const char *svgText, void *pieceBuf, int32_t textLength, uint32_t pieceBufLength);

// The fit of the drawing SvgReadDocument read into the worksheet (0, 0, worksheetWidth,
// worksheetHeight): ParseSAX_SVGFile is the two in turn. Answers parseresult, with SvgErrorNoPieces where
// the drawing has no piece; a failed parse is not fitted.
uint32_t SvgFitToWorksheet(uint32_t worksheetWidth, uint32_t worksheetHeight);

// ---- Passes and dispatch ---------------------------------------------------------------------------------

// Main pass callback; stopFlag is &bMainSVGParserresult.
void sax_cb(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag);
// Use pass callback; stopFlag is &bParseresult_g.
void sax_doubleparse(mxml_node_t *node, mxml_sax_event_t event, void *stopFlag);
// Hands an opened element to its parser: -1 go on, 0 stop the running pass.
int ParseSVGElements(mxml_node_t *node);


// ---- Stacks (a push answers 0 when the arena has no room, a pop 0 on an empty stack; else -1) --------------

int TransmatrixAdd(SvgTransformNode **stack, const SvgTransformNode *record);
int Transmatrixremovelast(SvgTransformNode **stack);
// Copies a..f and the use depth of the top into out; the identity with depth 0 when the stack is empty.
int Transmatrixgetlastdata(SvgTransformNode **stack, SvgTransformNode *out);
int StyleGroupAdd(SvgStyleNode **stack, const SvgStyleData *record);
int StyleGroupremovelast(SvgStyleNode **stack);
// Copies the top's six fields into out; all of them emptied when the stack is empty.
int StyleGroupgetlastdata(SvgStyleNode **stack, SvgStyleData *out);

// ---- Further operations --------------------------------------------------------------------------------

// SvgConversionReset but for m_dpiunits and the current records, which stay, as the cursor does; then
// zero-fills the piece buffer from its start (m_piecebufferlength bytes).
void initializeglobalvaraibales(void);
// Current transform := identity (its use depth stays).
void ClearSvgTransformData(void);
// Current style := empty.
void ClearStyleData(void);
// Runs a use pass for the reference m_Userefdata over its target's subtree in the recorded text, as
// for a use element on no reference cycle.
void ParseUseElement(void);
// The same. The text argument is unused: every pass reads the text the parse recorded.
void DoubleParse(const char *text);
// node when one of its attributes has exactly that name and value; null for a null node or value.
mxml_node_t *mxmlcheckElement(mxml_node_t *node, const char *name, const char *value);
