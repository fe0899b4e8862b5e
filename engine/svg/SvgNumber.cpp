// Locale-independent number reading: strtod_l over one "C" locale object made on first use.
#include "svg/SvgNumber.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "memory/EngineAssert.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    // The "C" locale always exists; failing to make it is a broken C library, not an input fault.
    ENGINE_ASSERT(c != (locale_t)0);
    return c;
}

}  // namespace

double SvgStrtod(const char *text, char **end)
{
    double v = strtod_l(text, end, CLocale());
    return std::isfinite(v) ? v : 0.0;
}

double SvgAtof(const char *text) { return SvgStrtod(text, nullptr); }

float SvgAtoff(const char *text)
{
    double v = SvgAtof(text);
    // Beyond FLT_MAX the float would be an infinity.
    return (std::fabs(v) <= (double)FLT_MAX) ? (float)v : 0.0f;
}
