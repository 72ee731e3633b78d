/*
 * Checks the curve catalogue behind CurveShapeFactory and its cubic Bezier function against values
 * worked out separately from them. A table of shape index, input and expected output drives the
 * point checks, and the other tests look at joints between pieces, indices outside the catalogue,
 * the range of shape 0, and the Bezier's end points, identity case and solver. Each test builds
 * its own factory, so they share no mutable state and can run in any order.
 */
#include "modulation/CurveShapeFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ShapePoint
{
    int shape;
    float x;
    float expected;
    // Largest absolute difference allowed. Zero demands exact equality, as for shape 6, which must
    // hand 0.3 back unchanged; shape 8 gets 0.002 at points whose expected values are given to
    // three decimals only.
    float tolerance;
};

// Values of the catalogue at characteristic points.
const ShapePoint shapePoints[] = {
    { 0, 0.0f, 0.0f, 1.0e-6f },   { 0, 0.25f, 0.42f, 1.0e-5f }, { 0, 0.5f, 1.0f, 1.0e-6f },  { 0, 1.0f, 0.0f, 1.0e-6f },
    { 1, 0.0f, 1.0f, 1.0e-6f },   { 1, 0.5f, 0.0f, 1.0e-6f },   { 1, 0.75f, 0.42f, 1.0e-5f },
    { 2, 0.0f, 0.0f, 0.0f },      { 2, 0.25f, 0.5f, 0.0f },     { 2, 0.5f, 1.0f, 0.0f },     { 2, 0.75f, 0.5f, 0.0f },
    { 3, 0.0f, 1.0f, 0.0f },      { 3, 0.25f, 0.5f, 0.0f },     { 3, 0.5f, 0.0f, 0.0f },     { 3, 0.75f, 0.5f, 0.0f },
    { 4, 0.5f, 1.0f, 0.0f },      { 4, 0.25f, std::pow (0.5f, 2.3f), 1.0e-6f }, { 4, 0.0f, 0.0f, 0.0f },
    { 5, 0.25f, std::pow (0.5f, 2.8f), 1.0e-6f }, { 5, 0.75f, std::pow (0.5f, 0.3f), 1.0e-6f }, { 5, 0.5f, 1.0f, 0.0f },
    { 6, 0.3f, 0.3f, 0.0f },      { 6, 1.0f, 1.0f, 0.0f },
    { 7, 0.0f, 0.0f, 0.0f },      { 7, 0.5f, 0.5f, 1.0e-6f },   { 7, 1.0f, 1.0f, 0.0f },
    { 7, 0.25f, (float) (std::pow (0.25, 2.8) * std::pow (0.5, -1.8)), 1.0e-6f },
    { 8, 0.0f, 0.0f, 1.0e-6f },   { 8, 0.1f, 0.487f, 0.002f },  { 8, 0.25f, 0.594f, 0.002f }, { 8, 0.5f, 0.5f, 1.0e-5f },
    { 8, 0.75f, 0.406f, 0.002f }, { 8, 0.9f, 0.513f, 0.002f },  { 8, 1.0f, 1.0f, 1.0e-6f },
    { 9, 0.3f, 0.7f, 1.0e-6f },   { 9, 0.0f, 1.0f, 0.0f },
    { 10, 0.5f, 0.5f, 1.0e-6f },  { 10, 0.0f, 1.0f, 0.0f },     { 10, 1.0f, 0.0f, 0.0f },
    { 11, 0.5f, 1.0f - 0.0625f, 1.0e-6f }, { 11, 1.0f, 0.0f, 0.0f },
    { 12, 0.2f, 0.371428f, 1.0e-5f }, { 12, 0.35f, 0.65f, 1.0e-5f }, { 12, 0.5f, 0.5f, 1.0e-6f }, { 12, 0.65f, 0.35f, 1.0e-5f }, { 12, 1.0f, 1.0f, 1.0e-5f },
    { 13, 0.2f, 1.0f - 0.371428f, 1.0e-5f }, { 13, 0.35f, 0.35f, 1.0e-5f }, { 13, 0.5f, 0.5f, 1.0e-6f }, { 13, 0.65f, 0.65f, 1.0e-5f }, { 13, 1.0f, 0.0f, 1.0e-5f },
    { 14, 0.5f, 1.0f, 0.0f },     { 14, 0.51f, 0.0f, 0.0f },    { 14, 0.0f, 1.0f, 0.0f },
    { 15, 0.5f, 0.0f, 0.0f },     { 15, 0.51f, 1.0f, 0.0f },    { 15, 0.0f, 0.0f, 0.0f },
    { 16, 0.5f, 0.0f, 0.0f },     { 16, 0.51f, 1.0f, 0.0f },
    { 17, 0.0f, 1.0f, 0.0f },     { 17, 0.7f, 1.0f, 0.0f },
};
} // namespace

TEST (CurveShapes, ValuesAtCharacteristicPoints)
{
    CurveShapeFactory factory;
    for (const auto& p : shapePoints)
    {
        SCOPED_TRACE ("shape " + std::to_string (p.shape) + " at " + std::to_string (p.x));
        EXPECT_NEAR (factory.getShape (p.shape) (p.x), p.expected, p.tolerance);
        // Compared exactly: the callable and the direct call must give the same float, so callers
        // may use either.
        EXPECT_EQ (factory.getShape (p.shape) (p.x), factory.evaluate (p.shape, p.x));
    }
}

