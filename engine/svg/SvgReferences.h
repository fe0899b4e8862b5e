// The document's references: where the element of each id starts, and which `use` elements refer,
// directly or through other uses, to an element that holds them.
//
// One plain load over the recorded text builds the index at the parse's first use pass. It keeps the
// offset of the "<" of the first element (in document order) of each id, the element a use of that id
// stands for; and the graph of what instantiating an element instantiates: an element, everything it
// holds (but what a use holds: a use draws its target alone), a use, its target. A use on a cycle of
// that graph (it refers to its own ancestor, or to itself, or uses refer to each other) is in error, as
// SVG says: it draws nothing. A use pass follows exactly the edges of the graph (it reads its target's
// subtree and the targets of the uses there), so no pass re-enters a reference it is reading.
//
// The index lives on the system heap (it grows with the document; the arena is the loader's and the
// elements' working room) and is released at the end of the main pass and again at the next parse's
// reset. A system heap that has no room for it fails the parse with its message.
#pragma once

#include <cstdint>

// The offset of the element with the id, or false when no element has it. Builds the index at its first
// call of a parse; false (and the parse abandoned) when the index could not be built.
bool SvgFindIdElement(const char *id, uint32_t *offset);

// Whether the use element whose "<" stands at offset is on a reference cycle (the index is built).
bool SvgUseIsCyclic(uint32_t offset);

// Releases the index: the next call of SvgFindIdElement builds it again.
void SvgReferencesRelease(void);
