#pragma once

#include "gui/sequencer/NoxDRAV2_SeqBlockUnitPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqCtrlBcPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MidiRecData;

// The row of the eight sequence-block editors.
class SeqBlockViewPanel : public NoxDRAV2_GuiBase
{
public:
    SeqBlockViewPanel()
    {
        for (int i = 0; i < 8; ++i)
            blockPanels.add (new NoxDRAV2_SeqBlockUnitPanel (i));
    }

    juce::OwnedArray<NoxDRAV2_SeqBlockUnitPanel> blockPanels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqBlockViewPanel)
};

// The sequencer page ("SEQ"): the control strip with the block-chainer editor
// and the row of block editors.
class NoxDRAV2_SeqPanelMain : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_SeqPanelMain (juce::AudioProcessorValueTreeState& state, juce::Value& transposerDisplay,
                           juce::ValueTree midiMapState, juce::ValueTree midiBc, MidiRecData* recData)
        : stripContainer (state, transposerDisplay, midiMapState, midiBc, recData)
    {
        backgroundColour = palette->getColour (0);
    }

    void attachToParameters (juce::AudioProcessorValueTreeState&) {}

    NoxScalePanelMain& getScalePanel() { return stripContainer.controlStrip.scalePanel; }

    SeqBlockViewPanel blockRow;
    NoxDRAV2_SeqCtrlBcPanel stripContainer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqPanelMain)
};
