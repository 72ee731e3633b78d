/*
 * Decodes the matrix row parameters: splits a target number into kind, block and controller,
 * curves the depth and picks the list a row feeds.
 */
#include "modulation/ModRouting.h"

#include <cmath>

namespace ModMatrixDecoding
{
Target decodeTarget (int c) noexcept
{
    // Group 0 addresses every block (8), group g = 1..8 block g - 1.
    static constexpr int groupToBlock[9] = { 8, 0, 1, 2, 3, 4, 5, 6, 7 };

    // 0 and the last value ("----") name no target; values past it are
    // limited to it.
    Target t;
    if (c <= 0 || c >= lastTargetValue)
        return t;

    if (c >= 1 && c <= 99)
    {
        // For c = 25, 24 % 11 + 1 gives kind 3 and 24 / 11 gives group 2, which is block 1.
        t.kind = (c - 1) % 11 + 1;
        t.targetBlock = groupToBlock[(c - 1) / 11];
    }
    else if (c >= 100 && c <= 103)
    {
        t.kind = c - 88;
    }
    else
    {
        t.kind = modTargetControlChange;
        t.ccNumber = juce::jlimit (0, 127, c - 104);
    }
    return t;
}

float curvedDepth (float value) noexcept
{
    const float a = (value - 0.5f) * 2.0f;
    // The power is taken of the magnitude, since a negative base with a fractional exponent gives
    // NaN. A value of 0.25 gives a = -0.5 and a depth of about -0.33.
    const float magnitude = std::pow (std::abs (a), 1.6f);
    return a < 0.0f ? -magnitude : magnitude;
}

int routingClassFor (int source, int kind, float depth, int targetBlock) noexcept
{
    if (depth == 0.0f || source == 0 || kind == modTargetNone)
        return modRoutingNone;
    // The block number serves directly as the class, with 8 equal to modRoutingAllBlocks.
    if (kind >= modTargetPitch && kind <= modTargetStepPos)
        return juce::jlimit (0, 8, targetBlock);
    if (kind == modTargetGlobalOct || kind == modTargetTranspose)
        return modRoutingGlobal;
    if (kind == modTargetPitchBend || kind == modTargetModWheel)
        return modRoutingPitchOrWheel;
    return modRoutingController;
}
} // namespace ModMatrixDecoding
