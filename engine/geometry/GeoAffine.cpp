// Dense float matrices, affine transforms and the projective transform.
#include "geometry/GeoAffine.h"

#include <cmath>

// --- Affine transforms ----------------------------------------------------------------------------

void geoAffineTransformFPoint(const GeoAffine &A, FPoint &p)
{
    // Both coordinates are read before either is written.
    const double x = p.x;
    const double y = p.y;
    p.x = (float)((A.xx * x + A.xy * y) + A.tx);
    p.y = (float)((A.yx * x + A.yy * y) + A.ty);
}
