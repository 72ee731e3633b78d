/*
 * Turns six list positions into sample-and-hold settings, the case numbers following the id order
 * of buildParameterIdList. Rate and sync share one flag, separately for source and clock, since
 * either one alters the frequency; source wave and phase raise none.
 */
#include "modulation/SahParams.h"

#include <cmath>

void SahParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_sah_srcwave", "_sah_srcrate", "_sah_srcsync", "_sah_srcph", "_sah_dstrate", "_sah_dstsync" })
        parameterIds.add (u + s);
}

void SahParams::setParameterAt (int position, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    const float unit = juce::jlimit (0.0f, 1.0f, value);
    const bool on = value > 0.0f;

    switch (position)
    {
        // Truncated, then clamped: 2.9 selects wave 2 and 9 selects wave 7, the noise.
        case 0: sourceWave.exchange (juce::jlimit (0, numSourceWaves - 1, (int) value), relaxed); break;
        case 1: sourceRate.exchange (unit, relaxed); sourceChanged.exchange (true, relaxed); break;
        case 2: sourceSync.exchange (on, relaxed);   sourceChanged.exchange (true, relaxed); break;
        case 3: sourcePhase.exchange (unit, relaxed); break;
        case 4: clockRate.exchange (unit, relaxed); clockChanged.exchange (true, relaxed); break;
        case 5: clockSync.exchange (on, relaxed);   clockChanged.exchange (true, relaxed); break;
        default: break;
    }
}
