/*
 * Declares the sample-and-hold page, whose widgets, attachments and layout rectangles are members
 * of one panel. The looks stand before the widgets and the attachments after them, so on
 * destruction the attachments go first and the looks outlive the widgets.
 */
#pragma once

#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/modulators/NoxLFO2_Panel.h"
#include "gui/toolkit/NoxComboBox.h"

// The sample-and-hold page of one unit: the source oscillator (wave, phase,
// rate, sync), the sampling clock (rate, sync) and the output trace.
class NoxMod2_SahPanel : public NoxMod2_GuiBase, public NoxMod2_EnginePageLooks
{
public:
    explicit NoxMod2_SahPanel (int unitIndex);
    ~NoxMod2_SahPanel() override;

    // Call once, after construction; until then no widget is tied to a parameter.
    void attachToParameters (juce::AudioProcessorValueTreeState& state, int unitIndex);

    void paint (juce::Graphics&) override;
    void resized() override;
    // Fills the rectangles below from the panel's size, and resized then applies them to the
    // widgets.
    void layout() override;
    void attachDisplayValues() override;

    // which 0: the source rate, 1: the sampling rate.
    void updateSyncDisplay (int which);

    // Keeps the shared look alive while this page exists; menuLook is taken from it and so has to
    // be declared after it.
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> menuLookHolder;
    juce::LookAndFeel* menuLook = &menuLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_SectionLabel> sectionLookHolder;
    juce::LookAndFeel* sectionLook = &sectionLookHolder.get();
    // The order fixes the index of each caption, and with it the control and the cell it belongs
    // to.
    const juce::StringArray captionTexts { "Waveform", "Phase", "Rate", "Sync", "Sampling Rate", "Sync" };
    NoxSah_WaveDispPanel display;
    juce::Slider sourcePhaseKnob, sourceRateKnob, samplingRateKnob;
    juce::TextButton sourceSyncButton, samplingSyncButton;
    NoxComboBox waveSelector;
    juce::OwnedArray<juce::Label> captions;
    juce::Label titleLabel, sourceSection, samplingSection;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> comboAttachments;

    juce::Rectangle<int> titleArea, displayArea, sourceSectionArea, samplingSectionArea;
    // Entry i of both arrays comes from splitting the same cell, one part for the caption and one
    // for the control.
    std::array<juce::Rectangle<int>, 6> captionAreas, controlAreas;
    juce::Colour backgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_SahPanel)
};
