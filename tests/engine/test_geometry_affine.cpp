// Matrices, affine transforms and the projective transform.
#include "geometry/GeoAffine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GeoAffineTransformFPoint, MapsPointsExactlyAsTheUnfusedDoubleExpression)
{
    struct Case {
        const char *name;
        GeoAffine A;
        FPoint in;
        FPoint expected;
    } cases[] = {
        {"identity leaves the point unchanged", {1, 0, 0, 1, 0, 0}, {1.25f, -7.5f}, {1.25f, -7.5f}},
        {"scale and translate", {2, 0, 0, 3, 10, 20}, {1, 1}, {12, 23}},
        {"shear uses both coordinates read before either is written", {1, 1, 1, 1, 0, 0}, {2, 3}, {5, 5}},
        {"result rounded to float once", {1.0 / 3.0, 0, 0, 1, 0, 0}, {1, 0}, {(float)(1.0 / 3.0), 0}},
    };
    for (const Case &c : cases) {
        FPoint p = c.in;
        geoAffineTransformFPoint(c.A, p);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
    }
}

TEST(GeoAffineTransformFPoint, ProductsAreRoundedBeforeTheSumAsWithoutFusedMultiplyAdd)
{
    // xx*x = 1 + 2^-23 + 2^-47 + 2^-70 exactly; rounded to double the 2^-70 goes, and after subtracting
    // xy*y = 1 the value 2^-23 + 2^-47 sits on a float midpoint that rounds to even (2^-23). A fused
    // multiply-add keeps the 2^-70 and rounds up to 2^-23 + 2^-46.
    const double xx = 1.0 + std::ldexp(1.0, -47);
    const float x = 1.0f + std::ldexp(1.0f, -23);
    const GeoAffine A = {xx, -1.0, 0, 1, 0, 0};
    FPoint p = {x, 1.0f};
    geoAffineTransformFPoint(A, p);

    const float unfused = std::ldexp(1.0f, -23);
    const float fused = (float)std::fma(xx, (double)x, -1.0);
    ASSERT_NE(unfused, fused) << "the case must tell the two apart";
    EXPECT_EQ(p.x, unfused);
    EXPECT_EQ(p.y, 1.0f);
}

} // namespace
