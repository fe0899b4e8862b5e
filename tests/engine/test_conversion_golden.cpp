// Conversion goldens: every output of the engine for a fixed corpus, compared with what the engine gave
// when the goldens were recorded, so that work on its speed cannot change a single byte.
//
// The corpus: the SVG fixtures, the fuzz seed corpus, and documents made by a seeded generator (paths
// with every command and number form, arcs, shapes, groups, use, symbols, transforms, units, styles,
// classes, gradients, dashes, entities, comments and CDATA, plus cut and damaged texts and texts long
// enough to exhaust the reader's arena). For each document, in one fixed order (every conversion starts
// from the same state, whatever ran before it), one line of goldens/conversion_golden.txt holds:
//   - the KTD image of CreateKTDData: its length and SHA-256;
//   - ParseSAX_SVGFile on the conversion's worksheet into a buffer filled with 0xA5 beforehand: the
//     result word and the SHA-256 of the whole buffer (what the zero-fill and the writers left);
//   - the reader's values a caller can read after the parse (bounds, piece rectangle, picture size,
//     unit multiplier, pixel size, use sizes, centre and scale of the fit);
//   - the arena after the parse: free bytes, the fill mark of the pointer table and a hash of every
//     block header, class list and tracking node;
//   - the XML loader on its own (both content modes): every event with the element's name, both views
//     of its attributes, the text of data and CDATA nodes, and the arena's free bytes at that moment;
//   - everything the engine printed on standard error.
// Three more lines pin the arena's face on its own (ArenaFaceRun).
// A difference names the document, each field that differs and both its values. To record new goldens
// (only when a change of output is intended), run the test with CONVERSION_GOLDEN_UPDATE=1 and commit
// the file; to look at the documents, CONVERSION_GOLDEN_DUMP=<folder> writes them there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <mxml.h>

#include "ktd/KtdEntry.h"
#include "memory/newmalloc.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgReader.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgTransform.h"

