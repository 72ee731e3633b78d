#pragma once

#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/modulators/NoxLFO2_Panel.h"
#include "gui/modulators/NoxMod2_MpePanel.h"
#include "gui/modulators/NoxMod2_PallikPanel.h"
#include "gui/modulators/NoxMod2_ProbLfoPanel.h"
#include "gui/modulators/NoxMod2_SahPanel.h"
#include "gui/toolkit/NoxCLAF_TabbedComp.h"

// The editor of one modulator unit: its five engine pages as tabs. The tab
// that is shown is the engine that runs: a tab click writes the unit's
// "_activeeng" and a change of that parameter selects the tab.
class NoxMod2_UnitPanelMain : public NoxMod2_GuiBase
{
public:
    static constexpr int numEngines = 5;

    class CustomTabbedComp : public juce::TabbedComponent
    {
    public:
        CustomTabbedComp() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop) {}
        void currentTabChanged (int newIndex, const juce::String&) override;
    };

    NoxMod2_UnitPanelMain (juce::AudioProcessorValueTreeState& state, juce::ValueTree& envelopeTree, int unitIndex,
                           juce::String pallikPresetFolder, juce::String envelopePresetFolder);
    ~NoxMod2_UnitPanelMain() override;

    void showEnginePanel (int index);
    void refreshEnginePanel();
    void attachDisplayValues() override;
    void reloadEnvelopeEditor();
    void selectTabFromActiveEngine();

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    juce::Component* getEnginePage (int index) noexcept;
    // A copy taken under the lock the state save takes.
    juce::ValueTree getEnvelopeTree() const { return mpePanel.copyUnitTree(); }

    juce::SharedResourcePointer<NoxMod2_CLAF_TabbedComp> tabLookHolder;
    juce::LookAndFeel* tabLook = &tabLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_UnitLabel> labelLookHolder;
    juce::LookAndFeel* labelLook = &labelLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_SmthSlider> knobLookHolder;
    juce::LookAndFeel* knobLook = &knobLookHolder.get();
    juce::Rectangle<int> labelArea, knobArea, tabArea;
    CustomTabbedComp tabs;
    juce::Label unitLabel;
    juce::Slider smoothKnob;
    NoxLFO2_Panel lfoPanel;
    NoxMod2_ProbLfoPanel probLfoPanel;
    NoxMod2_PallikPanel pallikPanel;
    NoxMod2_MpePanel mpePanel;
    NoxMod2_SahPanel sahPanel;
    juce::DrawablePath framePath;
    juce::Slider activeEngineSlider;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;

    juce::ValueTree& envelopeTree;
    // The envelope editor of the unit's envelope page.
    NoxMPE_EnvPointsControlField& envelopeEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_UnitPanelMain)
};
