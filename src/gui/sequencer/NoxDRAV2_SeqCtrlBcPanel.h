/*
 * Declares a container that owns the control strip and the chainer editor and computes where each
 * goes. Its constructor only hands on the values they need; parameters are bound later by calling
 * attachToParameters on the two public children directly.
 */
#pragma once

#include "gui/sequencer/NoxDRAV2_BcMainPanel.h"
#include "gui/sequencer/NoxDRAV2_SeqCtrlPanel.h"

class MidiRecData;

// Stacks the control strip above the block-chainer editor, with a dashed line
// between them.
class NoxDRAV2_SeqCtrlBcPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_SeqCtrlBcPanel (juce::AudioProcessorValueTreeState&, juce::Value& transposerDisplay,
                             juce::ValueTree midiMapState, juce::ValueTree midiBc, MidiRecData* recData);

    struct Layout
    {
        juce::Rectangle<int> upper, lower;
    };
    // Static and free of component state, so the split can be computed for a given size without
    // building the panel.
    static Layout computeLayout (int width, int height);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    NoxDRAV2_SeqCtrlPanel controlStrip;
    NoxDRAV2_BcMainPanel chainerEditor;
    juce::DrawablePath separator;

private:
    Layout cells;
    juce::Path separatorSource, separatorDashes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqCtrlBcPanel)
};
