/*
 * Maps positions in the parameter id list onto atomic fields, the eight weights first and then
 * twelve single settings. The case numbers in setParameterAt repeat the order in which
 * buildParameterIdList adds the ids, so the two must change together. Where a setting has a change
 * flag, the value is stored before the flag is raised.
 */
#include "modulation/ProbLfoParams.h"

#include <cmath>

ProbLfoParams::ProbLfoParams() noexcept
{
    for (auto& w : weight)
        w.store (0.5f, std::memory_order_relaxed);
}

void ProbLfoParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    // Ids count from 1 and positions from 0: "_plfo_wp1" is position 0 and "_plfo_raterngonoff"
    // position 8.
    for (int s = 1; s <= 8; ++s)
        parameterIds.add (u + "_plfo_wp" + juce::String (s));
    for (auto* s : { "_plfo_raterngonoff", "_plfo_raterngmin", "_plfo_raterngmax", "_plfo_phrngonoff", "_plfo_phrngmin",
                     "_plfo_phrngmax", "_plfo_rate", "_plfo_sync", "_plfo_ph", "_plfo_phinv", "_plfo_sat", "_plfo_squ" })
        parameterIds.add (u + s);
}

void ProbLfoParams::setParameterAt (int position, float value) noexcept
{
    // NaN or infinity leaves the last setting and its flag as they were.
    if (! std::isfinite (value))
        return;

    const float unit = juce::jlimit (0.0f, 1.0f, value);
    // A switch turns on for anything above 0, so 0.2 already counts as on.
    const bool on = value > 0.0f;
    constexpr auto relaxed = std::memory_order_relaxed;

    if (position >= 0 && position < numWaves)
    {
        weight[(size_t) position].exchange (unit, relaxed);
        weightsChanged.exchange (true, relaxed);
        return;
    }

    switch (position)
    {
        case 8:  rateRangeOn.exchange (on, relaxed);    rateRangeChanged.exchange (true, relaxed); break;
        case 9:  rateRangeMin.exchange (unit, relaxed); rateRangeChanged.exchange (true, relaxed); break;
        case 10: rateRangeMax.exchange (unit, relaxed); rateRangeChanged.exchange (true, relaxed); break;
        case 11: phaseRangeOn.exchange (on, relaxed);    phaseRangeChanged.exchange (true, relaxed); break;
        case 12: phaseRangeMin.exchange (unit, relaxed); phaseRangeChanged.exchange (true, relaxed); break;
        case 13: phaseRangeMax.exchange (unit, relaxed); phaseRangeChanged.exchange (true, relaxed); break;
        case 14: rate.exchange (unit, relaxed); rateChanged.exchange (true, relaxed); break;
        case 15: sync.exchange (on, relaxed);   rateChanged.exchange (true, relaxed); break;
        // These last four raise no flag; a reader notices a change only by loading the value.
        case 16: phase.exchange (unit, relaxed); break;
        case 17: phaseInvert.exchange (on, relaxed); break;
        case 18: saturationSwitch.exchange (on, relaxed); break;
        case 19: squareSwitch.exchange (on, relaxed); break;
        default: break;
    }
}
