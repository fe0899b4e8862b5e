/*
 * Checks a piece buffer that the SVG reader has written up to usedBytes, and stops at the first
 * rule it breaks. It first checks the bounds, then decodes only the written bytes with
 * DecodePieceBuffer. The piece walk must end exactly at the write position. Each piece must hold
 * at least one path, and each path must have H 4, word 4 zero, an allowed flags and word 5 pair,
 * and as many groups as G. The result is an empty string or a message naming the piece and path.
 */
#include "PieceBufferCheck.h"

#include <sstream>

#include "PieceBufferReader.h"

std::string CheckPieceBufferInvariants(const void *buffer, uint32_t capacity, uint32_t usedBytes)
{
    if (usedBytes > capacity)
        return "write position beyond the capacity";
    DecodedPieceBuffer decoded;
    // Decoding only the written part: a walk that needs more than that is an error too.
    const std::string e = DecodePieceBuffer(buffer, usedBytes, &decoded);
    if (!e.empty())
        return e;
    std::ostringstream why;
    // A mismatch means the count word covers fewer pieces than were written, because decoding
    // already failed on any overrun.
    if (decoded.bytesUsed != usedBytes) {
        why << "the walk over " << decoded.count << " pieces ends at byte " << decoded.bytesUsed
            << ", the write position is " << usedBytes;
        return why.str();
    }
    for (size_t i = 0; i < decoded.pieces.size(); ++i) {
        const DecodedPiece &pc = decoded.pieces[i];
        if (pc.paths.empty()) {
            why << "piece " << i << " holds no path";
            return why.str();
        }
        for (size_t k = 0; k < pc.paths.size(); ++k) {
            const DecodedPath &p = pc.paths[k];
            // Only two pairs pass: flags 7 with word 5 zero, or flags 14 with word 5 0x3F000000,
            // so flags 7 with 0x3F000000 fails.
            const bool open = p.flags == 7 && p.word5 == 0;
            const bool closed = p.flags == 14 && p.word5 == 0x3F000000u;
            if (p.header != 4 || p.word4 != 0 || !(open || closed) || p.groups.size() != p.groupCount) {
                why << "piece " << i << " path " << k << ": H " << p.header << ", flags " << p.flags << ", word 4 "
                    << p.word4 << ", word 5 0x" << std::hex << p.word5;
                return why.str();
            }
        }
    }
    return "";
}
