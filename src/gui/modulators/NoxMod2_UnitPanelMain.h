#pragma once

#include "gui/modulators/NoxMPE_EnvPointsControlField.h"
#include "modulation/MpeEnvParams.h"

// One modulator unit with its engine tabs and its envelope editor.
class NoxMod2_UnitPanelMain : public juce::Component
{
public:
    NoxMod2_UnitPanelMain (int index, MpeEnvParams& envelope) : unitIndex (index), envelopeData (envelope) {}

    juce::ValueTree getEnvelopeTree() const { return envelopeData.pointTree; }

    const int unitIndex;
    MpeEnvParams& envelopeData;
    NoxMPE_EnvPointsControlField envelopeEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_UnitPanelMain)
};
