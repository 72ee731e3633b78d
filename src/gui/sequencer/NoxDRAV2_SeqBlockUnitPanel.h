#pragma once

#include "gui/sequencer/NoxDRAV2_BlockControlPanel.h"
#include "gui/sequencer/NoxDRAV2_MSliderPanel.h"
#include "gui/sequencer/NoxDRAV2_StepOnOffDivTiePanel.h"
#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxCLAF_StepButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The step numbers of a block; the playing step lights up.
class StepPosPanel : public NoxDRAV2_GuiBase
{
public:
    StepPosPanel();

    // Step 0..7 lights that step and returns the one lit before to normal; a
    // negative step clears; larger steps are ignored.
    void setPlayingStep (int step);
    void clearPlayingStep();
    void setLastStep (int n);
    int getPlayingStep() const noexcept { return playingStep; }
    int getLastStep() const noexcept { return lastStep; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    static constexpr juce::uint32 playingColour = 0xfff17965;
    juce::SharedResourcePointer<NoxCLAF_StepPosLabel> labelLook;
    std::array<juce::Label, 8> labels;

private:
    int lastStep = 3;
    int playingStep = -1;
    std::array<juce::Rectangle<int>, 8> cells {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepPosPanel)
};

// The per-step lock buttons of a block: a locked step keeps its values when
// the block is randomised.
class StepLockPanel : public NoxDRAV2_GuiBase
{
public:
    StepLockPanel();
    ~StepLockPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& idStem);
    void setLastStep (int n);
    int getLastStep() const noexcept { return lastStep; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    juce::SharedResourcePointer<NoxCLAF_StepLockButton> buttonLook;
    std::array<juce::TextButton, 8> buttons;

private:
    int lastStep = 3;
    std::array<juce::Rectangle<int>, 8> cells {};
    NoxUserEdit::GestureListener gestures;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepLockPanel)
};

// The editor of one sequence block: from top to bottom its control panel, the
// step numbers, the pitch row, the on/off and tie rows, the octave, velocity,
// gate, probability and shift rows and the lock row.
class NoxDRAV2_SeqBlockUnitPanel : public NoxDRAV2_GuiBase
{
public:
    explicit NoxDRAV2_SeqBlockUnitPanel (int blockIndex);

    struct Layout
    {
        juce::Rectangle<int> control, position, toggles, lock;
        std::array<juce::Rectangle<int>, 6> sliderRows {};
    };
    static Layout computeLayout (int width, int height);

    void attachToParameters (juce::AudioProcessorValueTreeState& state);
    // Shows steps 0..n in every row.
    void setLastStep (int n);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    NoxDRAV2_MSliderPanel* getPitchRow() const { return sliderRows[0]; }

    const int blockIndex;
    NoxDRAV2_BlockControlPanel controlPanel;
    NoxDRAV2_StepOnOffDivTiePanel toggleRows;
    StepPosPanel positionRow;
    StepLockPanel lockRow;
    // In the order pitch, octave, velocity, gate, probability, shift.
    juce::OwnedArray<NoxDRAV2_MSliderPanel> sliderRows;

private:
    Layout cells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_SeqBlockUnitPanel)
};
