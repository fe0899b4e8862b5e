// The size check of the glyph paths against the cutting area.
#include "TTFtoKTD_Util.h"

#include <charconv>
#include <cmath>

namespace {

const double kCuttingWidthMm = 296.0;
const double kCuttingHeightMm = 603.0;
const double kMmPerInch = 25.4;
const double kPointsPerInch = 72.0;

} // namespace

double roundToDecimals(double value, int decimals)
{
    // Fixed notation through the C library's exact conversion; QString::number would send a tie
    // away from zero. Not finite: nothing to round.
    if (!std::isfinite(value))
        return value;
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

QPair<double, double> TTFtoKTD_Util::GetItemSize(QList<QPainterPath> paths, bool isInch)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const QPainterPath &path : paths) {
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            // Only outlines are cut: a move-to that starts no line or curve (a blank's, a lacking
            // character's single move-to at the origin) is no point of the drawing.
            if (el.isMoveTo() && (e + 1 == path.elementCount() || path.elementAt(e + 1).isMoveTo()))
                continue;
            if (first) {
                minX = maxX = el.x;
                minY = maxY = el.y;
                first = false;
                continue;
            }
            if (el.x < minX)
                minX = el.x;
            else if (el.x > maxX)
                maxX = el.x;
            if (el.y < minY)
                minY = el.y;
            else if (el.y > maxY)
                maxY = el.y;
        }
    }
    const double widthPt = maxX - minX;
    const double heightPt = maxY - minY;
    if (isInch)
        return {roundToDecimals(widthPt / kPointsPerInch, 2), roundToDecimals(heightPt / kPointsPerInch, 2)};
    return {roundToDecimals(roundToDecimals(widthPt / kPointsPerInch * kMmPerInch, 2), 1),
            roundToDecimals(roundToDecimals(heightPt / kPointsPerInch * kMmPerInch, 2), 1)};
}

bool TTFtoKTD_Util::CheckItemSize(QList<QPainterPath> paths, bool isInch)
{
    const QPair<double, double> size = GetItemSize(paths, isInch);
    return CheckItemSize(size.first, size.second, isInch);
}

bool TTFtoKTD_Util::CheckItemSize(double width, double height, bool isInch)
{
    if (isInch) {
        width *= kMmPerInch;
        height *= kMmPerInch;
    }
    return width <= kCuttingWidthMm && height <= kCuttingHeightMm;
}
