#include "modulation/ModMatrixRow.h"

void ModMatrixRow::buildParameterIdList (int unitIndex)
{
    parameterIds.clear();
    const auto u = "mod" + juce::String (unitIndex + 1);
    juce::ignoreUnused (u);
    const auto r = "modmx" + juce::String (unitIndex + 1);
    for (auto* s : { "_src", "_trg", "_dep", "_min", "_rng" })
        parameterIds.add (r + s);
}
