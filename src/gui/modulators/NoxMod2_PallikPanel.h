#pragma once

#include "gui/modulators/NoxMod2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The step-LFO page of one unit; its editors join in a later step, until then
// the page is empty.
class NoxMod2_PallikPanel : public NoxMod2_GuiBase
{
public:
    explicit NoxMod2_PallikPanel (int unit)
    {
        unitIndex = unit;
        unitColour = colourSet->getUnitColour (unit);
    }

    void attachToParameters (juce::AudioProcessorValueTreeState&, int) {}
    void paint (juce::Graphics& g) override { g.fillAll (colourSet->getColour (0)); }
    void resized() override { layout(); }

    juce::String presetFolder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_PallikPanel)
};
