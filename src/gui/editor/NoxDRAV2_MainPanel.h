#pragma once

#include "gui/editor/NoxPluginMenuPanel.h"
#include "gui/modulators/NoxDRAV2_ModPanelMain.h"
#include "gui/sequencer/NoxDRAV2_SeqPanelMain.h"
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxCLAF_TabbedComp.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MidiRecData;
struct MpeEnvParams;

// The two-page tab component of the main panel; a page change is stored in
// "uistate" and handed to the main panel.
class NoxCustomTabbedComp : public juce::TabbedComponent
{
public:
    NoxCustomTabbedComp() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}

    void currentTabChanged (int newIndex, const juce::String& name) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCustomTabbedComp)
};

// Everything above the editor's bottom strip: the "SEQ" and "MOD" pages, and in
// the tab row the product logo, the preset bar, the wheel toggle and the maker
// logo.
class NoxDRAV2_MainPanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_MainPanel (juce::AudioProcessorValueTreeState& state, MpeEnvParams& env1, MpeEnvParams& env2,
                        MpeEnvParams& env3, MpeEnvParams& env4, juce::String stepLfoPresetFolder,
                        juce::String envelopePresetFolder, juce::Value& transposerDisplay,
                        juce::ValueTree midiMapState, juce::ValueTree midiBc, MidiRecData* recData);
    ~NoxDRAV2_MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    // Enables the page that is shown, disables the other and re-binds the
    // shown page's live displays.
    void onMainTabChanged();

    void setupLogoLabel (juce::Label& label, const juce::String& text);

    juce::SharedResourcePointer<NoxCLAF_TickButton> tickButtonLook;
    juce::SharedResourcePointer<NoxCLAF_TabbedComp> tabLook;
    juce::SharedResourcePointer<NoxCLAF_LogoLabel> logoLook;
    juce::SharedResourcePointer<NoxCLAF_SeqDirButton> toggleLook;
    juce::Rectangle<int> wheelRect, logo1Rect, logo2Rect, presetBarRect;
    NoxCustomTabbedComp tabs;
    NoxDRAV2_SeqPanelMain seqPage;
    NoxDRAV2_ModPanelMain modPage;
    NoxPluginMenuPanel presetBar;
    juce::TextButton wheelToggle;
    juce::Label logoLabel1, logoLabel2;
    bool relayout = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_MainPanel)
};
