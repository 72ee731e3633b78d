#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// The preset bar in the main panel's tab row: preset name, menu, save, undo
// and the "Midi Thru" switch.
class NoxPluginMenuPanel : public NoxDRAV2_GuiBase
{
public:
    NoxPluginMenuPanel();
    ~NoxPluginMenuPanel() override;

    // Shows the processor's preset name on the "Preset" button and follows it.
    void bindPresetName (juce::Value& name);

    void valueChanged (juce::Value&) override;

    juce::Value presetNameValue;
    juce::TextButton presetButton { "Preset" };
    juce::TextButton midiThruButton { "Midi Thru" };

private:
    void showPresetName();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPluginMenuPanel)
};
