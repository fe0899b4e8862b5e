// The `g`, `symbol` and `use` element parsers.
//
// A `g` or `symbol` applies its attributes to the current transform and style (the dispatch pushes them
// afterwards for its children); an outermost `g` also opens the group piece that every shape inside it
// joins. A `use` prepares what its use pass reads with: the reference it names, its size, and its x/y
// translation applied inside the current transform, whatever the attribute order.
#pragma once

#include <mxml.h>

// Attributes of a `g` or `symbol` to the current records; opens the group piece of an outermost `g`.
// -1 go on, 0 stop (piece buffer full).
int ParseGAttributes(mxml_node_t *node);

// Attributes of a `use`: xlink:href (or, without one, href) sets m_Userefdata to an arena copy of the value
// after its first character (none for an empty value), width and height set m_UseWidth and m_UseHeight, x and y become a
// translation composed inside the current transform, every other attribute goes to the common handler.
// The caller owns (and frees) the copy.
void ParseUseAttributes(mxml_node_t *node);
