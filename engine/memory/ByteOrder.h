// Byte-order field accessors.
//
// Read and write 16-bit and 32-bit unsigned fields and 32-bit IEEE floats at any byte position, one byte
// at a time, so neither the alignment of the position nor the byte order of the machine matters.
// Writers answer the position just past the field so that writes chain; the WithAdd readers advance the
// position variable they are given. The integer functions follow the byte order in their names; the
// float functions keep the orders the file formats were written with, which do not all match their
// names: FloatData*Big and DoubleDataSetFloat* are little-endian, FloatData*Little big-endian.
#pragma once

#include <cstdint>

uint32_t UlongDataGetLittle(const unsigned char *p);
uint16_t UshortDataGetLittle(const unsigned char *p);
uint32_t UlongDataGetLittleWithAdd(const unsigned char **pp);
uint16_t UshortDataGetLittleWithAdd(const unsigned char **pp);
unsigned char *UlongDataSetLittle(uint32_t value, unsigned char *p);
unsigned char *UshortDataSetLittle(uint16_t value, unsigned char *p);
// Converts to single precision (round to nearest even; out of range gives an infinity), little-endian.
unsigned char *DoubleDataSetFloatLittle(unsigned char *p, double value);

// Big-endian byte order.
float FloatDataGetLittle(const unsigned char *p);
float FloatDataGetLittleWithAdd(const unsigned char **pp);
unsigned char *FloatDataSetLittle(unsigned char *p, float value);

uint32_t UlongDataGetBig(const unsigned char *p);
uint16_t UshortDataGetBig(const unsigned char *p);
uint32_t UlongDataGetBigWithAdd(const unsigned char **pp);
uint16_t UshortDataGetBigWithAdd(const unsigned char **pp);
unsigned char *UlongDataSetBig(uint32_t value, unsigned char *p);
unsigned char *UshortDataSetBig(uint16_t value, unsigned char *p);

// Little-endian byte order.
float FloatDataGetBig(const unsigned char *p);
float FloatDataGetBigWithAdd(const unsigned char **pp);
unsigned char *FloatDataSetBig(unsigned char *p, float value);
unsigned char *DoubleDataSetFloatBig(unsigned char *p, double value);
