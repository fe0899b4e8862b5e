// Byte-order field accessors: every access goes byte by byte, so any position and any host order work.
#include "memory/ByteOrder.h"

#include <cmath>
#include <cstring>

namespace {

// Copies the float's object representation into an integer; memcpy rather than a pointer cast
// keeps the read within the aliasing rules.
inline uint32_t floatBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The inverse of floatBits: the 32 bits become the float with that same representation.
inline float bitsFloat(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Double to single precision, round to nearest even, with the overflow to infinity spelled out (a plain
// conversion of a finite double beyond the float range is undefined in C++). 0x1.ffffffp127 is the
// midpoint between FLT_MAX and 2^128; the tie goes to the even side, which is the infinity.
inline float toSingle(double v)
{
    // Infinities and NaN fail isfinite and reach the plain conversion, which keeps them as they
    // are.
    if (std::isfinite(v) && std::fabs(v) >= 0x1.ffffffp127)
        return std::signbit(v) ? -HUGE_VALF : HUGE_VALF;
    return static_cast<float>(v);
}

} // namespace

// Each byte is widened to 32 bits before shifting, so the top byte never shifts into the sign bit
// of an int; bytes 78 56 34 12 give 0x12345678.
uint32_t UlongDataGetLittle(const unsigned char *p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The int arithmetic stays below 0x10000, and the cast keeps the 16 bits.
uint16_t UshortDataGetLittle(const unsigned char *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads at *pp, then moves *pp past the 4 bytes, so successive calls walk through a record field
// by field.
uint32_t UlongDataGetLittleWithAdd(const unsigned char **pp)
{
    const uint32_t v = UlongDataGetLittle(*pp);
    *pp += 4;
    return v;
}

uint16_t UshortDataGetLittleWithAdd(const unsigned char **pp)
{
    const uint16_t v = UshortDataGetLittle(*pp);
    *pp += 2;
    return v;
}

// Lowest byte first; each cast keeps the low 8 bits of the shifted value. The returned position is
// where the next field goes.
unsigned char *UlongDataSetLittle(uint32_t value, unsigned char *p)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    p[2] = static_cast<unsigned char>(value >> 16);
    p[3] = static_cast<unsigned char>(value >> 24);
    return p + 4;
}

unsigned char *UshortDataSetLittle(uint16_t value, unsigned char *p)
{
    p[0] = static_cast<unsigned char>(value);
    p[1] = static_cast<unsigned char>(value >> 8);
    return p + 2;
}

// The double is narrowed by toSingle and its bits are stored like any 32-bit integer, low byte
// first.
unsigned char *DoubleDataSetFloatLittle(unsigned char *p, double value)
{
    return UlongDataSetLittle(floatBits(toSingle(value)), p);
}

// The bits are read as a big-endian integer and then reinterpreted as a float.
float FloatDataGetLittle(const unsigned char *p) { return bitsFloat(UlongDataGetBig(p)); }

float FloatDataGetLittleWithAdd(const unsigned char **pp) { return bitsFloat(UlongDataGetBigWithAdd(pp)); }

unsigned char *FloatDataSetLittle(unsigned char *p, float value) { return UlongDataSetBig(floatBits(value), p); }

// First byte most significant: bytes 12 34 56 78 give 0x12345678.
uint32_t UlongDataGetBig(const unsigned char *p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint16_t UshortDataGetBig(const unsigned char *p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t UlongDataGetBigWithAdd(const unsigned char **pp)
{
    const uint32_t v = UlongDataGetBig(*pp);
    *pp += 4;
    return v;
}

uint16_t UshortDataGetBigWithAdd(const unsigned char **pp)
{
    const uint16_t v = UshortDataGetBig(*pp);
    *pp += 2;
    return v;
}

unsigned char *UlongDataSetBig(uint32_t value, unsigned char *p)
{
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>(value >> 16);
    p[2] = static_cast<unsigned char>(value >> 8);
    p[3] = static_cast<unsigned char>(value);
    return p + 4;
}

unsigned char *UshortDataSetBig(uint16_t value, unsigned char *p)
{
    p[0] = static_cast<unsigned char>(value >> 8);
    p[1] = static_cast<unsigned char>(value);
    return p + 2;
}

// The bits are read as a little-endian integer and then reinterpreted as a float.
float FloatDataGetBig(const unsigned char *p) { return bitsFloat(UlongDataGetLittle(p)); }

float FloatDataGetBigWithAdd(const unsigned char **pp) { return bitsFloat(UlongDataGetLittleWithAdd(pp)); }

unsigned char *FloatDataSetBig(unsigned char *p, float value) { return UlongDataSetLittle(floatBits(value), p); }

unsigned char *DoubleDataSetFloatBig(unsigned char *p, double value)
{
    // Gives the same bytes as DoubleDataSetFloatLittle: narrowed by toSingle, low byte first.
    return UlongDataSetLittle(floatBits(toSingle(value)), p);
}
