#pragma once

#include "gui/modulators/NoxMod2_UnitPanelMain.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// One tab page of the modulator page: two modulator units stacked, units
// 2 k + 1 and 2 k + 2 for pair k.
class ModTabContentPanel : public NoxDRAV2_GuiBase
{
public:
    ModTabContentPanel (juce::AudioProcessorValueTreeState& state, juce::ValueTree& upperEnvelopeTree,
                        juce::ValueTree& lowerEnvelopeTree, int pairIndex, juce::String pallikPresetFolder,
                        juce::String envelopePresetFolder);
    ~ModTabContentPanel() override;

    void attachDisplayValues();
    void reloadEnvelopeEditors();

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    juce::Rectangle<int> upperArea, lowerArea;
    juce::OwnedArray<NoxMod2_UnitPanelMain> unitPanels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModTabContentPanel)
};
