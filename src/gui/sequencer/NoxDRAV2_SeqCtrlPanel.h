#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/sequencer/NoxScalePanelMain.h"

// The control strip of the sequencer page ("SETTING"); among its sections is
// the scale section.
class NoxDRAV2_SeqCtrlPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_SeqCtrlPanel() = default;

    void attachToParameters (juce::AudioProcessorValueTreeState&) {}

    NoxScalePanelMain scalePanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqCtrlPanel)
};
