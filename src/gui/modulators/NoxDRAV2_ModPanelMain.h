#pragma once

#include "gui/modulators/ModTabContentPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The modulator page ("MOD"): two tab pages of two units each.
class NoxDRAV2_ModPanelMain : public juce::Component
{
public:
    NoxDRAV2_ModPanelMain (juce::AudioProcessorValueTreeState&, MpeEnvParams& env1, MpeEnvParams& env2,
                           MpeEnvParams& env3, MpeEnvParams& env4, juce::String stepLfoPresetFolder,
                           juce::String envelopePresetFolder)
        : pallikPresetFolder (stepLfoPresetFolder), corvelPresetFolder (envelopePresetFolder)
    {
        tabPages[0] = std::make_unique<ModTabContentPanel> (0, env1, env2);
        tabPages[1] = std::make_unique<ModTabContentPanel> (2, env3, env4);
    }

    // Either page may be absent.
    std::array<std::unique_ptr<ModTabContentPanel>, 2> tabPages;
    juce::String pallikPresetFolder, corvelPresetFolder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_ModPanelMain)
};
