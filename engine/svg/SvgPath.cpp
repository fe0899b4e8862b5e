// Path data and elliptical arcs.
#include "svg/SvgPath.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "geometry/GeoBezier.h"
#include "geometry/GeoPolygon.h"
#include "memory/EngineAssert.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgNumber.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgTransform.h"

namespace {

constexpr double kDegToRad = 0.017453292519943295;
// The float nearest to 2/3: a quadratic's control moved two thirds of the way gives the cubic's.
constexpr float kQuadToCubic = 0.6666667f;

// Quarter of an angle (degrees): below 90 quarter 3, then 0, 1 and 2 by 90 degrees; a value still below
// 0 after the wrap (or not a number) gives quarter 2.
int quarterOf(float angle, double &wrapped)
{
    double a = angle;
    if (angle < 0.0f)
        a += 360.0;
    if (a > 360.0)
        a -= 360.0;
    wrapped = a;
    if (a >= 0.0 && a < 90.0)
        return 3;
    if (a >= 90.0 && a < 180.0)
        return 0;
    if (a >= 180.0 && a < 270.0)
        return 1;
    return 2;
}

} // namespace

// ---- Elliptical arcs ---------------------------------------------------------------------------------

void EllipticalArc2Bezier(FPoint points[SvgArcMaxPoints], int &count, const FPoint &topLeft, const FPoint &bottomRight,
                          float startAngle, float endAngle)
{
    const double w = bottomRight.x - topLeft.x;
    const double h = bottomRight.y - topLeft.y;
    const float rx = static_cast<float>(std::fabs(w * 0.5));
    const float ry = static_cast<float>(std::fabs(h * 0.5));
    const float cx = (topLeft.x + bottomRight.x) * 0.5f;
    const float cy = (topLeft.y + bottomRight.y) * 0.5f;
    const float kx = geoCircleControl(rx);
    const float ky = geoCircleControl(ry);

    // The ellipse as four cubics; quarter q runs E[3q] .. E[(3q + 3) mod 12]: quarter 0 from 90 to 180
    // degrees, 1 from 180 to 270, 2 from 270 to 360, 3 from 0 to 90 (y grows downwards).
    const FPoint E[12] = {
        {cx, cy + ry},      {cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy},
        {cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry},      {cx + kx, cy - ry},
        {cx + rx, cy - ky}, {cx + rx, cy},      {cx + rx, cy + ky}, {cx + kx, cy + ry},
    };
    auto quarter = [&E](int q) {
        return GeoBezier{E[3 * q], E[3 * q + 1], E[3 * q + 2], E[(3 * q + 3) % 12]};
    };

    // Where the ray from the centre at each angle (as long as width and height together) crosses the
    // angle's quarter: the curve parameter of the single crossing, else 0.
    const FPoint centre = {cx, cy};
    auto crossing = [&](float angle, int &q) {
        const FPoint ray = {static_cast<float>(std::cos(angle * kDegToRad) * (w + h)) + cx,
                            static_cast<float>(std::sin(angle * kDegToRad) * (w + h)) + cy};
        double wrapped;
        q = quarterOf(angle, wrapped);
        const GeoBezier bz = quarter(q);
        double t[3], s[3];
        return geoGetBezierLSegCrossParam(bz.p0, bz.p1, bz.p2, bz.p3, centre, ray, t, s) == 1 ? t[0] : 0.0;
    };
    int qs, qe;
    const double tStart = crossing(startAngle, qs);
    const double tEnd = crossing(endAngle, qe);

    count = 0;
    auto emitCubic = [&](const GeoBezier &bz) {
        if (count == 0)
            points[count++] = bz.p0;
        points[count++] = bz.p1;
        points[count++] = bz.p2;
        points[count++] = bz.p3;
    };

    if (qs == qe && tEnd > tStart) {
        GeoBezier bz = quarter(qs);
        const double range[2] = {tStart, tEnd};
        geoBezierPortionBezier(range, bz);
        emitCubic(bz);
        return;
    }
    // From the start quarter (cut at tStart) through the whole quarters after it to the end quarter (cut
    // at tEnd); when both lie in the same quarter with the end before the start, all the way round.
    GeoBezier first = quarter(qs);
    geoBezierRightPortion(first, tStart);
    emitCubic(first);
    for (int q = (qs + 1) % 4; q != qe; q = (q + 1) % 4)
        emitCubic(quarter(q));
    GeoBezier last = quarter(qe);
    geoBezierLeftPortion(last, tEnd);
    emitCubic(last);
}

