// The whole geometry library: records, affine transforms and matrices, solvers and segments, Bezier
// curves, rectangles and polygons, circles, arcs and splines.
#pragma once

#include "geometry/GeoTypes.h"
#include "geometry/GeoAffine.h"
#include "geometry/GeoSolver.h"
#include "geometry/GeoBezier.h"
#include "geometry/GeoPolygon.h"
#include "geometry/GeoCircle.h"
