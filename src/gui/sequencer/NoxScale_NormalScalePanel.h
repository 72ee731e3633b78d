#pragma once

#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

// The normal scale editor: a one-octave keyboard that shows the notes of the
// current scale, the root selector, the root-shift button "S" and the scale
// selector.
class NoxScale_NormalScalePanel : public NoxDRAV2_GuiBase,
                                  public juce::MidiKeyboardState::Listener
{
public:
    NoxScale_NormalScalePanel();
    ~NoxScale_NormalScalePanel() override;

    struct Layout
    {
        int keyWidth = 1;
        juce::Rectangle<int> keyboard, root, shift, scale;
    };
    static Layout computeLayout (int width, int height);
    static const juce::StringArray& scaleNames();

    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    // Exactly twelve names, the note each semitone is quantised to; any other
    // list is ignored.
    void setScaleNoteNames (const juce::StringArray& names);

    void handleAsyncUpdate() override;
    void handleNoteOn (juce::MidiKeyboardState*, int, int, float) override {}
    void handleNoteOff (juce::MidiKeyboardState*, int, int, float) override {}

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_FlatMenu> menuLook;
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> buttonLook;
    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
    NoxComboBox rootSelector, scaleSelector;
    juce::TextButton shiftButton { juce::String() };
    std::map<juce::String, int> noteIndex;
    juce::StringArray noteNames;

private:
    Layout cells;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rootAttachment, scaleAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> shiftAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxScale_NormalScalePanel)
};
