// The basic shape parsers. See SvgShapes.h.
//
// Every parser reads all attributes first (geometry converted at once, the rest to the common handler),
// so fill and stroke anywhere on the element decide whether it is drawn. The polyline and the polygon
// write their points while the points attribute is read and take the path back afterwards when the
// shape turns out not to be drawn. A shape's own piece is opened with the room for its header and path
// count tested up front, so a failed opening never raises the piece count.
#include "svg/SvgShapes.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/GeoBezier.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgCss.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgNumber.h"
#include "svg/SvgPath.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"
#include "svg/SvgTransform.h"

namespace {

constexpr double kPi = 3.141592653589793;

// ---- Attributes ------------------------------------------------------------------------------------

// One geometric attribute of an element: its name, its axis and where its length goes. plain, when
// given, receives the number at the start of the text (units ignored), -1 for the keyword auto, and
// keeps its start value when the attribute is absent.
struct Geometry {
    const char *name;
    int axis;
    float *length;
    float *plain;
};

// Reads the element's attributes: the geometric ones into their lengths, every other one to the common
// attribute handler.
void ReadAttributes(mxml_node_t *node, const Geometry *geometry, int count)
{
    EachAttribute(node, [geometry, count](const char *name, char *value) {
        const Geometry *g = geometry;
        while (g < geometry + count && strcmp(g->name, name) != 0)
            ++g;
        if (g == geometry + count)
            return Take::Other;
        if (g->plain != nullptr)
            *g->plain = SvgCssKeywordIs(value, "auto") ? -1.0f : SvgAtoff(value);
        *g->length = convertunitstopixels(value, g->axis);
        return Take::Used;
    });
}

// Whether a width, height or radius gives the shape a size: one that is zero, negative or missing as
// written (its plain number stays 0) makes the shape draw nothing, and so does one that resolves to
// nothing (a share of a root without a size).
bool HasSize(float plain, float resolved) { return plain > 0.0f && resolved != 0.0f; }

// Whether a radius as written (its plain number, -1 where absent) is no length: missing, auto, or
// negative, which SVG ignores as an invalid value. Such a radius is left to the other one.
bool LeftToTheOther(float plain) { return plain < 0.0f; }

// ---- Output ----------------------------------------------------------------------------------------

// One shape's path while it is written.
struct ShapeOutput {
    bool inGroup = false;
    bool opened = false;        // the counts have been raised for this path
    SvgPieceSlots piece = {};   // the own piece (outside a group piece)
    SvgPathSlots path = {};
};

// Opens the shape's path: its own piece or one more path of the group piece, then the path header with
// the flags, group count, closed marker and start point. -1, or 0 when the buffer is full.
int OpenShape(ShapeOutput &o, uint32_t flags, uint32_t groups, FPoint start)
{
    o.inGroup = SvgIsInGroupPiece() != 0;
    if (o.inGroup) {
        // The group piece enters the piece count with its first path.
        if (*GroupPiecepathcount == 0)
            ++*Noofpieces;
        ++*GroupPiecepathcount;
    } else {
        m_IsPiecePointflag = -1;
        uint32_t *pathCount = nullptr;
        if (!AddPiecestructToSvgBuffer(&o.piece) || !AddUlongdatapointertoSvgBuffer(&pathCount))
            return 0;
        *pathCount = 1;
        ++*Noofpieces;
    }
    o.opened = true;
    if (!AddPathArrayToSvgBuffer(&o.path))
        return 0;
    *o.path.header = PathSegHeaderValue;
    *o.path.flags = flags;
    *o.path.groupCount = groups;
    *o.path.reserved = 0;
    *o.path.closed = flags == PathSegFlagsClosedPath ? PathSegClosedMarker : 0;
    SvgWordFloatSet(o.path.startX, start.x);
    SvgWordFloatSet(o.path.startY, start.y);
    return -1;
}

// Appends a group: its type, its segment count and its points. -1, or 0 when the buffer is full.
int AddGroup(uint32_t type, uint32_t segments, const FPoint *points, int count)
{
    if (!AddUlongdatatoSvgBuffer(type) || !AddUlongdatatoSvgBuffer(segments))
        return 0;
    for (int i = 0; i < count; ++i)
        if (!AddpointToSvgBuffer(points[i].x, points[i].y))
            return 0;
    return -1;
}

int AddLine(FPoint to) { return AddGroup(PathSegGroupPolyline, 1, &to, 1); }

// Completes the path: its size, the transform step, and the own piece's header. -1, or 0 when the
// transform step failed.
int FinishShape(ShapeOutput &o)
{
    uint32_t *const record = o.path.size;
    *record = static_cast<uint32_t>(reinterpret_cast<const unsigned char *>(svgpiecebufferptr) -
                                    reinterpret_cast<const unsigned char *>(record + 1));
    if (!UpdateTransformvalues(record, 1))
        return 0;
    // The dash step may have replaced the record (its dashes start at the same word) or taken it back.
    if (svgpiecebufferptr > record)
        *o.path.header = PathSegHeaderValue;
    if (!o.inGroup)
        CompleteSvgPiece(&o.piece, &m_PieceRect);
    return -1;
}

// Takes back a path that turned out not to be drawn, with the counts its opening raised.
void DropShape(ShapeOutput &o)
{
    if (!o.opened)
        return;
    if (o.inGroup) {
        TakeBackSvgBuffer(o.path.size);
        --*GroupPiecepathcount;
        if (*GroupPiecepathcount == 0 && *Noofpieces != 0)
            --*Noofpieces;
    } else {
        TakeBackSvgBuffer(o.piece.width);
        --*Noofpieces;
    }
}

// ---- Rounded rect ----------------------------------------------------------------------------------

// A whole radius: truncated toward zero, saturating at the unsigned 32-bit range (NaN counts as 0).
uint32_t WholeRadius(float r)
{
    if (!(r >= 1.0f))
        return 0;
    if (r >= 4294967295.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(r);
}

// The angle of (px, py) about (cx, cy) in degrees, in [0, 360).
float CornerAngle(float px, float py, float cx, float cy)
{
    float a = static_cast<float>(std::atan2(static_cast<double>(py - cy), static_cast<double>(px - cx)) * 180.0 / kPi);
    if (a < 0.0f)
        a += 360.0f;
    return a;
}

// One corner arc: the box of its ellipse, the points whose angles bound it, and the arc itself.
struct Corner {
    FPoint boxTopLeft, boxBottomRight;
    FPoint centre;
    FPoint from, to;
    FPoint points[SvgArcMaxPoints];
    int count;
};

// The rounded outline of the rect (x, y, w, h) with whole radii a and b: four corner arcs joined by
// one-point lines, clockwise on the page from the top-left corner. -1, or 0 when the buffer is full.
int WriteRoundedRect(ShapeOutput &o, float x, float y, float w, float h, uint32_t a, uint32_t b)
{
    const int32_t X0 = roundfloatvalues(x);
    const int32_t Y0 = roundfloatvalues(y);
    const int32_t X1 = roundfloatvalues(x + w);
    const int32_t Y1 = roundfloatvalues(y + h);
    const double a2 = 2.0 * a;
    const double b2 = 2.0 * b;
    const float left = static_cast<float>(X0), top = static_cast<float>(Y0);
    const float right = static_cast<float>(X1), bottom = static_cast<float>(Y1);
    const float leftIn = static_cast<float>(X0 + a2), rightIn = static_cast<float>(X1 - a2);
    const float topIn = static_cast<float>(Y0 + b2), bottomIn = static_cast<float>(Y1 - b2);
    const float cxL = (left + leftIn) * 0.5f;
    const float cxR = (right + rightIn) * 0.5f;
    const float cyT = (top + topIn) * 0.5f;
    const float cyB = (bottom + bottomIn) * 0.5f;
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    auto T = [](float v) { return std::trunc(v); };

    Corner c[4] = {
        {{left, top}, {leftIn, topIn}, {cxL, cyT}, {T(x), T(y + fb)}, {T(x + fa), T(y)}, {}, 0},
        {{rightIn, top}, {right, topIn}, {cxR, cyT}, {T(x + w - fa), T(y)}, {T(x + w), T(y + fb)}, {}, 0},
        {{rightIn, bottomIn}, {right, bottom}, {cxR, cyB}, {T(x + w), T(y + h - fb)}, {T(x + w - fa), T(y + h)},
         {}, 0},
        {{left, bottomIn}, {leftIn, bottom}, {cxL, cyB}, {T(x + fa), T(y + h)}, {T(x), T(y + h - fb)}, {}, 0},
    };
    // The arcs are measured at truncated points: with a whole radius of 1 an angle point can fall on the
    // corner's centre and the arc go most of the way round, which still fits the 16-point area.
    for (Corner &k : c) {
        const float start = CornerAngle(k.from.x, k.from.y, k.centre.x, k.centre.y);
        const float end = CornerAngle(k.to.x, k.to.y, k.centre.x, k.centre.y);
        EllipticalArc2Bezier(k.points, k.count, k.boxTopLeft, k.boxBottomRight, start, end);
    }

    if (!OpenShape(o, PathSegFlagsClosedPath, 8, c[0].points[0]))
        return 0;
    for (int i = 0; i < 4; ++i) {
        const Corner &k = c[i];
        const int cubics = k.count / 3;
        if (!AddGroup(PathSegGroupBezier, static_cast<uint32_t>(cubics), k.points + 1, 3 * cubics))
            return 0;
        if (!AddLine(i < 3 ? c[i + 1].points[0] : c[0].points[0]))
            return 0;
    }
    return -1;
}

// ---- Points lists ----------------------------------------------------------------------------------

// The pairs of a points text as SVG's grammar reads them: numbers as path data reads them, apart by
// white space with at most one comma, or by nothing where the next begins with its sign or point. The
// list ends at its first fault (a character that begins no number, a comma too many); a last number
// without its partner is not read. Calls pair(x, y) for each, the numbers as lengths without a unit;
// stops when it answers 0 (and answers 0 then; else -1).
template <typename PairFn>
int ReadPairs(const char *text, PairFn pair)
{
    const size_t n = strlen(text);
    size_t pos = SvgSkipSpace(text, n, 0);
    for (;;) {
        double x, y;
        size_t end = SvgReadNumber(text, n, pos, &x);
        if (end == pos)
            return -1;
        pos = SvgSkipSeparator(text, n, end);
        end = SvgReadNumber(text, n, pos, &y);
        if (end == pos)
            return -1;
        pos = SvgSkipSeparator(text, n, end);
        if (!pair(SvgScaledLength(x, m_dpiunits, SvgAxisX), SvgScaledLength(y, m_dpiunits, SvgAxisY)))
            return 0;
    }
}

// Whether a points text holds a complete pair before its first fault.
bool HoldsAPair(const char *text)
{
    bool any = false;
    ReadPairs(text, [&any](float, float) {
        any = true;
        return 0;
    });
    return any;
}

// The polyline and the polygon. -1 go on, 0 stop.
int ParsePointsShape(mxml_node_t *node, bool polygon)
{
    ShapeOutput o;
    uint32_t *pointCount = nullptr;
    FPoint first = {0.0f, 0.0f};
    FPoint last = {0.0f, 0.0f};
    bool moves = false;   // a pair lies off the first one: the outline has a length
    int answer = -1;      // what the parser answers when the attribute loop stops
    const bool read = EachAttribute(node, [&](const char *name, char *value) {
        if (strcmp(name, "points") != 0)
            return Take::Other;
        if (value[0] == '\0' || o.opened)
            return Take::Used;
        // The polygon reads a working copy of the text while the arena has room for one; without it, the
        // text itself, as the polyline does (nothing reads it after the element).
        char *copy = nullptr;
        if (polygon) {
            const size_t length = strlen(value);
            if (length <= static_cast<size_t>(INT_MAX) / 2 &&
                (copy = static_cast<char *>(vroxmalloc(static_cast<int>(2 * length)))) != nullptr)
                memcpy(copy, value, length + 1);
        }
        const char *text = copy != nullptr ? copy : value;
        // A text without a complete pair opens nothing.
        if (!HoldsAPair(text)) {
            vroxfree(copy);
            return Take::Used;
        }
        m_IsFirstPathRectRegion = -1;
        bool firstPair = true;
        const bool ok = OpenShape(o, polygon ? PathSegFlagsClosedPath : PathSegFlagsOpenPath, 1, first) &&
                        AddUlongdatatoSvgBuffer(PathSegGroupPolyline) &&
                        AddUlongdatapointertoSvgBuffer(&pointCount) && ReadPairs(text, [&](float x, float y) {
                            CheckRegionBounds(x, y);
                            last = {x, y};
                            if (firstPair) {
                                firstPair = false;
                                first = last;
                                SvgWordFloatSet(o.path.startX, x);
                                SvgWordFloatSet(o.path.startY, y);
                                return -1;
                            }
                            if (x != first.x || y != first.y)
                                moves = true;
                            if (!AddpointToSvgBuffer(x, y))
                                return 0;
                            ++*pointCount;
                            return -1;
                        });
        vroxfree(copy);
        if (ok)
            return Take::Used;
        answer = 0;
        return Take::Stop;
    });
    if (!read)
        return answer;
    if (!o.opened)
        return -1;
    // Points that all coincide (a single pair too) outline nothing.
    if (!moves || SvgShapeDrawsNothing() || (!polygon && strcmp(styledatagroup.stroke, "#ffffffff") == 0)) {
        DropShape(o);
        return -1;
    }
    const bool sameEnds = last.x == first.x && last.y == first.y;   // a NaN counts as different
    if (!polygon && sameEnds) {
        *o.path.flags = PathSegFlagsClosedPath;
        *o.path.closed = PathSegClosedMarker;
    } else if (polygon && !sameEnds) {
        if (!AddpointToSvgBuffer(first.x, first.y))
            return 0;
        ++*pointCount;
    }
    return FinishShape(o);
}

}  // namespace

void Ellipse2Bezier(const FPoint &centre, FPoint &P0, FPoint &C1, FPoint &C2, FPoint &P1, FPoint &C3, double rx,
                    double ry, FPoint &C4, FPoint &P2, FPoint &C5, FPoint &C6, FPoint &P3, FPoint &C7, FPoint &C8)
{
    const float kx = geoCircleControl(rx);
    const float ky = geoCircleControl(ry);
    const float rxf = static_cast<float>(rx);
    const float ryf = static_cast<float>(ry);
    const float cx = centre.x;
    const float cy = centre.y;
    P0 = {cx + rxf, cy};
    C1 = {cx + rxf, cy + ky};
    C2 = {cx + kx, cy + ryf};
    P1 = {cx, cy + ryf};
    C3 = {cx - kx, cy + ryf};
    C4 = {cx - rxf, cy + ky};
    P2 = {cx - rxf, cy};
    C5 = {cx - rxf, cy - ky};
    C6 = {cx - kx, cy - ryf};
    P3 = {cx, cy - ryf};
    C7 = {cx + kx, cy - ryf};
    C8 = {cx + rxf, cy - ky};
}

int ParseLineAttributes(mxml_node_t *node)
{
    FPoint from = {0.0f, 0.0f};
    FPoint to = {0.0f, 0.0f};
    const Geometry geometry[] = {
        {"x1", SvgAxisX, &from.x, nullptr},
        {"y1", SvgAxisY, &from.y, nullptr},
        {"x2", SvgAxisX, &to.x, nullptr},
        {"y2", SvgAxisY, &to.y, nullptr},
    };
    ReadAttributes(node, geometry, 4);
    // A line of no length outlines nothing.
    if (SvgShapeDrawsNothing() || (from.x == to.x && from.y == to.y))
        return -1;
    ShapeOutput o;
    if (!OpenShape(o, PathSegFlagsOpenPath, 1, from) || !AddLine(to))
        return 0;
    return FinishShape(o);
}

int ParseRectangleAttributes(mxml_node_t *node)
{
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f, rx = 0.0f, ry = 0.0f;
    float wPlain = 0.0f, hPlain = 0.0f, rxPlain = -1.0f, ryPlain = -1.0f;
    const Geometry geometry[] = {
        {"x", SvgAxisX, &x, nullptr},       {"y", SvgAxisY, &y, nullptr},
        {"width", SvgAxisX, &w, &wPlain},   {"height", SvgAxisY, &h, &hPlain},
        {"rx", SvgAxisX, &rx, &rxPlain},    {"ry", SvgAxisY, &ry, &ryPlain},
    };
    ReadAttributes(node, geometry, 6);
    if (SvgShapeDrawsNothing() || !HasSize(wPlain, w) || !HasSize(hPlain, h))
        return -1;

    uint32_t a = 0, b = 0;
    const bool rxLeft = LeftToTheOther(rxPlain);
    const bool ryLeft = LeftToTheOther(ryPlain);
    if (!(rxLeft && ryLeft)) {
        // A radius that is no length takes the other one's value.
        float RX = rxLeft ? SvgLengthOnX(ry) : rx;
        float RY = ryLeft ? SvgLengthOnY(rx) : ry;
        // A corner takes at most half the width and half the height: larger radii would make the
        // corners overlap and the outline reach beyond the rect.
        RX = std::fmin(RX, w * 0.5f);
        RY = std::fmin(RY, h * 0.5f);
        a = WholeRadius(RX);
        b = WholeRadius(RY);
    }

    ShapeOutput o;
    if (a != 0 && b != 0) {
        if (!WriteRoundedRect(o, x, y, w, h, a, b))
            return 0;
        return FinishShape(o);
    }
    // No radius, or a whole radius of 0 on either axis: square corners.
    const FPoint corners[4] = {{x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
    if (!OpenShape(o, PathSegFlagsClosedPath, 1, corners[3]) || !AddGroup(PathSegGroupPolyline, 4, corners, 4))
        return 0;
    return FinishShape(o);
}

int ParseCircleAttributes(mxml_node_t *node)
{
    FPoint centre = {0.0f, 0.0f};
    float r = 0.0f;
    float rPlain = 0.0f;
    const Geometry geometry[] = {
        {"cx", SvgAxisX, &centre.x, nullptr},
        {"cy", SvgAxisY, &centre.y, nullptr},
        {"r", SvgAxisDiagonal, &r, &rPlain},
    };
    ReadAttributes(node, geometry, 3);
    if (SvgShapeDrawsNothing() || !HasSize(rPlain, r))
        return -1;
    FPoint p[13];
    const float ry = SvgLengthOnY(r);
    if (ry == r)
        geoCircle2Bezier(centre, p, static_cast<double>(r));
    else   // the axes are scaled apart: the circle is drawn as the ellipse it becomes
        Ellipse2Bezier(centre, p[0], p[1], p[2], p[3], p[4], r, ry, p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
    p[12] = p[0];
    ShapeOutput o;
    if (!OpenShape(o, PathSegFlagsClosedPath, 1, p[0]) || !AddGroup(PathSegGroupBezier, 4, p + 1, 12))
        return 0;
    return FinishShape(o);
}

int ParseEllipseAttributes(mxml_node_t *node)
{
    FPoint centre = {0.0f, 0.0f};
    float rx = 0.0f, ry = 0.0f;
    float rxPlain = -1.0f, ryPlain = -1.0f;
    const Geometry geometry[] = {
        {"cx", SvgAxisX, &centre.x, nullptr},
        {"cy", SvgAxisY, &centre.y, nullptr},
        {"rx", SvgAxisX, &rx, &rxPlain},
        {"ry", SvgAxisY, &ry, &ryPlain},
    };
    ReadAttributes(node, geometry, 4);
    // A radius that is no length takes the other one (the ellipse is then a circle); both such, none.
    if (LeftToTheOther(rxPlain) && !LeftToTheOther(ryPlain)) {
        rx = SvgLengthOnX(ry);
        rxPlain = ryPlain;
    } else if (LeftToTheOther(ryPlain) && !LeftToTheOther(rxPlain)) {
        ry = SvgLengthOnY(rx);
        ryPlain = rxPlain;
    }
    if (SvgShapeDrawsNothing() || !HasSize(rxPlain, rx) || !HasSize(ryPlain, ry))
        return -1;
    FPoint p[13];
    Ellipse2Bezier(centre, p[0], p[1], p[2], p[3], p[4], rx, ry, p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
    p[12] = p[0];
    ShapeOutput o;
    if (!OpenShape(o, PathSegFlagsClosedPath, 1, p[0]) || !AddGroup(PathSegGroupBezier, 4, p + 1, 12))
        return 0;
    return FinishShape(o);
}

int ParsePolylineAttributes(mxml_node_t *node) { return ParsePointsShape(node, false); }

int ParsePolygonAttributes(mxml_node_t *node) { return ParsePointsShape(node, true); }
