/*
 * Decodes piece buffers and PathSegData from raw bytes with its own little-endian reads.
 * DecodePieceBuffer walks count pieces, hands each piece's path bytes to DecodePathSegData, and
 * records where the walk ends. Each size word must land exactly on the next structure, and the
 * first one that does not is returned as a message with a byte offset.
 */
#include "PieceBufferReader.h"

#include <sstream>

namespace {

uint32_t le32(const unsigned char *p)
{
    // Builds the value from the bytes in order, so the result does not depend on the host's byte
    // order.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::string at(const char *what, uint64_t offset)
{
    std::ostringstream s;
    s << what << " at byte " << offset;
    return s.str();
}

} // namespace

std::string DecodePathSegData(const unsigned char *data, uint32_t bytes, std::vector<DecodedPath> *paths)
{
    if (bytes < 4 || bytes % 4 != 0)
        return at("PathSegData size is not a positive multiple of 4", bytes);
    const uint32_t m = le32(data);
    uint64_t off = 4;
    for (uint32_t i = 0; i < m; ++i) {
        // 32 bytes is the S word plus the 28 fixed bytes that S must at least cover.
        if (off + 32 > bytes)
            return at("path record header runs past the PathSegData", off);
        DecodedPath p;
        const unsigned char *r = data + off;
        p.size = le32(r);
        p.header = le32(r + 4);
        p.flags = le32(r + 8);
        p.groupCount = le32(r + 12);
        p.word4 = le32(r + 16);
        p.word5 = le32(r + 20);
        p.startX = static_cast<int32_t>(le32(r + 24));
        p.startY = static_cast<int32_t>(le32(r + 28));
        // The record ends 4 + S bytes after its S word, since S excludes the S word itself.
        if (p.size < 28 || p.size % 4 != 0 || off + 4 + p.size > bytes)
            return at("path record size S does not fit", off);
        uint64_t g = off + 32;
        const uint64_t end = off + 4 + p.size;
        for (uint32_t k = 0; k < p.groupCount; ++k) {
            if (g + 8 > end)
                return at("group header runs past its path record", g);
            DecodedGroup grp;
            grp.type = le32(data + g);
            grp.count = le32(data + g + 4);
            if (grp.type > 1)
                return at("group type other than 0 and 1", g);
            // Type 1 stores triples, so count 2 means 6 points and 8 + 48 bytes. The 64-bit
            // product cannot wrap for any 32-bit count.
            const uint64_t points = grp.type == 0 ? grp.count : 3ull * grp.count;
            if (g + 8 + points * 8 > end)
                return at("group points run past their path record", g);
            for (uint64_t q = 0; q < points * 2; ++q)
                grp.coords.push_back(static_cast<int32_t>(le32(data + g + 8 + q * 4)));
            g += 8 + points * 8;
            p.groups.push_back(grp);
        }
        // The groups must end exactly at the record end; any unclaimed trailing bytes fail here.
        if (g != end)
            return at("groups do not fill their path record", g);
        paths->push_back(p);
        off = end;
    }
    // The records must use up the PathSegData exactly, so extra bytes after the last one fail.
    if (off != bytes)
        return at("path records do not fill the PathSegData", off);
    return "";
}

std::string DecodePieceBuffer(const void *buffer, uint32_t capacity, DecodedPieceBuffer *out)
{
    const unsigned char *b = static_cast<const unsigned char *>(buffer);
    if (capacity < 4)
        return "buffer shorter than its count word";
    out->count = le32(b);
    uint64_t off = 4;
    for (uint32_t i = 0; i < out->count; ++i) {
        // 28 bytes is the 24-byte piece head plus the PathSegData count word.
        if (off + 28 > capacity)
            return at("piece header runs past the buffer", off);
        DecodedPiece pc;
        pc.width = static_cast<int32_t>(le32(b + off));
        pc.height = static_cast<int32_t>(le32(b + off + 4));
        pc.colour = le32(b + off + 8);
        pc.word3 = le32(b + off + 12);
        pc.word4 = le32(b + off + 16);
        pc.length = le32(b + off + 20);
        // L counts from the start of its own word, so the piece ends at off + 20 + L and its
        // PathSegData is L - 4 bytes, at least the 4-byte count word.
        if (pc.length < 8 || pc.length % 4 != 0 || off + 20 + pc.length > capacity)
            return at("piece length L does not fit", off);
        const std::string e = DecodePathSegData(b + off + 24, pc.length - 4, &pc.paths);
        if (!e.empty())
            return at(e.c_str(), off);
        out->pieces.push_back(pc);
        off += 20 + pc.length;
    }
    // The end of the walk can be below capacity; comparing it with the write position is left to
    // the caller.
    out->bytesUsed = static_cast<uint32_t>(off);
    return "";
}
