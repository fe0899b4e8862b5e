// Dashed strokes. See SvgDash.h.
#include "svg/SvgDash.h"

#include <cmath>
#include <cstring>

#include "memory/EngineAssert.h"
#include "memory/newmalloc.h"
#include "svg/SvgAttributes.h"
#include "svg/SvgGlobals.h"
#include "svg/SvgPieceBuffer.h"
#include "svg/SvgSaxLoader.h"

namespace {

// Lengths of a pattern: the dash array field holds at most 63 characters, so at most 32 blank-separated
// fields.
constexpr int kMaxEntries = SvgStyleDashArraySize / 2 + 1;

// The dash pattern as one element reads it.
struct DashPattern {
    float entries[kMaxEntries];
    int count;
    float offset;   // > 0: taken from the pattern's start before every segment
};

// Converts one length on the x axis from a copy of text[0, n).
float Length(const char *text, size_t n)
{
    char field[SvgStyleDashArraySize];
    if (n > sizeof field - 1)
        n = sizeof field - 1;
    memcpy(field, text, n);
    field[n] = '\0';
    return convertunitstopixels(field, SvgAxisX);
}

// Reads the current style's pattern. False when it leaves the element undashed.
bool ReadDashPattern(DashPattern &p)
{
    p.offset = Length(styledatagroup.strokedashoffset, strlen(styledatagroup.strokedashoffset));
    if (!std::isfinite(p.offset))
        p.offset = 0.0f;

    // Commas become blanks and every run of blanks one blank, in the style record itself.
    char *text = styledatagroup.strokedasharray;
    char *out = text;
    for (const char *in = text; *in != '\0'; ++in) {
        const char ch = *in == ',' ? ' ' : *in;
        if (ch == ' ' && out > text && out[-1] == ' ')
            continue;
        *out++ = ch;
    }
    *out = '\0';

    // Blank-separated fields; a blank at the start or the end gives an entry of length 0.
    p.count = 0;
    double sum = 0.0, whole = 0.0;
    const char *field = text;
    for (;;) {
        const char *blank = strchr(field, ' ');
        const size_t n = blank != nullptr ? static_cast<size_t>(blank - field) : strlen(field);
        const float v = Length(field, n);
        if (!std::isfinite(v) || v < 0.0f || p.count == kMaxEntries)
            return false;
        p.entries[p.count++] = v;
        sum += v;
        whole += std::trunc(v);
        if (blank == nullptr)
            break;
        field = blank + 1;
    }
    if (!(sum > 0.0) || whole < 1.0)
        return false;

    // An offset of whole periods (two passes through an odd list) changes nothing.
    if (p.offset > 0.0f) {
        const double period = (p.count % 2 == 0 ? 1.0 : 2.0) * sum;
        p.offset = static_cast<float>(std::fmod(static_cast<double>(p.offset), period));
    }
    return true;
}

// Walks the pattern's entries for one segment: cyclically, phases alternating from a dash, the offset
// taken from the start.
struct DashCursor {
    const DashPattern &p;
    int index = 0;
    bool dash = true;
    float remainder = 0.0f;   // taken off the current entry by the offset

    explicit DashCursor(const DashPattern &pattern) : p(pattern)
    {
        if (p.offset <= 0.0f)
            return;
        // The offset is less than a period, so this ends within two passes through the list.
        float rest = p.offset;
        for (int guard = 0; guard < 4 * p.count + 4 && rest >= p.entries[index]; ++guard) {
            rest -= p.entries[index];
            next();
        }
        remainder = rest;
    }

    float length() const { return p.entries[index] - remainder; }

