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

// What the fit of the running parse did (all 0 until it fits).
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

void MapPoint(const SvgTransformNode &T, float x, float y, float &outX, float &outY)
{
    outX = (T.a * x + T.c * y) + T.e;
    outY = (T.b * x + T.d * y) + T.f;
}

void SetTransform(SvgTransformNode &T, float a, float d, float e, float f)
{
    T.a = a;
    T.b = 0.0f;
    T.c = 0.0f;
    T.d = d;
    T.e = e;
    T.f = f;
}

// What a walk over path records does. Each walk reads the records' structure alike (sizes, group types
// and counts); the rule sets differ in how a point is read and mapped and in which trackers the
// segments feed.
template <bool FloatPoints, int Mappings, bool FeedsBounds, bool FeedsPiece>
struct WalkRules {
    static constexpr bool floatPoints = FloatPoints;   // float32 points in (else int32)
    static constexpr int mappings = Mappings;          // transforms applied one after the other, each rounded
    static constexpr bool feedsBounds = FeedsBounds;   // the drawing bounds
    static constexpr bool feedsPiece = FeedsPiece;     // the piece rectangle
    // The walks over int32 points are the fit's: they stop at a group type other than 0 and 1, where the
    // transform step takes any type other than 1 for a polyline.
    static constexpr bool checksTypes = !FloatPoints;
    static constexpr bool tracks = FeedsBounds || FeedsPiece;
};

// The transform step: float points through the current transform, both trackers.
using StepWalk = WalkRules<true, 1, true, true>;
// TransformDatatoTopLeftCorner: int32 points through the current transform, both trackers.
using CornerWalk = WalkRules<false, 1, true, true>;
// The fit's own walks. Of the rectangles its three mappings build, only two are read: that of the
// scaled piece (its centre) and the last piece's after centring (left behind for the next parse). The
// drawing bounds are not read once the fit has begun. So the move to the origin and the scale run in
// one walk, each point rounded after each mapping as in two walks, and only the scaled points are
// tracked.
using CheckWalk = WalkRules<false, 0, false, false>;       // nothing mapped: where the walk would stop
using PlaceWalk = WalkRules<false, 2, false, true>;        // to the origin, then the scale
using CentreWalk = WalkRules<false, 1, false, false>;      // by the centre, untracked
using TrackedWalk = WalkRules<false, 1, false, true>;      // one mapping, the piece rectangle fed

enum class WalkResult { Done, BadGroupType, BeyondEnd };

// Feeds a point to the walk's trackers.
template <class Rules>
void Offer(float x, float y)
{
    if (Rules::feedsBounds)
        UpdateSvgMaxMinCoordinates(x, y);
    if (Rules::feedsPiece)
        UpdatePieceMinMaxValues(x, y);
}

// One mapping of a walk. A move by whole numbers below 2^23 in size (a = d = 1, b = c = 0) takes a
// short road on an int32 point below 2^23 in size, where the float road gives exactly the integer sum:
// 1*x is x, and 0*y (y is finite) a zero that leaves x as it is (a zero x is +0, and +0 plus either zero
// is +0); x + e is then an integer below 2^24 in size, which a float holds exactly (a zero sum is +0 on
// both roads), and rounding an integral float gives it back.
struct PointMap {
    const SvgTransformNode *transform;
    bool wholeMove;
    int32_t dx, dy;
};

PointMap MakePointMap(const SvgTransformNode &T)
{
    PointMap map = {&T, false, 0, 0};
    constexpr float limit = 0x1p23f;
    if (T.a == 1.0f && T.b == 0.0f && T.c == 0.0f && T.d == 1.0f && std::fabs(T.e) < limit &&
        std::fabs(T.f) < limit) {
        const int32_t dx = static_cast<int32_t>(T.e);
        const int32_t dy = static_cast<int32_t>(T.f);
        if (static_cast<float>(dx) == T.e && static_cast<float>(dy) == T.f)
            map = {&T, true, dx, dy};
    }
    return map;
}

// -2^23 <= v < 2^23.
inline bool BelowWholeMoveLimit(int32_t v) { return static_cast<uint32_t>(v) + 0x800000u < 0x1000000u; }

