#pragma once

#include "gui/sequencer/NoxDRAV2_SeqCtrlPanel.h"

class MidiRecData;

// Holds the control strip and the block-chainer editor side by side.
class NoxDRAV2_SeqCtrlBcPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_SeqCtrlBcPanel (juce::AudioProcessorValueTreeState&, juce::Value& /*transposerDisplay*/,
                             juce::ValueTree /*midiMapState*/, juce::ValueTree /*midiBc*/, MidiRecData*)
    {
    }

    NoxDRAV2_SeqCtrlPanel controlStrip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqCtrlBcPanel)
};
