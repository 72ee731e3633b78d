#pragma once

#include "gui/sequencer/NoxButtonGroup.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxNoteNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The MIDI trigger section: the on/off switch ("mtrig_onoff"), the mode
// buttons ("mtrig_mode") and the trigger key chosen in the MIDI input map,
// named in the host's octave naming. The mode controls show only while the
// trigger is on.
class MidiTrigPanel : public NoxDRAV2_GuiBase, public juce::ValueTree::Listener
{
public:
    explicit MidiTrigPanel (juce::ValueTree midiMapState, juce::PluginHostType::HostType host = currentHostType());
    ~MidiTrigPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    struct Layout
    {
        juce::Rectangle<int> powerSwitch, title, modeGroup;
        std::array<juce::Rectangle<int>, 2> captions;
    };
    static Layout computeLayout (int width, int height);

    // "Trig Note: " and the key's name, or nothing for a key outside 0..127.
    static juce::String triggerText (int key, juce::PluginHostType::HostType host);

    juce::SharedResourcePointer<NoxCLAF_SectionLabel> sectionLabelLook;
    juce::SharedResourcePointer<NoxCLAF_PowerButton> powerLook;
    juce::Label title;
    juce::TextButton powerSwitch;
    juce::Label modeCaption, keyCaption;
    TrigModeButton modeGroup;

private:
    void updateVisibility();
    void updateKeyText();

    const juce::PluginHostType::HostType hostType;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> switchAttachment;
    juce::ValueTree mapTree;
    const juce::Identifier keyId { "midimap_trig" };
    Layout current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiTrigPanel)
};
