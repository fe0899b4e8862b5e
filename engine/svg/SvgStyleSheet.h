// The document's style sheet: its rules of class selectors, and the declarations they give an element
// of a class list.
//
// At the first element of a parse that names a class, one nested pass over the document text
// (strSvgfile_g, m_filelength) reads the sheet: the text of every style element (its text and CDATA
// children together, in document order; a style element whose media list leaves out the screen is
// none), one style sheet each. Each sheet is read as CSS reads one (SvgCss.h: comments, strings,
// escapes): "<!--" and "-->" at its top are passed over, the rules of an @media block count where its
// media list holds the screen, the block of any other at-rule holds no rule that applies, an at-rule
// without a block ends at its ";". Of a rule's selectors, the class selectors alone (".name", blanks
// and comments around it, its escapes read as their characters) are indexed with the rule's
// declarations, read once into a digest of the values they set: the normal ones and the !important
// ones apart. Rules with other selectors ("g .name", ".name:hover", "rect") are not applied.
// The sheet and its index live on the system heap (as the index of the element ids does). A sheet
// there is no room for, or a fault of its pass, fails the parse (SvgErrorInvalidDocument) and ends
// every load at once.
#pragma once

#include <cstddef>

#include "svg/SvgAttributes.h"

// What the sheet's rules give an element: for each style property, the value of the last rule of the
// sheets (in document order) that sets it among the rules that the element's classes match, the
// !important declarations apart from the others; null where none sets it. A declaration whose value is
// not valid for its property (SvgStyleValueIsValid) sets nothing, as CSS ignores it.
struct SvgSheetDeclarations {
    const char *normal[SvgStylePropertyCount];
    const char *important[SvgStylePropertyCount];
};

// The declarations of the rules that match an element of the class attribute classes: its names stand
// apart by XML white space (blank, tab, line feed, carriage return); any other character, a comma too,
// belongs to a name, and a name matches the selector of exactly its characters. The sheet is read at
// the first call of a parse; out is all null where the parse has failed already.
void SvgStyleSheetMatch(const char *classes, SvgSheetDeclarations *out);

// Forgets the sheet read and releases its blocks: the next class attribute of the parse reads it again.
// Part of the reader's reset at the start of every parse.
void SvgStyleSheetForget(void);

// The end of the main pass: the sheet's blocks are released.
void SvgStyleSheetFinish(void);
