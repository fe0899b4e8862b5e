// The `g`, `symbol` and `use` element parsers.
//
// A `g` or `symbol` applies its attributes to the current transform (the dispatch pushes the current
// records afterwards for its children); an outermost `g` also opens the group piece that every shape
// inside it joins. A `symbol` draws only as the target of a use: its viewBox is shown in that use's own
// size as its preserveAspectRatio says. A `use` prepares what its use pass reads with: the reference it
// names, its size, and its x/y translation applied inside the current transform, whatever the
// attribute order.
#pragma once

#include <mxml.h>

// Attributes of a `g` or `symbol` to the current records; opens the group piece of an outermost `g`. A
// symbol (the target of the use whose pass runs) with a viewBox of positive width and height maps it
// into the use's size (m_UseWidth, m_UseHeight; where the use gave none, 100% of the root's viewBox)
// with its preserveAspectRatio (xMidYMid meet by default); no other element's viewBox scales anything.
// -1 go on, 0 stop (piece buffer full).
int ParseGAttributes(mxml_node_t *node);

// Whether the use whose pass runs gave itself a width or height of zero or less: SVG then draws nothing
// of the symbol it uses.
bool SvgUseSizeShowsNothing(void);

// The id a use names: its href where it has one (SVG 2's, which wins), else its xlink:href; either
// null for an attribute the element lacks. Only a reference within the document, "#" and the id, names
// one: null for any other (an empty value, "#" alone, "other.svg#id", "id").
const char *SvgUseReference(const char *href, const char *xlinkHref);

// Attributes of a `use`: its reference (SvgUseReference) sets m_Userefdata to an arena copy of the id (or
// leaves it null), width and height set m_UseWidth and m_UseHeight (SvgNoUseSize where absent), x and y
// become a translation composed inside the current transform, every other attribute goes to the common
// handler. The caller owns (and frees) the copy, and restores the enclosing use's sizes.
void ParseUseAttributes(mxml_node_t *node);
