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
    addAndMakeVisible (presetBar);
}

void NoxDRAV2_MainPanel::resized()
{
    // The preset bar's place in the tab row: right of the product logo.
    const int w = getWidth(), h = getHeight();
    const int depth = (int) ((float) h * 0.045f);
    const int logoX = (int) ((float) w * 0.131f), logoW = juce::jmax (0, (int) ((float) w * 0.08f));
    const int left = logoX + logoW + juce::jmax (1, (int) ((float) logoW * 0.145f));
    const int right = (int) ((float) w * 0.733f);
    const int rowH = juce::jmax (0, depth - 2);
    const int t = (int) ((float) rowH * -0.19f);
    presetBar.setBounds (juce::jmin (left, right), 1 - t, juce::jmax (0, right - left), juce::jmax (0, rowH + 2 * t));
}

void NoxDRAV2_MainPanel::paint (juce::Graphics& g)
{
    if (! backgroundColour.isTransparent())
        g.fillAll (backgroundColour);
}
