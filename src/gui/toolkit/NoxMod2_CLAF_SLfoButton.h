#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxCLAF_ButtonRules.h"
#include "gui/toolkit/WaveformIconSet.h"

#include <array>

// The step-LFO wave choosers: a filled rounded frame showing the step shape
// named by the button's text as a stroked icon, or the word "Lock".
class NoxMod2_CLAF_SLfoButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_SLfoButton();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override;

    NoxButtonRules::Content contentFor (juce::TextButton&) const;
    static juce::Colour faceColour (juce::Button&, bool highlighted, bool down);

    static const std::array<const char*, 14> waveNames;

private:
    juce::SharedResourcePointer<WaveformIconSet> iconSet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_SLfoButton)
};
