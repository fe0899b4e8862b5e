// The CSS syntax that the reader's style needs: white space, comments, strings and names; the end of a
// block; declaration lists (a style attribute, a rule's block); media query lists.
//
// Every operation reads a text range from..to (end) and edits nothing (but SvgCssUnescapeName, which
// writes a name over itself); none reads at or past the end. Comments, strings and escaped characters
// are passed over as whole tokens wherever structure is looked for, so a "{", ";" or "," inside one (or
// escaped: "\;") is no part of the structure. A string ends at its closing quote or, never closed, at
// the end of its line. An escape is "\" and a character, or "\" and one to six hexadecimal digits of a
// code point with one white space character after them; in a name it stands for its character.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for one declaration's value as SvgCssEachDeclaration hands it on (terminator included): longer
// values are cut, as every field of the style record is shorter.
constexpr int SvgCssValueSize = 128;

// White space, CSS's as a document can hold it: SvgXmlIsSpace (svg/SvgNumber.h; a form feed cannot occur).
bool SvgCssIsSpace(char c);
// Characters of a name (a property, a class): ASCII letters, digits, "-", "_", and every byte of a
// character beyond ASCII.
bool SvgCssIsNameChar(char c);

// Past the comment that begins at p ("/*"): after its "*/", or end when it never ends.
const char *SvgCssSkipComment(const char *p, const char *end);
// Past the white space and comments at p.
const char *SvgCssSkipSpace(const char *p, const char *end);
// Past the name (a property, a class, an at-rule's keyword) that begins at p, escapes included: p
// itself where none does.
const char *SvgCssNameEnd(const char *p, const char *end);
// SvgCssUnescapeName's answer for a name it cannot write over itself.
constexpr size_t SvgCssNoName = SIZE_MAX;
// Writes the name from..to (as SvgCssNameEnd ends it) over itself as CSS reads it, each escape its
// character in UTF-8, and answers the new length; SvgCssNoName where a character would overwrite what
// is still to be read (U+FFFD for an escape of fewer than three bytes: "\0" before a character that
// ends its digits, a "\" at the end).
size_t SvgCssUnescapeName(char *from, const char *to);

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
// from..to (declarations apart by ";"), in order. name is as written (SvgCssNameIs reads its escapes).
// value is the declaration's value without the blanks and comments around it, each comment and white
// space character inside it a blank, each escape outside its strings the character it stands for,
// without its "!important" (important tells whether it had one), cut to SvgCssValueSize - 1 bytes. A
// declaration without a name or without a ":" is passed over, as CSS drops it.
using SvgCssDeclarationTake = void (*)(void *context, const char *name, size_t nameLength, const char *value,
                                       bool important);
void SvgCssEachDeclaration(const char *from, const char *to, SvgCssDeclarationTake take, void *context);

// Whether the media query list from..to (an @media rule's or a style element's media) holds for what is
// cut, the drawing on a screen: an empty list does; so does a query of media type all or screen (or of
// none: features alone), a "not" turning it round. Media features are not weighed. A "not" or "only"
// that no media type (or feature) follows is no query CSS knows: it holds for nothing.
bool SvgCssMediaListMatches(const char *from, const char *to);

// Whether the name[0, length), its escapes read as their characters, equals word (lower case) in ASCII
// letters of any case.
bool SvgCssNameIs(const char *name, size_t length, const char *word);

// ---- Values ------------------------------------------------------------------------------------------

// The parts of a value, as a property's reader tells a valid value from an invalid one.
enum class SvgCssTokenKind {
    End,          // nothing more (white space and comments alone)
    Ident,        // a name: none, red, inherit
    Number,       // 1, -2.5, 1e3
    Percentage,   // 50%
    Dimension,    // a number and a unit: 12px, 90deg
    Hash,         // "#" and a name: #fff
    Function,     // a name and "(": rgb(...), url(...), calc(...)
    Comma,
    Slash,
    Other,        // anything else: a string, a bracket, a stray character
};

struct SvgCssToken {
    SvgCssTokenKind kind;
    const char *from, *to;   // its text: a function's name without "(", a hash's name without "#", a
                             // number's digits without its unit or "%"
    const char *unit;        // a dimension's unit (up to next), else null
    const char *next;        // past the token: after a function's ")" (or at the end where it has none)
    const char *inside;      // a function's arguments, from inside..close
    const char *close;
};

// The token that white space and comments at p lead to. A function's arguments run to its ")" (the
// brackets, strings and comments inside it passed over); one that is never closed ends at end, as CSS
// closes it there.
SvgCssToken SvgCssNextToken(const char *p, const char *end);

// Whether the token's text (a name, a function's name, a hash's name) is word, in ASCII lower case, as
// SvgCssNameIs reads it; whether it is one of words.
bool SvgCssTokenIs(const SvgCssToken &token, const char *word);
template <size_t N>
bool SvgCssTokenIsOneOf(const SvgCssToken &token, const char *const (&words)[N])
{
    for (const char *word : words)
        if (SvgCssTokenIs(token, word))
            return true;
    return false;
}

// Whether a keyword value (visibility, display, a radius's auto) is word, in ASCII letters of any case,
// without the blanks and comments before it and the blanks after it.
bool SvgCssKeywordIs(const char *text, const char *word);

// Whether text[0, length) holds a use of a custom property ("var(" outside strings): CSS takes such a
// value for any property, as it stands.
bool SvgCssHoldsVariable(const char *text, size_t length);

// Whether the token is a length of CSS: a number (SVG's user units), a percentage, a number with a unit
// of length (px, mm, em, vw, ...), or a function of calculation (calc(), min(), max(), clamp()). A
// number that negative does not allow must not be below 0.
bool SvgCssIsLength(const SvgCssToken &token, bool negative);