    void next()
    {
        index = (index + 1) % p.count;
        dash = !dash;
        remainder = 0.0f;
    }
};

// A float cut toward zero to int32, saturating (NaN gives 0).
int32_t Cut(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Writes one dash record from (sx, sy) to (ex, ey). -1, or 0 when it did not fit.
int WriteDash(int32_t sx, int32_t sy, int32_t ex, int32_t ey, uint32_t *countWord)
{
    SvgPathSlots s;
    if (!AddPathArrayToSvgBuffer(&s))
        return 0;
    *s.header = PathSegHeaderValue;
    *s.flags = PathSegFlagsOpenPath;
    *s.groupCount = 1;
    *s.startX = static_cast<uint32_t>(sx);
    *s.startY = static_cast<uint32_t>(sy);
    if (!AddUlongdatatoSvgBuffer(PathSegGroupPolyline) || !AddUlongdatatoSvgBuffer(1) ||
        !AddUlongdatatoSvgBuffer(static_cast<uint32_t>(ex)) || !AddUlongdatatoSvgBuffer(static_cast<uint32_t>(ey)))
        return 0;
    *s.size = 44;
    ++*countWord;
    return -1;
}

// The dashes of the straight segment from a to b, at whole-unit positions along it.
int DashStraight(const DashPattern &p, FPoint a, FPoint b, uint32_t *countWord)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float L = std::sqrt(dx * dx + dy * dy);
    if (!(L >= 1.0f))
        return -1;   // shorter than one unit: no dash
    const int64_t whole = static_cast<int64_t>(L);
    const float inverse = 1.0f / L;
    // The point at position l; an axis along which the segment hardly moves keeps the start's value.
    auto at = [&](int64_t l, float &x, float &y) {
        const float t = static_cast<float>(l) * inverse;
        x = std::fabs(dx) < 0.1f ? a.x : b.x * t + (1.0f - t) * a.x;
        y = std::fabs(dy) < 0.1f ? a.y : b.y * t + (1.0f - t) * a.y;
    };
    // Directions of travel on the truncated coordinates; equal ones count as towards smaller values.
    const bool upX = std::trunc(b.x) > std::trunc(a.x);
    const bool upY = std::trunc(b.y) > std::trunc(a.y);

    DashCursor c(p);
    int64_t l = 0;
    for (;;) {
        const float v = c.length();
        // An entry longer than the segment ends it; its whole part is clamped there.
        const int64_t w = v >= static_cast<float>(whole + 1) ? whole + 1 : static_cast<int64_t>(v);
        if (c.dash) {
            float sx, sy, ex, ey;
            at(l, sx, sy);
            at(l + w, ex, ey);
            // The end is held to the segment's end.
            const bool pastX = upX ? std::trunc(ex) > std::trunc(b.x) : std::trunc(ex) < std::trunc(b.x);
            const bool pastY = upY ? std::trunc(ey) > std::trunc(b.y) : std::trunc(ey) < std::trunc(b.y);
            if (!upX && !upY) {
                if (pastX || pastY)
                    ex = b.x, ey = b.y;
            } else {
                if (pastX)
                    ex = b.x;
                if (pastY)
                    ey = b.y;
            }
            if (!WriteDash(Cut(sx), Cut(sy), Cut(ex), Cut(ey), countWord))
                return 0;
        }
        l += w;
        if (l >= whole)
            return -1;
        c.next();
    }
}

// The cubic's point at t, rounded to float.
FPoint CubicAt(const FPoint P[4], double t)
{
    return {GetCubicBeziercurvepoint_at_T_position(P, SvgAxisX, t),
            GetCubicBeziercurvepoint_at_T_position(P, SvgAxisY, t)};
}

// Whether the walk along a cubic of this chord advances in a period of the pattern (the whole list, or
// twice an odd one, every entry in both phases): some dash of a whole step or more, or some gap.
bool CubicWalkAdvances(const DashPattern &p, double chord)
{
    const int period = p.count % 2 == 0 ? p.count : 2 * p.count;
    for (int k = 0; k < period; ++k) {
        const float v = p.entries[k % p.count];
        if (k % 2 == 0 ? std::trunc(static_cast<double>(v) / chord) >= 1.0 : v > 0.0f)
            return true;
    }
    return false;
}

// The dashes of a cubic: dash lengths in whole parameter steps (a dash shorter than the chord is a point
// on the curve), gaps in fractions of steps.
int DashCubic(const DashPattern &p, const FPoint P[4], uint32_t *countWord)
{
    double step, chord;
    GetBeziermindistance(P, &step, &chord);
    if (!(chord > 0.0))
        return -1;   // no chord to measure by: the cubic is a point
    // A pattern whose dashes are all shorter than the chord and whose gaps are all 0 ("1 0") would never
    // get along the curve; only then are the dashes taken in their own fractions of a step, as the gaps.
    const bool wholeSteps = CubicWalkAdvances(p, chord);
    DashCursor c(p);
    double t = 0.0;
    for (;;) {
        const double steps = static_cast<double>(c.length()) / chord;
        if (c.dash) {
            const double t0 = std::fmin(1.0, t);
            const double t1 = std::fmin(1.0, t0 + (wholeSteps ? std::trunc(steps) : steps) * step);
            const FPoint s = CubicAt(P, t0);
            const FPoint e = CubicAt(P, t1);
            if (!WriteDash(Cut(s.x), Cut(s.y), Cut(e.x), Cut(e.y), countWord))
                return 0;
            t = t1;
        } else {
            t += steps * step;
        }
        if (t >= 1.0)
            return -1;
        c.next();
    }
}

int DashSegment(const DashPattern &p, const FPoint *points, int kind, uint32_t *countWord)
{
    return kind == 3 ? DashCubic(p, points, countWord) : DashStraight(p, points[0], points[1], countWord);
}

// Walks the copied records (words, up to end) and dashes every segment. -1, or 0 once a dash did not fit.
int DashRecords(const DashPattern &p, const uint32_t *rec, const uint32_t *end, int count, uint32_t *countWord)
{
    auto point = [](const uint32_t *w) {
        return FPoint{static_cast<float>(static_cast<int32_t>(w[0])), static_cast<float>(static_cast<int32_t>(w[1]))};
    };
    for (int r = 0; r < count && end - rec >= PathSegFirstGroup; ++r) {
        const uint32_t *recordEnd = rec + 1 + rec[PathSegSize] / 4;
        if (recordEnd > end)
            break;
        FPoint seg[4];
        seg[0] = point(rec + PathSegStartX);
        const uint32_t *w = rec + PathSegFirstGroup;
        while (recordEnd - w >= 2) {
            const uint32_t type = w[0];
            const uint32_t segments = w[1];
            w += 2;
            if (type != PathSegGroupPolyline && type != PathSegGroupBezier)
                break;
            const int kind = type == PathSegGroupBezier ? 3 : 1;
            for (uint32_t i = 0; i < segments && recordEnd - w >= 2 * kind; ++i, w += 2 * kind) {
                for (int k = 0; k < kind; ++k)
                    seg[1 + k] = point(w + 2 * k);
                if (!DashSegment(p, seg, kind, countWord))
                    return 0;
                seg[0] = seg[kind];
            }
        }
        rec = recordEnd;
    }
    return -1;
}

}  // namespace

