// Locale-independent number reading: a fast exact path for the short decimal numbers SVG texts are made
// of, and strtod_l over one "C" locale object (made on first use) for everything else.
#include "svg/SvgNumber.h"

#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

#include "memory/EngineAssert.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    // The "C" locale always exists; failing to make it is a broken C library, not an input fault.
    ENGINE_ASSERT(c != nullptr);
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Appends the decimal digits at p to digits and answers the first character after them. Beyond 19
// digits the value wraps (unsigned): callers count the digits and refuse such numbers.
inline const char *TakeDigits(const char *p, uint64_t &digits)
{
    for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) < 10; ++p)
        digits = digits * 10 + d;
    return p;
}

}  // namespace

// At most 19 digits (leading zeros included) whose value as an integer is at most 2^53, and a decimal
// exponent within +-22: both the digits and the power of ten are then exact doubles, so one
// multiplication or division gives the correctly rounded value, as strtod does. Every other text
// (hexadecimal, infinity, nan, long or huge numbers, no digits at all) is left to strtod: both give the
// same value, so where the line between them falls changes no answer.
bool SvgReadShortDecimal(const char *text, double *value, const char **end)
{
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return false;  // hexadecimal
    // The digits on both sides of the point make one integer.
    uint64_t digits = 0;
    const char *first = p;
    p = TakeDigits(p, digits);
    ptrdiff_t count = p - first;
    ptrdiff_t fractionDigits = 0;
    if (*p == '.') {
        const char *fraction = p + 1;
        p = TakeDigits(fraction, digits);
        fractionDigits = p - fraction;
        count += fractionDigits;
    }
    if (count == 0 || count > 19)
        return false;  // no digits, or too many for 64 bits
    int scale = -static_cast<int>(fractionDigits);  // decimal exponent of the last digit
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        const bool expNegative = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        if (IsDigit(*q)) {  // an exponent only with at least one digit; else the 'e' is not read
            int exponent = 0;
            for (; IsDigit(*q); ++q) {
                if (exponent > 1000)
                    return false;
                exponent = exponent * 10 + (*q - '0');
            }
            scale += expNegative ? -exponent : exponent;
            p = q;
        }
    }
    if (digits > (uint64_t{1} << 53))
        return false;
    double v = static_cast<double>(digits);
    if (digits != 0) {
        if (scale < -22 || scale > 22)
            return false;
        v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
    }
    *value = negative ? -v : v;
    *end = p;
    return true;
}

double SvgStrtod(const char *text, char **end)
{
    const char *start = text;
    while (SvgXmlIsSpace(*start))
        ++start;
    double v;
    const char *stop;
    if (SvgReadShortDecimal(start, &v, &stop)) {
        if (end != nullptr)
            *end = const_cast<char *>(stop);
        return v;
    }
    v = strtod_l(text, end, CLocale());
    return std::isfinite(v) ? v : 0.0;
}

double SvgAtof(const char *text) { return SvgStrtod(text, nullptr); }

float SvgAtoff(const char *text)
{
    double v = SvgAtof(text);
    // Beyond FLT_MAX the float would be an infinity.
    return (std::fabs(v) <= static_cast<double>(FLT_MAX)) ? static_cast<float>(v) : 0.0f;
}

size_t SvgDecimalEnd(const char *t, size_t n, size_t pos, SvgDecimalForm *form)
{
    size_t p = pos;
    if (p < n && (t[p] == '+' || t[p] == '-'))
        ++p;
    const size_t digits = p;
    while (p < n && IsDigit(t[p]))
        ++p;
    bool any = p > digits;
    int fraction = 0;
    if (p < n && t[p] == '.') {
        const size_t first = p + 1;
        size_t q = first;
        while (q < n && IsDigit(t[q]))
            ++q;
        if (q > first || any) {
            any = true;
            fraction = static_cast<int>(q - first < 10000 ? q - first : 10000);
            p = q;
        }
    }
    if (!any)
        return pos;
    int exponent = 0;
    if (p < n && (t[p] == 'e' || t[p] == 'E')) {
        size_t q = p + 1;
        const bool negative = q < n && t[q] == '-';
        if (q < n && (t[q] == '+' || t[q] == '-'))
            ++q;
        if (q < n && IsDigit(t[q])) {
            for (; q < n && IsDigit(t[q]); ++q)
                exponent = exponent < 10000 ? exponent * 10 + (t[q] - '0') : 10000;
            exponent = negative ? -exponent : exponent;
            p = q;
        }
    }
    if (form != nullptr)
        *form = SvgDecimalForm{fraction, exponent};
    return p;
}

size_t SvgReadOtherNumber(const char *t, size_t n, size_t pos, double *value)
{
    const size_t end = SvgDecimalEnd(t, n, pos, nullptr);
    if (end == pos)
        return pos;
    // strtod reads the same number but where "0x" begins a hexadecimal one, which the grammar does not
    // have: there the number is the 0 before the "x".
    char *after = nullptr;
    *value = SvgStrtod(t + pos, &after);
    if (after != t + end)
        *value = t[pos] == '-' ? -0.0 : 0.0;
    return end;
}
