#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxNoteNames.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

// The window the MIDI input map is shown in, inside the editor. It keeps the
// shared base look-and-feel alive for its whole life.
class MyDocumentWindow : public juce::DocumentWindow
{
public:
    MyDocumentWindow (const juce::String& title, juce::Colour background);

    // Takes the window out of the editor again; the window itself stays alive.
    void closeButtonPressed() override;

    juce::SharedResourcePointer<NoxCLAF_Base> baseLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyDocumentWindow)
};

// Content of the MIDI input map window: a keyboard picture marking the chosen
// keys above three key selectors (transpose, pattern, trigger) writing the
// "MidiMapState" tree, which the processor saves at once.
class NoxDRAV2_MidiMapPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxDRAV2_MidiMapPanel (juce::ValueTree midiMapState,
                                    juce::PluginHostType::HostType host = currentHostType());
    ~NoxDRAV2_MidiMapPanel() override;

    static constexpr int noKeyId = 129;

    void resized() override;
    void layout() override;
    void paint (juce::Graphics& g) override;

    // Writes the selector's choice into the tree: the selected id minus 1, so
    // 128 for "----".
    void onKeyComboChanged (juce::ComboBox* selector);

    juce::MidiKeyboardState keyboardState;
    juce::MidiKeyboardComponent keyboard { keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard };
    juce::Rectangle<int> keyboardArea, lowerArea;
    juce::Rectangle<float> transposeMark, patternMark, triggerMark, octaveLabelRow;
    std::array<juce::Label, 3> labels;
    std::array<NoxComboBox, 3> selectors;
    std::array<juce::Array<int>, 3> keyLists;
    const std::array<juce::Identifier, 3> keys { juce::Identifier ("midimap_tp"), juce::Identifier ("midimap_bc"),
                                                 juce::Identifier ("midimap_trig") };
    juce::Colour panelColour { 0xff2e3d4a };
    juce::ValueTree mapTree;
    float keyWidth = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_MidiMapPanel)
};