int SvgArcSegment(float x1, float y1, float rx, float ry, float phi, bool largeArc, bool sweep, float x2, float y2,
                  FPoint points[SvgArcMaxPoints], int &count)
{
    count = 0;
    // Out-of-range parameters as SVG 1.1 treats them: the same end points leave the segment out, a zero
    // radius draws a straight line, negative radii count by their size.
    if (x1 == x2 && y1 == y2)
        return SvgArcOmitted;
    if (!(std::isfinite(rx) && std::isfinite(ry) && std::isfinite(phi) && std::isfinite(x1) && std::isfinite(y1) &&
          std::isfinite(x2) && std::isfinite(y2)))
        return SvgArcLine;
    if (rx == 0.0f || ry == 0.0f)
        return SvgArcLine;
    rx = std::fabs(rx);
    ry = std::fabs(ry);

    const double rad = phi * 3.141592653589793 / 180.0;
    const float cosp = static_cast<float>(std::cos(rad));
    const float sinp = static_cast<float>(std::sin(rad));
    const float dx = (x1 - x2) * 0.5f;
    const float dy = (y1 - y2) * 0.5f;
    const double x1p = static_cast<double>(cosp) * dx + static_cast<double>(sinp) * dy;
    const double y1p = static_cast<double>(cosp) * dy - static_cast<double>(sinp) * dx;

    // Radii too small to reach the end point grow until they just do.
    const double lambda = (x1p * x1p) / (static_cast<double>(rx) * rx) + (y1p * y1p) / (static_cast<double>(ry) * ry);
    if (lambda > 1.0) {
        const double grow = std::sqrt(lambda);
        rx = static_cast<float>(rx * grow);
        ry = static_cast<float>(ry * grow);
    }

    // The centre (the radicand is 0 up to rounding once the radii were grown).
    const double rx2 = static_cast<double>(rx) * rx;
    const double ry2 = static_cast<double>(ry) * ry;
    const double num = (rx2 * ry2 - rx2 * (y1p * y1p)) - ry2 * (x1p * x1p);
    const double den = ry2 * (x1p * x1p) + rx2 * (y1p * y1p);
    double root = (num > 0.0 && den > 0.0) ? std::sqrt(num / den) : 0.0;
    if (largeArc == sweep)
        root = -root;
    const double cxp = root * rx * y1p / ry;
    const double cyp = -root * ry * x1p / rx;
    const float cx = static_cast<float>((static_cast<double>(cosp) * cxp - static_cast<double>(sinp) * cyp) +
                                        static_cast<double>(x1 + x2) * 0.5);
    const float cy = static_cast<float>((static_cast<double>(sinp) * cxp + static_cast<double>(cosp) * cyp) +
                                        static_cast<double>(y1 + y2) * 0.5);

    const FPoint topLeft = {cx - rx, cy - ry};
    const FPoint bottomRight = {cx + rx, cy + ry};
    const float mx = (topLeft.x + bottomRight.x) * 0.5f;
    const float my = (topLeft.y + bottomRight.y) * 0.5f;
    const bool turned = !(cosp == 1.0f && sinp == 0.0f);

    // Angles about the centre, measured in the ellipse's own (unturned) frame.
    auto angleRad = [&](double px, double py) {
        const double ddx = static_cast<float>(px - cx);
        const double ddy = static_cast<float>(py - cy);
        if (!turned)
            return std::atan2(ddy, ddx);
        return std::atan2(-static_cast<double>(sinp) * ddx + static_cast<double>(cosp) * ddy,
                          static_cast<double>(cosp) * ddx + static_cast<double>(sinp) * ddy);
    };
    auto angleDeg = [&](float px, float py) {
        float a = static_cast<float>(angleRad(px, py) * 180.0 / 3.141592653589793);
        if (a < 0.0f)
            a += 360.0f;
        return a;
    };

    // The angles come from the end points cut to whole units. Where that cut decides the arc (both ends
    // in the same unit, or a sweep smaller than the angle error the cut can make) the arc is a line,
    // never a full ellipse.
    const float tx1 = std::trunc(x1), ty1 = std::trunc(y1);
    const float tx2 = std::trunc(x2), ty2 = std::trunc(y2);
    if (tx1 == tx2 && ty1 == ty2)
        return SvgArcLine;
    double exactSweep = (angleRad(x2, y2) - angleRad(x1, y1)) * (180.0 / 3.141592653589793);
    if (!sweep)
        exactSweep = -exactSweep;
    exactSweep = std::fmod(exactSweep, 360.0);
    if (exactSweep < 0.0)
        exactSweep += 360.0;
    // A cut moves a point by less than sqrt(2) units: at distance d from the centre its angle by less
    // than asin(sqrt(2) / d).
    const double nearest =
        std::fmin(std::hypot(static_cast<double>(x1) - cx, static_cast<double>(y1) - cy),
                  std::hypot(static_cast<double>(x2) - cx, static_cast<double>(y2) - cy));
    const double cutError =
        nearest > std::sqrt(2.0) ? 2.0 * std::asin(std::sqrt(2.0) / nearest) * (180.0 / 3.141592653589793) : 360.0;
    if (exactSweep < cutError)
        return SvgArcLine;

    const float a1 = angleDeg(tx1, ty1);
    const float a2 = angleDeg(tx2, ty2);
    if (sweep) {
        EllipticalArc2Bezier(points, count, topLeft, bottomRight, a1, a2);
    } else {
        EllipticalArc2Bezier(points, count, topLeft, bottomRight, a2, a1);
        geoReversePoints(points, static_cast<unsigned>(count));
    }
    if (turned) {
        for (int k = 0; k < count; ++k) {
            const double px = points[k].x - mx;
            const double py = points[k].y - my;
            points[k].x = static_cast<float>(mx + (static_cast<double>(cosp) * px - static_cast<double>(sinp) * py));
            points[k].y = static_cast<float>(my + (static_cast<double>(sinp) * px + static_cast<double>(cosp) * py));
        }
    }
    return SvgArcCurve;
}

