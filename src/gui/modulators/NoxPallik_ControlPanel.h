/*
 * Declares the strip of step-LFO controls and the small button pair it repeats for three targets.
 * Values travel by two routes: attachments tie the sliders, speed menu and mode switch to
 * processor parameters, while settingsTree carries the strip's state in and out of presets. The
 * members are public, and NoxPallik_PresetMenuHandler reads settingsTree directly, after calling
 * writeSettingsTree to bring it up to date.
 */
#pragma once

#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxMod2_CLAF_ModeButtons.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// A randomise ("R") and clear ("C") pair for one target of the step LFO.
class NoxMod_RndRstButton : public NoxMod2_GuiBase
{
public:
    NoxMod_RndRstButton();
    ~NoxMod_RndRstButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;

    // Shared by all holders of this type and deleted with the last one. It is declared before the
    // buttons, so it is released after they are gone.
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatPushButton> buttonLookHolder;
    juce::TextButton randomButton { "R" }, clearButton { "C" };
    int targetIndex = 0;
    juce::Rectangle<int> randomArea, clearArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod_RndRstButton)
};

// The strip along the bottom of the step-LFO page: preset menu, loop speed,
// start, size, swing, the step-rate mode, randomise/clear for the step waves
// and levels, on/off flags and rates, and the shift arrows.
class NoxPallik_ControlPanel : public NoxMod2_GuiBase
{
public:
    // Length of the label, button-pair and area arrays; targetNames lists the same number of
    // entries and has to grow with it.
    static constexpr int numTargets = 3;

    NoxPallik_ControlPanel();
    ~NoxPallik_ControlPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& startId,
                             const juce::String& sizeId, const juce::String& speedId, const juce::String& rateModeId,
                             const juce::String& swingId);

    void initSettingsTree();
    void writeSettingsTree();
    // A ValueTree is a handle to shared data, so the preset handler passes a fresh copy that no
    // other tree refers to.
    void readSettingsTree (const juce::ValueTree& tree);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void applyUnitColour() override {}

    // The strip's actions; each does nothing without the page and editor above.
    void shiftSteps (int direction);
    void randomiseTarget (int target, int mode);

    static const juce::StringArray& speedNames();

    juce::SharedResourcePointer<NoxMod2_CLAF_FlatPushButton> arrowLookHolder;
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> menuLookHolder;
    juce::SharedResourcePointer<NoxMod2_CLAF_MenuButton> menuButtonLookHolder;
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider2> sliderLookHolder;
    juce::SharedResourcePointer<NoxMod2_CLAF_StepRateModeButton> modeLookHolder;
    juce::SharedResourcePointer<NoxMod2_CLAF_ParamLabel> labelLookHolder;
    const juce::StringArray targetNames { "Step Wave", "Step OnOff", "Step Rate" };
    juce::ValueTree settingsTree;
    juce::Slider startSlider, sizeSlider, swingSlider;
    NoxComboBox speedMenu;
    juce::TextButton leftArrow { "<" }, rightArrow { ">" };
    juce::TextButton modeSwitch, menuButton;
    juce::Label speedLabel, modeLabel;
    std::array<juce::Label, numTargets> targetLabels;
    std::array<NoxMod_RndRstButton, numTargets> randomPairs;
    // Attachments unhook themselves from their controls when deleted. Members are destroyed in
    // reverse order, so declaring these after the sliders, menu and switch lets them go while
    // those controls still exist.
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> speedAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modeAttachment;

    juce::Rectangle<int> menuButtonArea, speedLabelArea, speedMenuArea, startArea, sizeArea, swingArea, modeLabelArea,
        modeSwitchArea, leftArrowArea, rightArrowArea;
    std::array<juce::Rectangle<int>, numTargets> targetLabelAreas, pairAreas;
    juce::Colour backgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_ControlPanel)
};
