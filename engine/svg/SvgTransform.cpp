// Transforms, bounds and the worksheet fit.
#include "svg/SvgTransform.h"

#include <cmath>
#include <cstring>

#include "geometry/GeoBezier.h"
#include "geometry/GeoPolygon.h"
#include "svg/SvgColor.h"
#include "svg/SvgDash.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"

namespace {

// What the last fit did (all 0 before the first fit of the run).
FPoint scale = {0.0f, 0.0f};
FPoint center = {0.0f, 0.0f};
// The drawing's extent as the last fit took it.
float m_SvgCoordinateWidth = 0.0f;
float m_SvgCoordinateHeight = 0.0f;

void Track(float &minX, float &minY, float &maxX, float &maxY, int32_t &startFlag, float x, float y)
{
    if (startFlag == -1) {
        minX = maxX = x;
        minY = maxY = y;
        startFlag = 0;
        return;
    }
    if (x > maxX)
        maxX = x;
    if (y > maxY)
        maxY = y;
    if (x < minX)
        minX = x;
    if (y < minY)
        minY = y;
}

void TrackRect(FRect &r, int32_t &startFlag, float x, float y)
{
    Track(r.left, r.top, r.right, r.bottom, startFlag, x, y);
}

// Both live trackers take the point.
void TrackPoint(float x, float y)
{
    UpdateSvgMaxMinCoordinates(x, y);
    UpdatePieceMinMaxValues(x, y);
}

void MapPoint(float x, float y, float &outX, float &outY)
{
    const SvgTransformNode &T = temptransform;
    outX = (T.a * x + T.c * y) + T.e;
    outY = (T.b * x + T.d * y) + T.f;
}

void SetTransform(float a, float d, float e, float f)
{
    temptransform.a = a;
    temptransform.b = 0.0f;
    temptransform.c = 0.0f;
    temptransform.d = d;
    temptransform.e = e;
    temptransform.f = f;
}

enum class Walk {
    Step,    // float points in, the transform step's rules
    Corner,  // int32 points in, the fit's rules
};

enum class WalkResult { Done, BadGroupType, BeyondEnd };

// Maps the points of one path record in place and tracks its segments. *next receives the record after
// it. No word at or beyond end is read or written.
WalkResult MapRecord(uint32_t *rec, const uint32_t *end, Walk walk, uint32_t **next)
{
    if (end - rec < PathSegFirstGroup)
        return WalkResult::BeyondEnd;
    const uint32_t size = rec[PathSegSize];
    const int64_t recordWords = static_cast<int64_t>(size / 4) + 1;
    if (recordWords > end - rec)
        return WalkResult::BeyondEnd;
    const int64_t n = static_cast<int64_t>(size / 4) - 7;   // words after the start point

    auto readPoint = [walk](const uint32_t *w, float &x, float &y) {
        if (walk == Walk::Step) {
            x = SvgWordFloatGet(w);
            y = SvgWordFloatGet(w + 1);
        } else {
            x = static_cast<float>(static_cast<int32_t>(w[0]));
            y = static_cast<float>(static_cast<int32_t>(w[1]));
        }
    };
    // Maps, rounds and writes back one point; answers the rounded point as floats.
    auto mapPoint = [&readPoint](uint32_t *w, FPoint &exact) {
        float x, y;
        readPoint(w, x, y);
        MapPoint(x, y, exact.x, exact.y);
        int32_t rx = roundfloatvalues(exact.x);
        int32_t ry = roundfloatvalues(exact.y);
        w[0] = static_cast<uint32_t>(rx);
        w[1] = static_cast<uint32_t>(ry);
        return FPoint{static_cast<float>(rx), static_cast<float>(ry)};
    };

    FPoint exact;
    FPoint previous = mapPoint(rec + PathSegStartX, exact);
    if (walk == Walk::Corner)
        previous = exact;   // the first segment starts at the start point as mapped, before rounding

    uint32_t *w = rec + PathSegFirstGroup;
    int64_t used = 0;
    while (used + 2 <= n) {
        const uint32_t type = w[0];
        const uint32_t count = w[1];
        w += 2;
        used += 2;
        if (walk == Walk::Corner && type != PathSegGroupPolyline && type != PathSegGroupBezier) {
            parseresult |= SvgErrorNoPieces;
            return WalkResult::BadGroupType;
        }
        const bool cubic = type == PathSegGroupBezier;
        const uint64_t points = cubic ? 3ull * count : count;
        FPoint curve[3];
        int k = 0;
        for (uint64_t i = 0; i < points && used + 2 <= n; i++, w += 2, used += 2) {
            FPoint p = mapPoint(w, exact);
            if (!cubic) {
                TrackPoint(previous.x, previous.y);
                TrackPoint(p.x, p.y);
                previous = p;
                continue;
            }
            curve[k++] = p;
            if (k == 3) {
                FRect box;
                geoGetBezierMinRect(previous, curve[0], curve[1], curve[2], box);
                TrackPoint(box.left, box.top);
                TrackPoint(box.right, box.bottom);
                previous = curve[2];
                k = 0;
            }
        }
    }
    *next = rec + recordWords;
    return WalkResult::Done;
}

// The fit's mapping of one piece's records, bounded by end.
int MapPiece(uint32_t *first, int count, const uint32_t *end)
{
    m_IsPiecePointflag = -1;
    uint32_t *rec = first;
    for (int i = 0; i < count; i++) {
        uint32_t *next = nullptr;
        WalkResult r = MapRecord(rec, end, Walk::Corner, &next);
        if (r == WalkResult::BeyondEnd)
            parseresult |= SvgErrorNoPieces;
        if (r != WalkResult::Done)
            return 0;
        rec = next;
    }
    geoRectNormalize(m_PieceRect);
    return -1;
}

}  // namespace