void CheckBezierRegions(const GeoBezier &bz)
{
    m_IsFirstBezierPoint = -1;
    for (double t = 0.0; t <= 1.0; t += 0.1) {
        FPoint p;
        geoGetPointOnBezierByParam(bz.p0, bz.p1, bz.p2, bz.p3, p, t);
        UpdateBezierMaxMinValues(p.x, p.y);
    }
}

void RotateARCAnchorPoints(FPoint *points, int count, float angle, FPoint origin)
{
    if (count <= 0)
        return;
    const float g = static_cast<float>(std::tan(angle * 3.141592653589793 / -180.0));
    for (int k = 0; k < count; ++k)
        points[k].x = g * (points[k].y - origin.y) + (points[k].x - origin.x) + origin.x;
}

float RotatePoint(FPoint point, float angle)
{
    return static_cast<float>(std::tan(angle * 3.141592653589793 / -180.0)) * point.y + point.x;
}

// ---- Numbers and flags of path data -------------------------------------------------------------------

namespace {

// SvgPathReadNumber: the number of the list grammar, with its characters.
inline size_t readNumber(const char *t, size_t n, size_t pos, SvgPathField &field)
{
    const size_t end = SvgReadNumber(t, n, pos, &field.value);
    if (end != pos) {
        field.text = t + pos;
        field.length = end - pos;
    }
    return end;
}

} // namespace

size_t SvgPathReadNumber(const char *t, size_t n, size_t pos, SvgPathField &field)
{
    return readNumber(t, n, pos, field);
}

float SvgPathFieldLength(const SvgPathField &field, int axis)
{
    // A number without a unit has the size of a pixel.
    return SvgScaledLength(field.value, m_dpiunits, axis);
}

// ---- The path element ----------------------------------------------------------------------------------

namespace {

enum RecordState { RecordNone, RecordOpen, RecordClosed };

// State of one `path` element.
struct PathParse {
    bool inGroup = false;          // the element's records go into the open group piece
    bool pieceOpened = false;      // an own piece (or the group's first record position) was set up
    SvgPieceSlots piece = {};      // own piece header
    uint32_t *pathCount = nullptr; // own piece's path-count word
    uint32_t *outputStart = nullptr; // where the element's output began (piece header or first record)
    uint32_t *firstRecord = nullptr;
    int records = 0;               // records written and kept

