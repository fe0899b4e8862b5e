// Builds the path data of one piece (a PathSegData: path count, then path records) for tests, the way
// the SVG reader lays them out: S = bytes after the S word, H = 4, flags, group count, 0, and 0 for an
// open path or the float 0.5 for a closed one, the start point, then the groups.
#pragma once

#include <cstdint>
#include <vector>

namespace pathdata {

constexpr uint32_t FlagsOpen = 7;
constexpr uint32_t FlagsClosed = 14;
constexpr uint32_t FlagsDot = 0x10;
constexpr uint32_t TypePolyline = 0;
constexpr uint32_t TypeBezier = 1;

struct Pt {
    int32_t x;
    int32_t y;
};

struct Group {
    uint32_t type;            // TypePolyline (points) or TypeBezier (triples: control, control, end)
    std::vector<Pt> points;
};

struct Path {
    uint32_t flags;
    Pt start;
    std::vector<Group> groups;
};

// A dot path: flags with bit 4 set, then the dot count, the radius and the dots.
struct DotPath {
    uint32_t flags;
    uint32_t radius;
    std::vector<Pt> dots;
};

// The 32-bit words of a PathSegData holding the paths in order.
std::vector<uint32_t> Words(const std::vector<Path> &paths);
// The same with dot paths after the ordinary ones.
std::vector<uint32_t> Words(const std::vector<Path> &paths, const std::vector<DotPath> &dots);
// The words as little-endian bytes.
std::vector<uint8_t> Bytes(const std::vector<uint32_t> &words);

// A closed polyline through the corners (x0, y0), (x1, y0), (x1, y1), (x0, y1).
Path ClosedRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

} // namespace pathdata
