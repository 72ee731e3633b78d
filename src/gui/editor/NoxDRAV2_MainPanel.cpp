#include "gui/editor/NoxDRAV2_MainPanel.h"

NoxDRAV2_MainPanel::NoxDRAV2_MainPanel (juce::AudioProcessorValueTreeState& state, MpeEnvParams& env1,
                                        MpeEnvParams& env2, MpeEnvParams& env3, MpeEnvParams& env4,
                                        juce::String stepLfoPresetFolder, juce::String envelopePresetFolder,
                                        juce::Value& transposerDisplay, juce::ValueTree midiMapState,
                                        juce::ValueTree midiBc, MidiRecData* recData)
    : seqPage (state, transposerDisplay, midiMapState, midiBc, recData),
      modPage (state, env1, env2, env3, env4, stepLfoPresetFolder, envelopePresetFolder)
{
    backgroundColour = palette->getColour (1);
}

void NoxDRAV2_MainPanel::paint (juce::Graphics& g)
{
    if (! backgroundColour.isTransparent())
        g.fillAll (backgroundColour);
}
