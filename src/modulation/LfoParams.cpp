#include "modulation/LfoParams.h"

void LfoParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_lfo_wave", "_lfo_rate", "_lfo_ratesync", "_lfo_ph", "_lfo_phinv", "_lfo_offst", "_lfo_jit", "_lfo_sat", "_lfo_squ" })
        parameterIds.add (u + s);
}
