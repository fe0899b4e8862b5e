// An independent reader of a completed piece buffer: decodes the little-endian words byte by byte into
// plain records and checks that every size word tiles the buffer as the layout requires. Shared by the
// tests of every module that writes or reads piece buffers and PathSegData.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedGroup {
    uint32_t type = 0;                 // 0 polyline, 1 cubic Bezier
    uint32_t count = 0;                // segments (points for type 0, point triples for type 1)
    std::vector<int32_t> coords;       // x, y, x, y, ...
};

struct DecodedPath {
    uint32_t size = 0;                 // S
    uint32_t header = 0;               // H
    uint32_t flags = 0;
    uint32_t groupCount = 0;           // G
    uint32_t word4 = 0;
    uint32_t word5 = 0;
    int32_t startX = 0, startY = 0;
    std::vector<DecodedGroup> groups;
};

struct DecodedPiece {
    int32_t width = 0, height = 0;
    uint32_t colour = 0;
    uint32_t word3 = 0, word4 = 0;     // left/top, or the fitted centre as float32 bits
    uint32_t length = 0;               // L
    std::vector<DecodedPath> paths;
};

struct DecodedPieceBuffer {
    uint32_t count = 0;
    std::vector<DecodedPiece> pieces;
    uint32_t bytesUsed = 0;            // 4 + the records
};

// Decodes one PathSegData of `bytes` bytes. Empty string on success, else what is wrong.
std::string DecodePathSegData(const unsigned char *data, uint32_t bytes, std::vector<DecodedPath> *paths);
// Decodes a whole buffer of `capacity` bytes. Empty string on success, else what is wrong.
std::string DecodePieceBuffer(const void *buffer, uint32_t capacity, DecodedPieceBuffer *out);