// Maps one point in place through the walk's mappings, rounding after each; answers the point written
// as floats, and in exact the last mapping's result before rounding.
template <class Rules>
[[gnu::always_inline]] inline FPoint MapWord(uint32_t *w, const PointMap *maps, FPoint &exact)
{
    int32_t rx = static_cast<int32_t>(w[0]);
    int32_t ry = static_cast<int32_t>(w[1]);
    for (int m = 0; m < Rules::mappings; m++) {
        // A mapping after another reads the int32 the one before would have written.
        const bool floatsIn = Rules::floatPoints && m == 0;
        const PointMap &map = maps[m];
        if (!floatsIn && map.wholeMove && BelowWholeMoveLimit(rx) && BelowWholeMoveLimit(ry)) {
            rx += map.dx;
            ry += map.dy;
            exact = FPoint{static_cast<float>(rx), static_cast<float>(ry)};
            continue;
        }
        const float x = floatsIn ? SvgWordFloatGet(w) : static_cast<float>(rx);
        const float y = floatsIn ? SvgWordFloatGet(w + 1) : static_cast<float>(ry);
        MapPoint(*map.transform, x, y, exact.x, exact.y);
        rx = roundfloatvalues(exact.x);
        ry = roundfloatvalues(exact.y);
    }
    w[0] = static_cast<uint32_t>(rx);
    w[1] = static_cast<uint32_t>(ry);
    return FPoint{static_cast<float>(rx), static_cast<float>(ry)};
}

// Walks one path record: maps its points in place and feeds its segments to the walk's trackers (a
// walk that tracks nothing still notes in *segments that it passed one). *next receives the record
// after it. The record stops the walk where it reaches beyond end (no word at or beyond end is read or
// written) and, in the fit's walks, at a group type other than 0 and 1.
template <class Rules>
WalkResult MapRecord(uint32_t *rec, const uint32_t *end, const PointMap *maps, uint32_t **next,
                     bool *segments)
{
    if (end - rec < PathSegFirstGroup)
        return WalkResult::BeyondEnd;
    const uint32_t size = rec[PathSegSize];
    const int64_t recordWords = static_cast<int64_t>(size / 4) + 1;
    if (recordWords > end - rec)
        return WalkResult::BeyondEnd;
    const int64_t n = static_cast<int64_t>(size / 4) - 7;   // words after the start point

    FPoint previous = {0.0f, 0.0f};
    if constexpr (Rules::mappings > 0) {
        FPoint exact;
        previous = MapWord<Rules>(rec + PathSegStartX, maps, exact);
        if (!Rules::floatPoints)
            previous = exact;   // the first segment starts at the start point as mapped, before rounding
    }
    // Whether previous is the point the last line segment offered: offering it again changes no tracker.
    bool previousOffered = false;

    uint32_t *w = rec + PathSegFirstGroup;
    int64_t used = 0;
    while (used + 2 <= n) {
        const uint32_t type = w[0];
        const uint32_t count = w[1];
        w += 2;
        used += 2;
        if (Rules::checksTypes && type != PathSegGroupPolyline && type != PathSegGroupBezier)
            return WalkResult::BadGroupType;
        const bool cubic = type == PathSegGroupBezier;
        const uint64_t points = cubic ? 3ull * count : count;
        // The group's points that lie within the record; a group cut short ends the walk.
        const uint64_t room = static_cast<uint64_t>(n - used) / 2;
        const uint64_t take = points < room ? points : room;
        if (take >= (cubic ? 3u : 1u))
            *segments = true;
        if constexpr (Rules::mappings > 0) {
            FPoint curve[3];
            int k = 0;
            for (uint64_t i = 0; i < take; i++, w += 2) {
                FPoint exact;
                const FPoint p = MapWord<Rules>(w, maps, exact);
                if (!Rules::tracks)
                    continue;
                if (!cubic) {
                    if (!previousOffered)
                        Offer<Rules>(previous.x, previous.y);
                    Offer<Rules>(p.x, p.y);
                    previous = p;
                    previousOffered = true;
                    continue;
                }
                curve[k++] = p;
                if (k == 3) {
                    FRect box;
                    geoGetBezierMinRect(previous, curve[0], curve[1], curve[2], box);
                    Offer<Rules>(box.left, box.top);
                    Offer<Rules>(box.right, box.bottom);
                    previous = curve[2];
                    previousOffered = false;
                    k = 0;
                }
            }
        } else {
            w += 2 * take;
        }
        used += static_cast<int64_t>(2 * take);
    }
    *next = rec + recordWords;
    return WalkResult::Done;
}

// How far a walk over a piece's records went.
struct Walked {
    bool whole;      // every record to its end (else a record stopped the walk)
    bool segments;   // a segment was passed before the end or the stop
};

