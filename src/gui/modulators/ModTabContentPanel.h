#pragma once

#include "gui/modulators/NoxMod2_UnitPanelMain.h"

// One tab page of the modulator page: two modulator units.
class ModTabContentPanel : public juce::Component
{
public:
    ModTabContentPanel (int firstUnit, MpeEnvParams& first, MpeEnvParams& second)
    {
        unitPanels.add (new NoxMod2_UnitPanelMain (firstUnit, first));
        unitPanels.add (new NoxMod2_UnitPanelMain (firstUnit + 1, second));
    }

    void attachDisplayValues() {}

    juce::OwnedArray<NoxMod2_UnitPanelMain> unitPanels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModTabContentPanel)
};
