// Number reading for the SVG reader, independent of the process locale.
//
// The application lets Qt set the process locale from the environment, so the C library's atof would
// read "12.5" as 12 in a German locale. These functions read numbers as the "C" locale does, with atof's
// acceptance: leading white space, a sign, digits with one decimal point, an exponent (also the
// hexadecimal and infinity / nan forms strtod knows). Nothing that is not finite leaves them.
#pragma once

#include <cstddef>

// XML's white space: blank, tab, line feed, carriage return (c a character, a code point, or -1 at the
// end of a text). It is the only white space a document can hold (the loader refuses every other
// character below 0x20, written or as a reference), so it is CSS's and the C library's too wherever the
// reader meets it.
inline bool SvgXmlIsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The number at the start of text as strtod reads it in the "C" locale; *end (when given) receives the
// first character not read. A value that is not finite reads as 0 (*end still past it).
double SvgStrtod(const char *text, char **end);

// atof in the "C" locale: 0 for a text that does not begin like a number and for a value that is not finite.
double SvgAtof(const char *text);

// SvgAtof rounded to float: a value outside the float range reads as 0, as one that is not finite does.
float SvgAtoff(const char *text);

// The exact fast road of SvgStrtod, for readers that find their fields themselves: the plain decimal
// number at text (no blank before it; an optional sign, digits with at most one point, an optional
// exponent) when its digits and its power of ten are exact doubles: at most 19 digits, an integer value
// of at most 2^53 and a decimal exponent within +-22. It then answers true with the value strtod gives
// and *end at the first character not read, which always follows a digit or the point. Any other text
// answers false and leaves *value and *end alone.
bool SvgReadShortDecimal(const char *text, double *value, const char **end);

// How a decimal number is written: its digits after the point and the value of its exponent.
struct SvgDecimalForm {
    int fractionDigits;
    int exponent;   // 0 without one; its size saturates at 10000
};

// The end of the decimal number of SVG's grammar at t[pos] of the text t of n characters (sign? (digits
// ("." digits?)? | "." digits) (("e" | "E") sign? digits)?), or pos when none begins there; form (when
// given) receives how it is written. A number ends where the grammar ends it: "1.8.6" is 1.8 and .6,
// "1-2" is 1 and -2; an exponent mark without digits after it is not read.
size_t SvgDecimalEnd(const char *t, size_t n, size_t pos, SvgDecimalForm *form);

// ---- The number lists of path data, points and transform lists ------------------------------------------

// Past the white space at t[pos] of the text t of n characters.
inline size_t SvgSkipSpace(const char *t, size_t n, size_t pos)
{
    while (pos < n && SvgXmlIsSpace(t[pos]))
        ++pos;
    return pos;
}

// Past the separator that may stand between two numbers at t[pos]: white space, at most one comma,
// white space.
inline size_t SvgSkipSeparator(const char *t, size_t n, size_t pos)
{
    pos = SvgSkipSpace(t, n, pos);
    if (pos < n && t[pos] == ',')
        pos = SvgSkipSpace(t, n, pos + 1);
    return pos;
}

// SvgReadNumber for a number that the short reader does not take.
size_t SvgReadOtherNumber(const char *t, size_t n, size_t pos, double *value);

// Reads the number of SVG's grammar at t[pos] of the text t of n characters (terminated there) into
// *value and answers the position after it; pos, and *value untouched, when no number begins there. A
// number ends where the grammar ends it ("1.8.6" is 1.8 and .6, "1-2" is 1 and -2), and its value is
// what strtod reads for exactly those characters in the "C" locale (0 for a value that is not finite).
inline size_t SvgReadNumber(const char *t, size_t n, size_t pos, double *value)
{
    // The common number, short and plain, in one go: SvgReadShortDecimal takes the grammar's numbers
    // (it stops where the grammar does) of at most 19 digits with small exponents.
    const char *stop;
    if (pos < n && SvgReadShortDecimal(t + pos, value, &stop))
        return static_cast<size_t>(stop - t);
    return SvgReadOtherNumber(t, n, pos, value);
}
