// The reader's number parsing against the C library's strtod in the "C" locale: same value, bit for
// bit, and same end position, for every text (the reader's fast path must be invisible).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

#include "svg/SvgNumber.h"

namespace {

void expectSameAsStrtod(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    char *refEnd = nullptr;
    double ref = strtod_l(text.c_str(), &refEnd, c);
    if (!std::isfinite(ref))
        ref = 0.0;
    char *end = nullptr;
    const double v = SvgStrtod(text.c_str(), &end);
    EXPECT_EQ(std::memcmp(&v, &ref, sizeof v), 0) << '"' << text << "\": " << v << " vs " << ref;
    EXPECT_EQ(end - text.c_str(), refEnd - text.c_str()) << '"' << text << '"';
}

} // namespace

TEST(SvgNumber, ReadsEveryTextAsStrtodDoes)
{
    const char *table[] = {
        "0", "-0", "+0", "-0.0e5", "12.5", "53.532", "-1.25e1", "1e-3", "1.5.5", ".5", "5.", ".", "-", "+",
        "e5", "1e", "1e+", "1e-", "1E2x", "  \t\n12", "0x1p3", "0x", "inf", "-Infinity", "nan", "nan(12)",
        "9007199254740992", "9007199254740993", "123456789012345678", "1234567890123456789012",
        "0.000000000000000000000000001", "1e22", "1e23", "1e-22", "1e-23", "4.9e-324", "1e400", "1e-400",
        "00000000000000000000000000001.5", "0.1", "0.2", "0.30000000000000004", "1,5", "1 2", "",
        "99999999999999999999e-20", "1e99999999999999999999", "0e99999999999", "12abc", "-.5e-3",
        // 19, 20 and 21 digits in the integer part, the fraction, or both.
        "1234567890123456789", "12345678901234567890", "123456789012345678901", ".1234567890123456789",
        ".12345678901234567890", ".123456789012345678901", "123456789.0123456789", "1234567890.123456789",
        "0.0000000000000000001", "0.00000000000000000001", "9007199254740992.5", "18446744073709551615",
        "18446744073709551616", "99999999999999999999", "184467440737095516160000",
    };
    for (const char *t : table)
        expectSameAsStrtod(t);

    // Random decimals of the shapes SVG texts hold: signs, up to 20 digits around a point, exponents.
    std::mt19937_64 rng(20261216);
    const char *signs[] = {"", "-", "+"};
    for (int i = 0; i < 200000; ++i) {
        std::string t = signs[rng() % 3];
        const int intDigits = static_cast<int>(rng() % 12);
        for (int k = 0; k < intDigits; ++k)
            t += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 != 0) {
            t += '.';
            const int frac = static_cast<int>(rng() % 12);
            for (int k = 0; k < frac; ++k)
                t += static_cast<char>('0' + rng() % 10);
        }
        if (rng() % 5 == 0)
            t += std::string(rng() % 2 ? "e" : "E") + signs[rng() % 3] + std::to_string(rng() % 40);
        if (rng() % 4 == 0)
            t += ",7";
        expectSameAsStrtod(t);
        if (::testing::Test::HasFailure())
            break;
    }
}