namespace {

// ---- SHA-256 ---------------------------------------------------------------------------------------------

class Sha256 {
public:
    // Starts every object on a fresh digest; the same reset ends each hex() call.
    Sha256() { reset(); }
    // Puts back the SHA-256 standard's eight initial state words and empties the partial block and
    // the byte count. Because hex() calls it, one object can hash several fields in turn.
    void reset()
    {
        static const uint32_t init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        std::memcpy(h_, init, sizeof h_);
        used_ = 0;
        total_ = 0;
    }
    // Collects input into the 64-byte block and compresses the block as soon as it is full. total_
    // counts every byte given, and hex() turns that count into the message length in bits.
    void add(const void *data, size_t n)
    {
        const unsigned char *p = static_cast<const unsigned char *>(data);
        total_ += n;
        while (n > 0) {
            // Copies no more than the room left in the block. For example, 100 bytes added to an
            // empty block are taken as 64 (a compress) and then 36 (left waiting).
            const size_t take = std::min(n, sizeof block_ - used_);
            std::memcpy(block_ + used_, p, take);
            used_ += take;
            p += take;
            n -= take;
            if (used_ == sizeof block_) {
                compress(block_);
                used_ = 0;
            }
        }
    }
    // Adds the length before the bytes so that consecutive strings keep their boundaries: "ab"
    // then "c" hashes differently from "a" then "bc". An empty string still adds its eight length
    // bytes.
    void add(const std::string &s)
    {
        addWord(s.size());
        add(s.data(), s.size());
    }
    // Adds the eight bytes of v in the machine's own byte order, so word digests depend on that
    // order.
    void addWord(uint64_t v) { add(&v, sizeof v); }
    // Applies the standard padding: one 0x80 byte, zeros up to offset 56 of a block, then the bit
    // length big-endian in the last eight bytes. For "abc" (3 bytes) that is 0x80 at offset 3,
    // zeros to 56 and the length 24, one block in all. When 56 or more bytes are already waiting,
    // the zeros run through a compress into a second block.
    std::string hex()
    {
        // Read before padding, because the add calls below also increase total_.
        const uint64_t bits = total_ * 8;
        const unsigned char one = 0x80, zero = 0;
        add(&one, 1);
        while (used_ != 56)
            add(&zero, 1);
        unsigned char len[8];
        // Writes the length most significant byte first, as the standard orders it.
        for (int i = 0; i < 8; ++i)
            len[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        add(len, 8);
        char out[65];
        // The eighth snprintf puts its terminating null at out[64], which is why out holds 65
        // chars.
        for (int i = 0; i < 8; ++i)
            std::snprintf(out + 8 * i, 9, "%08x", h_[i]);
        // Clears the state so the next field starts a new digest; Outcome and ArenaShape reuse one
        // object this way.
        reset();
        return out;
    }

private:
    static uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    // One compression of a 64-byte block. The 16 big-endian words are expanded into 64 schedule
    // words. Then 64 rounds, each with its round constant, update a copy of the state, and that
    // copy is added back into h_.
    void compress(const unsigned char *b)
    {
        static const uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        uint32_t w[64];
        // Assembles each word big-endian from four bytes, whatever the machine's byte order.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t{b[4 * i]} << 24 | uint32_t{b[4 * i + 1]} << 16 | uint32_t{b[4 * i + 2]} << 8 | b[4 * i + 3];
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // bb is the second working variable; b already names the block parameter.
        uint32_t a = h_[0], bb = h_[1], c = h_[2], d = h_[3], e = h_[4], f = h_[5], g = h_[6], h = h_[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & bb) ^ (a & c) ^ (bb & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = bb;
            bb = a;
            a = t1 + t2;
        }
        // Adds each working variable back into its state word, modulo 2^32.
        h_[0] += a, h_[1] += bb, h_[2] += c, h_[3] += d, h_[4] += e, h_[5] += f, h_[6] += g, h_[7] += h;
    }

    // The running state; it becomes the digest once hex() has padded the message.
    uint32_t h_[8];
    // The bytes of the current block not yet compressed; used_ tells how many of them are filled.
    unsigned char block_[64];
    size_t used_;
    // Bytes given since the last reset, padding included once hex() runs.
    uint64_t total_;
};

// Checks the hash against known digests: the empty text tests padding on its own, and the 56-byte
// text leaves no room for the length, so it needs a second block.
TEST(ConversionGolden, Sha256MatchesTheStandardVectors)
{
    struct Case {
        const char *behaviour;
        std::string text;
        const char *digest;
    } cases[] = {
        {"empty text", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case &c : cases) {
        Sha256 h;
        h.add(c.text.data(), c.text.size());
        EXPECT_EQ(h.hex(), c.digest) << c.behaviour;
    }
}

// ---- The generated documents --------------------------------------------------------------------------

// splitmix64: the same sequence on every machine.
class Rng {
public:
    // The same seed gives the same sequence, so each generated document is fixed by its seed.
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next()
    {
        // Advances the state by a fixed odd step, then mixes the result with two multiply-xorshift
        // rounds.
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Returns a value in 0..n-1 as the remainder of one 64-bit draw; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // True when a draw in 0..99 is below percent: chance(15) holds for 15 of the 100 values.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, size_t N>
    const T &pick(const T (&items)[N]) { return items[below(static_cast<int>(N))]; }

private:
    uint64_t s_;
};

// Every full expression below draws from the generator at most once: the order in which the operands
// of one expression are evaluated is unspecified, and the documents must not depend on the compiler.
class DocumentMaker {
public:
    // Every document decision comes from r_, so one seed always gives the same document.
    explicit DocumentMaker(uint64_t seed) : r_(seed) {}

    // Builds the document in a fixed order: optional comment, optional declaration, svg
    // attributes, optional style, top elements, then an optional defs block. The order matters
    // because each draw moves the generator for everything that follows.
    std::string document()
    {
        std::string doc;
        if (r_.chance(15)) {
            // A separate draw, so that the outer chance and this choice are not in one expression.
            const bool illustrator = r_.chance(50);
            doc += illustrator ? "<!-- Generator: Adobe Illustrator 10 -->\n" : "<!-- Created with Inkscape -->\n";
        }
        if (r_.chance(10))
            doc += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        doc += "<svg";
        if (r_.chance(85))
            attr(doc, "width", length(true));
        if (r_.chance(85))
            attr(doc, "height", length(true));
        // The viewBox origin is drawn from 0..20 and its size from 10..3000. A comma or a blank
        // separates the width from the height, so both separator forms get read.
        if (r_.chance(70)) {
            doc += " viewBox=\"";
            doc += num(0, 20);
            doc += " ";
            doc += num(0, 20);
            doc += " ";
            doc += num(10, 3000);
            doc += r_.chance(50) ? "," : " ";
            doc += num(10, 3000);
            doc += "\"";
        }
        if (r_.chance(30))
            doc += " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
        doc += ">\n";
        // Ids and class names are per document, so use and class attributes only name things this
        // document defines.
        ids_.clear();
        classes_.clear();
        // Comes before the elements so that presentation() can draw class attributes from the
        // names it registers.
        if (r_.chance(25))
            doc += styleElement();
        // With a 10% chance the top level holds 1 to 40 elements; otherwise it holds 1 to 8.
        const int wide = r_.chance(10) ? 40 : 8;
        const int n = 1 + r_.below(wide);
        for (int i = 0; i < n; ++i)
            doc += element(0);
        if (r_.chance(20)) {
            // Its two children start at depth 1, so they nest less deeply than top-level elements.
            doc += "<defs>";
            doc += element(1);
            doc += element(1);
            doc += "</defs>\n";
        }
        doc += "</svg>\n";
        return doc;
    }

    // A path d text of about `bytes` bytes.
    std::string longPath(size_t bytes)
    {
        std::string d;
        while (d.size() < bytes)
            d += pathData(40);
        return d;
    }

private:
    static void attr(std::string &out, const char *name, const std::string &value)
    {
        out += " ";
        out += name;
        out += "=\"";
        out += value;
        out += "\"";
    }

    // Draws v from lo to hi in steps of (hi - lo) / 1000000 and prints it in one of eight forms,
    // plain, fixed or exponent. For example, num(0, 20) with a draw of 250000 gives 5, which form
    // 1 prints as "5.0" and form 4 as "5.000e+00".
    std::string num(int lo, int hi)
    {
        const double v = lo + (hi - lo) * (static_cast<double>(r_.below(1000000)) / 1000000.0);
        char b[40];
        switch (r_.below(8)) {
        case 0: std::snprintf(b, sizeof b, "%d", static_cast<int>(v)); break;
        case 1: std::snprintf(b, sizeof b, "%.1f", v); break;
        case 2: std::snprintf(b, sizeof b, "%.4f", v); break;
        case 3: std::snprintf(b, sizeof b, "%g", v); break;
        case 4: std::snprintf(b, sizeof b, "%.3e", v); break;
        case 5: std::snprintf(b, sizeof b, "%.6g", v); break;
        case 6: std::snprintf(b, sizeof b, "%.2E", v); break;
        default: std::snprintf(b, sizeof b, "%.9g", v); break;
        }
        std::string s = b;
        // Drops the leading zero of texts such as "0.5000" to give ".5000", a form without an
        // integer part.
        if (r_.chance(5) && s.size() > 2 && s[0] == '0' && s[1] == '.')
            s = s.substr(1); // ".5"
        // An explicit plus sign comes after the trim, so "+.5000" can also occur.
        if (r_.chance(3))
            s = "+" + s;
        return s;
    }
    // When the number already starts with a plus sign, the minus replaces it, so the text never
    // reads "-+".
    std::string signedNum(int range)
    {
        std::string s = num(0, range);
        // Negative in 35% of draws.
        if (r_.chance(35))
            s = s[0] == '+' ? "-" + s.substr(1) : "-" + s;
        return s;
    }
    // Picture sizes fall in 5..800 and element sizes in 0..200. Each of the twelve unit texts is
    // equally likely, so no unit and mm come up twice as often as the others.
    std::string length(bool picture)
    {
        static const char *units[] = {"", "", "mm", "mm", "cm", "in", "pt", "pc", "px", "%", "em", "Mm"};
        std::string s = num(picture ? 5 : 0, picture ? 800 : 200);
        s += r_.pick(units);
        return s;
    }
    // The empty entry lets two numbers run together without any separator.
    std::string sep()
    {
        static const char *seps[] = {" ", " ", ",", ", ", "  ", "\n", "\t", " ,", ""};
        return r_.pick(seps);
    }
    // A uniform pick among sixteen fixed texts: names, hex and functional forms, keywords and url
    // references.
    std::string colour()
    {
        static const char *colours[] = {"none", "black", "red", "#000", "#ff0000", "#12AbCd", "rgb(10,20,30)",
                                        "RGB(1,,,2", "transparent", "currentColor", "url(#grad0)", "url(#)",
                                        "#ffffffffff", "fuschia", "lightgoldenrod", "blue"};
        return r_.pick(colours);
    }
    // Builds one to three transform functions, joined by a blank or a comma.
    std::string transform()
    {
        std::string t;
        const int n = 1 + r_.below(3);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                t += r_.chance(50) ? " " : ",";
            switch (r_.below(7)) {
            case 0:
                t += "translate(";
                t += signedNum(100);
                t += sep();
                t += signedNum(100);
                t += ")";
                break;
            case 1:
                t += "translate(";
                t += signedNum(100);
                t += ")";
                break;
            case 2:
                t += "scale(";
                t += num(0, 3);
                if (r_.chance(50)) {
                    t += sep();
                    t += num(0, 3);
                }
                t += ")";
                break;
            case 3:
                t += "rotate(";
                // The angle spans ±360; in 30% of cases it is followed by a rotation centre.
                t += signedNum(360);
                if (r_.chance(30)) {
                    t += " ";
                    t += num(0, 50);
                    t += " ";
                    t += num(0, 50);
                }
                t += ")";
                break;
            case 4:
                t += "skewX(";
                t += signedNum(60);
                t += ")";
                break;
            case 5:
                t += "skewY(";
                t += signedNum(60);
                t += ")";
                break;
            default:
                // The first four matrix entries stay within ±2 and the last two within ±100.
                t += "matrix(";
                for (int k = 0; k < 6; ++k) {
                    if (k > 0)
                        t += sep();
                    t += signedNum(k < 4 ? 2 : 100);
                }
                t += ")";
                break;
            }
        }
        return t;
    }
    std::string dashes()
    {
        static const char *d[] = {"5 3", "4,2", "none", "0", "0 0", "1 0", "-1 2", "0.5 0.5", " 10,,10 ",
                                  "1mm 2%", "7 3 2", "300 200", "2"};
        return r_.pick(d);
    }
    // Each attribute is drawn independently, so an element can carry none of them or several. A
    // fill may appear both as an attribute and inside style.
    std::string presentation()
    {
        std::string a;
        if (r_.chance(35))
            attr(a, "fill", colour());
        if (r_.chance(30))
            attr(a, "stroke", colour());
        if (r_.chance(10))
            attr(a, "stroke-width", num(0, 5));
        if (r_.chance(12))
            attr(a, "stroke-dasharray", dashes());
        if (r_.chance(6))
            attr(a, "stroke-dashoffset", signedNum(20));
        if (r_.chance(12)) {
            std::string style = "fill:";
            style += colour();
            if (r_.chance(50)) {
                style += "; stroke:";
                style += colour();
            }
            if (r_.chance(30)) {
                style += ";stroke-dasharray:";
                style += dashes();
            }
            attr(a, "style", style);
        }
        if (r_.chance(15))
            attr(a, "transform", transform());
        // Only when a style element defined classes; the class is then one of that document's
        // names.
        if (r_.chance(10) && !classes_.empty())
            attr(a, "class", classes_[r_.below(static_cast<int>(classes_.size()))]);
        // Ids are "e" followed by the current id count. Symbols add to the same list, so every id
        // in a document is distinct.
        if (r_.chance(20)) {
            const std::string id = "e" + std::to_string(ids_.size());
            ids_.push_back(id);
            attr(a, "id", id);
        }
        // Carries named and numeric character references in an attribute value, for the loader's
        // entity decoding.
        if (r_.chance(3))
            a += " title=\"a &amp; b &lt; c &#65;&#x42; &quot;q&quot;\"";
        return a;
    }
    // Defines one to four classes, st0 upward, inside a CDATA style element.
    std::string styleElement()
    {
        std::string css;
        const int n = 1 + r_.below(4);
        for (int i = 0; i < n; ++i) {
            const std::string name = "st" + std::to_string(classes_.size());
            classes_.push_back(name);
            css += "." + name + "{fill:";
            css += colour();
            if (r_.chance(50)) {
                css += ";stroke:";
                css += colour();
            }
            if (r_.chance(30)) {
                css += ";stroke-dasharray:";
                css += dashes();
            }
            css += "} ";
        }
        std::string s = "<style type=\"text/css\"><![CDATA[" + css + "]]></style>\n";
        if (r_.chance(50)) {
            // Named grad0 to match the url(#grad0) colour. The gradient only exists in half of the
            // documents that have a style element.
            s += "<linearGradient id=\"grad0\"><stop offset=\"0\" stop-color=\"";
            s += colour();
            s += "\"/></linearGradient>\n";
        }
        return s;
    }
    // Starts with a move of two numbers, then adds `commands` commands. Each command takes its
    // usual number of arguments, or twice that number in 15% of cases.
    std::string pathData(int commands)
    {
        static const char letters[] = "MmLlHhVvCcSsQqTtAaZz";
        std::string d = r_.chance(50) ? "M" : "m";
        d += sep();
        d += signedNum(500);
        d += sep();
        d += signedNum(500);
        for (int i = 0; i < commands; ++i) {
            // The literal holds 20 letters, and below(20) never reaches its terminating null.
            const char c = letters[r_.below(20)];
            // In 10% of commands no letter is written, and two numbers follow as if the command
            // were L.
            const bool implicit = r_.chance(10);
            if (!implicit) {
                if (r_.chance(50))
                    d += " ";
                d += c;
            }
            const char cmd = implicit ? 'L' : c;
            int fields = 0;
            switch (cmd) {
            case 'M': case 'm': case 'L': case 'l': case 'T': case 't': fields = 2; break;
            case 'H': case 'h': case 'V': case 'v': fields = 1; break;
            case 'C': case 'c': fields = 6; break;
            // Z and z fall to the default and take no numbers, even when repeated.
            case 'S': case 's': case 'Q': case 'q': fields = 4; break;
            case 'A': case 'a': fields = 7; break;
            default: fields = 0; break;
            }
            const int repeat = r_.chance(15) ? 2 : 1;
            for (int k = 0; k < repeat * fields; ++k) {
                if (k == 0) {
                    if (r_.chance(50))
                        d += " ";
                } else {
                    d += sep();
                }
                // For arcs, fields 3 and 4 of each group of seven are the flags, always 0 or 1,
                // and fields 0 and 1 are the radii. The radii are never negative and are "0" in 5%
                // of cases.
                if ((cmd == 'A' || cmd == 'a') && (k % 7 == 3 || k % 7 == 4))
                    d += r_.chance(50) ? "1" : "0";
                else if ((cmd == 'A' || cmd == 'a') && k % 7 < 2)
                    d += r_.chance(5) ? std::string("0") : num(0, 200);
                else
                    d += signedNum(cmd >= 'a' ? 100 : 500);
            }
            // Now and then appends stray text after a command's numbers.
            if (r_.chance(2))
                d += r_.chance(50) ? "#" : "1.5.5";
        }
        if (r_.chance(70))
            d += r_.chance(50) ? " z" : "Z";
        return d;
    }
    // Writes 0 to 11 coordinate pairs. n can be 0, which leaves the text empty, and a 10% trailing
    // lone number makes the count odd.
    std::string points()
    {
        std::string p;
        const int n = r_.below(12);
        for (int i = 0; i < n; ++i) {
            p += signedNum(300);
            p += r_.chance(70) ? "," : " ";
            p += signedNum(300);
            p += sep();
            p += " ";
        }
        if (r_.chance(10))
            p += num(0, 9);
        return p;
    }
    // At depths 0 to 2 the kind is one of 16. From depth 3 it is one of the first 9, all
    // childless, so generated elements nest at most four levels deep.
    std::string element(int depth)
    {
        const int kind = depth >= 3 ? r_.below(9) : r_.below(16);
        std::string e;
        switch (kind) {
        case 0: case 1: case 2:
            e = "<path";
            e += presentation();
            attr(e, "d", pathData(1 + r_.below(25)));
            return e + "/>\n";
        case 3:
            e = "<rect";
            attr(e, "x", signedNum(200));
            attr(e, "y", signedNum(200));
            attr(e, "width", length(false));
            attr(e, "height", length(false));
            if (r_.chance(40))
                attr(e, "rx", signedNum(30));
            if (r_.chance(30))
                attr(e, "ry", signedNum(30));
            e += presentation();
            return e + "/>\n";
        case 4:
            e = "<circle";
            attr(e, "cx", signedNum(300));
            attr(e, "cy", signedNum(300));
            attr(e, "r", signedNum(100));
            e += presentation();
            return e + "/>\n";
        case 5:
            e = "<ellipse";
            attr(e, "cx", signedNum(300));
            attr(e, "cy", signedNum(300));
            attr(e, "rx", signedNum(100));
            attr(e, "ry", signedNum(100));
            e += presentation();
            return e + "/>\n";
        case 6:
            e = "<line";
            attr(e, "x1", signedNum(300));
            attr(e, "y1", signedNum(300));
            // x2 goes through length(false), so it can carry a unit suffix.
            attr(e, "x2", length(false));
            attr(e, "y2", signedNum(300));
            e += presentation();
            return e + "/>\n";
        case 7:
        case 8:
            e = kind == 7 ? "<polyline" : "<polygon";
            attr(e, "points", points());
            e += presentation();
            return e + "/>\n";
        // Two of the sixteen kinds make groups of one to four children, one level deeper.
        case 9: case 10: {
            e = "<g";
            e += presentation();
            e += ">\n";
            const int n = 1 + r_.below(4);
            for (int i = 0; i < n; ++i)
                e += element(depth + 1);
            return e + "</g>\n";
        }
        case 11: {
            // With no id yet defined, the reference names an id the document never defines.
            if (ids_.empty())
                return "<use xlink:href=\"#nothing\"/>\n";
            // Any earlier id can be chosen. This includes the id of an enclosing g, which
            // presentation() registered before the group's children were made.
            const std::string id = ids_[r_.below(static_cast<int>(ids_.size()))];
            e = "<use";
            attr(e, r_.chance(80) ? "xlink:href" : "href", "#" + id);
            if (r_.chance(50))
                attr(e, "x", signedNum(100));
            if (r_.chance(50))
                attr(e, "y", signedNum(100));
            if (r_.chance(20)) {
                attr(e, "width", num(1, 50));
                attr(e, "height", num(1, 50));
            }
            e += presentation();
            return e + "/>\n";
        }
        case 12: {
            const std::string id = "sym" + std::to_string(ids_.size());
            e = "<symbol id=\"" + id + "\">";
            e += element(depth + 1);
            e += "</symbol>\n";
            // Registered only after its content is built, so a use inside the symbol cannot name
            // the symbol itself.
            ids_.push_back(id);
            return e;
        }
        case 13:
            switch (r_.below(6)) {
            case 0: return "<text x=\"1\">ignored &amp; text</text>\n";
            case 1: return "<image width=\"5\" height=\"5\"/>\n";
            case 2:
                e = "<switch>";
                e += element(depth + 1);
                return e + "</switch>\n";
            case 3: return "<!-- a comment -->\n";
            case 4: return "<metadata><rdf>x</rdf><path d=\"M0 0 L5 5\"/></metadata>\n";
            default: return "<flowRoot><flowPara>t</flowPara></flowRoot>\n";
            }
        case 14:
            e = "<defs>";
            e += element(depth + 1);
            return e + "</defs>\n";
        default:
            // The d attribute here is single-quoted, so the loader sees both quote forms.
            e = "<path";
            e += presentation();
            e += " d='";
            e += pathData(1 + r_.below(8));
            return e + "'/>\n";
        }
    }

    // Drives every choice; the two lists are filled and read while one document is built.
    Rng r_;
    std::vector<std::string> ids_;
    std::vector<std::string> classes_;
};

// ---- The corpus -------------------------------------------------------------------------------------------

struct Document {
    std::string name;
    std::string text;
};

std::string readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file in binary mode, so bytes reach the corpus unchanged.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes only .svg files and sorts them, so the corpus order does not depend on the order the
// directory listing returns.
void addFolder(std::vector<Document> &corpus, const std::filesystem::path &folder, const std::string &prefix)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto &f : files)
        corpus.push_back({prefix + f.filename().string(), readFile(f)});
}

std::vector<Document> Corpus()
{
    std::vector<Document> corpus;
    // TEST_FIXTURE_DIR comes from the build; the fuzz corpus is found two folders above it.
    const std::filesystem::path fixtures = TEST_FIXTURE_DIR;
    addFolder(corpus, fixtures, "fixtures/");
    addFolder(corpus, fixtures / ".." / ".." / "fuzz" / "corpus", "fuzz/");

    // Seeds 1000 to 1399 name the documents "generated/0" to "generated/399".
    for (int i = 0; i < 400; ++i)
        corpus.push_back({"generated/" + std::to_string(i), DocumentMaker(1000 + i).document()});

    // Cut texts and damaged bytes: the loader's and the reader's ways out.
    const size_t kept = corpus.size();
    for (size_t i = 0; i < kept; i += 7) {
        const std::string t = corpus[i].text;   // a copy: the pushes below may move the corpus
        Rng r(77 + i);
        // The empty check keeps the modulo below away from a zero size. Cut positions can repeat,
        // and a cut at 0 gives an empty text.
        for (int k = 0; k < 3 && !t.empty(); ++k) {
            const size_t at = static_cast<size_t>(r.next() % t.size());
            corpus.push_back({corpus[i].name + "/cut" + std::to_string(at), t.substr(0, at)});
        }
        std::string damaged = t;
        // Overwrites four positions, which may coincide, with bytes from the table, including a
        // null byte and bytes that are not valid UTF-8.
        for (int k = 0; k < 4 && !damaged.empty(); ++k) {
            static const char bytes[] = {'<', '>', '&', '"', '/', 'z', '-', '.', 'e', '\0', '\x01', '\xC3', '\xFF', ' '};
            const size_t at = static_cast<size_t>(r.next() % damaged.size());
            damaged[at] = bytes[r.below(sizeof bytes)];
        }
        corpus.push_back({corpus[i].name + "/damaged", damaged});
    }

    // Many pieces (the 301st ends the parse) and long paths: the piece limit, the piece buffer and the
    // arena at and near exhaustion.
    DocumentMaker maker(9);
    // Piece counts at, just below and above the point where the comment says the parse ends.
    for (int pieces : {299, 300, 301, 320}) {
        std::string doc = "<svg width=\"200mm\" height=\"100mm\" viewBox=\"0 0 2000 1000\">";
        // Each figure spans x from p*6 to p*6+5, so neighbouring pieces keep one unit apart; for
        // example, p = 2 gives "M12 10".
        for (int p = 0; p < pieces; ++p)
            doc += "<path d=\"M" + std::to_string(p * 6) + " 10 l5 0 l0 5 c1 1 2 2 -5 0 z\"/>";
        corpus.push_back({"pieces/" + std::to_string(pieces), doc + "</svg>"});
    }
    // Exact lengths of the long path text, near powers of two and the arena's limits.
    std::vector<size_t> lengths = {1000, 60000, 131000, 131060, 131068, 131076, 262136, 262144, 300000, 400000,
                                   520000, 700000};
    // Adds 150000 to 200000 in steps of 2500 (21 lengths).
    for (size_t bytes = 150000; bytes <= 200000; bytes += 2500)
        lengths.push_back(bytes);
    // Around the lengths where the working copy and then the loader's own buffers no longer fit.
    for (size_t bytes = 157600; bytes < 160000; bytes += 100)
        lengths.push_back(bytes);
    for (size_t bytes = 405000; bytes < 520000; bytes += 5000)
        lengths.push_back(bytes);
    for (size_t bytes : lengths) {
        std::string d = maker.longPath(bytes);
        // Cuts the path to exactly `bytes`, which may end it in the middle of a number or a
        // command.
        d.resize(bytes);
        // A small closed triangle follows the long path in every document.
        corpus.push_back({"long/" + std::to_string(bytes),
                          "<svg width=\"100mm\" height=\"100mm\" viewBox=\"-600 -600 1200 1200\"><path d=\"" + d +
                              "\"/><path d=\"M0 0 L10 0 L10 10 z\"/></svg>"});
    }
    // Nesting depths of 50, 400 and 2000 groups, each translating by (1, 1), around one path.
    for (int n : {50, 400, 2000}) {
        std::string doc = "<svg width=\"100mm\" height=\"100mm\">";
        for (int k = 0; k < n; ++k)
            doc += "<g transform=\"translate(1,1)\">";
        doc += "<path d=\"M0 0 L10 10 L0 10 z\"/>";
        for (int k = 0; k < n; ++k)
            doc += "</g>";
        corpus.push_back({"nested/" + std::to_string(n), doc + "</svg>"});
    }
    return corpus;
}

// ---- What one document gives --------------------------------------------------------------------------

alignas(16) unsigned char g_pieceBuffer[SvgFilePieceBuffSize];

// The arena's shape: every header word, the class lists in order and the tracking nodes in order, as
// offsets from the arena's start.
std::string ArenaShape()
{
    // Hashes the state of the first arena row, so that two runs compare equal only if the arena
    // was laid out and linked identically.
    const HeapInfo &row = Buffer_x[0];
    Sha256 h;
    const unsigned char *base = row.Base;
    // Walks the blocks header by header. Bits 1 to 31 of each header word give the block's size in
    // units, and at advances by units times VroxUnitSize.
    for (uint64_t at = 0; at < row.Size;) {
        uint64_t word;
        std::memcpy(&word, base + at, sizeof word);
        h.addWord(word);
        const uint64_t units = (word >> 1) & 0x7FFFFFFFu;
        // A zero size would never advance, so the walk ends there instead of looping.
        if (units == 0)
            break;
        at += units * VroxUnitSize;
    }
    // Records every free-list class in order as offsets from the arena base, so the hash does not
    // depend on where the arena sits in memory.
    for (int c = 0; c < VroxFreeListNum; ++c) {
        const HeapFreeLink *head = &row.FreeLists->head[c];
        for (const HeapFreeLink *l = head->next; l != head; l = l->next)
            h.addWord(static_cast<uint64_t>(reinterpret_cast<const unsigned char *>(l) - base));
        // The all-ones marker closes each class. Without it, the same offsets spread differently
        // across classes would hash the same.
        h.addWord(~uint64_t{0});
    }
    // The tracking nodes in list order: the offset of each user pointer and both handles.
    for (const MallocNode *n = mallocmain; n != nullptr; n = n->next) {
        h.addWord(static_cast<uint64_t>(static_cast<const unsigned char *>(n->userPtr) - base));
        h.addWord(n->userHandle);
        h.addWord(n->nodeHandle);
    }
    h.addWord(row.PtrTblUsed);
    char b[120];
    // Gives three blank-separated fields, which Fields later reads separately. Only the first 32
    // hex digits, 128 bits, of the digest are kept.
    std::snprintf(b, sizeof b, "free=%llu slots=%llu shape=%s", static_cast<unsigned long long>(freesizeget()),
                  static_cast<unsigned long long>(row.PtrTblUsed), h.hex().substr(0, 32).c_str());
    return b;
}

// Prints each value with nine significant digits, enough to tell apart any two single-precision
// values. The trailing comma after each value keeps the boundaries apart.
std::string Floats(std::initializer_list<double> values)
{
    std::string s;
    for (double v : values) {
        char b[40];
        std::snprintf(b, sizeof b, "%.9g,", v);
        s += b;
    }
    return s;
}

// Condenses the reader's state after the parse into 32 hex digits, including the centre and scale
// the fit reports.
std::string ReaderValues()
{
    float offset[2], scale[2];
    getcentercoordinatesandscale(offset, scale);
    Sha256 h;
    h.add(Floats({m_SvgCoordinateMinX, m_SvgCoordinateMinY, m_SvgCoordinateMaxX, m_SvgCoordinateMaxY,
                  m_PieceRect.left, m_PieceRect.top, m_PieceRect.right, m_PieceRect.bottom, m_SvgPictureWidth,
                  m_SvgPictureHeight, SvgUnitMultiplier.x, SvgUnitMultiplier.y, m_dpiunits, m_UseWidth, m_UseHeight,
                  offset[0], offset[1], scale[0], scale[1], static_cast<double>(bIsFirtSvgCoordinate_g),
                  static_cast<double>(m_IsPiecePointflag), static_cast<double>(nsvgcount)}));
    return h.hex().substr(0, 32);
}

// The loader alone: every event, both views of the attributes, texts, and the arena's free bytes.
Sha256 g_events;
// Counts the events of the current load; LoaderEvents sets it back to zero before each load.
int g_eventCount = 0;

// Called for each event of the loader. It hashes the event kind and element name, then fields that
// depend on the event, then the arena's free bytes, so that a change in what one event allocates
// also shows.
void RecordEvent(mxml_node_t *node, mxml_sax_event_t event, void *)
{
    ++g_eventCount;
    g_events.addWord(static_cast<uint64_t>(event));
    const char *name = mxmlGetElement(node);
    // A null name is hashed as "(none)", because building a std::string from a null pointer is
    // undefined.
    g_events.add(name != nullptr ? name : "(none)");
    if (event == MXML_SAX_ELEMENT_OPEN) {
        // Hashes the attributes twice, through the reader's own accessors and through the
        // library's, so that a difference between the two views shows in the digest.
        const int count = SvgNodeAttrCount(node);
        g_events.addWord(static_cast<uint64_t>(count));
        for (int i = 0; i < count; ++i) {
            const char *an = nullptr;
            const char *av = SvgNodeAttrValue(node, i, &an);
            g_events.add(an != nullptr ? an : "(none)");
            g_events.add(av != nullptr ? av : "(none)");
        }
        const int libCount = mxmlElementGetAttrCount(node);
        g_events.addWord(static_cast<uint64_t>(libCount));
        for (int i = 0; i < libCount; ++i) {
            const char *an = nullptr;
            const char *av = mxmlElementGetAttrByIndex(node, i, &an);
            g_events.add(an != nullptr ? an : "(none)");
            g_events.add(av != nullptr ? av : "(none)");
        }
    } else if (event == MXML_SAX_DATA) {
        const char *opaque = mxmlGetOpaque(node);
        g_events.add(opaque != nullptr ? opaque : "(none)");
        // The blank flag from mxmlGetText is hashed too, so the whitespace before a word counts.
        int blank = 0;
        const char *text = mxmlGetText(node, &blank);
        g_events.add(text != nullptr ? text : "(none)");
        g_events.addWord(static_cast<uint64_t>(blank));
    } else if (event == MXML_SAX_CDATA) {
        const char *cdata = mxmlGetCDATA(node);
        g_events.add(cdata != nullptr ? cdata : "(none)");
    }
    g_events.addWord(freesizeget());
}

std::string LoaderEvents(const std::string &text, mxml_type_t (*typeCallback)(mxml_node_t *))
{
    // Empties the arena and resets the load flag, so every load starts from the same state
    // whatever ran before it.
    HeapReset(0);
    m_Isfirsttimeloadstring = -1;
    g_eventCount = 0;
    // go starts at -1 for every load.
    int32_t go = -1;
    SvgSaxLoadString(nullptr, text.c_str(), typeCallback, RecordEvent, &go, static_cast<int32_t>(text.size()));
    // The word the load's node answer filled when the loader answered a node: with no top node given it
    // was null whatever the ending (the messages tell a fault), and the recorded lines keep it.
    g_events.addWord(0);
    g_events.addWord(freesizeget());
    // Gives "count:digest". hex() resets g_events, so the next load's hash starts empty.
    return std::to_string(g_eventCount) + ":" + g_events.hex().substr(0, 32);
}

// Builds one golden line for a document: the KTD image, the parse of the piece buffer, the reader
// values, the arena shape, two loader runs and the standard error text, each as a blank-separated
// name=value field.
std::string Outcome(const Document &doc)
{
    // Captures everything written to standard error during all the steps below.
    testing::internal::CaptureStderr();
    // Heap-allocated at the full KTD capacity; only the reported length is hashed.
    std::unique_ptr<unsigned char[]> image(new unsigned char[KtdImageCapacity]);
    const uint64_t length =
        CreateKTDData(doc.text.data(), doc.text.size(), image.get(), KtdImageCapacity, "TTF0001", 7);
    Sha256 h;
    h.add(image.get(), static_cast<size_t>(length));
    std::ostringstream line;
    line << "ktd=" << length << ":" << h.hex();

    // Fills the buffer first, so that bytes the parse never writes hash as 0xA5 and zeroed bytes
    // show as written.
    std::memset(g_pieceBuffer, 0xA5, sizeof g_pieceBuffer);
    const uint32_t result = ParseSAX_SVGFile(doc.text.data(), g_pieceBuffer, static_cast<int32_t>(doc.text.size()),
                                             sizeof g_pieceBuffer, 29667, 29880);
    // h was reset by the previous hex(), so this digest covers the whole piece buffer alone.
    h.add(g_pieceBuffer, sizeof g_pieceBuffer);
    char word[16];
    // With the # flag, zero prints as "0" and other values with 0x, so a clean result reads
    // "parse=0:" and an error bit reads, for example, "parse=0x1:".
    std::snprintf(word, sizeof word, "%#x", result);
    line << " parse=" << word << ":" << h.hex().substr(0, 32);
    line << " reader=" << ReaderValues();
    line << " " << ArenaShape();

    // Loads the text twice more, once with opaque text nodes and once split into words. Each load
    // empties the arena first.
    line << " opaque=" << LoaderEvents(doc.text, mxml_opaque_cb);
    line << " words=" << LoaderEvents(doc.text, MXML_NO_CALLBACK);

    // Hashes the captured messages with their length in front.
    const std::string messages = testing::internal::GetCapturedStderr();
    h.add(messages.data(), messages.size());
    line << " stderr=" << messages.size() << ":" << h.hex().substr(0, 32);
    return line.str();
}

// The arena's face on its own: a long seeded run of allocations, copies, resizes and releases of every
// size up to exhaustion, and a nested run of blocks freed last first; every answer (as an offset into
// the arena, or a failure) and the free bytes along the way.
std::string ArenaFaceRun(uint64_t seed)
{
    // Runs the arena interface alone for a given seed, through a long random sequence and then a
    // nested sequence, and returns the arena shape followed by a "run" digest of every answer.
    Rng r(seed);
    HeapReset(0);
    // Answers are recorded as offsets from this base, and failures as all ones, so that the digest
    // does not depend on where the arena is mapped.
    const unsigned char *base = Buffer_x[0].Base;
    std::vector<void *> live;
    Sha256 h;
    auto note = [&](const void *p) {
        h.addWord(p == nullptr ? ~uint64_t{0} : static_cast<uint64_t>(static_cast<const unsigned char *>(p) - base));
    };
    for (int step = 0; step < 6000; ++step) {
        const int op = r.below(100);
        const int sizeKind = r.below(10);
        // Block sizes are under 64 bytes half the time, under 2000 for 30%, under 40000 for 10%
        // and under 300000 for the rest. The large sizes drive the arena towards exhaustion.
        const int len = sizeKind < 5 ? r.below(64) : sizeKind < 8 ? r.below(2000) : sizeKind < 9 ? r.below(40000) : r.below(300000);
        // With nothing live, every operation becomes an allocation, so the resize and free
        // branches always have a block to pick.
        if (op < 40 || live.empty()) {
            void *p = vroxmalloc(len);
            note(p);
            if (p != nullptr)
                live.push_back(p);
        } else if (op < 45) {
            // Asks for len elements of 2 bytes each, so len bytes times two.
            void *p = vroxcalloc(static_cast<uint64_t>(len), 2);
            note(p);
            if (p != nullptr)
                live.push_back(p);
        } else if (op < 50) {
            // Duplicates a string of len % 500 x characters, so at most 499 of them.
            std::string text(static_cast<size_t>(len % 500), 'x');
            void *p = vroxstrdup(text.c_str());
            note(p);
            if (p != nullptr)
                live.push_back(p);
        } else if (op < 62) {
            const size_t k = static_cast<size_t>(r.below(static_cast<int>(live.size())));
            void *p = vroxRealloc(live[k], static_cast<uint64_t>(len));
            note(p);
            // When the resize fails, the recorded pointer stays as it was.
            if (p != nullptr)
                live[k] = p;
        } else if (op < 64) {
            // Passes pointers at 16-byte steps, up to offset 1048560, chosen without regard to
            // live blocks, and records what resize and free answer for them.
            note(vroxRealloc(const_cast<unsigned char *>(base) + 16 * r.below(65536), 8)); // no block of the face
            h.addWord(static_cast<uint64_t>(vroxfree(const_cast<unsigned char *>(base) + 16 * r.below(65536))));
        } else {
            // Mostly the newest blocks, sometimes any.
            const int n = static_cast<int>(live.size());
            // 60% of frees take one of the four newest blocks, and the rest take any live block.
            const size_t k = static_cast<size_t>(r.chance(60) ? n - 1 - r.below(std::min(n, 4)) : r.below(n));
            h.addWord(static_cast<uint64_t>(vroxfree(live[k])));
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
        // Samples the free bytes every 50 steps, so that a change in accounting shows even when
        // the answers match.
        if (step % 50 == 0)
            h.addWord(freesizeget());
    }
    // 3000 more allocations of 24 bytes, never freed, on top of whatever the run left live.
    for (int depth = 0; depth < 3000; ++depth)
        note(vroxmalloc(24));
    // Resets, then allocates 3000 blocks of 8 to 47 bytes and frees them newest first.
    HeapReset(0);
    std::vector<void *> nest;
    for (int depth = 0; depth < 3000; ++depth) {
        nest.push_back(vroxmalloc(8 + depth % 40));
        note(nest.back());
    }
    while (!nest.empty()) {
        vroxfree(nest.back());
        nest.pop_back();
    }
    h.addWord(freesizeget());
    // Records whether any tracking node is left after the nested frees.
    h.addWord(mallocmain == nullptr ? 0 : 1);
    return ArenaShape() + " run=" + h.hex().substr(0, 32);
}

// ---- Comparing with the recorded goldens ---------------------------------------------------------------

// The fields of a golden line, "name=value" separated by blanks, in the line's order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string &line)
{
    // Splits on whitespace. Each token is cut at its first '=', and a token with no '=' gets an
    // empty value.
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) {
        const size_t equals = field.find('=');
        fields.emplace_back(field.substr(0, equals), equals == std::string::npos ? "" : field.substr(equals + 1));
    }
    return fields;
}

// "name: recorded X, now Y" for every field whose value differs between the recorded line and today's,
// or that only one of them has: the recorded line's order first, then the fields that are new.
std::vector<std::string> FieldDifferences(const std::string &recorded, const std::string &now)
{
    const auto before = Fields(recorded), after = Fields(now);
    // Lookups by name. The order of the lists, not of these maps, sets the order of the report.
    const std::map<std::string, std::string> beforeByName(before.begin(), before.end());
    const std::map<std::string, std::string> afterByName(after.begin(), after.end());
    auto valueIn = [](const std::map<std::string, std::string> &byName, const std::string &name) {
        const auto found = byName.find(name);
        return found == byName.end() ? std::string("absent") : found->second;
    };
    std::vector<std::string> differences;
    // Recorded fields first, in the recorded line's order, with "absent" when today's line lacks
    // the name.
    for (const auto &field : before)
        if (valueIn(afterByName, field.first) != field.second)
            differences.push_back(field.first + ": recorded " + field.second + ", now " + valueIn(afterByName, field.first));
    // Then the fields only today's line has, in its order.
    for (const auto &field : after)
        if (beforeByName.count(field.first) == 0)
            differences.push_back(field.first + ": recorded absent, now " + field.second);
    return differences;
}

TEST(ConversionGolden, DifferencesNameTheFieldAndBothValues)
{
    struct Case {
        const char *behaviour;
        const char *recorded;
        const char *now;
        std::vector<std::string> differences;
    } cases[] = {
        {"the same line: no difference", "ktd=1:ab parse=0:cd", "ktd=1:ab parse=0:cd", {}},
        {"one field differs", "ktd=1:ab parse=0:cd reader=ef", "ktd=1:ab parse=0x1:c0 reader=ef",
         {"parse: recorded 0:cd, now 0x1:c0"}},
        {"every differing field, in the line's order", "free=8 slots=2 shape=aa", "free=4 slots=2 shape=bb",
         {"free: recorded 8, now 4", "shape: recorded aa, now bb"}},
        {"a field only recorded", "free=8 run=aa", "free=8", {"run: recorded aa, now absent"}},
        {"a field only now", "free=8", "free=8 run=aa", {"run: recorded absent, now aa"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FieldDifferences(c.recorded, c.now), c.differences) << c.behaviour;
}

// The goldens sit with the fixtures, one "name fields" line per document and arena run.
std::string GoldenPath() { return std::string(TEST_FIXTURE_DIR) + "/goldens/conversion_golden.txt"; }

TEST(ConversionGolden, EveryOutputIsTheRecordedOne)
{
    // Set before any conversion, so that every KTD image is built with the same parameters.
    SetParameters(KtdAppContentsID, KtdAppMachineID, KtdAppMachineVer);
    const std::vector<Document> corpus = Corpus();
    // Each document is saved under its name with slashes replaced by underscores; for example,
    // "generated/12/damaged" becomes "generated_12_damaged".
    if (const char *dump = std::getenv("CONVERSION_GOLDEN_DUMP")) {
        // Writes every document of the corpus into that folder (its name with "/" as "_"), to look into
        // a difference.
        for (const Document &doc : corpus) {
            std::string file = doc.name;
            std::replace(file.begin(), file.end(), '/', '_');
            std::ofstream(std::filesystem::path(dump) / file, std::ios::binary) << doc.text;
        }
    }
    std::vector<std::pair<std::string, std::string>> lines;
    for (const Document &doc : corpus)
        lines.emplace_back(doc.name, Outcome(doc));
    // Three arena lines follow the documents, named arena/1 to arena/3.
    for (uint64_t seed : {1u, 2u, 3u})
        lines.emplace_back("arena/" + std::to_string(seed), ArenaFaceRun(seed));

    // Update mode rewrites the whole file from this run's lines and skips the comparison.
    if (std::getenv("CONVERSION_GOLDEN_UPDATE") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(GoldenPath()).parent_path());
        std::ofstream out(GoldenPath(), std::ios::binary | std::ios::trunc);
        for (const auto &l : lines)
            out << l.first << " " << l.second << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << GoldenPath();
        GTEST_SKIP() << "recorded " << lines.size() << " goldens in " << GoldenPath();
    }

    std::ifstream in(GoldenPath(), std::ios::binary);
    ASSERT_TRUE(in.good()) << "no goldens at " << GoldenPath();
    std::map<std::string, std::string> golden;
    std::vector<std::string> order;
    for (std::string l; std::getline(in, l);) {
        const size_t blank = l.find(' ');
        // Splits at the first blank: the name comes before it and the fields after it.
        golden[l.substr(0, blank)] = l.substr(blank + 1);
        order.push_back(l.substr(0, blank));
    }
    // The number and order of names must match the corpus exactly before any line is compared.
    ASSERT_EQ(order.size(), lines.size()) << "the corpus differs from the recorded one";
    int differences = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(order[i], lines[i].first) << "the corpus differs from the recorded one";
        // Counts every differing document but reports only the first 20. Thanks to &&, the count
        // only grows when a line differs.
        if (golden[lines[i].first] != lines[i].second && ++differences <= 20) {
            std::string report;
            for (const std::string &difference : FieldDifferences(golden[lines[i].first], lines[i].second))
                report += "\n  " + difference;
            ADD_FAILURE() << lines[i].first << report;
        }
    }
    // Gives the total number of changed documents, including those past the first 20.
    EXPECT_EQ(differences, 0) << "documents whose outputs changed";
}

} // namespace