double round_d(double v)
{
    if (v > 0.0)
        return floor(v + 0.5);
    return -floor(fabs(v) + 0.5);
}

void multiplytransformdata(void)
{
    const SvgTransformNode T = temptransform;
    const SvgTransformNode &I = transformstructinputs;
    temptransform.a = T.a * I.a + T.c * I.b;
    temptransform.b = T.b * I.a + T.d * I.b;
    temptransform.c = T.a * I.c + T.c * I.d;
    temptransform.d = T.b * I.c + T.d * I.d;
    temptransform.e = (T.a * I.e + T.c * I.f) + T.e;
    temptransform.f = (T.b * I.e + T.d * I.f) + T.f;
}

void calculatetransformpoint(float &x, float &y)
{
    float mx, my;
    MapPoint(x, y, mx, my);
    x = mx;
    y = my;
}

void UpdateSvgMaxMinCoordinates(float x, float y)
{
    Track(m_SvgCoordinateMinX, m_SvgCoordinateMinY, m_SvgCoordinateMaxX, m_SvgCoordinateMaxY,
          bIsFirtSvgCoordinate_g, x, y);
}

void UpdatePieceMinMaxValues(float x, float y) { TrackRect(m_PieceRect, m_IsPiecePointflag, x, y); }

void UpdateBezierMaxMinValues(float x, float y) { TrackRect(bezierregion, m_IsFirstBezierPoint, x, y); }

void CheckRegionBounds(float x, float y) { TrackRect(rectbounds, m_IsFirstPathRectRegion, x, y); }

uint32_t UpdataPieceStyleData(uint32_t *colour)
{
    *colour = GetColorValue(styledatagroup.fill);
    return *colour;
}

int UpdateTransformvalues(uint32_t *first, int count)
{
    const uint32_t *end = svgpiecebufferptr;
    uint32_t *rec = first;
    for (int i = 0; i < count; i++) {
        uint32_t *next = nullptr;
        if (MapRecord(rec, end, Walk::Step, &next) != WalkResult::Done)
            break;
        rec = next;
    }
    // The bounds above come from the outline as written; the dashes do not change them.
    const char *dashes = styledatagroup.strokedasharray;
    if (dashes[0] != '\0' && strcmp(dashes, "none") != 0) {
        uint32_t bytes = static_cast<uint32_t>(reinterpret_cast<const unsigned char *>(svgpiecebufferptr) -
                                               reinterpret_cast<const unsigned char *>(first));
        if (Convertpathtodashedline(first, bytes, count) == 0)
            return 0;
    }
    geoRectNormalize(m_PieceRect);
    return -1;
}

int TransformDatatoTopLeftCorner(uint32_t *first, int count) { return MapPiece(first, count, svgpiecebufferptr); }

