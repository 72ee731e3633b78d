#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The MIDI trigger section of the control strip, built on the "MidiMapState" tree.
class MidiTrigPanel : public NoxDRAV2_GuiBase
{
public:
    explicit MidiTrigPanel (juce::ValueTree midiMapState) : midiMap (midiMapState) {}

    void attachToParameters (juce::AudioProcessorValueTreeState&) {}

    juce::ValueTree midiMap;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiTrigPanel)
};
