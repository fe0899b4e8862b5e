// SVG texts crafted to make the reader's work grow faster than the text, for the test that bounds their
// time (test_ktd_entry) and the benchmark that measures it (bench_createktd). Header only: the benchmark
// does not link the test support.
#pragma once

#include <string>

namespace hostilesvg {

inline std::string svgOpen() { return "<svg width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">"; }

// An element named name with count attributes a0, a1, ... (empty values), then the tail text.
inline std::string withAttributes(const char *name, int count, const char *tail)
{
    std::string s = std::string("<") + name;
    for (int k = 0; k < count; ++k)
        s += " a" + std::to_string(k) + "=\"\"";
    return s + tail;
}

// 56 KB: a desc of 4,500 attributes ahead of a class rule, and 280 rects of that class, each of which
// re-reads the text up to the rule.
inline std::string descAheadOfClassRects()
{
    std::string s = svgOpen() + withAttributes("desc", 4500, "/>") + "<style><![CDATA[.c{fill:red}]]></style>";
    for (int k = 0; k < 280; ++k)
        s += "<rect class=\"c\" x=\"1\" y=\"1\" width=\"2\" height=\"2\"/>";
    return s + "</svg>";
}

// 1 MB: one rect of 100,000 attributes.
inline std::string rectOfManyAttributes()
{
    return svgOpen() + withAttributes("rect", 100000, " width=\"2\" height=\"2\"/>") + "</svg>";
}

// 7 MB: a rect inside a million nested groups.
inline std::string deeplyNestedGroups()
{
    constexpr int kDepth = 1000000;
    std::string s = svgOpen();
    for (int k = 0; k < kDepth; ++k)
        s += "<g>";
    s += "<rect width=\"2\" height=\"2\"/>";
    for (int k = 0; k < kDepth; ++k)
        s += "</g>";
    return s + "</svg>";
}

} // namespace hostilesvg
