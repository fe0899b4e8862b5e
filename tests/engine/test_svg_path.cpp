// Path data and elliptical arcs: the numbers and commands of the d text, the arc cubics against the
// ellipse they must follow, and the records that path data becomes in the piece buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "SvgReadHarness.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPath.h"
#include "svg/SvgPieceBuffer.h"

namespace {

// ---- Numbers -----------------------------------------------------------------------------------------

// The number of SVG's path grammar, spelt as a regular expression: the reference for where a number ends.
const std::regex kNumber("[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?");

// What the "C" locale's strtod reads for exactly these characters: the reference for a number's value.
double strtodOf(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

// Compares the bit patterns rather than the values, so 0 and -0 count as different and the two
// float results must agree bit for bit.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Unit sizes and multipliers a document can set: the three pixel sizes, one user unit of 1 mm, unequal
// and negative multipliers.
struct UnitSetting {
    // Written to the global m_dpiunits before each conversion: 2540 divided by 96, 72 and 90, so
    // 2540 / 96 is about 26.46 in the first row.
    double dpiunits;
    // Per-axis multipliers written to SvgUnitMultiplier. The third row's pair is unequal and one
    // of them is negative, so a swapped axis or a dropped sign shows up there.
    float mx, my;
};
// Each row is applied in turn inside expectNumber and is left in the globals after it returns, so
// later code sees the last row (35.27, -0.3).
const UnitSetting kUnitSettings[] = {
    {2540.0 / 96.0, static_cast<float>(2540.0 / 96.0), static_cast<float>(2540.0 / 96.0)},
    {2540.0 / 72.0, 100.0f, 100.0f},
    {2540.0 / 90.0, 35.27f, -0.3f},
};

// Reads the number at the start of text + after and checks its extent against the regular expression,
// its value against strtod, and its length along both axes against convertunitstopixels on its text in
// every unit setting. number: the characters expected to be read ("" for none).
void expectNumber(const std::string &text, const std::string &after, const std::string &number)
{
    // The number is followed by the given characters, so the reader has to find the number's end
    // by itself and cannot stop at the end of the text.
    const std::string t = text + after;
    // Seeded with a null text, length 7 and value -7, so a reader that writes the field when no
    // number begins fails the null check below.
    SvgPathField f = {nullptr, 7, -7.0};
    // Reads from position 0 and returns the position after the number; 0 means that no number
    // begins there.
    const size_t end = SvgPathReadNumber(t.c_str(), t.size(), 0, f);
    std::smatch m;
    // match_continuous anchors the match at the first character, so the regular expression reads
    // only a prefix, the way the reader does. An incomplete exponent falls away as an optional
    // group, so "5e" matches "5".
    const bool matches = std::regex_search(t, m, kNumber, std::regex_constants::match_continuous);
    // This also checks the hand-written expectations against the grammar. It is an ASSERT, so a
    // wrong table entry stops here, before the extent checks.
    ASSERT_EQ(matches ? m.str() : std::string(), number);
    // When no number begins, the returned end must be 0 and the field must keep its seeded null
    // text.
    if (number.empty()) {
        EXPECT_EQ(end, 0u);
        EXPECT_EQ(f.text, nullptr) << "no number, the field untouched";
        return;
    }
    // The extent has to agree three ways: the returned end, the field's start (the text's first
    // character) and the field's length.
    ASSERT_EQ(end, number.size());
    ASSERT_EQ(f.text, t.c_str());
    ASSERT_EQ(f.length, number.size());
    // strtod reads only the matched characters. For "0x10" it therefore reads "0" and not the
    // hexadecimal 16 that the whole text would give.
    const double reference = strtodOf(number);
    // Out of range, strtod gives an infinity, and the reader must give 0. For "1e999" the value is
    // +0; for "-1e999" the signbit check below requires -0.
    if (std::isfinite(reference))
        EXPECT_EQ(f.value, reference);
    else
        EXPECT_EQ(f.value, 0.0);
    // EXPECT_EQ sees -0 == 0, so the sign is checked on its own; "-0" must read as negative zero.
    EXPECT_EQ(std::signbit(f.value), std::signbit(reference));
    // Each unit setting is tried on both axes, so the reader's length must match the unit
    // conversion for every combination of size and multiplier.
    for (const UnitSetting &u : kUnitSettings) {
        m_dpiunits = u.dpiunits;
        SvgUnitMultiplier = {u.mx, u.my};
        for (int axis : {SvgAxisX, SvgAxisY}) {
            // convertunitstopixels is given a NUL-terminated char copy of just the number's
            // characters, so any following text cannot reach it.
            std::vector<char> copy(number.begin(), number.end());
            copy.push_back('\0');
            const float unitRoad = convertunitstopixels(copy.data(), axis);
            // The field's length on an axis must equal, bit for bit, the conversion of the same
            // characters through convertunitstopixels.
            ASSERT_TRUE(sameBits(SvgPathFieldLength(f, axis), unitRoad)) << "axis " << axis;
        }
    }
}

// Each case is read with four different followers. The expected prefix must stay the same, so none
// of the followers may extend the number.
TEST(SvgPathReadNumber, ReadsTheGrammarsNumberWithStrtodsValue)
{
    struct Case {
        const char *behaviour;
        const char *text;
        // The characters the reader must consume; an empty string means no number begins at the
        // start.
        const char *number;
    } cases[] = {
        {"a glyph coordinate", "83.4844", "83.4844"},
        {"a negative one", "-0.21875", "-0.21875"},
        {"an integer", "20", "20"},
        {"a leading point", ".5", ".5"},
        {"a trailing point", "5.", "5."},
        {"negative zero keeps its sign", "-0", "-0"},
        {"a plus sign", "+3", "+3"},
        {"an exponent", "1.5e-05", "1.5e-05"},
        {"an upper-case exponent", "1E5", "1E5"},
        {"an exponent after a trailing point", "1.e3", "1.e3"},
        {"a second point begins the next number", "1.8.6", "1.8"},
        {"a leading point twice", ".5.5", ".5"},
        {"a sign begins the next number", "1-2", "1"},
        {"an exponent mark without digits is not read", "5e", "5"},
        {"nor with a sign alone", "5e+", "5"},
        {"a second exponent mark", "5ee", "5"},
        {"a percentage is no part of it", "50%", "50"},
        {"a unit is no part of it", "10px", "10"},
        {"0x is no hexadecimal number", "0x10", "0"},
        {"nor after a sign", "-0x1p3", "-0"},
        {"a value beyond the double range reads 0", "1e999", "1e999"},
        {"more digits than the fast reader takes", "12345678901234567890", "12345678901234567890"},
        {"a long number is read whole", "-123456789012345678901234567890123456789", "-123456789012345678901234567890123456789"},
        {"leading zeros", "00012", "00012"},
        {"a sign alone", "-", ""},
        {"a point alone", ".", ""},
        {"a point before an exponent", ".e5", ""},
        {"an exponent mark first", "e5", ""},
        {"a blank first", " 5", ""},
        {"not a number", "#5", ""},
        {"nothing", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // " 7 " checks that the reader stops at a blank even when another number follows; "L" and
        // "," check that it stops at a command letter and at a comma.
        for (const char *after : {"", " 7 ", "L", ","}) {
            // "E" or "e" after the number would be taken as its exponent.
            expectNumber(c.text, after, c.number);
            // expectNumber's ASSERTs return only from that helper, so the test checks here for a
            // fatal failure and stops at the first broken case.
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// The expected prefix of each random text comes from the regular expression itself, so no case
// needs a hand-written answer.
TEST(SvgPathReadNumber, RandomTextsReadAsTheReferencesReadThem)
{
    // Signs, digit runs on both sides of the 19-digit limit, points, exponents of either case with
    // leading zeros, units and junk after the number.
    const char *signs[] = {"", "", "-", "+", "--"};
    // Trailers that may or may not continue the number, such as "ee", "e+", ".5" and "-3", and two
    // bytes above 0x7F. "ee", "e+" and ".5" test where the exponent and the fraction end.
    const char *tails[] = {"", "", "", "px", "mm", "%", "em", "ee", "e", "e+", "x", ".5", "-3", "#", ",1", "\xC3\xA9"};
    // A fixed seed, so any failing text comes back on every run.
    std::mt19937 rng(1515);
    const int rounds = 60000;
    for (int round = 0; round < rounds; ++round) {
        std::string text = signs[rng() % 5];
        // From 0 to 23 integer digits, on both sides of the 19-digit limit of the fast reader.
        const int intDigits = static_cast<int>(rng() % 24);
        for (int k = 0; k < intDigits; ++k)
            text += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 != 0) {
            text += '.';
            // The fraction is mostly under 8 digits; about a quarter of the time it can reach 29.
            const int frac = static_cast<int>(rng() % (rng() % 4 == 0 ? 30 : 8));
            for (int k = 0; k < frac; ++k)
                text += static_cast<char>('0' + rng() % 10);
        }
        // One text in six gets an exponent. Its sign is taken from the first four entries only, so
        // the exponent never gets "--". A third of these exponents start with up to 29 zeros.
        if (rng() % 6 == 0) {
            text += rng() % 4 == 0 ? "E" : "e";
            text += signs[rng() % 4];
            text += std::string(rng() % 3 == 0 ? rng() % 30 : 0, '0') + std::to_string(rng() % 40);
        }
        // The trailer index uses the array's own size, so entries can be added without changing
        // the modulus.
        text += tails[rng() % (sizeof tails / sizeof tails[0])];
        SCOPED_TRACE('"' + text + '"');
        std::smatch m;
        const std::string number =
            std::regex_search(text, m, kNumber, std::regex_constants::match_continuous) ? m.str() : std::string();
        // Odd rounds add " 1", so the reader also has to stop before a following number.
        expectNumber(text, round % 2 ? " 1" : "", number);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// ---- The scan ----------------------------------------------------------------------------------------

// Every segment the scanner reads: its letter and the characters of its arguments.
int logSegment(void *context, char command, const SvgPathField *fields, int count)
{
    // The context is the log string. Each segment adds its letter, then the raw characters of each
    // argument, then a '|' at the end.
    std::string &log = *static_cast<std::string *>(context);
    log += command;
    for (int k = 0; k < count; ++k)
        log += " " + std::string(fields[k].text, fields[k].length);
    log += '|';
    // scanLog expects the whole scan to answer -1, the value this callback returns for every
    // segment.
    return -1;
}

std::string scanLog(const std::string &d)
{
    std::string log;
    // Besides building the log, this checks that the scan returns -1 for every text it is given.
    EXPECT_EQ(SvgPathScan(d.c_str(), d.size(), logSegment, &log), -1);
    return log;
}

// The grammar written out again in another way, with the regular expression for numbers: the log of
// the segments it reads up to the first fault.
std::string referenceLog(const std::string &d)
{
    // Only these letters can stand where a command may begin; any other character there ends the
    // reading.
    const std::string commands = "MmLlHhVvCcSsQqTtAaZz";
    const size_t n = d.size();
    // Only space, tab, LF and CR count as blanks. A form feed does not, so "M10\f10" reads
    // nothing.
    auto space = [&](size_t i) {
        while (i < n && std::string(" \t\n\r").find(d[i]) != std::string::npos)
            ++i;
        return i;
    };
    // Blanks, at most one comma, then blanks again. With a second comma the next argument fails to
    // read, as in "40,,50".
    auto separator = [&](size_t i) {
        i = space(i);
        return i < n && d[i] == ',' ? space(i + 1) : i;
    };
    // Argument counts by command, ignoring case. Z and any other letter take none.
    auto arguments = [](char c) -> int {
        switch (std::toupper(static_cast<unsigned char>(c))) {
        case 'M': case 'L': case 'T': return 2;
        case 'H': case 'V': return 1;
        case 'C': return 6;
        case 'S': case 'Q': return 4;
        case 'A': return 7;
        default: return 0;
        }
    };
    std::string log;
    size_t i = space(0);
    // The text must begin with a move after blanks. "10 20 M 0 0" and "L 10 10" both give an empty
    // log.
    if (i == n || (d[i] != 'M' && d[i] != 'm'))
        return log;
    // After a Z or a finished segment, the next character must be a command letter. A number after
    // z stops the reading, as in "z 30 30".
    while (i < n && commands.find(d[i]) != std::string::npos) {
        const char c = d[i];
        // Only blanks are skipped after the letter. A comma there makes the first argument fail,
        // so "L,30 40" logs nothing more.
        i = space(i + 1);
        if (c == 'Z' || c == 'z') {
            log += std::string(1, c) + "|";
            continue;
        }
        // The letter that gets logged. It turns into L or l for pairs that repeat after a move.
        char segment = c;
        for (;;) {
            std::string entry(1, segment);
            // The separator is read only between arguments. The first argument follows the
            // letter's blanks directly.
            for (int j = 0; j < arguments(c); ++j) {
                if (j > 0)
                    i = separator(i);
                std::smatch m;
                const std::string rest = d.substr(i);
                // Arc flags are a single character, 0 or 1, and need no separator. "0 0120 0"
                // reads rotation 0, flags 0 and 1, then 20 and 0.
                if ((c == 'A' || c == 'a') && (j == 3 || j == 4)) {
                    // A flag of 2 or a missing flag ends the reading before this segment is
                    // logged, so the whole arc is dropped.
                    if (rest.empty() || (rest[0] != '0' && rest[0] != '1'))
                        return log;
                    entry += " " + rest.substr(0, 1);
                    ++i;
                } else if (std::regex_search(rest, m, kNumber, std::regex_constants::match_continuous)) {
                    entry += " " + m.str();
                    i += m.length();
                } else {
                    return log;
                }
            }
            // A segment is logged only when every argument has been read, so a segment that lacks
            // its last number leaves no entry.
            log += entry + "|";
            const size_t next = separator(i);
            // A character that begins a number repeats the command. "M1-1-1-1-1" reads M 1 -1 and
            // L -1 -1, and the last "-1" alone is incomplete, so it ends the reading.
            if (next < n && std::string("0123456789+-.").find(d[next]) != std::string::npos) {
                i = next;
                // A move repeats as a line of the same case; every other command repeats itself.
                segment = c == 'M' ? 'L' : c == 'm' ? 'l' : c;
                continue;
            }
            // Only blanks are skipped here, so a comma left before a letter is not a command, and
            // "40,L 50" ends the reading.
            i = space(i);
            break;
        }
    }
    return log;
}

// Each expected log is checked against both the scanner and the reference, so the reference is
// tested by the same table.
TEST(SvgPathScan, ReadsAsSvgsGrammarUpToTheFirstFault)
{
    struct Case {
        const char *behaviour;
        const char *d;
        const char *log;   // as librsvg reads it
    } cases[] = {
        {"the glyph form", "M83.4844,30.9375 L83.4844,54.7031 C77.0156,27.4219 76.2891,24.6354 74.8359,22.7813 z",
         "M 83.4844 30.9375|L 83.4844 54.7031|C 77.0156 27.4219 76.2891 24.6354 74.8359 22.7813|z|"},
        {"a blank character's path", "M0,0 z", "M 0 0|z|"},
        {"arc flags without separators", "M50 50h25a25 25 0 10-25 25z", "M 50 50|h 25|a 25 25 0 1 0 -25 25|z|"},
        {"flags and the end point written together", "M0 0A10 10 0 0120 0", "M 0 0|A 10 10 0 0 1 20 0|"},
        {"flags between commas", "M0 0a5,5,30,1,0,-10,-10", "M 0 0|a 5 5 30 1 0 -10 -10|"},
        {"a second decimal point begins a number", "M10 10l0-1.8.6-3.6", "M 10 10|l 0 -1.8|l .6 -3.6|"},
        {"minus signs begin numbers", "M1-1-1-1-1", "M 1 -1|L -1 -1|"},
        {"pairs after M repeat as L", "M 0 0 10 0 10 10", "M 0 0|L 10 0|L 10 10|"},
        {"pairs after m repeat as l", "m 10 10 5 5", "m 10 10|l 5 5|"},
        {"a comma between the groups of a repeat", "M10 20 L30 40,50 80", "M 10 20|L 30 40|L 50 80|"},
        {"blanks around that comma", "M10 20 L30 40 , 50 80", "M 10 20|L 30 40|L 50 80|"},
        {"an upper-case exponent", "M10 10 L 1E1 50", "M 10 10|L 1E1 50|"},
        {"blanks before and after", " \t\n M10 10 L50 50 \r\n", "M 10 10|L 50 50|"},
        {"a segment after Z", "M10 10 L50 50 Z L 80 90", "M 10 10|L 50 50|Z|L 80 90|"},
        {"Z after Z", "M 1 1 L 2 2 Z Z", "M 1 1|L 2 2|Z|Z|"},
        {"negative radii are read", "M10 10 A -10 -10 0 0 1 50 10", "M 10 10|A -10 -10 0 0 1 50 10|"},
        {"a character that begins no number", "M 30 40 L 60 80 L 90#20", "M 30 40|L 60 80|"},
        {"an arc flag of 2", "M 10 10 L 50 50 A 10 10 0 2 1 80 80", "M 10 10|L 50 50|"},
        {"a stray letter", "M 0 0 L 50 50 X L 80 80", "M 0 0|L 50 50|"},
        {"a unit", "M10 10 L50 50 10px 20", "M 10 10|L 50 50|"},
        {"a missing last number", "M10 20 L30 40 50", "M 10 20|L 30 40|"},
        {"a move alone at the end", "M 10 10 L 50 50 M", "M 10 10|L 50 50|"},
        {"an exponent mark without digits", "M10 10 L 1e 50", "M 10 10|"},
        {"a number after Z", "M 0 0 L 50 50 z 30 30", "M 0 0|L 50 50|z|"},
        {"two commas", "M10 20 L30 40,,50 80", "M 10 20|L 30 40|"},
        {"a comma before a command letter", "M10 20 L30 40,L 50 80", "M 10 20|L 30 40|"},
        {"a comma after a command letter", "M10 20 L,30 40", "M 10 20|"},
        {"a comma at the end", "M10 10 l 20 20 ,", "M 10 10|l 20 20|"},
        {"0x", "M10 10 L 0x1 50", "M 10 10|"},
        {"a form feed is no blank", "M10\f10 L 50 50", ""},
        {"no move first", "L 10 10 M 0 0 L 5 5", ""},
        {"a number first", "10 20 M 0 0 L 5 5", ""},
        {"a comma in the first move", "M10,,20 L 50 50", ""},
        {"a comma before the first number", "M,10,20 L 50 50", ""},
        {"letters written together", "MLZ", ""},
        {"only separators", " ,\t", ""},
        {"nothing", "", ""},
        {"bytes beyond ASCII", "M 1 1 \xC3\xA9 2", "M 1 1|"},
    };
    // SCOPED_TRACE puts the case's description on any failure inside the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(scanLog(c.d), c.log);
        EXPECT_EQ(referenceLog(c.d), c.log);
    }
}

// The value of every argument is strtod's for its characters (a flag its digit).
int checkValues(void *context, char, const SvgPathField *fields, int count)
{
    // Counts every argument it is given, so the caller can tell that the value check really ran. A
    // flag is a single digit, so strtod gives its value.
    int &checked = *static_cast<int *>(context);
    for (int k = 0; k < count; ++k) {
        const double reference = strtodOf(std::string(fields[k].text, fields[k].length));
        // Out-of-range arguments must read as 0, the same rule that expectNumber applies.
        EXPECT_EQ(fields[k].value, std::isfinite(reference) ? reference : 0.0);
        ++checked;
    }
    return -1;
}

// Even rounds use characters drawn freely from the alphabet; odd rounds build segments of the
// usual form.
TEST(SvgPathScan, RandomTextsReadAsTheReferenceReadsThem)
{
    // Random texts of every character class, and random texts of the common form with varied separators,
    // flags and numbers written together.
    const std::string alphabet =
        std::string("0123456789.+-eEMmLlHhVvCcSsQqTtAaZzxXpP%# ,\n\t\r\v") + "\xC3\xA9";
    // "" runs numbers together, and ",," and " ," test a doubled comma and a blank before a comma.
    const char *separators[] = {" ", ",", ", ", "  ", "\n", "", ",,", " ,"};
    // The empty entry adds no letter, so its arguments either repeat the command before them or
    // come after a Z, where they are a fault.
    const char *commands[] = {"M", "L", "C", "z", "m", "l", "c", "H", "v", "S", "q", "T", "a", "A", ""};
    std::mt19937 rng(2468);
    int checked = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string d;
        const int len = static_cast<int>(rng() % 60);
        if (round % 2 == 0) {
            for (int k = 0; k < len; ++k)
                d += alphabet[rng() % alphabet.size()];
        } else {
            // Segments with their arguments, now and then one argument short or long, a flag of 2 or junk.
            auto number = [&]() {
                std::string v = rng() % 3 == 0 ? "-" : "";
                v += std::to_string(rng() % (rng() % 4 == 0 ? 2 : 200));
                if (rng() % 2)
                    v += "." + std::to_string(rng() % 100000);
                if (rng() % 10 == 0)
                    v += (rng() % 2 ? "e" : "E") + std::to_string(rng() % 5);
                return v;
            };
            // One text in eight leaves out the opening move, so nothing in that text may be read.
            d = rng() % 8 == 0 ? "" : "M" + number() + " " + number();
            for (int k = 0; k < len / 4; ++k) {
                const char *cmd = commands[rng() % (sizeof commands / sizeof commands[0])];
                d += cmd;
                int count = 0;
                switch (std::toupper(static_cast<unsigned char>(cmd[0]))) {
                case 'M': case 'L': case 'T': count = 2; break;
                case 'H': case 'V': count = 1; break;
                case 'C': count = 6; break;
                case 'S': case 'Q': count = 4; break;
                case 'A': count = 7; break;
                default: break;
                }
                // One to three groups of arguments. About one time in twenty the total is one more
                // or one less, which leaves a repeat short or a number over.
                const int groups = count == 0 ? 0 : 1 + static_cast<int>(rng() % 3);
                int total = groups * count;
                if (rng() % 20 == 0)
                    total += rng() % 2 ? 1 : -1;
                for (int m = 0; m < total; ++m) {
                    // Positions 3 and 4 of each seven arc arguments are flags. "0112" gives 1 two
                    // thirds of the time, and gives 2 only about once in 120 flags.
                    const bool flag = count == 7 && (m % 7 == 3 || m % 7 == 4);
                    d += flag ? std::string(1, "0112"[rng() % (rng() % 30 == 0 ? 4 : 3)]) : number();
                    // One argument in forty is followed by '#', which begins no number and ends
                    // the reading there.
                    if (rng() % 40 == 0)
                        d += "#";
                    d += separators[rng() % (sizeof separators / sizeof separators[0])];
                }
            }
        }
        SCOPED_TRACE('"' + d + '"');
        // An ASSERT, so the first text where the scanner and the reference disagree stops the test
        // with that text in the trace.
        ASSERT_EQ(scanLog(d), referenceLog(d));
        // A second scan that checks values. Its return value is not needed here.
        SvgPathScan(d.c_str(), d.size(), checkValues, &checked);
    }
    // More than 10000 arguments must have been checked over the 6000 rounds, so the value
    // comparison was not empty.
    EXPECT_GT(checked, 10000);
}

TEST(SvgPathScan, TheApplicationsFormReadsEveryNumber)
{
    // The count is 2+2+6+2 for the first sub-path. The second gives 2 for M, 2 for "l-5-6", with
    // signs starting numbers, and 2 for ",.5 .5", a repeat after a comma, which makes 18.
    const std::string d = "M-0.21875,2.21875 L44.1875,2.21875 C77.0156,27.4219 76.2891,24.6354 74.8359,22.7813 "
                          "L0,54.7031 z M3 4 l-5-6,.5 .5 z";
    int checked = 0;
    EXPECT_EQ(SvgPathScan(d.c_str(), d.size(), checkValues, &checked), -1);
    EXPECT_EQ(checked, 18);
}

// ---- Elliptical arcs ---------------------------------------------------------------------------------

constexpr double kPi = 3.141592653589793;

// atan2 with y first gives the angle in radians, in (-π, π].
double angleAbout(FPoint p, double cx, double cy) { return std::atan2(p.y - cy, p.x - cx); }

// The signed angle swept along the cubic end points, about the centre, in degrees.
double sweptAngle(const FPoint *pts, int count, double cx, double cy)
{
    // Starts at the fourth point, so each step compares the end points of one cubic.
    double total = 0;
    for (int k = 3; k < count; k += 3) {
        double d = angleAbout(pts[k], cx, cy) - angleAbout(pts[k - 3], cx, cy);
        // Each step is wrapped into (-π, π], so every cubic has to span less than half a turn to
        // be counted correctly.
        while (d > kPi)
            d -= 2 * kPi;
        while (d < -kPi)
            d += 2 * kPi;
        total += d;
    }
    return total * 180.0 / kPi;
}

struct QuarterArcCase {
    const char *name;
    float start, end;
    int count;
    // The expected number of points, which is 1 + 3 per cubic: 4 is one cubic, 7 is two and 16 is
    // five.
    double sweep;      // degrees, always in the direction of increasing angle
};

// Angles are in degrees, with x = 100 cos and y = 100 sin. -90 and 450 wrap to 270 and 90, so the
// arc sweeps 180 degrees through 0.
const QuarterArcCase kArcCases[] = {
    {"inside one quarter", 100.0f, 170.0f, 4, 70.0},
    {"across a quarter boundary", 45.0f, 135.0f, 7, 90.0},
    {"a half turn through the top", 180.0f, 0.0f, 10, 180.0},
    {"a half turn through the bottom", 0.0f, 180.0f, 10, 180.0},
    {"three quarters from the last quarter on", 300.0f, 210.0f, 13, 270.0},
    {"end before start in the same quarter goes almost round", 170.0f, 100.0f, 16, 290.0},
    {"negative and large angles wrap", -90.0f, 450.0f, 10, 180.0},
};

TEST(EllipticalArc2Bezier, ArcsFollowTheCircleFromStartToEndAngle)
{
    // A box of 200 by 200 around the origin, so the arc lies on a circle of radius 100.
    const FPoint topLeft = {-100.0f, -100.0f}, bottomRight = {100.0f, 100.0f};
    for (const QuarterArcCase &c : kArcCases) {
        SCOPED_TRACE(c.name);
        FPoint pts[SvgArcMaxPoints];
        // Set to -1 so the call has to overwrite it; the count is passed by reference.
        int count = -1;
        EllipticalArc2Bezier(pts, count, topLeft, bottomRight, c.start, c.end);
        ASSERT_EQ(count, c.count);
        const double a0 = c.start * kPi / 180, a1 = c.end * kPi / 180;
        EXPECT_NEAR(pts[0].x, 100 * std::cos(a0), 0.05);
        EXPECT_NEAR(pts[0].y, 100 * std::sin(a0), 0.05);
        EXPECT_NEAR(pts[count - 1].x, 100 * std::cos(a1), 0.05);
        EXPECT_NEAR(pts[count - 1].y, 100 * std::sin(a1), 0.05);
        for (int k = 0; k < count; k += 3)
            EXPECT_NEAR(std::hypot(pts[k].x, pts[k].y), 100.0, 0.05) << "end point " << k;
        // The sum of the wrapped steps must equal the sweep, which always goes the way of
        // increasing angle, even when the end angle is below the start.
        EXPECT_NEAR(sweptAngle(pts, count, 0, 0), c.sweep, 0.05);
    }
}

TEST(EllipticalArc2Bezier, AWholeQuarterOfAnEllipseUsesTheAxisPointsAndTheCircleFactor)
{
    // Box 200 x 100 around (100, 50): quarter 0 runs from the bottom (100, 100) to the left (0, 50).
    FPoint pts[SvgArcMaxPoints];
    int count = 0;
    // 90 to 180 degrees in a box of 200 by 100 whose y grows downward: 90 lands at the bottom,
    // (100, 100), and 180 at the left, (0, 50).
    EllipticalArc2Bezier(pts, count, FPoint{0, 0}, FPoint{200, 100}, 90.0f, 180.0f);
    ASSERT_EQ(count, 7);
    // 400 × 0.41421356 / 3 is about 55.23 for x and about 27.61 for y. These are the distances of
    // the control points from the end points along the tangents.
    const float kx = (float)(((100 * 4.0) * 0.4142135600000001) / 3.0);
    const float ky = (float)(((50 * 4.0) * 0.4142135600000001) / 3.0);
    // The first control point lies on the horizontal tangent at the bottom; the second lies on the
    // vertical tangent above the left point.
    const FPoint want[4] = {{100, 100}, {100 - kx, 100}, {0, 50 + ky}, {0, 50}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(pts[k].x, want[k].x, 1e-4) << k;
        EXPECT_NEAR(pts[k].y, want[k].y, 1e-4) << k;
    }
    // The end angle 180 starts quarter 1: a last cubic of zero length.
    for (int k = 4; k < 7; ++k) {
        EXPECT_NEAR(pts[k].x, 0.0f, 1e-4);
        EXPECT_NEAR(pts[k].y, 50.0f, 1e-4);
    }
}

// The SVG 1.1 centre of an endpoint arc, in double, for the checks below.
struct Centre {
    // theta1 is in radians, as atan2 gives it. dtheta is converted to degrees so that it can be
    // compared with sweptAngle's result.
    double cx, cy, rx, ry, theta1, dtheta;
};

Centre svgCentre(double x1, double y1, double rx, double ry, double phiDeg, bool fa, bool fs, double x2, double y2)
{
    const double phi = phiDeg * kPi / 180, c = std::cos(phi), s = std::sin(phi);
    // Half the vector from the end point to the start point, which is then turned into the
    // ellipse's frame.
    const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
    const double xp = c * dx + s * dy, yp = -s * dx + c * dy;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // Radii too small to reach both points are scaled up. With radii of 10 and points 2000 apart,
    // xp is -1000 and the factor is 10000, so each radius is multiplied by 100 and becomes 1000.
    const double lam = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    if (lam > 1) {
        rx *= std::sqrt(lam);
        ry *= std::sqrt(lam);
    }
    double num = rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp;
    // The numerator is clamped at 0 against rounding after the scaling. When it is 0, the centre
    // falls on the midpoint of the chord.
    double k = std::sqrt(std::max(0.0, num / (rx * rx * yp * yp + ry * ry * xp * xp)));
    // When the two flags are equal, the centre is placed on the other side of the chord.
    if (fa == fs)
        k = -k;
    const double cxp = k * rx * yp / ry, cyp = -k * ry * xp / rx;
    Centre out;
    out.cx = c * cxp - s * cyp + (x1 + x2) / 2;
    out.cy = s * cxp + c * cyp + (y1 + y2) / 2;
    out.rx = rx;
    out.ry = ry;
    // The signed angle from u to v, through atan2 of the cross product and the dot product.
    auto ang = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double ux = (xp - cxp) / rx, uy = (yp - cyp) / ry, vx = (-xp - cxp) / rx, vy = (-yp - cyp) / ry;
    out.theta1 = ang(1, 0, ux, uy);
    double d = ang(ux, uy, vx, vy);
    // The flags fix the direction: with sweep clear the angle is made negative, and with it set,
    // positive, each within one full turn.
    if (!fs && d > 0)
        d -= 2 * kPi;
    if (fs && d < 0)
        d += 2 * kPi;
    out.dtheta = d * 180 / kPi;
    return out;
}

// Distance of p from the ellipse of the centre record (0 on it), measured as |r(p) - 1| x the smaller
// radius, with the ellipse turned by phi.
double offEllipse(FPoint p, const Centre &e, double phiDeg)
{
    const double phi = phiDeg * kPi / 180, c = std::cos(phi), s = std::sin(phi);
    const double dx = p.x - e.cx, dy = p.y - e.cy;
    const double u = c * dx + s * dy, v = -s * dx + c * dy;
    // The normalised radius is 1 on the ellipse. Its distance from 1, times the smaller radius,
    // gives units: a point at 1001 on a circle of 1000 gives 1.
    return std::fabs(std::sqrt(u * u / (e.rx * e.rx) + v * v / (e.ry * e.ry)) - 1.0) * std::min(e.rx, e.ry);
}

struct EndpointArcCase {
    const char *name;
    float x1, y1, rx, ry, phi;
    bool largeArc, sweep;
    float x2, y2;
};

// Radii of hundreds and thousands keep the 1.5-unit tolerance small against the arcs. In the
// scaled case, radii of 10 across a chord of 2000 become 1000, which makes a half circle.
const EndpointArcCase kEndpointArcs[] = {
    {"small arc, sweep clear", 0, 0, 1000, 1000, 0, false, false, 1000, 0},
    {"small arc, sweep set", 0, 0, 1000, 1000, 0, false, true, 1000, 0},
    {"large arc, sweep clear", 0, 0, 1000, 1000, 0, true, false, 1000, 0},
    {"large arc, sweep set", 0, 0, 1000, 1000, 0, true, true, 1000, 0},
    {"half ellipse", 0, 500, 2000, 500, 0, false, true, 4000, 500},
    {"near-full arc", 0, 0, 1000, 1000, 0, true, true, 200, 0},
    {"radii too small are scaled up", 0, 0, 10, 10, 0, false, true, 2000, 0},
    {"negative radii count by size", 0, 0, -1000, -600, 0, false, true, 1500, 300},
    {"ellipse turned by 30 degrees", 100, 200, 1500, 500, 30, false, true, 1800, 900},
    {"ellipse turned by -45 degrees, large arc", 100, 200, 1500, 500, -45, true, false, 1800, 900},
    {"turned ellipse scaled up", 0, 0, 100, 50, 60, false, false, 3000, 1000},
};

TEST(SvgArcSegment, EndpointArcsLieOnTheSvgEllipseAndSweepAsTheFlagsSay)
{
    for (const EndpointArcCase &c : kEndpointArcs) {
        SCOPED_TRACE(c.name);
        FPoint pts[SvgArcMaxPoints];
        int count = 0;
        // Every case here must come out as curves, with 1 + 3n points.
        ASSERT_EQ(SvgArcSegment(c.x1, c.y1, c.rx, c.ry, c.phi, c.largeArc, c.sweep, c.x2, c.y2, pts, count), SvgArcCurve);
        ASSERT_GE(count, 4);
        ASSERT_EQ((count - 1) % 3, 0);
        // The reference centre is worked out in double from the same arguments.
        const Centre e = svgCentre(c.x1, c.y1, c.rx, c.ry, c.phi, c.largeArc, c.sweep, c.x2, c.y2);
        EXPECT_NEAR(pts[0].x, c.x1, 1.5);
        EXPECT_NEAR(pts[0].y, c.y1, 1.5);
        EXPECT_NEAR(pts[count - 1].x, c.x2, 1.5);
        EXPECT_NEAR(pts[count - 1].y, c.y2, 1.5);
        // Only the end points of the cubics are checked against the ellipse; the control points
        // lie off it.
        for (int k = 0; k < count; k += 3)
            EXPECT_LT(offEllipse(pts[k], e, c.phi), 1.5) << "end point " << k;
        // Swept angle in the ellipse's own frame: turn the points back first.
        std::vector<FPoint> unturned(pts, pts + count);
        const double phi = c.phi * kPi / 180;
        for (FPoint &p : unturned) {
            const double dx = p.x - e.cx, dy = p.y - e.cy;
            // Dividing by the radii maps the ellipse onto the unit circle, where the swept angle
            // equals dtheta.
            p.x = (float)((std::cos(phi) * dx + std::sin(phi) * dy) / e.rx);
            p.y = (float)((-std::sin(phi) * dx + std::cos(phi) * dy) / e.ry);
        }
        // The sign of dtheta comes from the sweep flag, so this check also tests the direction of
        // travel.
        EXPECT_NEAR(sweptAngle(unturned.data(), count, 0, 0), e.dtheta, 0.5);
    }
}

struct DegenerateArcCase {
    const char *name;
    float x1, y1, rx, ry;
    bool largeArc, sweep;
    float x2, y2;
    int kind;
};

// The kind expected for each case: the arc is either left out or becomes a line, and no points are
// written.
const DegenerateArcCase kDegenerateArcs[] = {
    {"identical end points are left out", 10, 10, 50, 50, false, true, 10, 10, SvgArcOmitted},
    {"identical end points, large arc, are left out", 10, 10, 50, 50, true, true, 10, 10, SvgArcOmitted},
    {"a zero x radius is a line", 0, 0, 0, 50, false, true, 100, 0, SvgArcLine},
    {"a zero y radius is a line", 0, 0, 50, 0, true, false, 100, 0, SvgArcLine},
    {"end points in the same whole unit are a line, never a full ellipse", 0.2f, 0.3f, 5000, 5000, true, true, 0.7f, 0.9f,
     SvgArcLine},
    // A 2.8-degree arc whose end points, cut to whole units, would order the angles the other way round
    // (a 359-degree ellipse).
    {"a sweep within the cutting error is a line", -2.61f, -4.99f, 5, 5, false, true, -2.85f, -5.01f, SvgArcLine},
    {"infinite radii are a line", 0, 0, INFINITY, 5, false, true, 100, 0, SvgArcLine},
};

TEST(SvgArcSegment, DegenerateArcsBecomeLinesOrNothing)
{
    for (const DegenerateArcCase &c : kDegenerateArcs) {
        SCOPED_TRACE(c.name);
        FPoint pts[SvgArcMaxPoints];
        // Set to -1 so the degenerate cases have to reset it to 0.
        int count = -1;
        EXPECT_EQ(SvgArcSegment(c.x1, c.y1, c.rx, c.ry, 0.0f, c.largeArc, c.sweep, c.x2, c.y2, pts, count), c.kind);
        EXPECT_EQ(count, 0);
    }
}

TEST(SvgArcSegment, ASmallArcOfALargeCircleStaysAnArc)
{
    FPoint pts[SvgArcMaxPoints];
    int count = 0;
    // About 5.7 degrees around 270: the end of quarter 1 and the start of quarter 2.
    ASSERT_EQ(SvgArcSegment(0, 0, 10000, 10000, 0, false, true, 1000, 0, pts, count), SvgArcCurve);
    // Seven points, which is two cubics, because the short arc crosses the boundary between two
    // quarters.
    EXPECT_EQ(count, 7);
}

TEST(RotateARCAnchorPoints, SlantsHorizontallyAboutTheOrigin)
{
    FPoint pts[2] = {{10, 20}, {0, 0}};
    RotateARCAnchorPoints(pts, 2, 45.0f, FPoint{0, 10});
    // The x offset is the tangent of minus the angle times the height above the given point's y; y
    // is left as it was.
    EXPECT_NEAR(pts[0].x, 10 - 10, 1e-4); // tan(-45) * (20 - 10) + 10
    EXPECT_NEAR(pts[1].x, 0 + 10, 1e-4);  // tan(-45) * (0 - 10) + 0
    EXPECT_FLOAT_EQ(pts[0].y, 20);
    // RotatePoint returns only the new x. Here that is 3 + tan(45°) × 4 = 7, the same slant about
    // the origin.
    EXPECT_NEAR(RotatePoint(FPoint{3, 4}, -45.0f), 3 + 4, 1e-4);
}

// ---- Path data into records ------------------------------------------------------------------------

struct Grp {
    // 0 for a group of line points and 1 for a group of cubics. The coordinates are flat x, y
    // pairs in buffer units.
    uint32_t type;
    std::vector<int32_t> coords;
};

// flags is compared against O or Cl; sx and sy are the sub-path's start point in buffer units.
struct Rec {
    uint32_t flags;
    int32_t sx, sy;
    std::vector<Grp> groups;
};

struct PathCase {
    const char *name;
    const char *d;   // in a document where one user unit is 1 mm (100 units of the buffer)
    std::vector<Rec> records;
};

// These values are compared with the decoded flags. Closed records must also carry
// PathSegClosedMarker in word5.
constexpr uint32_t O = 7;   // open
constexpr uint32_t Cl = 14; // closed
// A group of type 0 with a single point.
Grp L(int32_t x, int32_t y) { return Grp{0, {x, y}}; }
// A group of type 1. Three points make one cubic, so an arc's three cubics make one group of 18
// coordinates.
Grp C(std::vector<int32_t> c) { return Grp{1, c}; }

const std::vector<PathCase> &pathCases()
{
    // Built once and kept. In Q 30 30 60 0 the controls lie two thirds of the way towards (30,
    // 30), at (20, 20) and (40, 20). In the arc cases, 552 is 10 mm × 0.5523, and each arc group
    // is preceded by a line to the current point.
    static const std::vector<PathCase> cases = {
        {"M and L with commas", "M10,20L30,40", {{O, 1000, 2000, {L(3000, 4000)}}}},
        {"relative m and l", "m10 20 l5 5", {{O, 1000, 2000, {L(1500, 2500)}}}},
        {"pairs after M repeat as L", "M 0 0 10 0 10 10", {{O, 0, 0, {L(1000, 0), L(1000, 1000)}}}},
        {"pairs after m repeat as l", "m 10 10 5 5", {{O, 1000, 1000, {L(1500, 1500)}}}},
        {"Z closes back to the start", "M 0 0 L 10 0 L 10 10 Z", {{Cl, 0, 0, {L(1000, 0), L(1000, 1000), L(0, 0)}}}},
        {"H, h, V and v", "M 1 2 H 5 h 1 V 7 v -2", {{O, 100, 200, {L(500, 200), L(600, 200), L(600, 700), L(600, 500)}}}},
        {"C and relative c", "M 0 0 C 1 2 3 4 5 6 c 1 1 2 2 3 3",
         {{O, 0, 0, {C({100, 200, 300, 400, 500, 600}), C({600, 700, 700, 800, 800, 900})}}}},
        {"S after L starts at the current point", "M 0 0 L 10 0 S 20 10 30 0",
         {{O, 0, 0, {L(1000, 0), C({1000, 0, 2000, 1000, 3000, 0})}}}},
        {"S after C reflects the second control", "M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
         {{O, 0, 0, {C({0, 1000, 1000, 1000, 1000, 0}), C({1000, -1000, 2000, -1000, 2000, 0})}}}},
        {"relative s after relative c", "M 0 0 c 0 10 10 10 10 0 s 10 -10 10 0",
         {{O, 0, 0, {C({0, 1000, 1000, 1000, 1000, 0}), C({1000, -1000, 2000, -1000, 2000, 0})}}}},
        {"Q becomes a cubic two thirds towards its control", "M 0 0 Q 30 30 60 0",
         {{O, 0, 0, {C({2000, 2000, 4000, 2000, 6000, 0})}}}},
        {"relative q", "M 10 10 q 30 30 60 0", {{O, 1000, 1000, {C({3000, 3000, 5000, 3000, 7000, 1000})}}}},
        {"T reflects the quadratic control of the command before", "M 0 0 Q 10 10 20 0 T 40 0 T 60 0",
         {{O, 0, 0,
           {C({667, 667, 1333, 667, 2000, 0}), C({2667, -667, 3333, -667, 4000, 0}),
            C({4667, 667, 5333, 667, 6000, 0})}}}},
        {"relative t", "M 0 0 q 10 10 20 0 t 20 0",
         {{O, 0, 0, {C({667, 667, 1333, 667, 2000, 0}), C({2667, -667, 3333, -667, 4000, 0})}}}},
        {"T after L uses the current point", "M 0 0 L 10 0 T 20 0", {{O, 0, 0, {L(1000, 0), C({1000, 0, 1333, 0, 2000, 0})}}}},
        // After Z the previous command is no curve: the first control is the current point, the
        // sub-path's start.
        {"S after Z does not reflect the curve before the Z", "M 0 0 C 0 10 10 10 10 0 Z S 20 10 30 0",
         {{Cl, 0, 0, {C({0, 1000, 1000, 1000, 1000, 0}), L(0, 0)}}, {O, 0, 0, {C({0, 0, 2000, 1000, 3000, 0})}}}},
        {"s after z does not either", "M 0 0 c 0 10 10 10 10 0 z s 20 10 30 0",
         {{Cl, 0, 0, {C({0, 1000, 1000, 1000, 1000, 0}), L(0, 0)}}, {O, 0, 0, {C({0, 0, 2000, 1000, 3000, 0})}}}},
        {"T after Z does not reflect the quadratic before the Z", "M 0 0 Q 10 10 20 0 Z T 30 0",
         {{Cl, 0, 0, {C({667, 667, 1333, 667, 2000, 0}), L(0, 0)}}, {O, 0, 0, {C({0, 0, 1000, 0, 3000, 0})}}}},
        {"arc, sweep set, runs above the chord", "M 0 0 A 10 10 0 0 1 20 0",
         {{O, 0, 0,
           {L(0, 0), C({0, -552, 448, -1000, 1000, -1000, 1552, -1000, 2000, -552, 2000, 0, 2000, 0, 2000, 0, 2000, 0})}}}},
        {"arc, sweep clear, runs below the chord", "M 0 0 A 10 10 0 0 0 20 0",
         {{O, 0, 0,
           {L(0, 0), C({0, 0, 0, 0, 0, 0, 0, 552, 448, 1000, 1000, 1000, 1552, 1000, 2000, 552, 2000, 0})}}}},
        {"relative arc", "M 10 0 a 10 10 0 0 1 20 0",
         {{O, 1000, 0,
           {L(1000, 0),
            C({1000, -552, 1448, -1000, 2000, -1000, 2552, -1000, 3000, -552, 3000, 0, 3000, 0, 3000, 0, 3000, 0})}}}},
        {"arc radii too small are scaled up", "M 0 0 A 1 1 0 0 1 20 0",
         {{O, 0, 0,
           {L(0, 0), C({0, -552, 448, -1000, 1000, -1000, 1552, -1000, 2000, -552, 2000, 0, 2000, 0, 2000, 0, 2000, 0})}}}},
        {"negative arc radii count by size", "M 0 0 A -10 -10 0 0 1 20 0",
         {{O, 0, 0,
           {L(0, 0), C({0, -552, 448, -1000, 1000, -1000, 1552, -1000, 2000, -552, 2000, 0, 2000, 0, 2000, 0, 2000, 0})}}}},
        {"arc with a zero radius is a line", "M 0 0 L 10 0 A 0 5 0 0 1 20 0", {{O, 0, 0, {L(1000, 0), L(2000, 0)}}}},
        {"arc to the current point is left out", "M 0 0 L 10 0 A 5 5 0 1 1 10 0", {{O, 0, 0, {L(1000, 0)}}}},
        {"a move without segments is dropped", "M5 5 M10 10 L20 20", {{O, 1000, 1000, {L(2000, 2000)}}}},
        {"two sub-paths are two records", "M 0 0 L 1 0 z M 5 5 L 6 6",
         {{Cl, 0, 0, {L(100, 0), L(0, 0)}}, {O, 500, 500, {L(600, 600)}}}},
        {"a segment after Z starts again at the sub-path start", "M 0 0 L 10 0 Z L 0 10",
         {{Cl, 0, 0, {L(1000, 0), L(0, 0)}}, {O, 0, 0, {L(0, 1000)}}}},
        {"a number after Z ends the path data", "M 1 1 L 10 0 z 3 3", {{Cl, 100, 100, {L(1000, 0), L(100, 100)}}}},
        {"a segment missing its last number ends it", "M 0 0 L 10 0 L 10", {{O, 0, 0, {L(1000, 0)}}}},
        {"a closed sub-path of no length before one with length is no record", "M0,0 z M 1 1 L 2 1",
         {{O, 100, 100, {L(200, 100)}}}},
        {"a second point begins the next number", "M 0 0 L 1.5.5 3", {{O, 0, 0, {L(150, 50)}}}},
        {"lower-case exponents", "M 0 0 L 1e2 2e-1", {{O, 0, 0, {L(10000, 20)}}}},
        {"an upper-case exponent", "M 0 0 L 1E1 5", {{O, 0, 0, {L(1000, 500)}}}},
        {"a number beginning with a point repeats the command", "M 0 0 .5 .5", {{O, 0, 0, {L(50, 50)}}}},
        {"a long number is read whole", "M 0 0 L 1.000000000000000000000000000000000000009 2",
         {{O, 0, 0, {L(100, 200)}}}},
        {"arc flags need no separator", "M 0 0 A 10 10 0 0120 0",
         {{O, 0, 0,
           {L(0, 0), C({0, -552, 448, -1000, 1000, -1000, 1552, -1000, 2000, -552, 2000, 0, 2000, 0, 2000, 0, 2000, 0})}}}},
        {"a stray letter ends the path data", "M 0 0 L 1 1 X L 5 5", {{O, 0, 0, {L(100, 100)}}}},
    };
    return cases;
}

void expectRecords(const DecodedPiece &piece, const std::vector<Rec> &want)
{
    // An ASSERT, so a wrong record count stops before records are indexed by the expected list.
    ASSERT_EQ(piece.paths.size(), want.size());
    for (size_t r = 0; r < want.size(); ++r) {
        SCOPED_TRACE("record " + std::to_string(r));
        const DecodedPath &got = piece.paths[r];
        EXPECT_EQ(got.flags, want[r].flags);
        // The marker is expected only on closed records; open records carry 0.
        EXPECT_EQ(got.word5, want[r].flags == Cl ? PathSegClosedMarker : 0u);
        EXPECT_EQ(got.startX, want[r].sx);
        EXPECT_EQ(got.startY, want[r].sy);
        ASSERT_EQ(got.groups.size(), want[r].groups.size());
        for (size_t g = 0; g < want[r].groups.size(); ++g) {
            SCOPED_TRACE("group " + std::to_string(g));
            EXPECT_EQ(got.groups[g].type, want[r].groups[g].type);
            EXPECT_EQ(got.groups[g].coords, want[r].groups[g].coords);
            // A cubic group's count is its number of cubics, and a line group's count is its
            // number of points. The arc groups have 9 points, so a count of 3.
            const size_t points = want[r].groups[g].coords.size() / 2;
            EXPECT_EQ(got.groups[g].count, want[r].groups[g].type == 1 ? points / 3 : points);
        }
    }
}

TEST(ParsePathAttributes, PathDataBecomesRecordsAndGroups)
{
    for (const PathCase &c : pathCases()) {
        SCOPED_TRACE(c.name);
        // Each d is read inside a document where one user unit is 1 mm, and must give exactly one
        // piece.
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(std::string("<path d=\"") + c.d + "\"/>"));
        // A result of 0 with no problem text: no path data in this table may report an error.
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        ASSERT_EQ(o.pieces.count, 1u);
        expectRecords(o.pieces.pieces[0], c.records);
        // The colour every piece here is expected to have, since none of the d texts sets one.
        EXPECT_EQ(o.pieces.pieces[0].colour, SvgPieceColourDrawn);
    }
}

TEST(ParsePathAttributes, ImplicitRepeatsBeyondTwiceTheTextLength)
{
    // "M0 0h" and 4000 times "-1": the rewritten text is about 2.5 times as long as the value.
    std::string d = "M0 0h";
    // 4000 relative h steps of -1, written without separators, so each step is an implicit repeat.
    for (int k = 0; k < 4000; ++k)
        d += "-1";
    const SvgReadOutcome o = ReadSvgForTest(SvgHundredthDocument("<path d=\"" + d + "\"/>"));
    ASSERT_EQ(o.result, 0u);
    ASSERT_EQ(o.problem, "");
    ASSERT_EQ(o.pieces.count, 1u);
    const DecodedPath &p = o.pieces.pieces[0].paths.at(0);
    ASSERT_EQ(p.groups.size(), 4000u);
    // The last x is -4000, so each -1 moves one buffer unit in this document, and y stays at 0.
    EXPECT_EQ(p.groups.back().coords, (std::vector<int32_t>{-4000, 0}));
}

// pieces is the expected piece count; pathCounts holds each piece's expected number of paths, in
// order.
struct PieceCase {
    const char *name;
    std::string body;
    uint32_t pieces;
    std::vector<uint32_t> pathCounts;
};

TEST(ParsePathAttributes, WhatAPathElementLeavesInTheBuffer)
{
    const PieceCase cases[] = {
        {"an empty d leaves no piece", "<path d=\"\"/>", 0, {}},
        {"a blank d leaves no piece", "<path d=\"   \"/>", 0, {}},
        {"only moves leave no piece", "<path d=\"M 1 1 M 2 2 m 3 3\"/>", 0, {}},
        {"no d leaves no piece", "<path fill=\"red\"/>", 0, {}},
        {"fill and stroke none leave nothing", "<path fill=\"none\" d=\"M0 0 L 5 5\" stroke=\"none\"/>", 0, {}},
        {"fill none alone still draws", "<path fill=\"none\" d=\"M0 0 L 5 5\"/>", 1, {1}},
        {"a piece dropped between two pieces", "<path d=\"M0 0 L1 1\"/><path d=\"M 3 3\"/><path d=\"M0 0 L2 2 M 4 4 L 5 5\"/>", 2,
         {1, 2}},
        {"an element that draws nothing leaves the next piece in place",
         "<path d=\"M0 0 L1 1\"/><path stroke=\"none\" fill=\"none\" d=\"M0 0 L 9 9\"/><path d=\"M0 0 L2 2\"/>", 2, {1, 1}},
        {"two sub-paths in a group raise the path count by 2 and the piece count by 1",
         "<g><path d=\"M0 0 L1 1 M 2 2 L 3 3\"/></g>", 1, {2}},
        {"a path taken back inside a group leaves the group empty",
         "<g><path d=\"M0 0 L1 1\" fill=\"none\" stroke=\"none\"/></g>", 0, {}},
        {"path data that does not begin with a move draws nothing",
         "<path d=\"L 10 10 C 1 1 2 2 3 3 Z M 0 0 L 5 5\"/>", 0, {}},
        {"nor path data that begins with a number", "<path d=\"10 20 M 0 0 L 5 5\"/>", 0, {}},
        {"a segment missing its last number is not drawn", "<path d=\"M 0 0 L 10\"/>", 0, {}},
        {"a stray letter after the move", "<path d=\"M 0 0 X L 1 1 ?\"/>", 0, {}},
        {"a sub-path of no length is no piece", "<path d=\"M50 50 Z\"/>", 0, {}},
        {"the application's blank is no piece", "<path d=\"M0,0 z\"/>", 0, {}},
        {"segments of no length make no length", "<path d=\"M5 5 L5 5 h0 v0 C5 5 5 5 5 5 Q5 5 5 5 A 3 3 0 0 1 5 5 Z\"/>",
         0, {}},
        {"an open sub-path of no length is no piece", "<path d=\"M5 5 L5 5\"/>", 0, {}},
        {"a sub-path of no length beside one with length is no path of the piece",
         "<path d=\"M50 50 Z M0 0 L1 1 Z M 7 7 z\"/>", 1, {1}},
        {"a sub-path of no length adds no path to a group",
         "<g><path d=\"M50 50 z\"/><path d=\"M0 0 L1 1\"/><path d=\"M9 9 Z\"/></g>", 1, {1}},
        {"a group of sub-paths of no length is no piece", "<g><path d=\"M50 50 z\"/><path d=\"M9 9 L 9 9\"/></g>", 0,
         {}},
        {"a loop back to its start has length", "<path d=\"M5 5 C 9 9 1 9 5 5 Z\"/>", 1, {1}},
        {"a sub-path that leaves its start and comes back has length", "<path d=\"M5 5 L 6 5 L 5 5 Z\"/>", 1, {1}},
        {"a path taken back after another in the group keeps the group",
         "<g><path d=\"M0 0 L1 1\"/><path d=\"M0 0 L1 1 M 2 2 L 3 3\" fill=\"none\" stroke=\"none\"/></g>", 1, {1}},
    };
    for (const PieceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(c.body));
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        // The expected counts also cover texts that draw nothing, such as "M50 50 Z", which must
        // leave no piece.
        ASSERT_EQ(o.pieces.count, c.pieces);
        // Indexes pathCounts only up to the expected piece count, so cases that expect no pieces
        // give an empty list.
        for (uint32_t k = 0; k < c.pieces; ++k)
            EXPECT_EQ(o.pieces.pieces[k].paths.size(), c.pathCounts[k]) << "piece " << k;
        if (c.pieces == 0) {
            // The same document, read with the second argument set to true, must report
            // SvgErrorNoPieces when nothing was drawn.
            EXPECT_EQ(ReadSvgForTest(SvgMillimetreDocument(c.body), true).result, SvgErrorNoPieces);
        }
    }
}

// Each case expects one cut piece. The arc about (50, 50) with radius 25 spans 25 to 75 on both
// axes, which is 5000 by 5000.
TEST(ParsePathAttributes, MinifiedAndFaultyPathDataIsCutAsSvgDrawsIt)
{
    // One user unit is 1 mm; the piece's size in hundredths of a millimetre.
    struct Case {
        const char *behaviour;
        const char *d;
        SvgCutPiece piece;
    } cases[] = {
        // The arc from (75, 50) to (50, 75) about (50, 50), the long way round: a three-quarter circle.
        {"arc flags without separators", "M50 50h25a25 25 0 10-25 25z", {5000, 5000, 1}},
        {"the same with separators", "M 50 50 h 25 a 25 25 0 1 0 -25 25 z", {5000, 5000, 1}},
        // (10, 10), (10, 8.2), (10.6, 4.6).
        {"a number ends where a second decimal point begins", "M10 10l0-1.8.6-3.6", {60, 540, 1}},
        {"svgo's rectangle", "M0 0h20v10H0z", {2000, 1000, 1}},
        {"a fault ends the path at its last correct segment", "M 30 40 L 60 80 L 90#20", {3000, 4000, 1}},
        {"an arc flag other than 0 or 1 is a fault", "M 30 40 L 60 80 A 10 10 0 2 1 90 20", {3000, 4000, 1}},
        {"a segment missing a number is not drawn", "M 30 40 L 60 80 L 90", {3000, 4000, 1}},
        {"two commas are a fault", "M 30 40 L 60 80 L 90,,20", {3000, 4000, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // "M10 10l0-1.8.6-3.6" spans x 10 to 10.6 and y 4.6 to 10, which gives 60 by 540. The
        // faulty cases keep only 30 40 to 60 80, which gives 3000 by 4000.
        EXPECT_EQ(CutPiecesForTest(SvgMillimetreDocument(std::string("<path d=\"") + c.d + "\"/>")),
                  std::vector<SvgCutPiece>{c.piece});
    }
}

TEST(ParsePathAttributes, ASubPathOfNoLengthMovesAndScalesNothing)
{
    // One user unit is 1 mm; a 10 mm square far from the origin and points of no length elsewhere, also
    // in the square's group: the drawing is the square alone, unscaled and centred on its own middle.
    const std::string square = "<path d=\"M40 30 h10 v10 h-10 Z\"/>";
    // The points of no length are placed before the square, after it, in the same group and in the
    // same path, so every placement is covered.
    const std::string bodies[] = {
        "<path d=\"M0,0 z\"/>" + square,
        square + "<path d=\"M-250,-50 z M 300 300 L 300 300\"/>",
        "<g><path d=\"M-250,-50 z\"/>" + square + "</g>",
        "<path d=\"M-250 -50 Z M40 30 h10 v10 h-10 Z M 250 250 Z\"/>",
    };
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body);
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument(body), true);
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        ASSERT_EQ(o.pieces.count, 1u);
        const DecodedPiece &pc = o.pieces.pieces[0];
        ASSERT_EQ(pc.paths.size(), 1u);
        // The square's 10 mm becomes 1000 buffer units, which shows that the far points did not
        // widen the box.
        EXPECT_EQ(pc.width, 1000);
        EXPECT_EQ(pc.height, 1000);
        float cx, cy;
        // The centre is stored in word3 and word4 as float bit patterns, so it is copied out
        // bytewise rather than converted.
        std::memcpy(&cx, &pc.word3, 4);
        std::memcpy(&cy, &pc.word4, 4);
        // 500 is half of 1000: the centre of the square's own box, not the distant points.
        EXPECT_EQ(cx, 500.0f);
        EXPECT_EQ(cy, 500.0f);
    }
}

TEST(ParsePathAttributes, ArbitraryPathDataKeepsTheBufferSound)
{
    // Fragments of commands, numbers and separators in any order: every parse ends, carries no error
    // and leaves a buffer that keeps its invariants (checked by the harness).
    const char *const fragments[] = {"M", "m", "L", "l", "H", "h", "V", "v", "C", "c", "S", "s", "Q", "q", "T", "t",
                                     "A", "a", "Z", "z", "E", "e", "1", "-2.5", ".5", "3e2", "1.5.5", " ", ",", "-",
                                     "+", "0", "1 1 0 1 1 ", "\t", "x"};
    uint32_t seed = 2024;
    for (int round = 0; round < 1500; ++round) {
        std::string d;
        const int len = 1 + round % 30;
        for (int k = 0; k < len; ++k) {
            // A 32-bit linear congruential step. Unsigned arithmetic wraps modulo 2^32, so every
            // run gives the same fragments.
            seed = seed * 1664525u + 1013904223u;
            // The low bits of such a generator repeat with short periods, so the choice uses the
            // bits from the eighth up.
            d += fragments[(seed >> 8) % (sizeof fragments / sizeof fragments[0])];
        }
        SCOPED_TRACE(d);
        // Each text is read both inside a group and on its own, so both ways of adding pieces meet
        // the same fragments.
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument("<g><path d=\"" + d + "\"/></g><path d=\"" + d + "\"/>"));
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
    }
}

TEST(ParsePathAttributes, ALongDTextIsReadWhereItStands)
{
    // A d text takes no room beyond the loader's copy of it: one of 350 KB (three times it would be more
    // than the whole work area), with exponents or without, is read, and the next element still draws.
    for (const char *step : {" L 1 1", " L 1e0 10e-1"}) {
        SCOPED_TRACE(step);
        std::string d = "M 0 0";
        // Steps of six characters, or of eleven with exponents, make tens of thousands of segments
        // in one attribute.
        while (d.size() < 350000)
            d += step;
        const SvgReadOutcome o = ReadSvgForTest(SvgMillimetreDocument("<path d=\"" + d + "\"/><path d=\"M 3 0 L 5 5\"/>"));
        ASSERT_EQ(o.result, 0u);
        ASSERT_EQ(o.problem, "");
        ASSERT_EQ(o.pieces.count, 2u);
        EXPECT_EQ(o.pieces.pieces[0].paths.at(0).startX, 0);
        // The second path starts at 3 mm, which is 300 units. It must come through after the long
        // one is read.
        EXPECT_EQ(o.pieces.pieces[1].paths.at(0).startX, 300);
    }
}

TEST(ParsePathAttributes, AFullBufferStopsThePassWithTheError)
{
    // Capacity for the count word, one piece header with its path count, and part of a record.
    const SvgReadOutcome o =
        ReadSvgForTest(SvgMillimetreDocument("<path d=\"M0 0 L1 1 L 2 2 L 3 3\"/><path d=\"M0 0 L1 1\"/>"), false, -1, 4 + 28 + 40);
    // The result is masked so that only its error part is compared with SvgErrorBufferFull.
    EXPECT_EQ(o.result & SvgErrorMask, SvgErrorBufferFull);
}

} // namespace
