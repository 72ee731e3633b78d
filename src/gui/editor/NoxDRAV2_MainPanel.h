#pragma once

#include "gui/editor/NoxPluginMenuPanel.h"
#include "gui/modulators/NoxDRAV2_ModPanelMain.h"
#include "gui/sequencer/NoxDRAV2_SeqPanelMain.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MidiRecData;
struct MpeEnvParams;

// Everything above the editor's bottom strip: the "SEQ" and "MOD" pages and
// the preset bar in the tab row.
class NoxDRAV2_MainPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_MainPanel (juce::AudioProcessorValueTreeState& state, MpeEnvParams& env1, MpeEnvParams& env2,
                        MpeEnvParams& env3, MpeEnvParams& env4, juce::String stepLfoPresetFolder,
                        juce::String envelopePresetFolder, juce::Value& transposerDisplay,
                        juce::ValueTree midiMapState, juce::ValueTree midiBc, MidiRecData* recData);

    void paint (juce::Graphics&) override;
    void resized() override;

    NoxDRAV2_SeqPanelMain seqPage;
    NoxDRAV2_ModPanelMain modPage;
    NoxPluginMenuPanel presetBar;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_MainPanel)
};
