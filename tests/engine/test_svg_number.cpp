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

// A random decimal of the shapes SVG texts hold: a sign, up to digits - 1 digits before and after an
// optional point, and sometimes an exponent of either case.
std::string randomDecimal(std::mt19937_64 &rng, int digits)
{
    const char *signs[] = {"", "-", "+"};
    std::string t = signs[rng() % 3];
    const int intDigits = static_cast<int>(rng() % digits);
    for (int k = 0; k < intDigits; ++k)
        t += static_cast<char>('0' + rng() % 10);
    if (rng() % 3 != 0) {
        t += '.';
        const int frac = static_cast<int>(rng() % digits);
        for (int k = 0; k < frac; ++k)
            t += static_cast<char>('0' + rng() % 10);
    }
    if (rng() % 5 == 0)
        t += std::string(rng() % 2 ? "e" : "E") + signs[rng() % 3] + std::to_string(rng() % 40);
    return t;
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

    // Random decimals: signs, up to 22 digits around a point, exponents.
    std::mt19937_64 rng(20261216);
    for (int i = 0; i < 200000; ++i) {
        std::string t = randomDecimal(rng, 12);
        if (rng() % 4 == 0)
            t += ",7";
        expectSameAsStrtod(t);
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST(SvgNumber, TheShortDecimalReaderTakesPlainNumbersExactlyAndLeavesTheRestAlone)
{
    // Where it answers, the reader must give strtod's value and end; where it does not, it must leave
    // its outputs alone. And it must answer for the forms path data is made of, up to the limits of
    // exactness and no further, so that the readers built on it take their fast road.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    struct Case {
        const char *behaviour;
        const char *text;
        bool answers;
    } cases[] = {
        {"a glyph coordinate", "83.4844", true},
        {"a negative coordinate", "-0.21875,2", true},
        {"a leading point", ".5 ", true},
        {"a trailing point", "5.", true},
        {"a second point ends the number", "0.5.5", true},
        {"a plus sign", "+7", true},
        {"negative zero", "-0", true},
        {"a lower-case exponent", "1.5e-05", true},
        {"an upper-case exponent", "1E5", true},
        {"an e without digits is not read", "5e", true},
        {"an e with a sign and no digits is not read", "5e-x", true},
        {"19 digits", "0001234567890123456", true},
        {"19 digits beyond 2^53", "1234567890123456789", false},
        {"19 digits around a point", "000000000.1234567891", true},
        {"20 digits", "12345678901234567890", false},
        {"20 fraction digits", ".12345678901234567890", false},
        {"2^53", "9007199254740992", true},
        {"2^53 + 1", "9007199254740993", false},
        {"ten to the 22", "1e22", true},
        {"ten to the 23", "1e23", false},
        {"ten to the -22", "1e-22", true},
        {"ten to the -23", "1e-23", false},
        {"22 fraction digits would need ten to the -22 but are too many digits", "0.0000000000000000000001", false},
        {"zero with a large exponent", "0e999", true},
        {"zero with an exponent beyond the counter", "0e99999", false},
        {"an exponent with many leading zeros", "1e000000000000000000000005", true},
        {"an exponent beyond the counter", "1e99999", false},
        {"a blank before it is not skipped", " 5", false},
        {"a sign alone", "-", false},
        {"a point alone", ".", false},
        {"hexadecimal", "0x10", false},
        {"infinity", "inf", false},
        {"not a number", "nan", false},
        {"an empty text", "", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.behaviour);
        double v = 123.0;
        const char *end = nullptr;
        const bool answered = SvgReadShortDecimal(k.text, &v, &end);
        EXPECT_EQ(answered, k.answers);
        if (!answered) {
            EXPECT_EQ(v, 123.0);
            EXPECT_EQ(end, nullptr);
            continue;
        }
        char *refEnd = nullptr;
        const double ref = strtod_l(k.text, &refEnd, c);
        EXPECT_EQ(std::memcmp(&v, &ref, sizeof v), 0) << v << " vs " << ref;
        EXPECT_EQ(end, refEnd);
    }

    // Random plain numbers on both sides of every limit: digit counts, the 2^53 bound and exponents.
    std::mt19937_64 rng(15);
    int answered = 0;
    const int rounds = 200000;
    for (int i = 0; i < rounds; ++i) {
        const std::string t = randomDecimal(rng, 21) + " ";
        double v = 0.0;
        const char *end = nullptr;
        if (!SvgReadShortDecimal(t.c_str(), &v, &end))
            continue;
        ++answered;
        char *refEnd = nullptr;
        const double ref = strtod_l(t.c_str(), &refEnd, c);
        ASSERT_EQ(std::memcmp(&v, &ref, sizeof v), 0) << '"' << t << "\": " << v << " vs " << ref;
        ASSERT_EQ(end, refEnd) << '"' << t << '"';
        ASSERT_TRUE(std::strchr("0123456789.", end[-1]) != nullptr) << '"' << t << '"';
    }
    // Most of them are within the limits: the comparison is not an empty one.
    EXPECT_GT(answered, rounds / 3);
}

TEST(SvgNumber, TheGrammarsDecimalEndsWhereSvgEndsItAndTellsHowItIsWritten)
{
    struct Case {
        const char *behaviour;
        const char *text;
        size_t pos;
        size_t n;  // the text's length, 0 for all of it
        size_t end;
        int fractionDigits;
        int exponent;
    } cases[] = {
        {"a plain integer", "12", 0, 0, 2, 0, 0},
        {"a fraction", "-3.250", 0, 0, 6, 3, 0},
        {"a leading point", ".5", 0, 0, 2, 1, 0},
        {"a trailing point", "5.", 0, 0, 2, 0, 0},
        {"a second point begins the next number", "1.8.6", 0, 0, 3, 1, 0},
        {"the next number from there", "1.8.6", 3, 0, 5, 1, 0},
        {"a sign begins the next number", "1-2", 0, 0, 1, 0, 0},
        {"a lower-case exponent", "2.5e-3,", 0, 0, 6, 1, -3},
        {"an upper-case exponent", "7E+12", 0, 0, 5, 0, 12},
        {"an exponent mark without digits is not read", "5e", 0, 0, 1, 0, 0},
        {"nor with only a sign after it", "5e-x", 0, 0, 1, 0, 0},
        {"an exponent's size saturates", "1e999999", 0, 0, 8, 0, 10000},
        {"a negative one too", "1e-999999", 0, 0, 9, 0, -10000},
        {"the text's length ends it", "123", 0, 2, 2, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.behaviour);
        const size_t n = k.n != 0 ? k.n : std::strlen(k.text);
        SvgDecimalForm form{-1, -1};
        EXPECT_EQ(SvgDecimalEnd(k.text, n, k.pos, &form), k.end);
        EXPECT_EQ(form.fractionDigits, k.fractionDigits);
        EXPECT_EQ(form.exponent, k.exponent);
        EXPECT_EQ(SvgDecimalEnd(k.text, n, k.pos, nullptr), k.end);
    }

    // Where no number begins, it answers the position it was given and writes no form.
    for (const char *text : {"", "-", "+.", ".", "e5", "x1", ",1"}) {
        SCOPED_TRACE(text);
        SvgDecimalForm form{-1, -1};
        EXPECT_EQ(SvgDecimalEnd(text, std::strlen(text), 0, &form), 0u);
        EXPECT_EQ(form.fractionDigits, -1);
        EXPECT_EQ(form.exponent, -1);
    }
}
