#include "gui/editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

Noxdrav2AudioProcessorEditor::Noxdrav2AudioProcessorEditor (Noxdrav2AudioProcessor& p,
                                                            NoxRootScaleHandler&,
                                                            juce::Value&,
                                                            juce::ValueTree,
                                                            MidiRecData&)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p)
{
    setResizable (true, true);
    const auto [w, h] = audioProcessor.getWindowSize();
    setSize (w, h);
}

Noxdrav2AudioProcessorEditor::~Noxdrav2AudioProcessorEditor() = default;

void Noxdrav2AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void Noxdrav2AudioProcessorEditor::resized() {}
