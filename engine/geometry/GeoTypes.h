// Records and numeric conventions shared by the whole geometry library.
//
// The library is a set of stateless functions over small value records. Conventions every geometry
// module keeps:
//   - coordinates are stored as floats; functions widen them to double, compute in double and round
//     to float only when they store a coordinate (a step done in float says so where it is done);
//   - one tolerance, the double GEO_TOLERANCE (1e-5), serves every zero, equality, parallelism and
//     singularity test; "below the tolerance" means |v| < 1e-5 unless a function says otherwise;
//   - curve and segment parameters are accepted in [-GEO_TOLERANCE, GEO_PARAM_MAX];
//   - angles are radians (geoAffineRotateDeg excepted); results are ints (1 yes/success, 0 no/failure,
//     or a count), doubles, or values written through the caller's references; transforms and splits
//     work in place.
// Nothing here keeps the y axis pointing one way: "top" is only the smaller y of a normalised rectangle.
#pragma once

#include <cstdint>

// Tolerance of every geometric test.
constexpr double GEO_TOLERANCE = 1e-5;
// Upper end of the accepted parameter window (the lower end is -GEO_TOLERANCE).
constexpr double GEO_PARAM_MAX = 1.00001;

constexpr double GEO_PI = 3.141592653589793;
constexpr double GEO_2PI = 6.283185307179586;

// A point or a vector: x then y.
struct FPoint {
    float x;
    float y;
};

// A rectangle: left, top, right, bottom. Nothing keeps the sides ordered; geoRectNormalize makes
// left <= right and top <= bottom (then they are x-min, y-min, x-max, y-max).
struct FRect {
    float left;
    float top;
    float right;
    float bottom;
};

// A cubic Bezier curve: start point, first control, second control, end point.
struct GeoBezier {
    FPoint p0;
    FPoint p1;
    FPoint p2;
    FPoint p3;
};

// A six-double affine transform in this memory order. (x, y) maps to
// x' = xx*x + xy*y + tx and y' = yx*x + yy*y + ty. The identity is {1, 0, 0, 1, 0, 0}.
struct GeoAffine {
    double xx;
    double xy;
    double yx;
    double yy;
    double tx;
    double ty;
};

// A projective transform with the ninth coefficient fixed to 1: with w = h[6]*x + h[7]*y + 1,
// x' = (h[0]*x + h[1]*y + h[2]) / w and y' = (h[3]*x + h[4]*y + h[5]) / w.
struct GeoQuadTrans {
    double h[8];
};

// Signed 16-bit coordinate of the integer variant of the affine mapping.
typedef int16_t SSHORT;

static_assert(sizeof(FPoint) == 8, "FPoint is two floats");
static_assert(sizeof(FRect) == 16, "FRect is four floats");
static_assert(sizeof(GeoBezier) == 32, "GeoBezier is four points");
static_assert(sizeof(GeoAffine) == 48, "GeoAffine is six doubles");
static_assert(sizeof(GeoQuadTrans) == 64, "GeoQuadTrans is eight doubles");