float GetCubicBeziercurvepoint_at_T_position(const FPoint points[4], int axis, double t)
{
    const bool x = axis == SvgAxisX;
    const double p0 = x ? points[0].x : points[0].y;
    const double p1 = x ? points[1].x : points[1].y;
    const double p2 = x ? points[2].x : points[2].y;
    const double p3 = x ? points[3].x : points[3].y;
    const double u = 1.0 - t;
    return static_cast<float>(std::pow(u, 3) * p0 + 3.0 * t * std::pow(u, 2) * p1 + 3.0 * std::pow(t, 2) * u * p2 +
                   std::pow(t, 3) * p3);
}

int GetBeziermindistance(const FPoint points[4], double *step, double *chord)
{
    // The chord from a fixed point to the cubic's point at t. It shrinks to 0 with the parameter, so both
    // halvings end (at the latest when t underflows and the point is the end itself).
    auto chordTo = [points](const FPoint &from, double t) {
        const FPoint q = CubicAt(points, t);
        return std::hypot(static_cast<double>(q.x - from.x), static_cast<double>(q.y - from.y));
    };
    double t = 0.125, d;
    do {
        d = chordTo(points[0], t);
        t *= 0.5;
    } while (d > 2.0);
    const double fromStart = t * 2.0;
    double u = 0.125, e;
    do {
        e = chordTo(points[3], 1.0 - u);
        u *= 0.5;
    } while (e > 2.0);
    const double fromEnd = u * 2.0;
    *step = fromStart < fromEnd ? fromStart : fromEnd;
    *chord = e;
    return 1;
}

int ConvertLInetoDashed(const FPoint *points, int kind, uint32_t *countWord)
{
    DashPattern p;
    if (!ReadDashPattern(p))
        return -1;
    return DashSegment(p, points, kind, countWord);
}

int Convertpathtodashedline(uint32_t *first, uint32_t bytes, int count)
{
    DashPattern p;
    if (count <= 0 || !ReadDashPattern(p))
        return -1;
    const bool inGroup = SvgIsInGroupPiece() != 0;
    // Outside a group piece the element is the own piece whose path-count word comes just before its
    // first record, and whose size word still holds its marker.
    uint32_t *const ownCount = first - 1;
    uint32_t *const ownPiece = ownCount - SvgPiecePathData;
    const uint32_t ownMarker =
        static_cast<uint32_t>(reinterpret_cast<unsigned char *>(ownPiece + SvgPieceSize) -
                              reinterpret_cast<unsigned char *>(Svgpiecebufferstartaddress));
    if (!inGroup)
        ENGINE_ASSERT(ownPiece[SvgPieceSize] == ownMarker);

    uint32_t *copy = bytes >= 4 && bytes <= static_cast<uint32_t>(INT32_MAX)
                         ? static_cast<uint32_t *>(vroxmalloc(static_cast<int>(bytes)))
                         : nullptr;
    if (copy == nullptr && bytes >= 4) {
        // The outline cannot be dashed without its copy, and must not go undashed or unread.
        SvgSaxMessage("No room in the work area for the dashes of a stroke!");
        SvgSaxEndEveryLoad();
        return 0;
    }
    uint32_t *countWord = inGroup ? GroupPiecepathcount : ownCount;
    if (inGroup)
        *GroupPiecepathcount -= static_cast<uint32_t>(count);
    if (copy == nullptr) {
        // No outline to dash.
        TakeBackSvgBuffer(first);
        if (!inGroup)
            *ownCount = 0;
    } else {
        memcpy(copy, first, bytes);
        if (!inGroup) {
            TakeBackSvgBuffer(ownCount);
            if (!AddUlongdatapointertoSvgBuffer(&countWord)) {
                vroxfree(copy);
                return 0;
            }
        }
        TakeBackSvgBuffer(first);
        DashRecords(p, copy, copy + bytes / 4, count, countWord);
        vroxfree(copy);
    }

    if (*countWord == 0) {
        // No dash at all: the element leaves no record, an own piece no header, and the piece count
        // keeps only pieces that hold a path.
        TakeBackSvgBuffer(inGroup ? first : ownPiece);
        if (*Noofpieces != 0)
            --*Noofpieces;
    }
    return -1;
}