int ScaleRegionsToWorksheet(FRect worksheet)
{
    scale = {1.0f, 1.0f};
    // Bounds that no point of this parse has started would be an earlier parse's: take the origin.
    if (bIsFirtSvgCoordinate_g == -1)
        m_SvgCoordinateMinX = m_SvgCoordinateMinY = m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 0.0f;
    const float minX = m_SvgCoordinateMinX;
    const float minY = m_SvgCoordinateMinY;
    m_SvgCoordinateWidth = m_SvgCoordinateMaxX - minX;
    m_SvgCoordinateHeight = m_SvgCoordinateMaxY - minY;
    if (m_SvgCoordinateWidth >= 0.0f && m_SvgCoordinateWidth <= 1.0f)
        m_SvgCoordinateWidth = 1.0f;
    if (m_SvgCoordinateHeight >= 0.0f && m_SvgCoordinateHeight <= 1.0f)
        m_SvgCoordinateHeight = 1.0f;
    const float width = m_SvgCoordinateWidth;
    const float height = m_SvgCoordinateHeight;

    // The width room is the worksheet width less one unit, the height room its full height.
    const float fitW = (worksheet.right - worksheet.left) - 1.0f;
    const float fitH = worksheet.bottom - worksheet.top;
    if (width > fitW || height > fitH) {
        const float ratio = width / height;
        double newW, newH;
        if (static_cast<double>(ratio) > static_cast<double>(fitW) / static_cast<double>(fitH)) {
            newW = fitW;
            newH = static_cast<double>(fitW) / static_cast<double>(ratio);
        } else {
            newW = static_cast<double>(ratio) * static_cast<double>(fitH);
            newH = fitH;
        }
        scale.x = static_cast<float>(newW / static_cast<double>(width));
        scale.y = static_cast<float>(newH / static_cast<double>(height));
    }
    if (scale.x != 1.0f || scale.y != 1.0f)
        parseresult |= SvgResultReducedToFit;
    center.x = scale.x * minX - worksheet.left;
    center.y = scale.y * minY - worksheet.top;

    const uint32_t *end = svgpiecebufferptr;
    const uint32_t pieces = *Noofpieces;
    uint32_t *rec = Noofpieces + 1;
    for (uint32_t i = 0; i < pieces; i++) {
        if (end - rec < SvgPiecePathData + 1) {
            parseresult |= SvgErrorNoPieces;
            return 0;
        }
        const uint32_t length = rec[SvgPieceSize];
        const int64_t recordWords = 5 + static_cast<int64_t>(length / 4);
        if (recordWords > end - rec) {
            parseresult |= SvgErrorNoPieces;
            return 0;
        }
        const uint32_t *pieceEnd = rec + recordWords;
        const int paths = static_cast<int>(rec[SvgPiecePathData]);
        uint32_t *firstPath = rec + SvgPiecePathData + 1;

        SetTransform(1.0f, 1.0f, -minX, -minY);
        if (!MapPiece(firstPath, paths, pieceEnd))
            return 0;
        SetTransform(scale.x, scale.y, 0.0f, 0.0f);
        if (!MapPiece(firstPath, paths, pieceEnd))
            return 0;
        // A piece of lone start points tracks nothing: centre it on the origin, not on a rectangle
        // some earlier piece left.
        if (m_IsPiecePointflag == -1)
            m_PieceRect = {0.0f, 0.0f, 0.0f, 0.0f};
        const int32_t cx = roundfloatvalues((m_PieceRect.left + m_PieceRect.right) * 0.5f);
        const int32_t cy = roundfloatvalues((m_PieceRect.top + m_PieceRect.bottom) * 0.5f);
        SvgWordFloatSet(rec + SvgPieceX, static_cast<float>(cx));
        SvgWordFloatSet(rec + SvgPieceY, static_cast<float>(cy));
        SetTransform(1.0f, 1.0f, -static_cast<float>(cx), -static_cast<float>(cy));
        if (!MapPiece(firstPath, paths, pieceEnd))
            return 0;
        rec += recordWords;
    }
    return -1;
}

void getcentercoordinatesandscale(float offset[2], float scaleOut[2])
{
    offset[0] = -center.x;
    offset[1] = -center.y;
    scaleOut[0] = scale.x;
    scaleOut[1] = scale.y;
}
