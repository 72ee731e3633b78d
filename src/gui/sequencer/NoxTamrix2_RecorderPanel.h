#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

class MidiRecData;

// The recorder section of the control strip, shown instead of the randomise
// section while "Rec Panel" is on. The strip binds its record-length knob.
class NoxTamrix2_RecorderPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxTamrix2_RecorderPanel (MidiRecData* data) : recData (data) {}

    MidiRecData* recData;
    juce::Slider recordLengthKnob;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxTamrix2_RecorderPanel)
};
