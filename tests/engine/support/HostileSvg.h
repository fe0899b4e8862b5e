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

// 56 KB: a desc of 4,500 attributes ahead of a class rule, and 280 rects of that class (each of which
// once re-read the text up to the rule).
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

// A class rule whose declarations are about ruleBytes of short comments, each one different, before
// fill:red, applied to one rect
// through its class listed repeats times (186 KB and 360 times: the comment removal of every class
// look-up rescanned the whole rule for each comment).
inline std::string commentRuleThroughRepeatedClass(int ruleBytes, int repeats)
{
    std::string s = svgOpen() + "<style><![CDATA[.c{";
    for (int k = 0; s.size() < static_cast<size_t>(ruleBytes); ++k)
        s += "/*" + std::to_string(k) + "*/";
    s += "fill:red}]]></style><rect class=\"";
    for (int k = 0; k < repeats; ++k)
        s += k == 0 ? "c" : " c";
    return s + "\" width=\"2\" height=\"2\"/></svg>";
}

// count rects, each with a style attribute of about styleBytes of short comments (as above) before fill:red.
inline std::string rectsStyledWithComments(int count, int styleBytes)
{
    std::string comments;
    for (int k = 0; comments.size() < static_cast<size_t>(styleBytes); ++k)
        comments += "/*" + std::to_string(k) + "*/";
    std::string s = svgOpen();
    for (int k = 0; k < count; ++k)
        s += "<rect style=\"" + comments + "fill:red\" x=\"" + std::to_string(k * 5) + "\" width=\"2\" height=\"2\"/>";
    return s + "</svg>";
}

// 250 rects drawn through one class, behind 310 KB of short elements (the look-up passes' budget of
// 64 MiB used to run out after about 200 of them).
inline std::string classRectsBehindManyElements()
{
    std::string s = svgOpen();
    for (int k = 0; k < 10000; ++k)
        s += "<desc>a short description</desc>";
    s += "<style><![CDATA[.c{stroke:#000}]]></style>";
    for (int k = 0; k < 250; ++k)
        s += "<rect fill=\"none\" stroke=\"none\" class=\"c\" x=\"" + std::to_string(k % 90) +
             "\" y=\"1\" width=\"5\" height=\"5\"/>";
    return s + "</svg>";
}

// About 400 KB: a style sheet of 15,000 class rules and one rect that names every one of those classes.
inline std::string rectOfManyDistinctClasses()
{
    constexpr int kClasses = 15000;
    std::string s = svgOpen() + "<style>";
    for (int k = 0; k < kClasses; ++k)
        s += ".k" + std::to_string(k) + "{fill:red}";
    s += "</style><rect class=\"";
    for (int k = 0; k < kClasses; ++k)
        s += " k" + std::to_string(k);
    return s + "\" width=\"2\" height=\"2\"/></svg>";
}

// 107 KB: a rect and 200 uses of it behind a 100 KB comment, each use a pass of its own.
inline std::string usesBehindAComment()
{
    std::string s = svgOpen() + "<defs><rect id=\"r\" width=\"2\" height=\"2\"/></defs><!--" +
                    std::string(100000, 'x') + "-->";
    for (int k = 0; k < 200; ++k)
        s += "<use xlink:href=\"#r\" x=\"" + std::to_string(k % 90) + "\"/>";
    return s + "</svg>";
}

// 65 KB of desc elements of 128 attributes each, then a rect and 299 uses of it: every use pass that
// read the whole text re-read the attributes.
inline std::string usesBehindManyAttributes()
{
    std::string s = svgOpen();
    const std::string desc = withAttributes("desc", 128, "/>");
    while (s.size() < 65000)
        s += desc;
    s += "<rect id=\"r\" width=\"2\" height=\"2\"/>";
    for (int k = 0; k < 299; ++k)
        s += "<use xlink:href=\"#r\" x=\"" + std::to_string(k % 90) + "\"/>";
    return s + "</svg>";
}

// A group of 65 KB of desc elements of 128 attributes each and a rect, used 299 times: the use passes
// re-read the group up to their budget.
inline std::string usesOfAGroupOfManyAttributes()
{
    std::string s = svgOpen() + "<defs><g id=\"t\">";
    const std::string desc = withAttributes("desc", 128, "/>");
    while (s.size() < 65000)
        s += desc;
    s += "<rect width=\"2\" height=\"2\"/></g></defs>";
    for (int k = 0; k < 299; ++k)
        s += "<use xlink:href=\"#t\" x=\"" + std::to_string(k % 90) + "\"/>";
    return s + "</svg>";
}

