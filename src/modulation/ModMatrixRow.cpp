/*
 * Turns the five parameters of a matrix row into its atomic fields. A new source, target or depth
 * ends in resolveTarget, which works out the routing class from the stored fields; minimum and
 * range have no part in the class and skip it.
 */
#include "modulation/ModMatrixRow.h"

#include <cmath>

void ModMatrixRow::buildParameterIdList (int rowIndex)
{
    row.exchange (rowIndex);
    parameterIds.clear();
    const auto r = "modmx" + juce::String (rowIndex + 1);
    for (auto* s : { "_src", "_trg", "_dep", "_min", "_rng" })
        parameterIds.add (r + s);
}

namespace
{
int truncatedIn (float v, int lo, int hi) noexcept
{
    // Casting a non-finite float to int is undefined; the lower limit stands in, which is "none"
    // for both source and target.
    if (! std::isfinite (v))
        return lo;
    return (int) juce::jlimit ((float) lo, (float) hi, std::trunc (v));
}

float fractionIn (float v, float fallback) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : fallback;
}
} // namespace

void ModMatrixRow::setParameterAt (int position, float value) noexcept
{
    switch (position)
    {
        case srcPosition:
            source.exchange (truncatedIn (value, 0, 4));
            resolveTarget();
            break;

        case trgPosition:
        {
            // A value of 13.7 is cut to 13 and decodes to kind 2 on block 0.
            const auto t = ModMatrixDecoding::decodeTarget (truncatedIn (value, 0, ModMatrixDecoding::lastTargetValue));
            kind.exchange (t.kind);
            targetBlock.exchange (t.targetBlock);
            ccNumber.exchange (t.ccNumber);
            resolveTarget();
            break;
        }

        case depPosition:
            // The fallback 0.5 curves to depth 0, so a non-finite value switches the row off.
            depth.exchange (ModMatrixDecoding::curvedDepth (fractionIn (value, 0.5f)));
            resolveTarget();
            break;

        case minPosition: minimum.exchange (fractionIn (value, 0.0f)); break;
        case rngPosition: range.exchange (fractionIn (value, 1.0f)); break;
        default: break;
    }
}

void ModMatrixRow::resolveTarget() noexcept
{
    routingClass.exchange (ModMatrixDecoding::routingClassFor (source.load (std::memory_order_relaxed),
                                                               kind.load (std::memory_order_relaxed),
                                                               depth.load (std::memory_order_relaxed),
                                                               targetBlock.load (std::memory_order_relaxed)));
}
