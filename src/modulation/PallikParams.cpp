#include "modulation/PallikParams.h"

void PallikParams::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    for (auto* s : { "_slfo_spd", "_slfo_start", "_slfo_size", "_slfo_swg", "_slfo_stepratemode" })
        parameterIds.add (u + s);
    for (auto* row : { "_slfo_w", "_slfo_vl", "_slfo_on", "_slfo_m1_r", "_slfo_m2_r" })
        for (int s = 1; s <= 16; ++s)
            parameterIds.add (u + row + juce::String (s));
}
