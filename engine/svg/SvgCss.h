// The CSS syntax that the reader's style needs: white space, comments, strings and names; the end of a
// block; declaration lists (a style attribute, a rule's block); media query lists.
//
// Every operation reads a text range from..to (end) and edits nothing; none reads at or past the end.
// Comments and strings are passed over as whole tokens wherever structure is looked for, so a "{", ";"
// or "," inside one is no part of the structure.
#pragma once

#include <cstddef>

// Room for one declaration's value as SvgCssEachDeclaration hands it on (terminator included): longer
// values are cut, as every field of the style record is shorter.
constexpr int SvgCssValueSize = 128;

// White space: blank, tab, line feed, carriage return, form feed.
bool SvgCssIsSpace(char c);
// Characters of a name (a property, a class): ASCII letters, digits, "-", "_", and every byte of a
// character beyond ASCII.
bool SvgCssIsNameChar(char c);

// Past the comment that begins at p ("/*"): after its "*/", or end when it never ends.
const char *SvgCssSkipComment(const char *p, const char *end);
// Past the white space and comments at p.
const char *SvgCssSkipSpace(const char *p, const char *end);
// Past the name (a property, a class, an at-rule's keyword) that begins at p: p itself where none does.
const char *SvgCssNameEnd(const char *p, const char *end);

// Where the block whose "{" stands just before p ends: at its "}", or at end when it has none (blocks
// inside it, strings and comments passed over).
const char *SvgCssBlockEnd(const char *p, const char *end);
// Where the prelude of the rule that begins at p ends (its selectors, or an at-rule's keyword and what
// follows it): at the "{" of its block or, for an at-rule, at a ";" before it, strings and comments
// passed over; end where neither comes.
const char *SvgCssPreludeEnd(const char *p, const char *end, bool atRule);
// Where the item of a list that begins at p ends: at the first delimiter outside brackets, strings and
// comments, or at end. A declaration of a list ends so at its ";", a selector of a list at its ",".
const char *SvgCssItemEnd(const char *p, const char *end, char delimiter);

// Calls take(context, name, nameLength, value, important) for each declaration "name: value" of the list
// from..to (declarations apart by ";"), in order. value is the declaration's value without the blanks
// and comments around it, each comment and white space character inside it a blank, without its
// "!important" (important tells whether it had one), cut to SvgCssValueSize - 1 characters. A
// declaration without a name or without a ":" is passed over, as CSS drops it.
using SvgCssDeclarationTake = void (*)(void *context, const char *name, size_t nameLength, const char *value,
                                       bool important);
void SvgCssEachDeclaration(const char *from, const char *to, SvgCssDeclarationTake take, void *context);

// Whether the media query list from..to (an @media rule's or a style element's media) holds for what is
// cut, the drawing on a screen: an empty list does; so does a query of media type all or screen (or of
// none: features alone), a "not" turning it round. Media features are not weighed.
bool SvgCssMediaListMatches(const char *from, const char *to);

// Whether the name[0, length) equals word (lower case) in ASCII letters of any case.
bool SvgCssNameIs(const char *name, size_t length, const char *word);
