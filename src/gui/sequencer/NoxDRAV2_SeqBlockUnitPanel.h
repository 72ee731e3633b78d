#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/sequencer/NoxDRAV2_MSliderPanel.h"

// The editor of one sequence block. Its multi-slider rows are kept in the
// order pitch, octave, velocity, gate, probability, shift.
class NoxDRAV2_SeqBlockUnitPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxDRAV2_SeqBlockUnitPanel (int index) : blockIndex (index)
    {
        for (auto* name : { "Pitch", "Oct", "Velo", "Gate", "Prob", "Shift" })
            sliderRows.add (new NoxDRAV2_MSliderPanel (name));
    }

    void attachToParameters (juce::AudioProcessorValueTreeState&) {}

    NoxDRAV2_MSliderPanel* getPitchRow() const { return sliderRows[0]; }

    const int blockIndex;
    juce::OwnedArray<NoxDRAV2_MSliderPanel> sliderRows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqBlockUnitPanel)
};
