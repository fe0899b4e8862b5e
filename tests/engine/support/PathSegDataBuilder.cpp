// Builds the path data of one piece for tests.
#include "PathSegDataBuilder.h"

#include <cstddef>

namespace pathdata {

namespace {

// The S word is reserved first and filled in once the record is complete. For ClosedRect that is 7
// header words, 2 group words and 8 point words, so S = 17 * 4 = 68, which is 28 plus 40 group
// bytes.
void AppendPath(std::vector<uint32_t> &w, const Path &p)
{
    const size_t s = w.size();
    w.push_back(0);  // S, filled in below
    w.push_back(4);
    w.push_back(p.flags);
    w.push_back(static_cast<uint32_t>(p.groups.size()));
    w.push_back(0);
    // Bit 0 decides word 5: FlagsOpen (7) has it set and gets 0, FlagsClosed (14) has it clear and
    // gets the 0.5 bits.
    w.push_back((p.flags & 1) ? 0u : 0x3F000000u);
    w.push_back(static_cast<uint32_t>(p.start.x));
    w.push_back(static_cast<uint32_t>(p.start.y));
    for (const Group &g : p.groups) {
        w.push_back(g.type);
        // Bezier groups count triples, so 6 points give a count of 2.
        w.push_back(static_cast<uint32_t>(g.type == TypeBezier ? g.points.size() / 3 : g.points.size()));
        for (const Pt &q : g.points) {
            w.push_back(static_cast<uint32_t>(q.x));
            w.push_back(static_cast<uint32_t>(q.y));
        }
    }
    w[s] = static_cast<uint32_t>((w.size() - s - 1) * 4);
}

// A dot record has no start point or groups: after S, H and flags come 0, the dot count and the
// radius, then the dots. S uses the same rule as AppendPath.
void AppendDots(std::vector<uint32_t> &w, const DotPath &d)
{
    const size_t s = w.size();
    w.push_back(0);
    w.push_back(4);
    w.push_back(d.flags);
    w.push_back(0);
    w.push_back(static_cast<uint32_t>(d.dots.size()));
    w.push_back(d.radius);
    for (const Pt &q : d.dots) {
        w.push_back(static_cast<uint32_t>(q.x));
        w.push_back(static_cast<uint32_t>(q.y));
    }
    w[s] = static_cast<uint32_t>((w.size() - s - 1) * 4);
}

} // namespace

std::vector<uint32_t> Words(const std::vector<Path> &paths) { return Words(paths, {}); }

std::vector<uint32_t> Words(const std::vector<Path> &paths, const std::vector<DotPath> &dots)
{
    std::vector<uint32_t> w;
    // The leading count word covers both kinds of path, with the dot paths written after the
    // ordinary ones.
    w.push_back(static_cast<uint32_t>(paths.size() + dots.size()));
    for (const Path &p : paths) AppendPath(w, p);
    for (const DotPath &d : dots) AppendDots(w, d);
    return w;
}

std::vector<uint8_t> Bytes(const std::vector<uint32_t> &words)
{
    std::vector<uint8_t> b;
    for (uint32_t v : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

Path ClosedRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The last point repeats the start, so the four points after the start close the rectangle.
    return {FlagsClosed, {x0, y0}, {{TypePolyline, {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}}}};
}

} // namespace pathdata
