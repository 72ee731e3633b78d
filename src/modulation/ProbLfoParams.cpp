#include "modulation/ProbLfoParams.h"

void ProbLfoParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (int s = 1; s <= 8; ++s)
        parameterIds.add (u + "_plfo_wp" + juce::String (s));
    for (auto* s : { "_plfo_raterngonoff", "_plfo_raterngmin", "_plfo_raterngmax", "_plfo_phrngonoff", "_plfo_phrngmin",
                     "_plfo_phrngmax", "_plfo_rate", "_plfo_sync", "_plfo_ph", "_plfo_phinv", "_plfo_sat", "_plfo_squ" })
        parameterIds.add (u + s);
}
