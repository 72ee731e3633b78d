#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Noxdrav2AudioProcessor;
class NoxRootScaleHandler;
class MidiRecData;

// The plug-in's editor window.
class Noxdrav2AudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    Noxdrav2AudioProcessorEditor (Noxdrav2AudioProcessor& processor,
                                  NoxRootScaleHandler& scaleHandler,
                                  juce::Value& transposerDisplay,
                                  juce::ValueTree midiMapState,
                                  MidiRecData& midiRecData);
    ~Noxdrav2AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Noxdrav2AudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Noxdrav2AudioProcessorEditor)
};
