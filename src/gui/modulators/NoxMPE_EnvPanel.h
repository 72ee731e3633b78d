#pragma once

#include "gui/modulators/ModDisplayViewer.h"
#include "gui/toolkit/NoxDelayedCall.h"

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/toolkit/NoxCLAF_Labels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The drawing area of the envelope page: the point editor, a bar above it that
// follows the envelope's playing position, and two help labels below it.
class NoxMPE_EnvPanel : public juce::Component,
                        private juce::Value::Listener
{
public:
    NoxMPE_EnvPanel();
    ~NoxMPE_EnvPanel() override;

    void layout();
    void resized() override;
    void paint (juce::Graphics&) override;

    void setUnitColour (juce::Colour colour);
    void applyUnitColour();
    // Binds the position bar to the unit's position display value.
    void attachDisplayValues();

    juce::SharedResourcePointer<NoxMod2_CLAF_DescriptLabel> labelLook;
    juce::Value positionValue;
    // Counts the panel in with the unit's values while it is on screen.
    ModDisplayViewer viewer { *this };
    NoxMPE_EnvPointsControlField field;
    std::array<juce::Label, 2> helpLabels;
    juce::Path barPath;
    const std::array<juce::String, 2> helpTexts { "add break point = right click",
                                                  "break point -> curve point -> delete point = right click on it" };
    juce::Rectangle<int> fieldArea, barArea;
    std::array<juce::Rectangle<int>, 2> labelAreas;
    juce::DrawablePath positionBar;
    juce::Colour backgroundColour { 0xff202020 };
    juce::Colour unitColour { 0xffffffff };

    juce::Colour labelTextColour() const { return unitColour.brighter (3.0f).withAlpha ((juce::uint8) 0xb2); }

private:
    void valueChanged (juce::Value&) override;
    NoxDelayedCall attachCall;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NoxMPE_EnvPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMPE_EnvPanel)
};