// Ten levels of groups, each using the one below four times: 4^10 passes if nothing bounded them.
inline std::string usesFanningOut()
{
    std::string s = svgOpen() + "<rect width=\"2\" height=\"2\"/><defs><g id=\"g0\"><use xlink:href=\"#none\"/></g>";
    for (int level = 1; level <= 10; ++level) {
        const std::string below = "<use xlink:href=\"#g" + std::to_string(level - 1) + "\"/>";
        s += "<g id=\"g" + std::to_string(level) + "\">" + below + below + below + below + "</g>";
    }
    return s + "</defs><use xlink:href=\"#g10\"/></svg>";
}

// 300 KB: a style sheet of two rules whose class names are 100 KB each, and one rect whose class
// attribute lists 50,000 short names, drawn itself (uses 0) or standing in defs and drawn by that many
// uses. Each name's look-up walked the whole name of every entry it probed.
inline std::string longClassNamesAndARectOfManyNames(int uses)
{
    std::string s = svgOpen() + "<style>." + std::string(100000, 'a') + "{fill:red}." + std::string(100000, 'b') +
                    "{stroke:red}</style>";
    std::string classes;
    for (int k = 0; k < 50000; ++k)
        classes += k == 0 ? "c" : " c";
    const std::string rect = "<rect id=\"r\" class=\"" + classes + "\" width=\"2\" height=\"2\"/>";
    if (uses == 0)
        return s + rect + "</svg>";
    s += "<defs>" + rect + "</defs>";
    for (int k = 0; k < uses; ++k)
        s += "<use xlink:href=\"#r\" x=\"" + std::to_string(k * 3 % 90) + "\"/>";
    return s + "</svg>";
}
inline std::string longClassNamesAndARectOfManyNames() { return longClassNamesAndARectOfManyNames(0); }
inline std::string longClassNamesAndARectOfManyNamesUsedTenTimes() { return longClassNamesAndARectOfManyNames(10); }
inline std::string longClassNamesAndARectOfManyNamesUsedThirtyTimes() { return longClassNamesAndARectOfManyNames(30); }

// 270 KB: 10,000 rules of one class, each setting the fill again, and a rect in defs whose class
// attribute names that class 50,000 times, drawn by 50 uses.
inline std::string manyRulesOfOneClassThroughManyUses()
{
    std::string s = svgOpen() + "<style>";
    for (int k = 0; k < 10000; ++k)
        s += ".c{fill:#" + std::to_string(100000 + k) + "}";
    s += "</style><defs><rect id=\"r\" class=\"";
    for (int k = 0; k < 50000; ++k)
        s += k == 0 ? "c" : " c";
    s += "\" width=\"2\" height=\"2\"/></defs>";
    for (int k = 0; k < 50; ++k)
        s += "<use xlink:href=\"#r\" x=\"" + std::to_string(k % 90) + "\"/>";
    return s + "</svg>";
}

// 240 KB: 1,000 groups nested in one another, each with a class of its own, a style attribute and a
// presentation attribute, around 2,000 rects each of 20 classes; every class has a rule of its own and
// one inside an @media block.
inline std::string deepCascadeOfClassedGroups()
{
    std::string s = svgOpen() + "<style>";
    for (int k = 0; k < 1000; ++k)
        s += ".g" + std::to_string(k) + "{stroke:#000;stroke-dasharray:none}@media screen{.g" + std::to_string(k) +
             "{fill:red!important}}";
    s += "</style>";
    for (int k = 0; k < 1000; ++k)
        s += "<g class=\"g" + std::to_string(k) + " x\" style=\"stroke-dashoffset:1;fill:blue\" fill=\"none\">";
    for (int k = 0; k < 2000; ++k) {
        s += "<rect class=\"";
        for (int c = 0; c < 20; ++c)
            s += "g" + std::to_string((k * 20 + c) % 1000) + " ";
        s += "\" x=\"" + std::to_string(k % 90) + "\" width=\"2\" height=\"2\"/>";
    }
    for (int k = 0; k < 1000; ++k)
        s += "</g>";
    return s + "</svg>";
}

} // namespace hostilesvg
