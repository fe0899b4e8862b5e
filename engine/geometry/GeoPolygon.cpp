// Rectangles, point arrays, polygons and triangles.
#include "geometry/GeoPolygon.h"

#include "geometry/GeoSolver.h"

#include <cmath>

// --- Rectangles -----------------------------------------------------------------------------------

void geoRectNormalize(FRect &R)
{
    // Afterwards left <= right and top <= bottom, the order that geoChkPointInRect and the strict
    // inside test there rely on.
    if (R.left > R.right) {
        const float v = R.left;
        R.left = R.right;
        R.right = v;
    }
    if (R.top > R.bottom) {
        const float v = R.top;
        R.top = R.bottom;
        R.bottom = v;
    }
}

float geoRectWidth(const FRect &R)
{
    return R.right - R.left;
}

float geoRectHeight(const FRect &R)
{
    return R.bottom - R.top;
}

int geoIsRectEqual(const FRect &R, const FRect &S)
{
    // Each edge difference must be strictly below the tolerance, so edges exactly 1e-5 apart make
    // the rectangles unequal.
    return std::fabs(R.left - S.left) < GEO_TOLERANCE && std::fabs(R.right - S.right) < GEO_TOLERANCE &&
                   std::fabs(R.bottom - S.bottom) < GEO_TOLERANCE && std::fabs(R.top - S.top) < GEO_TOLERANCE
               ? 1
               : 0;
}

int geoIntersectRect(const FRect &R, const FRect &S, FRect &out)
{
    // The overlap runs from the larger left and top to the smaller right and bottom; for R =
    // {0,0,4,4} and S = {4,1,6,3} this gives {4,1,4,3}, a zero-width answer of 1. Inputs that are
    // not normalised can come out apart.
    const float left = R.left > S.left ? R.left : S.left;
    const float top = R.top > S.top ? R.top : S.top;
    const float right = R.right < S.right ? R.right : S.right;
    const float bottom = R.bottom < S.bottom ? R.bottom : S.bottom;
    if (left > right || top > bottom)
        return 0; // apart; a shared edge still counts
    out = {left, top, right, bottom};
    return 1;
}

void geoUnionRect(const FRect &R, const FRect &S, FRect &out)
{
    // Each edge is taken on its own, so the result is only a true bounding rectangle when both
    // inputs are normalised.
    out = {R.left < S.left ? R.left : S.left, R.top < S.top ? R.top : S.top, R.right > S.right ? R.right : S.right,
           R.bottom > S.bottom ? R.bottom : S.bottom};
}

int geoChkPointInRect(const FPoint &P, const FRect &R)
{
    // The border is tested before the inside. The near coordinate gets the tolerance but the other
    // must lie in the edge's span exactly, so a point just beyond a corner on both axes, such as
    // (1.000005, 1.000005) against {0,0,1,1}, falls through to -1.
    const bool onVertical = std::fabs(P.x - R.left) < GEO_TOLERANCE || std::fabs(P.x - R.right) < GEO_TOLERANCE;
    if (onVertical && R.top <= P.y && P.y <= R.bottom)
        return 0;
    const bool onHorizontal = std::fabs(P.y - R.top) < GEO_TOLERANCE || std::fabs(P.y - R.bottom) < GEO_TOLERANCE;
    if (onHorizontal && R.left <= P.x && P.x <= R.right)
        return 0;
    if (R.left < P.x && P.x < R.right && R.top < P.y && P.y < R.bottom)
        return 1;
    return -1;
}

// --- Point arrays ---------------------------------------------------------------------------------

namespace {

// Strictly below the tolerance on both axes, so a gap of exactly 1e-5 on either axis keeps the
// points apart.
bool samePoint(const FPoint &P, const FPoint &Q)
{
    return std::fabs(P.x - Q.x) < GEO_TOLERANCE && std::fabs(P.y - Q.y) < GEO_TOLERANCE;
}

// Wrapping the last index to 0 is what closes polygons without a repeated end point.
inline unsigned nextIndex(unsigned i, unsigned count)
{
    return i + 1 < count ? i + 1 : 0;
}

} // namespace

