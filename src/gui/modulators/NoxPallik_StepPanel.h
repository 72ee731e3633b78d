#pragma once

#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/toolkit/NoxCLAF_BarSliders.h"
#include "gui/modulators/ModDisplayViewer.h"
#include "gui/toolkit/NoxDelayedCall.h"
#include "gui/toolkit/NoxMod2_CLAF_SLfoButton.h"
#include "gui/toolkit/NoxUndoGesture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// A step's value bar: a slider that knows its step.
class IndexSlider : public juce::Slider
{
public:
    int stepIndex = 0;
};

// The sixteen steps of the step LFO: each bar edits the step's level and shows
// the step's wave; clicks and strokes paint levels (and the selected wave) from
// step to step, a right click opens the step's wave popup, and a highlight
// follows the playing step.
class NoxPallik_StepPanel : public NoxMod2_GuiBase,
                            public juce::SettableTooltipClient
{
public:
    static constexpr int numSteps = 16;
    static constexpr int noWave = 13;

    NoxPallik_StepPanel();
    ~NoxPallik_StepPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& waveStem,
                             const juce::String& valueStem);
    void attachDisplayValues() override;
    void applyUnitColour() override;
    void layout() override;
    void resized() override;
    void paint (juce::Graphics&) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    void buildRowTree();
    void writeRowTree();
    void loadRowTree (const juce::ValueTree& tree);
    void setLoopWindow (int start, int size);

    // The first bar whose bounds hold the point, or nullptr.
    IndexSlider* findStepAt (juce::Point<int> p);
    void openWavePopup (const juce::MouseEvent& e);
    // Makes the bar the stroke's current one and, unless its step is locked,
    // paints the selected wave into it and hands it the press.
    void pressStep (IndexSlider* bar, const juce::MouseEvent& e);
    // Sets a step's icon text from its wave holder's value.
    void syncSuffix (int step);

    juce::SharedResourcePointer<NoxMod2_CLAF_WaveSlider> barLookHolder;
    juce::LookAndFeel* barLook = &barLookHolder.get();
    std::array<IndexSlider, numSteps> valueSliders;
    std::array<juce::Slider, numSteps> waveSliders;
    int paintWave = 0;
    std::array<bool, numSteps> stepLocked {};
    IndexSlider* activeStep = nullptr;
    juce::Label playStepHighlight;
    int playStep = 0;
    juce::ComponentAnimator highlightAnimator;
    juce::RectangleList<int> stepCells;
    juce::Point<int> popupSize;
    juce::ValueTree rowTree;
    juce::Value playStepValue;
    // Counts the panel in with the unit's values while it is on screen.
    ModDisplayViewer viewer { *this };
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;
    juce::Colour backgroundColour;

private:
    void endGesture();

    bool bound = false;
    NoxDelayedCall attachCall;
    // A press to its release, the whole stroke, is one undo step.
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    NoxUndoGesture gesture;
    bool gestureEndPosted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_StepPanel)
};

// One wave for every step: thirteen waves and "Lock" as a strip of radio
// buttons behind a hidden slider bound to the unit's wave parameter. The
// selection is the wave that clicks and strokes paint into steps.
class NoxPallik_WaveSelectPanel : public NoxMod2_GuiBase
{
public:
    static constexpr int numButtons = 14;

    explicit NoxPallik_WaveSelectPanel (int unitIndex);
    ~NoxPallik_WaveSelectPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, const juce::String& stem);
    void pushPaintWave();
    // Toggles "Lock" off and on again, so that it is selected even when it was.
    void selectLock();

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;
    void buttonClicked (juce::Button*) override;

    juce::SharedResourcePointer<NoxMod2_CLAF_SLfoButton> buttonLookHolder;
    juce::LookAndFeel* buttonLook = &buttonLookHolder.get();
    const juce::StringArray waveNames { "Sin",    "SinRev", "Tri",    "TriRev", "Up",       "Down", "UpC1",
                                        "DownC1", "UpC2",   "DownC2", "RectUp", "RectDown", "Bias", "Lock" };
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Slider selectSlider;
    int selectedButton = 0;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::array<juce::Rectangle<int>, numButtons> buttonAreas;
    juce::Colour backgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxPallik_WaveSelectPanel)
};
