#pragma once

#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/modulators/ModTabContentPanel.h"
#include "gui/modulators/NoxDRAV2_Mod_ModMatrixMainPanel.h"
#include "gui/toolkit/NoxCLAF_TabbedComp.h"
#include "modulation/MpeEnvParams.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

// The unit-pair tab strip of the modulator page; a tab change is stored in
// "modtab" when an editor is above it, then shown by the page.
class NoxModCustomTabbedComp : public juce::TabbedComponent
{
public:
    NoxModCustomTabbedComp() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}
    void currentTabChanged (int newIndex, const juce::String&) override;
};

// The modulator page ("MOD"): units 1 and 2 or 3 and 4 on the left, chosen by
// the pair tabs, and the modulation matrix on the right.
class NoxDRAV2_ModPanelMain : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_ModPanelMain (juce::AudioProcessorValueTreeState& state, MpeEnvParams& env1, MpeEnvParams& env2,
                           MpeEnvParams& env3, MpeEnvParams& env4, juce::String stepLfoPresetFolder,
                           juce::String envelopePresetFolder);
    ~NoxDRAV2_ModPanelMain() override;

    void showCurrentTab();
    void reloadEnvelopeEditors();
    // The stored pair for a "modtab" value; anything but 0 or 1 shows the first pair.
    static int pairForStoredTab (const juce::var& stored);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_TabbedComp> tabLookHolder;
    juce::LookAndFeel* tabLook = &tabLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_DescriptLabel> hintLookHolder;
    juce::LookAndFeel* hintLook = &hintLookHolder.get();
    juce::Rectangle<int> pageArea, matrixArea, hintArea;
    NoxModCustomTabbedComp tabs;
    // Either page may be absent.
    std::array<std::unique_ptr<ModTabContentPanel>, 2> tabPages;
    juce::Label hintLabel;
    NoxDRAV2_Mod_ModMatrixMainPanel matrixPanel;
    juce::String pallikPresetFolder, corvelPresetFolder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_ModPanelMain)
};
