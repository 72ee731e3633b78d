/*
 * Turns routed parameter values into the LFO's atomic settings. Ids and values meet by position
 * alone, so the suffix order here, the Position enum and the cases below must stay in step.
 */
#include "modulation/LfoParams.h"

#include <cmath>

void LfoParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_lfo_wave", "_lfo_rate", "_lfo_ratesync", "_lfo_ph", "_lfo_phinv", "_lfo_offst", "_lfo_jit", "_lfo_sat", "_lfo_squ" })
        parameterIds.add (u + s);
}

void LfoParams::setParameterAt (int position, float value) noexcept
{
    // A NaN would pass through the limits and make the integer cast undefined, so a non-finite
    // value leaves the old setting.
    if (! std::isfinite (value))
        return;

    const float fraction = juce::jlimit (0.0f, 1.0f, value);

    switch (position)
    {
        case wavePosition:     wave.exchange (juce::jlimit (0, 7, (int) juce::jlimit (0.0f, 7.0f, value))); break;
        case ratePosition:     rate.exchange (fraction); rateChanged.exchange (true); break;
        case rateSyncPosition: rateSync.exchange (value > 0.0f); rateChanged.exchange (true); break;
        case phasePosition:    phaseParam.exchange (fraction); break;
        case invertPosition:   invert.exchange (value > 0.0f); break;
        // Centred on the middle of the control: 0.5 gives 0 and 0.75 gives 0.5.
        case offsetPosition:   offset.exchange ((fraction - 0.5f) * 2.0f); break;
        case jitterPosition:   jitter.exchange (fraction); break;
        case saturatePosition: saturate.exchange (value > 0.0f); break;
        case squarePosition:   square.exchange (value > 0.0f); break;
        default: break;
    }
}