TEST (CurveShapes, PiecewiseShapesAreContinuousAtTheirJoints)
{
    CurveShapeFactory factory;
    const struct { int shape; float joint; } joints[] = { { 7, 0.5f }, { 10, 0.5f }, { 12, 0.35f }, { 12, 0.65f }, { 13, 0.35f }, { 13, 0.65f }, { 2, 0.5f }, { 5, 0.5f } };
    for (const auto& j : joints)
    {
        SCOPED_TRACE ("shape " + std::to_string (j.shape) + " at " + std::to_string (j.joint));
        // The samples lie 0.0002 apart, so a bound of 0.001 tolerates a slope of about 5 but not a
        // jump. Shapes 14 and 15 step at 0.5 and are therefore not in the list.
        EXPECT_NEAR (factory.evaluate (j.shape, j.joint - 1.0e-4f), factory.evaluate (j.shape, j.joint + 1.0e-4f), 1.0e-3f);
    }
}

TEST (CurveShapes, OutOfRangeIndicesFallBackToTheBump)
{
    CurveShapeFactory factory;
    // The table ends at shape 17, so 18 is the first index past it. Clamping 18 to 17, or wrapping
    // 19 to 1, would give 1 at x = 0 where shape 0 gives 0, so either would fail here.
    for (const int index : { 18, 19, 1000, -1, -18 })
        for (const float x : { 0.0f, 0.1f, 0.25f, 0.5f, 0.8f })
            EXPECT_EQ (factory.getShape (index) (x), factory.getShape (0) (x)) << "index " << index;

    // Shapes 15 and 16 are the same step. The rounding that builds up in x does no harm even near
    // 0.5, because both sides get the same x.
    for (float x = 0.0f; x <= 1.0f; x += 0.05f)
        EXPECT_EQ (factory.getShape (16) (x), factory.getShape (15) (x));
}

TEST (CurveShapes, BumpStaysWithinUnitRange)
{
    CurveShapeFactory factory;
    // An integer counter makes the last input exactly 1, which repeated float additions might
    // miss.
    for (int i = 0; i <= 1000; ++i)
    {
        const float y = factory.evaluate (0, (float) i / 1000.0f);
        EXPECT_GE (y, 0.0f);
        EXPECT_LE (y, 1.0f);
    }
}

TEST (CurveShapes, BezierHitsItsEndPointsForWellBehavedControls)
{
    CurveShapeFactory factory;
    // The x controls stay within 0 to 1, which keeps x(t) from running backwards; the y controls
    // may leave that range.
    const struct { float x1, y1, x2, y2; } controls[] = {
        { 0.1f, 1.5f, 0.9f, -0.5f }, { 0.25f, 0.1f, 0.25f, 1.0f }, { 0.42f, 0.0f, 0.58f, 1.0f }, { 0.9f, -2.0f, 0.1f, 3.0f }, { 0.5f, 0.5f, 0.5f, 0.5f }
    };
    for (const auto& c : controls)
    {
        EXPECT_NEAR (factory.cubicBezier (0.0f, c.x1, c.y1, c.x2, c.y2), 0.0f, 1.0e-6f);
        EXPECT_NEAR (factory.cubicBezier (1.0f, c.x1, c.y1, c.x2, c.y2), 1.0f, 1.0e-5f);
    }
}

TEST (CurveShapes, BezierWithLinearControlsIsTheIdentity)
{
    CurveShapeFactory factory;
    // With controls at 1/3 and 2/3 the polynomial reduces to x(t) = y(t) = t; at t = 0.5 the terms
    // are 0.125 + 0.25 + 0.125 = 0.5.
    for (float x = 0.0f; x <= 1.0f; x += 0.1f)
        EXPECT_NEAR (factory.cubicBezier (x, 1.0f / 3.0f, 1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f), x, 1.0e-5f);
}

TEST (CurveShapes, BezierSolvesTheHorizontalPolynomial)
{
    // The returned y belongs to the parameter t whose x(t) equals the input.
    CurveShapeFactory factory;
    // These controls keep x(t) well away from t: t = 0.5 gives x = 0.3125 and y = 0.5375. Using
    // the input directly as t would return about 0.276 there.
    const float x1 = 0.25f, y1 = 0.1f, x2 = 0.25f, y2 = 1.0f;
    for (float x = 0.05f; x < 1.0f; x += 0.1f)
    {
        // Bisection on x(t) as an independent reference.
        float lo = 0.0f, hi = 1.0f;
        auto xOf = [&] (float t) { return 3.0f * (1 - t) * (1 - t) * t * x1 + 3.0f * (1 - t) * t * t * x2 + t * t * t; };
        // Bisection works because x(t) rises throughout. Sixty halvings go beyond float precision,
        // so the reference adds next to nothing to the tolerance below.
        for (int i = 0; i < 60; ++i)
        {
            const float mid = 0.5f * (lo + hi);
            (xOf (mid) < x ? lo : hi) = mid;
        }
        const float t = 0.5f * (lo + hi);
        const float y = 3.0f * (1 - t) * (1 - t) * t * y1 + 3.0f * (1 - t) * t * t * y2 + t * t * t;
        EXPECT_NEAR (factory.cubicBezier (x, x1, y1, x2, y2), y, 2.0e-3f) << "x " << x;
    }
}
