#pragma once

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "gui/modulators/NoxMod2_GuiBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The envelope page of one unit with the unit's envelope editor; the page's
// controls join in a later step, until then the page is empty.
class NoxMod2_MpePanel : public NoxMod2_GuiBase
{
public:
    NoxMod2_MpePanel (int unit, juce::ValueTree& tree) : envelopeTree (tree)
    {
        unitIndex = unit;
        unitColour = colourSet->getUnitColour (unit);
    }

    void attachToParameters (juce::AudioProcessorValueTreeState&, int) {}
    void paint (juce::Graphics& g) override { g.fillAll (colourSet->getColour (0)); }
    void resized() override { layout(); }

    juce::ValueTree& envelopeTree;
    NoxMPE_EnvPointsControlField envelopeEditor;
    juce::String presetFolder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_MpePanel)
};
