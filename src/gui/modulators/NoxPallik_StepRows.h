#pragma once

#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/toolkit/NoxCLAF_Menus.h"
#include "gui/toolkit/NoxCLAF_StepButtons.h"
#include "gui/toolkit/NoxComboBox.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"
#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// What the three rows below the step row share: the columns taken from the
// step row, the background and the row tree.
class NoxPallik_RowBase : public NoxMod2_GuiBase,
                          public juce::SettableTooltipClient
{
public:
    static constexpr int numSteps = 16;

    NoxPallik_RowBase();

    void paint (juce::Graphics&) override;
    // The step row's cells with this row's height; kept as they are without a page above.
    void takeCellsFromStepRow();

    juce::RectangleList<int> cells;
    juce::ValueTree rowTree;
    juce::Colour backgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_RowBase)
};

// Sixteen toggles painted by clicks and strokes: the lock and on/off rows.
class NoxPallik_ToggleRow : public NoxPallik_RowBase
{
public:
    NoxPallik_ToggleRow();
    ~NoxPallik_ToggleRow() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& stem);
    juce::TextButton* findButtonAt (juce::Point<int> p);
    void resized() override;
    void setLoopWindow (int start, int size);
    // A press toggles the step under it and sets the state a stroke paints.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::array<juce::TextButton, numSteps> toggles;
    bool paintState = false;
    juce::TextButton* lastButton = nullptr;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> attachments;

protected:
    void setUpToggles (juce::LookAndFeel* look);

private:
    // A press to its release, the whole stroke, is one undo step (rows bound
    // to parameters only).
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    NoxUndoGesture gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_ToggleRow)
};

// The step locks: a locked step keeps its level and wave under clicks and
// strokes, and randomise and clear pass it by.
class NoxPallik_LockButtonPanel : public NoxPallik_ToggleRow
{
public:
    NoxPallik_LockButtonPanel();
    ~NoxPallik_LockButtonPanel() override;

    void connectLockButtons (juce::Button::Listener* listener);
    void copyLocks (std::array<bool, numSteps>& target) const;
    void applyUnitColour() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void timerCallback() override;

    void buildRowTree();
    void writeRowTree();
    void loadRowTree (const juce::ValueTree& tree);

    juce::SharedResourcePointer<NoxMod2_CLAF_StepLockButton> lookHolder;
    std::array<juce::TextButton, numSteps>& lockButtons = toggles;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_LockButtonPanel)
};

// The step on/off switches; a stroke follows only the pointer's horizontal position.
class NoxPallik_StepOnOffPanel : public NoxPallik_ToggleRow
{
public:
    NoxPallik_StepOnOffPanel();
    ~NoxPallik_StepOnOffPanel() override;

    void applyUnitColour() override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void buildRowTree();
    void writeRowTree();
    void loadRowTree (const juce::ValueTree& tree);

    juce::SharedResourcePointer<NoxMod2_CLAF_StepOnOffButton> lookHolder;
    std::array<juce::TextButton, numSteps>& onOffButtons = toggles;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_StepOnOffPanel)
};

// Each step's rate: a menu of note lengths in the synced mode, a rate-factor
// knob in the relative mode.
class NoxPallik_StepRatePanel : public NoxPallik_RowBase
{
public:
    static const juce::StringArray& rateNames();

    NoxPallik_StepRatePanel();
    ~NoxPallik_StepRatePanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& menuStem,
                             const juce::String& knobStem);
    void setRateMode (int mode);
    void updateRateVisibility();
    void applyUnitColour() override;
    void resized() override;
    void setLoopWindow (int start, int size);

    void buildRowTree();
    void writeRowTree();
    void loadRowTree (const juce::ValueTree& tree);

    juce::SharedResourcePointer<NoxMod2_CLAF_FlatMenu> menuLookHolder;
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider2> knobLookHolder;
    std::array<NoxComboBox, numSteps> rateMenus;
    std::array<juce::Slider, numSteps> rateKnobs;
    int rateMode = 0;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ComboBoxAttachment> menuAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> knobAttachments;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_StepRatePanel)
};
