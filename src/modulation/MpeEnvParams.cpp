#include "modulation/MpeEnvParams.h"

void MpeEnvParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_corvel_frate", "_corvel_srate", "_corvel_sync" })
        parameterIds.add (u + s);
}
