// Element names as the SVG reader reads them: SVG's own under any prefix bound to its namespace.
//
// An element's name under a prefix is SVG's when the element itself, or else the document's first svg
// element (its root), binds that prefix to the SVG namespace; the reader notes that element's prefixes
// as it opens it, so that an element read without its ancestors (a use pass loads its target alone) is
// known by them too. An unprefixed name is read as SVG's whatever the default namespace.
#pragma once

#include <mxml.h>

// Notes the prefixes that the element binds to the SVG namespace (room for a few; a prefix beyond the
// room, or of 32 characters or more, is not noted).
void SvgNoteSvgPrefixes(mxml_node_t *node);

// Forgets every prefix noted (the start of a parse).
void SvgSvgPrefixesForget(void);

// The element's name as the reader reads it. A name under a prefix that the element itself or the
// document's first svg element binds to the SVG namespace is read without the prefix ("s:rect" is a
// rect); any other stands as written (an unprefixed name is read as SVG's
// whatever the default namespace, a name under another prefix is no element the reader knows).
const char *SvgElementName(mxml_node_t *node);
