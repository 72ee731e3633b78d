// A unit's envelope tree as the processor keeps it and preset files hold it:
// "mpe<unit>" with one "poinst<n>" child per break point.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <tuple>
#include <vector>

namespace nox::test
{
// x, y and whether the point is a break point.
using EnvelopePoint = std::tuple<double, double, bool>;

inline juce::ValueTree envelopeTree (int unit, const std::vector<EnvelopePoint>& points, const juce::String& name = {},
                                     const juce::String& file = {})
{
    juce::ValueTree t ("mpe" + juce::String (unit + 1));
    int i = 0;
    for (const auto& [x, y, b] : points)
    {
        juce::ValueTree c ("poinst" + juce::String (++i));
        c.setProperty ("xfactor", x, nullptr);
        c.setProperty ("yfactor", y, nullptr);
        c.setProperty ("breakflag", b ? 1 : 0, nullptr);
        t.appendChild (c, nullptr);
    }
    if (name.isNotEmpty())
        t.setProperty ("presetname", name, nullptr);
    if (file.isNotEmpty())
        t.setProperty ("loadedpresetpath", file, nullptr);
    return t;
}
} // namespace nox::test
