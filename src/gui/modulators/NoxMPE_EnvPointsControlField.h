#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The envelope editor of a modulator unit: its break and curve points.
class NoxMPE_EnvPointsControlField : public juce::Component
{
public:
    NoxMPE_EnvPointsControlField() = default;

    // Rebuilds the points from the unit's envelope tree.
    void loadPointTree (juce::ValueTree tree)
    {
        pointTree = tree;
        ++pointTreeLoadCount;
    }

    juce::ValueTree pointTree;
    int pointTreeLoadCount = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMPE_EnvPointsControlField)
};
