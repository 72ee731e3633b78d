#pragma once

#include <functional>

// The catalogue of wave shapes that the modulator engines build their wave
// tables from and that the modulator panels draw. Stateless: one instance per
// process, shared through juce::SharedResourcePointer.
//
// Shapes by index (x in [0, 1]):
//   0 raised cosine bump 0 -> 1 -> 0        9 falling ramp
//   1 the bump half a cycle later            10 S-curve fall
//   2 triangle 0 -> 1 -> 0                   11 quartic fall
//   3 triangle 1 -> 0 -> 1                   12 rise, dip, rise
//   4 rounded peak                           13 mirror of 12
//   5 sharp rise, soft fall                  14 square, high first
//   6 rising ramp                            15 square, low first
//   7 S-curve rise                           16 same as 15
//   8 Bezier wave                            17 constant 1
class CurveShapeFactory
{
public:
    static constexpr int numShapes = 18;

    CurveShapeFactory() = default;

    // The shape as a function object; any index outside 0..17 gives shape 0.
    // Meant for building tables, not for per-sample use.
    std::function<float (float)> getShape (int index) const;

    // Direct evaluation of shape `index` at x (same index rule as getShape).
    float evaluate (int index, float x) const noexcept;

    // Cubic Bezier easing through (0, 0) and (1, 1) with control points
    // (x1, y1) and (x2, y2), evaluated at horizontal position x.
    float cubicBezier (float x, float x1, float y1, float x2, float y2) const noexcept;

private:
    CurveShapeFactory (const CurveShapeFactory&) = delete;
    CurveShapeFactory& operator= (const CurveShapeFactory&) = delete;
};
