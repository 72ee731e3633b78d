/*
 * Keeps the step LFO settings in separate relaxed atomics and lists their parameter ids. The order
 * of that list is a contract: setParameterAt takes a position in it and picks the field to write,
 * five single settings first and then five rows of sixteen steps. A change of speed or note-value
 * rate also raises a flag for the reader.
 */
#include "modulation/PallikParams.h"

#include <cmath>

PallikParams::PallikParams() noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // The arrays have no initialisers in the struct, unlike the single settings, so each step gets
    // its starting value here.
    for (int k = 0; k < numSteps; ++k)
    {
        const auto s = (size_t) k;
        wave[s].store (0, relaxed);
        value[s].store (0.0f, relaxed);
        rateIndex[s].store (0, relaxed);
        rateFactor[s].store (1.0f, relaxed);
        on[s].store (1.0f, relaxed);
        stepRateHz[s].store (0.0f, relaxed);
    }
}

void PallikParams::buildParameterIdList (int unitIndex)
{
    unit.store (unitIndex, std::memory_order_relaxed);
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_swg", "_slfo_stepratemode" })
        parameterIds.add (u + s);
    // "_slfo_m1_r" is the note-value rate used in rate mode 0, "_slfo_m2_r" the
    // multiple of the speed used in rate mode 1.
    for (auto* row : { "_slfo_w", "_slfo_vl", "_slfo_on", "_slfo_m1_r", "_slfo_m2_r" })
        for (int s = 1; s <= 16; ++s)
            parameterIds.add (u + row + juce::String (s));
}

float PallikParams::rateFactorFromValue (float v) noexcept
{
    // 0.75 gives 1 + 0.25 * 2 * 19 = 10.5, and 0.25 gives 0.1 + 0.5 * 0.9 = 0.55.
    if (v > 0.5f)
        return 1.0f + (v - 0.5f) * 2.0f * 19.0f;
    if (v < 0.5f)
        return 0.1f + v * 2.0f * 0.9f;
    return 1.0f;
}

void PallikParams::setParameterAt (int position, float v) noexcept
{
    if (! std::isfinite (v))
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    // Truncates before clamping, so 3.9 selects index 3.
    const auto whole = [v] (int hi) { return juce::jlimit (0, hi, (int) v); };
    const float unitValue = juce::jlimit (0.0f, 1.0f, v);

    switch (position)
    {
        case 0: speed.exchange (whole (numSpeeds - 1), relaxed); speedChanged.exchange (true, relaxed); return;
        case 1: start.exchange (whole (numSteps - 1), relaxed); return;
        case 2: sizeMinusOne.exchange (whole (numSteps - 1), relaxed); return;
        case 3: swing.exchange (unitValue, relaxed); return;
        case 4: rateMode.exchange (whole (1), relaxed); return;
        default: break;
    }

    if (position < firstWave || position >= numParameters)
        return;

    // Position 40 gives 35 / 16 = row 2 and 35 % 16 = step 3: on[3], listed as "_slfo_on4".
    const int row = (position - firstWave) / numSteps;
    const auto step = (size_t) ((position - firstWave) % numSteps);

    switch (row)
    {
        case 0: wave[step].exchange (whole (numWaves - 1), relaxed); break;
        case 1: value[step].exchange (unitValue, relaxed); break;
        case 2: on[step].exchange (unitValue, relaxed); break;
        case 3:
            rateIndex[step].exchange (whole (numRateIndices - 1), relaxed);
            rateIndexChanged.exchange (true, relaxed);
            break;
        case 4: rateFactor[step].exchange (rateFactorFromValue (unitValue), relaxed); break;
        default: break;
    }
}