// Walks count records from first, bounded by end, mapping through the walk's transforms in turn.
template <class Rules>
Walked MapRecords(uint32_t *first, int count, const uint32_t *end, const SvgTransformNode *transforms)
{
    PointMap maps[Rules::mappings > 0 ? Rules::mappings : 1];
    for (int m = 0; m < Rules::mappings; m++)
        maps[m] = MakePointMap(transforms[m]);
    Walked walked = {true, false};
    uint32_t *rec = first;
    for (int i = 0; i < count; i++) {
        uint32_t *next = nullptr;
        if (MapRecord<Rules>(rec, end, maps, &next, &walked.segments) != WalkResult::Done) {
            walked.whole = false;
            break;
        }
        rec = next;
    }
    return walked;
}

// A walk over one piece that builds the piece rectangle afresh: -1, or 0 with SvgErrorNoPieces set
// where a record stops it (the rest of the piece left unmapped).
template <class Rules>
int MapPiece(uint32_t *first, int count, const uint32_t *end, const SvgTransformNode *maps)
{
    m_IsPiecePointflag = -1;
    if (!MapRecords<Rules>(first, count, end, maps).whole) {
        parseresult |= SvgErrorNoPieces;
        return 0;
    }
    geoRectNormalize(m_PieceRect);
    return -1;
}

// A piece record as the fit finds it, looked over before any of it is mapped.
struct FitPiece {
    bool found;           // its header and its size lie within the written data
    uint32_t *record;
    uint32_t *end;        // the word after the record
    int paths;
    Walked walk;          // how far a walk over its records goes
};

FitPiece FindFitPiece(uint32_t *rec, const uint32_t *written)
{
    FitPiece piece = {false, rec, nullptr, 0, {false, false}};
    if (written - rec < SvgPiecePathData + 1)
        return piece;
    const int64_t recordWords = 5 + static_cast<int64_t>(rec[SvgPieceSize] / 4);
    if (recordWords > written - rec)
        return piece;
    piece.found = true;
    piece.end = rec + recordWords;
    piece.paths = static_cast<int>(rec[SvgPiecePathData]);
    piece.walk = MapRecords<CheckWalk>(rec + SvgPiecePathData + 1, piece.paths, piece.end, nullptr);
    return piece;
}

// Whether the fit's walks over this piece start the piece rectangle afresh: a piece whose walk runs to
// its end is placed and centred (a rectangle, or the origin when it tracks nothing), one that stops
// after a segment has started one. Otherwise the rectangle stays as the piece before left it.
bool RestartsPieceRect(const FitPiece &piece)
{
    return piece.found && (piece.walk.whole || piece.walk.segments);
}

}  // namespace

double round_d(double v)
{
    if (v > 0.0)
        return floor(v + 0.5);
    return -floor(fabs(v) + 0.5);
}

bool SvgTransformCollapses(void)
{
    // The products of two floats are exact in double, so the difference is 0 exactly when they are equal.
    const SvgTransformNode &T = temptransform;
    return static_cast<double>(T.a) * T.d - static_cast<double>(T.b) * T.c == 0.0;
}

void SvgComposeTransform(const SvgTransformNode &item, SvgTranslationSum order)
{
    const SvgTransformNode T = temptransform;
    const SvgTransformNode I = item;   // the item may be the current transform itself
    temptransform.a = T.a * I.a + T.c * I.b;
    temptransform.b = T.b * I.a + T.d * I.b;
    temptransform.c = T.a * I.c + T.c * I.d;
    temptransform.d = T.b * I.c + T.d * I.d;
    if (order == SvgTranslationSum::Last) {
        temptransform.e = (T.a * I.e + T.c * I.f) + T.e;
        temptransform.f = (T.b * I.e + T.d * I.f) + T.f;
    } else {
        temptransform.e = (T.a * I.e + T.e) + T.c * I.f;
        temptransform.f = (T.b * I.e + T.f) + T.d * I.f;
    }
}

void multiplytransformdata(void) { SvgComposeTransform(transformstructinputs, SvgTranslationSum::Last); }

