// The size check of the glyph paths against the cutting area.
#include "TTFtoKTD_Util.h"

#include <QPointF>
#include <QVector>

#include <charconv>
#include <cmath>

namespace {

const double kCuttingWidthMm = 296.0;
const double kCuttingHeightMm = 603.0;
const double kMmPerInch = 25.4;
const double kPointsPerInch = 72.0;

// The box of the outlines: where the lines and curves go, not where the curves' control points lie.
struct OutlineBox {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;

    bool empty() const { return !any; }
    void add(QPointF p)
    {
        if (!any) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            any = true;
            return;
        }
        minX = qMin(minX, p.x());
        maxX = qMax(maxX, p.x());
        minY = qMin(minY, p.y());
        maxY = qMax(maxY, p.y());
    }
    // The cubic curve from p0 to p3: its ends, and its points where it turns back along x or y.
    void addCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3)
    {
        add(p0);
        add(p3);
        for (const double t : turningPoints(p0.x(), p1.x(), p2.x(), p3.x()))
            add(pointAt(p0, p1, p2, p3, t));
        for (const double t : turningPoints(p0.y(), p1.y(), p2.y(), p3.y()))
            add(pointAt(p0, p1, p2, p3, t));
    }

    static QPointF pointAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
    {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
    // The parameters strictly between 0 and 1 where the cubic of these coordinates has a zero
    // derivative: a t^2 + b t + c = 0 (the derivative over 3). A quadratic curve raised to a cubic,
    // as every TrueType curve is, has a = 0 up to rounding: the stable form of the roots then gives
    // the one of b t + c = 0, and the other falls outside (or a is 0 and it is not taken).
    static QVector<double> turningPoints(double p0, double p1, double p2, double p3)
    {
        const double a = -p0 + 3 * p1 - 3 * p2 + p3;
        const double b = 2 * (p0 - 2 * p1 + p2);
        const double c = p1 - p0;
        QVector<double> roots;
        const double discriminant = b * b - 4 * a * c;
        if (discriminant < 0)
            return roots;
        const double q = -0.5 * (b + std::copysign(std::sqrt(discriminant), b));
        if (a != 0)
            roots << q / a;
        if (q != 0)
            roots << c / q;
        QVector<double> inside;
        for (const double t : roots)
            if (t > 0 && t < 1)
                inside << t;
        return inside;
    }
};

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
    OutlineBox box;
    for (const QPainterPath &path : paths) {
        // A move-to is a point of the drawing only as the start of the line or curve after it: a
        // blank's, a lacking character's single move-to at the origin is none.
        QPointF at;
        for (int e = 0; e < path.elementCount(); ++e) {
            const QPainterPath::Element el = path.elementAt(e);
            if (el.isMoveTo()) {
                at = el;
            } else if (el.isLineTo()) {
                box.add(at);
                box.add(el);
                at = el;
            } else if (el.isCurveTo() && e + 2 < path.elementCount()) {
                const QPointF end = path.elementAt(e + 2);
                box.addCubic(at, el, path.elementAt(e + 1), end);
                at = end;
                e += 2;
            }
        }
    }
    const double widthPt = box.empty() ? 0 : box.maxX - box.minX;
    const double heightPt = box.empty() ? 0 : box.maxY - box.minY;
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
