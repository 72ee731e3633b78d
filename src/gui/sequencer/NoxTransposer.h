/*
 * Declares the transposer section, in which a MIDI keyboard and a hidden slider stand for the same
 * number: the key shown is the base note plus the slider's value. The keyboard, the slider and the
 * MIDI map each report changes through a callback, and these callbacks keep the two in step.
 */
#pragma once

#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxNoteNames.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>

// The transposer section: a two-octave keyboard starting at the MIDI map's
// first transpose key; the held key is the transposition ("transp_tp", 12 in
// the middle), a click on a key sets it once the key is released.
class NoxTransposer : public NoxDRAV2_GuiBase,
                      public juce::MidiKeyboardState::Listener,
                      public juce::ValueTree::Listener
{
public:
    explicit NoxTransposer (juce::ValueTree midiMapState, juce::PluginHostType::HostType host = currentHostType());
    ~NoxTransposer() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity) override;
    // Empty because the timer detects a release by finding the shown key no longer on.
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void sliderValueChanged (juce::Slider*) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    struct Layout
    {
        juce::Rectangle<int> toggle, title, selector, keyboard, display;
        std::array<juce::Rectangle<int>, 3> keyLabels;
        int keyWidth = 0;
    };
    static Layout computeLayout (int width, int height);

    // The first transpose key ("midimap_tp", 60 when missing).
    int getBase() const;
    // An absolute MIDI note, not the offset; subtract getBase() to get the transposition.
    int getShownKey() const noexcept { return shownKey; }

    // The looks are declared before the controls that use them, so they are destroyed after them.
    juce::SharedResourcePointer<NoxCLAF_SectionLabel> sectionLabelLook;
    juce::SharedResourcePointer<NoxCLAF_TpDispLabel> displayLook;
    juce::SharedResourcePointer<NoxCLAF_TickButton> tickLook;
    juce::SharedResourcePointer<NoxCLAF_FlatMenu> menuLook;
    juce::ToggleButton midiSwitch { "MidiTP" };
    juce::Label title;
    juce::Label scaleStrip;
    // Never made visible: it holds the transposition as 0 to 24 and gives the parameter something
    // to attach to.
    juce::Slider transposeSlider;
    NoxComboBox orderSelector;
    std::array<juce::Label, 3> keyLabels;
    // Must stay above the keyboard, which is built with a reference to it.
    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };

private:
    void updateKeyRange();
    void showKey (int key);

    const juce::PluginHostType::HostType hostType;
    int shownKey = 0;
    juce::ValueTree mapTree;
    // Declared after the controls, so the attachments are destroyed before the controls they refer
    // to.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> switchAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> transposeAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> orderAttachment;
    // The result of the last layout() call, which resized() uses to place the other controls.
    Layout current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxTransposer)
};
