#include "modulation/SahParams.h"

void SahParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_sah_srcwave", "_sah_srcrate", "_sah_srcsync", "_sah_srcph", "_sah_dstrate", "_sah_dstsync" })
        parameterIds.add (u + s);
}
