#pragma once

#include "gui/sequencer/SeqStepCells.h"
#include "gui/toolkit/NoxCLAF_StepButtons.h"
#include "gui/toolkit/NoxDRAV2_GuiBase.h"
#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A row of eight step toggles. The row takes every pointer event: a press flips
// the step under the pointer, and dragging paints the state that press produced
// onto every step the pointer enters.
class StepToggleRow : public NoxDRAV2_GuiBase,
                      public juce::SettableTooltipClient
{
public:
    struct Colours
    {
        juce::Colour off, on, textOff, textOn;
    };

    StepToggleRow (const juce::String& tooltip, const juce::String& buttonText, Colours colours, juce::LookAndFeel& look);
    ~StepToggleRow() override;

    // Cells 0..n of a row of the given size.
    static std::array<juce::Rectangle<int>, 8> computeCells (int width, int height, int lastStep);

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& idStem);
    void setLastStep (int n);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::TextButton* buttonAt (juce::Point<int> rowPosition);
    int getLastStep() const noexcept { return lastStep; }
    bool getPaintState() const noexcept { return paintState; }

    std::array<juce::TextButton, 8> buttons;

private:
    void setCurrent (juce::TextButton* b, juce::Button::ButtonState state);

    int lastStep = 3;
    juce::TextButton* current = nullptr;
    bool paintState = false;
    std::array<juce::Rectangle<int>, 8> cells {};
    juce::Rectangle<int> cellsComputedFor { -1, -1, -1, -1 };
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> attachments;
    // A press to its release, the whole paint stroke, is one undo step.
    NoxUndoGesture gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepToggleRow)
};

// Step on/off row.
class StepOnOffPanel : private juce::SharedResourcePointer<NoxCLAF_StepOnOffButton>,
                       public StepToggleRow
{
public:
    StepOnOffPanel();
};

// Step tie (slur) row.
class StepTiePanel : private juce::SharedResourcePointer<NoxCLAF_StepTieButton>,
                     public StepToggleRow
{
public:
    StepTiePanel();
};

// The on/off row above the tie row.
class NoxDRAV2_StepOnOffDivTiePanel : public NoxDRAV2_GuiBase
{
public:
    NoxDRAV2_StepOnOffDivTiePanel();

    // The on/off row's and the tie row's rectangles (before the one-pixel trim).
    static std::pair<juce::Rectangle<int>, juce::Rectangle<int>> computeRows (int width, int height);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void layout() override;

    StepOnOffPanel onOffRow;
    StepTiePanel tieRow;

private:
    juce::Rectangle<int> onOffBounds, tieBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_StepOnOffDivTiePanel)
};