void geoRemoveDuplicatePoints(FPoint *points, unsigned &count, int closed)
{
    if (count < 2)
        return;
    unsigned kept = 1;
    for (unsigned i = 1; i < count; ++i) {
        // Each point is compared with the last one kept, not with its input neighbour, so slow
        // drift cannot chain away: points 0.6e-5 apart along x drop the second point and keep the
        // third, which lies 1.2e-5 from the first.
        if (samePoint(points[i], points[kept - 1]))
            continue;
        points[kept++] = points[i];
    }
    // The closing repeat of the first point goes too. When every point was the same, the one kept is the
    // first itself, which goes as well: a closed run of one repeated point leaves no point.
    if (closed && samePoint(points[kept - 1], points[0]))
        --kept;
    count = kept;
}

void geoReversePoints(FPoint *points, unsigned count)
{
    // Only count / 2 swaps are made, so the middle point of an odd count stays put and a count of
    // 0 or 1 does nothing.
    for (unsigned k = 0; k < count / 2; ++k) {
        const FPoint v = points[k];
        points[k] = points[count - 1 - k];
        points[count - 1 - k] = v;
    }
}

int geoFindLeftmostPnt(const FPoint *points, unsigned count)
{
    if (count < 2)
        return 0;
    unsigned best = 0;
    // The strict comparison keeps the earliest of equal x values and never looks at y.
    for (unsigned i = 1; i < count; ++i)
        if (points[i].x < points[best].x)
            best = i;
    return static_cast<int>(best);
}

void geoGetPointsMinRect(const FPoint *points, unsigned count, FRect &out)
{
    // The box starts as point 0, so count must be at least 1; the loop then revisits point 0 with
    // no effect.
    FRect r = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (unsigned i = 0; i < count; ++i) {
        if (points[i].x < r.left)
            r.left = points[i].x;
        if (points[i].x > r.right)
            r.right = points[i].x;
        if (points[i].y < r.top)
            r.top = points[i].y;
        if (points[i].y > r.bottom)
            r.bottom = points[i].y;
    }
    out = r;
}

// --- Polygons -------------------------------------------------------------------------------------

int geoChkPointInPolygon(const FPoint *poly, unsigned count, const FPoint &P)
{
    // Crossing count along the horizontal line through P: each flip is an edge that crosses it left of
    // P; of an edge's two ends the one with the larger y counts and the other does not.
    bool inside = false;
    for (unsigned i = 0; i < count; ++i) {
        const FPoint &S = poly[i];
        const FPoint &E = poly[nextIndex(i, count)];
        // Codes 4, 5 and 6 put P on the edge or at one of its ends. Code 1 means P lies on the
        // side where a downward edge crosses P's horizontal line to its left, and code 0 means the
        // same for an upward edge. For S = (0,1), E = (0,-1) and P = (1,0) the code is 1 and the
        // crossing is at x = 0.
        switch (geoClassifyPointPosForLSeg(S, E, P)) {
        case 4:
        case 5:
        case 6:
            return 0; // on the border
        case 1:
            if (E.y < P.y && P.y <= S.y)
                inside = !inside;
            break;
        case 0:
            if (S.y < P.y && P.y <= E.y)
                inside = !inside;
            break;
        // Codes 2 and 3 put P on the edge's line but off the edge, so the edge never reaches P's y
        // unless it is horizontal, and a horizontal edge never flips.
        default:
            break;
        }
    }
    return inside ? 1 : -1;
}

