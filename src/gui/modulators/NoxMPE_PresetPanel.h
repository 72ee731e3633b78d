/*
 * A row of three buttons that shows the preset name and passes clicks on, leaving the loading and
 * stepping of presets to the page around it.
 */
#pragma once

#include "gui/toolkit/NoxCLAF_FlatButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The envelope page's preset bar: "<", the preset name button and ">".
class NoxMPE_PresetPanel : public juce::Component,
                           private juce::Value::Listener
{
public:
    NoxMPE_PresetPanel();
    ~NoxMPE_PresetPanel() override;

    void layout();
    void resized() override;
    void paint (juce::Graphics&) override;

    // Declared before the buttons, so it is destroyed after them.
    juce::SharedResourcePointer<NoxMod2_CLAF_PresetButton> buttonLook;
    std::array<juce::TextButton, 3> presetButtons;
    std::array<juce::Rectangle<int>, 3> buttonAreas;
    juce::Value nameValue;
    juce::Colour backgroundColour { 0xff202020 };

private:
    void valueChanged (juce::Value&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMPE_PresetPanel)
};
