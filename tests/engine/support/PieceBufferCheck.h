// Invariants of a piece buffer as the SVG reader leaves it after a parse without an error bit, checked
// from the raw little-endian bytes with the independent reader (PieceBufferReader):
//   - every path record's size equals its header plus its groups, and its groups are of type 0 or 1;
//   - every piece's size matches its path records, and every piece holds at least one path;
//   - H is 4, the flags are 7 (open, closed word 0) or 14 (closed, closed word float 0.5);
//   - walking the pieces from the first finds exactly the piece count and ends at the write position.
#pragma once

#include <cstdint>
#include <string>

// Empty string when the buffer of capacity bytes, written up to usedBytes, keeps every invariant; else
// what is wrong and where.
std::string CheckPieceBufferInvariants(const void *buffer, uint32_t capacity, uint32_t usedBytes);