int geoChkPolygonOrientation(const FPoint *poly, unsigned count)
{
    auto distinct = [](const FPoint &a, const FPoint &b) {
        return std::fabs(a.x - b.x) >= GEO_TOLERANCE || std::fabs(a.y - b.y) >= GEO_TOLERANCE;
    };
    const unsigned L = static_cast<unsigned>(geoFindLeftmostPnt(poly, count));
    unsigned i = L;
    for (;;) {
        unsigned prev = i;
        do {
            prev = prev == 0 ? count - 1 : prev - 1;
            if (prev == i)
                return -1; // every point coincides with this one
        } while (!distinct(poly[prev], poly[i]));
        unsigned next = i;
        do {
            next = nextIndex(next, count);
            if (next == prev)
                return -1; // only one other distinct point
        } while (!distinct(poly[next], poly[i]));
        const double ex = poly[prev].x - poly[i].x, ey = poly[prev].y - poly[i].y;
        const double fx = poly[next].x - poly[i].x, fy = poly[next].y - poly[i].y;
        // For the square (0,0), (1,0), (1,1), (0,1) the leftmost vertex is 0, e = (0,1) and f =
        // (1,0), so cross = 1 and the answer is 0, matching its shoelace sum of +2.
        const double cross = ey * fx - ex * fy;
        if (cross > 0)
            return 0;
        if (cross < 0)
            return 1;
        // A straight turn decides nothing: try the next vertex.
        i = nextIndex(i, count);
        // One full lap of straight turns means every vertex is collinear.
        if (i == L)
            return -1;
    }
}

int geoChkPolygonSelfCross(const FPoint *poly, unsigned count)
{
    if (count < 2)
        return 0; // a single point is simple
    // This runs before any crossing test, so a repeated point (the last-to-first pair included)
    // answers 3 even if edges also cross.
    for (unsigned i = 0; i < count; ++i)
        if (samePoint(poly[i], poly[nextIndex(i, count)]))
            return 3;
    // Only pairs with i < s are tested, and edge i runs from i to i + 1; the closing edge only
    // ever appears as s. A triangle's pairs are all adjacent, so only folding is checked for it.
    for (unsigned i = 0; i + 1 < count; ++i) {
        for (unsigned s = i + 1; s < count; ++s) {
            const bool sharesEnd = s == i + 1;                  // edge s starts where edge i ends
            // With count 2 both flags hold and U and V are the same point, so any two distinct
            // points answer 4.
            const bool sharesStart = i == 0 && s == count - 1; // the last edge ends where edge 0 starts
            if (sharesEnd || sharesStart) {
                // Adjacent edges fold back when they lie on one line and leave the shared point M the
                // same way.
                const FPoint &M = sharesEnd ? poly[i + 1] : poly[0];
                const FPoint &U = sharesEnd ? poly[i] : poly[1];
                const FPoint &V = sharesEnd ? poly[nextIndex(s, count)] : poly[count - 1];
                const double ux = U.x - M.x, uy = U.y - M.y, vx = V.x - M.x, vy = V.y - M.y;
                const double cross = ux * vy - uy * vx;
                // The fold needs the legs collinear and pointing the same way, that is a positive
                // dot product. For (0,0), (2,0), (1,0): M = (2,0), u = (-2,0), v = (-1,0), the dot
                // product is 2, and the answer is 4.
                if (std::fabs(cross) < GEO_TOLERANCE && ux * vx + uy * vy > GEO_TOLERANCE)
                    return 4;
                continue;
            }
            // Non-adjacent edges that merely touch end to end also answer 1, because segment ends
            // count.
            const int r = geoChkLSegLSegCross(poly[i], poly[i + 1], poly[s], poly[nextIndex(s, count)]);
            if (r != 0)
                return r;
        }
    }
    return 0;
}

int geoChkLSegPolygonCross(const FPoint &A, const FPoint &B, const FPoint *poly, unsigned count)
{
    if (count < 3)
        return 0; // no area to cross
    const float minX = A.x < B.x ? A.x : B.x, maxX = A.x < B.x ? B.x : A.x;
    const float minY = A.y < B.y ? A.y : B.y, maxY = A.y < B.y ? B.y : A.y;
    for (unsigned i = 0; i < count; ++i) {
        const FPoint &E = poly[i];
        const FPoint &F = poly[nextIndex(i, count)];
        // Only edges whose box meets the segment's box (touching counts) can meet the segment.
        const float eMinX = E.x < F.x ? E.x : F.x, eMaxX = E.x < F.x ? F.x : E.x;
        const float eMinY = E.y < F.y ? E.y : F.y, eMaxY = E.y < F.y ? F.y : E.y;
        // This exact box test stands in for the 1e-5 margin test of geoChkLSegLSegCross, which is
        // why the call below skips it.
        if (eMaxX < minX || eMinX > maxX || eMaxY < minY || eMinY > maxY)
            continue;
        const int r = ChkLSegLSegCross(A, B, E, F);
        if (r != 0)
            return r;
    }
    return 0;
}

