/*
 * Maps a position x from 0 to 1 to the height of a numbered curve. evaluate picks the formula,
 * using the cosine, S-curve and Bezier helpers where needed, and getShape wraps it with a fixed
 * index as a callable.
 */
#include "modulation/CurveShapeFactory.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// At x = 0 the terms are 0.46 - 0.5 + 0.04 = 0, and at x = 0.5 they are 0.46 + 0.5 + 0.04 = 1.
float cosineBump (float x) noexcept
{
    return 0.46f - 0.5f * std::cos (x * 6.2831855f) + 0.04f * std::cos (x * 12.566371f);
}

double sCurveRise (double x) noexcept
{
    // Makes the halves meet: 0.5^2.8 * 0.5^-1.8 is 0.5.
    const double k = std::pow (0.5, 1.0 - 2.8);
    if (x < 0.5)
        return std::pow (x, 2.8) * k;
    return 1.0 - std::pow (1.0 - x, 2.8) * k;
}
} // namespace

// Solves x(t) = x with five Newton steps from t = x, then returns y(t) on the curve from (0, 0) to
// (1, 1). x1 must be above 0, or x = 0 divides 0 by 0.
float CurveShapeFactory::cubicBezier (float x, float x1, float y1, float x2, float y2) const noexcept
{
    const float a = 1.0f - 3.0f * x2 + 3.0f * x1;
    const float b = 3.0f * x2 - 6.0f * x1;
    const float c = 3.0f * x1;

    float t = x;
    for (int i = 0; i < 5; ++i)
    {
        const float xt = ((a * t + b) * t + c) * t;
        const float dxt = (3.0f * a * t + 2.0f * b) * t + c;
        t = juce::jlimit (0.0f, 1.0f, t - (xt - x) / dxt);
    }

    const float d = 1.0f - 3.0f * y2 + 3.0f * y1;
    const float e = 3.0f * y2 - 6.0f * y1;
    const float f = 3.0f * y1;
    return ((d * t + e) * t + f) * t;
}

float CurveShapeFactory::evaluate (int index, float x) const noexcept
{
    // The index is taken as unsigned, so negative indices fall back to shape 0 too.
    const auto shape = (unsigned int) index < (unsigned int) numShapes ? index : 0;

    switch (shape)
    {
        case 1: return cosineBump (x + 0.5f);
        case 2:
        {
            const float t = 2.0f * x;
            return t <= 1.0f ? t : 2.0f - t;
        }
        case 3:
        {
            float t = x + 0.5f;
            if (t >= 1.0f)
                t -= 1.0f;
            t *= 2.0f;
            return t <= 1.0f ? t : 2.0f - t;
        }
        case 4: return std::pow (1.0f - 2.0f * std::abs (x - 0.5f), 2.3f);
        case 5:
        {
            const float b = 1.0f - 2.0f * std::abs (x - 0.5f);
            return x <= 0.5f ? std::pow (b, 2.8f) : std::pow (b, 0.3f);
        }
        case 6: return x;
        case 7: return (float) sCurveRise ((double) x);
        case 8: return cubicBezier (x, 0.1f, 1.5f, 0.9f, -0.5f);
        // Rises to about 0.59 near x = 0.25, dips to about 0.41 near 0.75, then climbs to 1.
        case 9: return 1.0f - x;
        case 10: return (float) (1.0 - sCurveRise ((double) x));
        case 11: return 1.0f - std::pow (x, 4.0f);
        case 12:
        {
            // 1.85714 is about 0.65 / 0.35, so the pieces join: 0.65 at x = 0.35 and 0.35 at x =
            // 0.65.
            const double xd = x;
            if (xd < 0.35) return (float) (1.85714 * xd);
            if (xd < 0.65) return (float) (1.0 - xd);
            return (float) (1.85714 * xd - 0.85714);
        }
        case 13:
        {
            const double xd = x;
            if (xd < 0.35) return (float) (1.0 - 1.85714 * xd);
            if (xd < 0.65) return (float) xd;
            return (float) (1.85714 - 1.85714 * xd);
        }
        case 14: return x <= 0.5f ? 1.0f : 0.0f;
        case 15:
        case 16: return x > 0.5f ? 1.0f : 0.0f;
        case 17: return 1.0f;
        case 0:
        default: return juce::jlimit (0.0f, 1.0f, cosineBump (x));
    }
}

std::function<float (float)> CurveShapeFactory::getShape (int index) const
{
    const auto shape = (unsigned int) index < (unsigned int) numShapes ? index : 0;
    // The callable keeps this, so the factory must outlive it.
    return [this, shape] (float x) { return evaluate (shape, x); };
}