    RecordState state = RecordNone;
    SvgPathSlots rec = {};
    bool moves = false;            // a point of the open record lies off its start: it has a length
    FPoint cur = {0.0f, 0.0f};
    FPoint start = {0.0f, 0.0f};
    FPoint lastCubic = {0.0f, 0.0f};
    FPoint lastQuad = {0.0f, 0.0f};
    char prev = 0;                 // previous command (Z/z included); 0 before the first
};

inline uint32_t byteOffset(const uint32_t *from, const uint32_t *to)
{
    return static_cast<uint32_t>(reinterpret_cast<const unsigned char *>(to) -
                                 reinterpret_cast<const unsigned char *>(from));
}

// Takes the open record back with the counts that opened it: it draws nothing.
void dropOpenRecord(PathParse &p)
{
    p.state = RecordNone;
    TakeBackSvgBuffer(p.rec.size);
    --p.records;
    if (p.inGroup) {
        if (*GroupPiecepathcount > 0 && --*GroupPiecepathcount == 0 && *Noofpieces > 0)
            --*Noofpieces;
    } else if (*p.pathCount > 0) {
        --*p.pathCount;
    }
}

// Finishes the open record: its size becomes the byte count after the size word. A record without a
// group, or one whose points all lie on its start (a sub-path of no length, such as the blank's
// "M0,0 z"), draws nothing and is taken back: it neither makes a piece nor counts in any bounds.
void finishOpenRecord(PathParse &p)
{
    if (p.state != RecordOpen)
        return;
    const uint32_t size = byteOffset(p.rec.size, svgpiecebufferptr) - 4;
    if (size > PathSegEmptySize && p.moves) {
        p.state = RecordNone;
        *p.rec.size = size;
        return;
    }
    dropOpenRecord(p);
}

// Notes that the open record reaches point.
inline void reach(PathParse &p, FPoint point)
{
    if (point.x != p.start.x || point.y != p.start.y)
        p.moves = true;
}

// Opens a record at (x, y), finishing the one before it.
int openRecord(PathParse &p, float x, float y)
{
    finishOpenRecord(p);
    SvgPathSlots slots;
    if (!AddPathArrayToSvgBuffer(&slots))
        return 0;
    *slots.header = PathSegHeaderValue;
    *slots.flags = PathSegFlagsOpenPath;
    *slots.groupCount = 0;
    *slots.reserved = 0;
    *slots.closed = 0;
    SvgWordFloatSet(slots.startX, x);
    SvgWordFloatSet(slots.startY, y);
    if (p.inGroup) {
        if (*GroupPiecepathcount == 0)
            ++*Noofpieces;
        ++*GroupPiecepathcount;
    } else {
        ++*p.pathCount;
    }
    if (p.records == 0)
        p.firstRecord = slots.size;
    ++p.records;
    p.rec = slots;
    p.state = RecordOpen;
    p.moves = false;
    p.cur = p.start = FPoint{x, y};
    return -1;
}

// A drawing command needs an open record: after Z it starts a new one at the sub-path start.
int ensureRecord(PathParse &p)
{
    if (p.state == RecordOpen)
        return -1;
    return openRecord(p, p.start.x, p.start.y);
}

int addLine(PathParse &p, float x, float y)
{
    if (!ensureRecord(p))
        return 0;
    if (!AddUlongdatatoSvgBuffer(PathSegGroupPolyline) || !AddUlongdatatoSvgBuffer(1) || !AddpointToSvgBuffer(x, y))
        return 0;
    ++*p.rec.groupCount;
    p.cur = FPoint{x, y};
    reach(p, p.cur);
    return -1;
}

int addCubic(PathParse &p, FPoint c1, FPoint c2, FPoint end)
{
    if (!ensureRecord(p))
        return 0;
    if (!AddUlongdatatoSvgBuffer(PathSegGroupBezier) || !AddUlongdatatoSvgBuffer(1) || !AddpointToSvgBuffer(c1.x, c1.y) ||
        !AddpointToSvgBuffer(c2.x, c2.y) || !AddpointToSvgBuffer(end.x, end.y))
        return 0;
    ++*p.rec.groupCount;
    p.lastCubic = c2;
    p.cur = end;
    reach(p, c1);
    reach(p, c2);
    reach(p, end);
    return -1;
}

// The reflection of point about centre, per coordinate as the reader has always formed it.
FPoint reflect(FPoint point, FPoint centre)
{
    FPoint r;
    r.x = (centre.x - point.x) + centre.x;
    r.y = centre.y > point.y ? centre.y + std::fabs(point.y - centre.y) : centre.y - std::fabs(point.y - centre.y);
    return r;
}

// Extends the unused rectangle tracker by the sampled extremes of a cubic.
void trackCubic(FPoint p0, FPoint c1, FPoint c2, FPoint end)
{
    CheckBezierRegions(GeoBezier{p0, c1, c2, end});
    CheckRegionBounds(bezierregion.left, bezierregion.top);
    CheckRegionBounds(bezierregion.right, bezierregion.bottom);
}

int closePath(PathParse &p)
{
    if (p.state != RecordOpen)
        return -1; // nothing drawn since the last close
    *p.rec.flags = PathSegFlagsClosedPath;
    *p.rec.closed = PathSegClosedMarker;
    if (!addLine(p, p.start.x, p.start.y))
        return 0;
    p.cur = p.start;
    if (!p.moves) {
        dropOpenRecord(p);   // closed where it began without going anywhere
        return -1;
    }
    *p.rec.size = byteOffset(p.rec.size, svgpiecebufferptr) - 4;
    p.state = RecordClosed;
    return -1;
}

int addArc(PathParse &p, float rx, float ry, float phi, bool largeArc, bool sweep, float x, float y)
{
    FPoint pts[SvgArcMaxPoints];
    int n = 0;
    const int kind = SvgArcSegment(p.cur.x, p.cur.y, rx, ry, phi, largeArc, sweep, x, y, pts, n);
    if (kind == SvgArcOmitted)
        return -1;
    if (kind == SvgArcLine)
        return addLine(p, x, y);
    if (!ensureRecord(p))
        return 0;
    if (!AddUlongdatatoSvgBuffer(PathSegGroupPolyline) || !AddUlongdatatoSvgBuffer(1) ||
        !AddpointToSvgBuffer(pts[0].x, pts[0].y))
        return 0;
    ++*p.rec.groupCount;
    if (!AddUlongdatatoSvgBuffer(PathSegGroupBezier) || !AddUlongdatatoSvgBuffer(static_cast<uint32_t>(n / 3)))
        return 0;
    for (int k = 1; k < n; ++k) {
        if (!AddpointToSvgBuffer(pts[k].x, pts[k].y))
            return 0;
    }
    ++*p.rec.groupCount;
    p.cur = FPoint{x, y};
    for (int k = 0; k < n; ++k)
        reach(p, pts[k]);
    return -1;
}

struct CommandLetters {
    bool is[256] = {};
    constexpr CommandLetters()
    {
        for (const char *c = "MmLlHhVvCcSsQqTtAaZz"; *c != '\0'; ++c)
            is[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr CommandLetters kCommandLetters;

inline bool isCommandLetter(char c) { return kCommandLetters.is[static_cast<unsigned char>(c)]; }
inline bool beginsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

int fieldCount(char cmd)
{
    switch (cmd) {
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'C': case 'c': return 6;
    case 'S': case 's': case 'Q': case 'q': return 4;
    case 'A': case 'a': return 7;
    default: return 0;
    }
}

// Carries out one command with its fields. -1 done, 0 piece buffer full.
int runCommand(PathParse &p, char cmd, const SvgPathField *f)
{
    const bool rel = cmd >= 'a' && cmd <= 'z';
    const FPoint o = rel ? p.cur : FPoint{0.0f, 0.0f};
    auto X = [&](int k) { return SvgPathFieldLength(f[k], SvgAxisX) + o.x; };
    auto Y = [&](int k) { return SvgPathFieldLength(f[k], SvgAxisY) + o.y; };
    auto P = [&](int k) { const float x = X(k); return FPoint{x, Y(k + 1)}; };
    const FPoint cur = p.cur;
    const char prev = p.prev;

    switch (cmd) {
    case 'M': case 'm': {
        const FPoint at = P(0);
        if (!openRecord(p, at.x, at.y))
            return 0;
        p.cur = p.start = at;
        m_IsFirstPathRectRegion = -1;
        CheckRegionBounds(at.x, at.y);
        return -1;
    }
    case 'L': case 'l': {
        const FPoint at = P(0);
        CheckRegionBounds(at.x, at.y);
        return addLine(p, at.x, at.y);
    }
    case 'H': case 'h':
        return addLine(p, X(0), cur.y);
    case 'V': case 'v':
        return addLine(p, cur.x, Y(0));
    case 'C': case 'c': {
        const FPoint c1 = P(0), c2 = P(2), end = P(4);
        return addCubic(p, c1, c2, end);
    }
    case 'S': case 's': {
        const FPoint c2 = P(0), end = P(2);
        const bool follows = prev == 'C' || prev == 'c' || prev == 'S' || prev == 's';
        const FPoint c1 = follows ? reflect(p.lastCubic, cur) : cur;
        trackCubic(cur, c1, c2, end);
        return addCubic(p, c1, c2, end);
    }
    case 'Q': case 'q': {
        const FPoint q = P(0), end = P(2);
        const FPoint c1 = {(q.x - cur.x) * kQuadToCubic + cur.x, (q.y - cur.y) * kQuadToCubic + cur.y};
        const FPoint c2 = {(q.x - end.x) * kQuadToCubic + end.x, (q.y - end.y) * kQuadToCubic + end.y};
        trackCubic(cur, c1, c2, end);
        p.lastQuad = q;
        return addCubic(p, c1, c2, end);
    }
    case 'T': case 't': {
        const FPoint end = P(0);
        const bool follows = prev == 'Q' || prev == 'q' || prev == 'T' || prev == 't';
        const FPoint q = follows ? reflect(p.lastQuad, cur) : cur;
        const FPoint c1 = follows ? reflect(p.lastCubic, cur) : cur;
        const FPoint c2 = {(q.x - end.x) * kQuadToCubic + end.x, (q.y - end.y) * kQuadToCubic + end.y};
        trackCubic(cur, c1, c2, end);
        p.lastQuad = q;
        return addCubic(p, c1, c2, end);
    }
    case 'A': case 'a': {
        const float rx = SvgPathFieldLength(f[0], SvgAxisX);
        const float ry = SvgPathFieldLength(f[1], SvgAxisY);
        // The rotation in degrees; beyond the float range it reads as 0, as a number that is not finite.
        const float phi = std::fabs(f[2].value) <= static_cast<double>(FLT_MAX) ? static_cast<float>(f[2].value) : 0.0f;
        const bool largeArc = f[3].value == 1.0;
        const bool sweep = f[4].value == 1.0;
        const FPoint end = P(5);
        return addArc(p, rx, ry, phi, largeArc, sweep, end.x, end.y);
    }
    case 'Z': case 'z':
        return closePath(p);
    default:
        return -1;
    }
}

// Reads the flag at t[pos] ("0" or "1", one character) into field; answers the position after it, or pos
// when no flag stands there.
size_t readFlag(const char *t, size_t n, size_t pos, SvgPathField &field)
{
    if (pos >= n || (t[pos] != '0' && t[pos] != '1'))
        return pos;
    field.text = t + pos;
    field.length = 1;
    field.value = t[pos] == '1' ? 1.0 : 0.0;
    return pos + 1;
}

// Scans the d text t of n characters as SVG's path grammar reads it, and hands each segment with its
// arguments to run(command, fields), which answers -1 to go on and 0 to stop. A number where a command
// letter is due repeats the command (after M as L, after m as l). Arguments are numbers (a number ends
// where the grammar ends it, so "1.8.6" is two) and the arc's two flags, single characters that need no
// separator; arguments stand apart by white space with at most one comma, a command letter after
// white space alone. The data must begin with a move. At the first fault (anything the grammar does
// not allow there: a character that begins no number, a missing argument, a flag other than 0 or 1, a
// comma before a command letter) the scan ends: the segments before it stay, as SVG draws them. prev is
// the previous command. -1 done (also at a fault), 0 stopped by run.
template <typename Run>
int scanPathData(const char *t, size_t n, char &prev, Run run)
{
    SvgPathField f[7];
    size_t pos = SvgSkipSpace(t, n, 0);
    if (pos >= n || (t[pos] != 'M' && t[pos] != 'm'))
        return -1;   // no move first: nothing is drawn
    while (pos < n) {
        const char cmd = t[pos];
        if (!isCommandLetter(cmd))
            return -1;
        pos = SvgSkipSpace(t, n, pos + 1);
        if (cmd == 'Z' || cmd == 'z') {
            if (!run(cmd, static_cast<const SvgPathField *>(f)))
                return 0;
            prev = cmd;   // a curve after it reflects nothing: the command before it is no curve
            continue;
        }
        const int k = fieldCount(cmd);
        const bool arc = cmd == 'A' || cmd == 'a';
        char segment = cmd;
        for (;;) {
            for (int j = 0; j < k; ++j) {
                if (j > 0)
                    pos = SvgSkipSeparator(t, n, pos);
                const size_t end = arc && (j == 3 || j == 4) ? readFlag(t, n, pos, f[j]) : readNumber(t, n, pos, f[j]);
                if (end == pos)
                    return -1;   // the segment is in fault: it is not drawn, nor anything after it
                pos = end;
            }
            if (!run(segment, static_cast<const SvgPathField *>(f)))
                return 0;
            prev = segment;
            // A further group of arguments repeats the command; else a command letter follows.
            const size_t next = SvgSkipSeparator(t, n, pos);
            if (next < n && beginsNumber(t[next])) {
                pos = next;
                segment = cmd == 'M' ? 'L' : cmd == 'm' ? 'l' : cmd;
                continue;
            }
            pos = SvgSkipSpace(t, n, pos);
            break;
        }
    }
    return -1;
}

// Handles the `d` attribute (value index idx of node): opens the own piece outside a group piece and
// scans the text where it stands (the node's value is released after the scan). -1 done (also when
// nothing could be read), 0 when the piece buffer is full.
int readPathData(PathParse &p, mxml_node_t *node, int idx, char *value)
{
    const size_t length = std::strlen(value);
    int ok = -1;
    if (!p.pieceOpened) {
        p.pieceOpened = true;
        p.outputStart = svgpiecebufferptr;
        if (!p.inGroup) {
            m_IsPiecePointflag = -1;
            if (!AddPiecestructToSvgBuffer(&p.piece) || !AddUlongdatapointertoSvgBuffer(&p.pathCount)) {
                p.pieceOpened = false;
                ok = 0;
            } else {
                *p.pathCount = 0;
                ++*Noofpieces;
            }
        }
    }

    // Nothing in the scan takes from the arena or frees into it, so the value may stay until its end.
    if (ok) {
        auto run = [&p](char cmd, const SvgPathField *f) { return runCommand(p, cmd, f); };
        ok = scanPathData(value, length, p.prev, run);
    }
    SvgNodeAttrRelease(node, idx);
    return ok;
}

} // namespace

int SvgPathScan(const char *value, size_t length, SvgPathTake take, void *context)
{
    ENGINE_ASSERT(value[length] == '\0');
    char prev = 0;
    auto run = [&](char cmd, const SvgPathField *f) { return take(context, cmd, f, fieldCount(cmd)); };
    return scanPathData(value, length, prev, run);
}

int ParsePathAttributes(mxml_node_t *node)
{
    PathParse p;
    p.inGroup = SvgIsInGroupPiece() != 0;
    if (!EachAttribute(node, [&p, node](const char *name, char *value, int index) {
            if (std::strcmp(name, "d") != 0)
                return Take::Other;
            return readPathData(p, node, index, value) ? Take::Used : Take::Stop;
        }))
        return 0;
    if (!p.pieceOpened)
        return -1; // no `d`: nothing was reserved

    // A style that draws nothing (fill and stroke both "none", or hidden), or a transform that collapses
    // the element: nothing of it stays.
    if (SvgShapeDrawsNothing()) {
        p.state = RecordNone;
        TakeBackSvgBuffer(p.outputStart);
        if (p.inGroup) {
            if (p.records > 0) {
                *GroupPiecepathcount -= static_cast<uint32_t>(p.records);
                if (*GroupPiecepathcount == 0 && *Noofpieces > 0)
                    --*Noofpieces;
            }
        } else if (*Noofpieces > 0) {
            --*Noofpieces;
        }
        return -1;
    }

    finishOpenRecord(p);
    if (p.records == 0) {
        // Only moves, or no data: an own piece without a path is taken back.
        if (!p.inGroup) {
            TakeBackSvgBuffer(p.outputStart);
            if (*Noofpieces > 0)
                --*Noofpieces;
        }
        return -1;
    }
    if (!UpdateTransformvalues(p.firstRecord, p.records))
        return 0;
    if (p.inGroup)
        *GroupPiece.colour = SvgPieceColourDrawn;
    else
        CompleteSvgPiece(&p.piece, &m_PieceRect);
    return -1;
}