int geoChkPolygonPolygonCross(const FPoint *poly1, unsigned count1, const FPoint *poly2, unsigned count2)
{
    if (count1 < 3 || count2 < 3)
        return 0;
    // Only edges are compared, so a polygon wholly inside the other answers 0; the cost is count1
    // * count2 edge tests.
    for (unsigned i = 0; i < count1; ++i) {
        const int r = geoChkLSegPolygonCross(poly1[i], poly1[nextIndex(i, count1)], poly2, count2);
        if (r != 0)
            return r;
    }
    return 0;
}

int geoChkPolygonPolygonPosition(const FPoint *poly1, unsigned count1, const FPoint *poly2, unsigned count2)
{
    // By vertices only; crossing edges are the caller's test.
    auto firstDecided = [](const FPoint *pts, unsigned n, const FPoint *poly, unsigned count) {
        for (unsigned i = 0; i < n; ++i) {
            const int r = geoChkPointInPolygon(poly, count, pts[i]);
            if (r != 0)
                return r;
        }
        return 0;
    };
    // Each side is judged by its first vertex that is off the other's border. Both are 0 when
    // every vertex lies on the border. For a square 0..4 against a square 1..2, r1 = -1 from (0,0)
    // and r2 = 1 from (1,1), giving 1.
    const int r1 = firstDecided(poly1, count1, poly2, count2);
    const int r2 = firstDecided(poly2, count2, poly1, count1);
    if (r1 == -1 && r2 == 1)
        return 1;
    if (r1 == 1 && r2 == -1)
        return 2;
    return 0;
}

double geoGetPolygonArea(const FPoint *poly, unsigned count)
{
    double sum = 0.0;
    for (unsigned i = 0; i < count; ++i) {
        const FPoint &a = poly[i];
        const FPoint &b = poly[nextIndex(i, count)];
        // Coordinates are widened before multiplying. For the unit square the terms 0, 1, 1, 0 sum
        // to 2, giving an area of 1; one or two points give 0.
        sum = (static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x) + sum;
    }
    return std::fabs(sum) * 0.5;
}

double geoGetPolygonOutlineLength(const FPoint *poly, unsigned count)
{
    double length = 0.0;
    for (unsigned i = 0; i < count; ++i) {
        const FPoint &a = poly[i];
        const FPoint &b = poly[nextIndex(i, count)];
        // Two points give twice their distance, out and back.
        length += std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
    }
    return length;
}

// --- Triangles ------------------------------------------------------------------------------------

double geoGetTriangleArea(const FPoint &A, const FPoint &B, const FPoint &T)
{
    const double bx = B.x - A.x, by = B.y - A.y, tx = T.x - A.x, ty = T.y - A.y;
    return std::fabs(ty * bx - tx * by) * 0.5;
}

int geoGetTriangleNeighborSideLength(double out[2], double angle, double a, double b)
{
    // The law of cosines rearranged as x^2 + kx + (a^2 - b^2) = 0. For angle = pi/2, a = 3 and b =
    // 5, k is about 0 and D is 64, so the candidates are 4 and -4 and only 4 is kept.
    const double k = std::cos(angle) * (-2.0 * a);
    const double D = (a * a - b * b) * -4.0 + k * k;
    double cand[2];
    int n = 0;
    if (D > 0) {
        const double r = std::sqrt(D);
        cand[n++] = (r - k) * 0.5;
        cand[n++] = (-k - r) * 0.5;
    } else if (std::fabs(D) < GEO_TOLERANCE) {
        cand[n++] = k * -0.5;
    }
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (cand[i] > 0)
            out[kept++] = cand[i]; // only a positive length is a side
    return kept;
}

double geoGetTriangleOppositeSideLength(double angle, double a, double b)
{
    // For angle pi/2, a = 3 and b = 4 the cosine term vanishes, giving sqrt(25) = 5.
    return std::sqrt((b * b + a * a) + std::cos(angle) * ((a * -2.0) * b));
}
