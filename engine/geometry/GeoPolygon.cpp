// Rectangles, point arrays, polygons and triangles.
#include "geometry/GeoPolygon.h"

#include "geometry/GeoSolver.h"

#include <cmath>

// --- Rectangles -----------------------------------------------------------------------------------

void geoRectNormalize(FRect &R)
{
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

// --- Point arrays ---------------------------------------------------------------------------------

void geoReversePoints(FPoint *points, unsigned count)
{
    for (unsigned k = 0; k < count / 2; ++k) {
        const FPoint v = points[k];
        points[k] = points[count - 1 - k];
        points[count - 1 - k] = v;
    }
}

// --- Polygons -------------------------------------------------------------------------------------

int geoChkLSegPolygonCross(const FPoint &A, const FPoint &B, const FPoint *poly, unsigned count)
{
    if (count < 3)
        return 0; // no area to cross
    const float minX = A.x < B.x ? A.x : B.x, maxX = A.x < B.x ? B.x : A.x;
    const float minY = A.y < B.y ? A.y : B.y, maxY = A.y < B.y ? B.y : A.y;
    for (unsigned i = 0; i < count; ++i) {
        const FPoint &E = poly[i];
        const FPoint &F = poly[i + 1 < count ? i + 1 : 0];
        // Only edges whose box meets the segment's box (touching counts) can meet the segment.
        const float eMinX = E.x < F.x ? E.x : F.x, eMaxX = E.x < F.x ? F.x : E.x;
        const float eMinY = E.y < F.y ? E.y : F.y, eMaxY = E.y < F.y ? F.y : E.y;
        if (eMaxX < minX || eMinX > maxX || eMaxY < minY || eMinY > maxY)
            continue;
        const int r = ChkLSegLSegCross(A, B, E, F);
        if (r != 0)
            return r;
    }
    return 0;
}