void calculatetransformpoint(float &x, float &y)
{
    float mx, my;
    MapPoint(temptransform, x, y, mx, my);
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
    // A record reaching past the write position ends the walk; the records before it stay mapped.
    MapRecords<StepWalk>(first, count, svgpiecebufferptr, &temptransform);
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

int TransformDatatoTopLeftCorner(uint32_t *first, int count)
{
    return MapPiece<CornerWalk>(first, count, svgpiecebufferptr, &temptransform);
}

namespace {

// The drawing's extent as the fit measures it: its bounds (the origin where no point of this parse
// started them: they would be an earlier parse's), each side of at most one unit taken as one.
void MeasureDrawing(float &width, float &height)
{
    const bool unset = bIsFirtSvgCoordinate_g == -1;
    width = unset ? 0.0f : m_SvgCoordinateMaxX - m_SvgCoordinateMinX;
    height = unset ? 0.0f : m_SvgCoordinateMaxY - m_SvgCoordinateMinY;
    if (width >= 0.0f && width <= 1.0f)
        width = 1.0f;
    if (height >= 0.0f && height <= 1.0f)
        height = 1.0f;
}

// The room of the worksheet: its width less one unit, its full height.
void WorksheetRoom(FRect worksheet, float &fitW, float &fitH)
{
    fitW = (worksheet.right - worksheet.left) - 1.0f;
    fitH = worksheet.bottom - worksheet.top;
}

}  // namespace

bool SvgDrawingFitsWorksheet(FRect worksheet)
{
    float width, height, fitW, fitH;
    MeasureDrawing(width, height);
    WorksheetRoom(worksheet, fitW, fitH);
    return !(width > fitW || height > fitH);
}

int ScaleRegionsToWorksheet(FRect worksheet)
{
    scale = {1.0f, 1.0f};
    if (bIsFirtSvgCoordinate_g == -1)
        m_SvgCoordinateMinX = m_SvgCoordinateMinY = m_SvgCoordinateMaxX = m_SvgCoordinateMaxY = 0.0f;
    const float minX = m_SvgCoordinateMinX;
    const float minY = m_SvgCoordinateMinY;
    MeasureDrawing(m_SvgCoordinateWidth, m_SvgCoordinateHeight);
    const float width = m_SvgCoordinateWidth;
    const float height = m_SvgCoordinateHeight;

    float fitW, fitH;
    WorksheetRoom(worksheet, fitW, fitH);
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

    const uint32_t pieces = *Noofpieces;
    FitPiece piece = pieces > 0 ? FindFitPiece(Noofpieces + 1, svgpiecebufferptr) : FitPiece{};
    for (uint32_t i = 0; i < pieces; i++) {
        if (!piece.found) {
            parseresult |= SvgErrorNoPieces;
            return 0;
        }
        uint32_t *const rec = piece.record;
        uint32_t *const firstPath = rec + SvgPiecePathData + 1;
        // The current transform goes through the values a walk per mapping would give it.
        SvgTransformNode maps[2] = {temptransform, temptransform};
        SetTransform(maps[0], 1.0f, 1.0f, -minX, -minY);
        SetTransform(maps[1], scale.x, scale.y, 0.0f, 0.0f);
        if (!piece.walk.whole) {
            // The walk to the origin stops inside this piece: it alone runs, as far as the stop.
            temptransform = maps[0];
            return MapPiece<TrackedWalk>(firstPath, piece.paths, piece.end, maps);
        }
        temptransform = maps[1];
        MapPiece<PlaceWalk>(firstPath, piece.paths, piece.end, maps);   // whole, as the look found
        // A piece of lone start points tracks nothing: centre it on the origin, not on a rectangle
        // some earlier piece left.
        if (m_IsPiecePointflag == -1)
            m_PieceRect = {0.0f, 0.0f, 0.0f, 0.0f};
        const int32_t cx = roundfloatvalues((m_PieceRect.left + m_PieceRect.right) * 0.5f);
        const int32_t cy = roundfloatvalues((m_PieceRect.top + m_PieceRect.bottom) * 0.5f);
        SvgWordFloatSet(rec + SvgPieceX, static_cast<float>(cx));
        SvgWordFloatSet(rec + SvgPieceY, static_cast<float>(cy));
        SetTransform(temptransform, 1.0f, 1.0f, -static_cast<float>(cx), -static_cast<float>(cy));
        // The centred piece's rectangle is built only where the fit leaves it behind: after the last
        // piece, or before a piece whose walks do not start a rectangle of their own.
        const FitPiece next = i + 1 < pieces ? FindFitPiece(piece.end, svgpiecebufferptr) : FitPiece{};
        if (RestartsPieceRect(next))
            MapRecords<CentreWalk>(firstPath, piece.paths, piece.end, &temptransform);
        else
            MapPiece<TrackedWalk>(firstPath, piece.paths, piece.end, &temptransform);
        piece = next;
    }
    return -1;
}

void SvgFitForget(void)
{
    scale = center = FPoint{0.0f, 0.0f};
    m_SvgCoordinateWidth = m_SvgCoordinateHeight = 0.0f;
}

void getcentercoordinatesandscale(float offset[2], float scaleOut[2])
{
    offset[0] = -center.x;
    offset[1] = -center.y;
    scaleOut[0] = scale.x;
    scaleOut[1] = scale.y;
}
