/*
 * Gives the probability LFO its controls: one weight bar for each of eight waves, and a page that
 * holds those bars together with rate and phase knobs, range sliders, switches and a trace of the
 * output. Both panels are built for a unit index and take the parameter state later, in
 * attachToParameters, so they exist for a while without being tied to any parameter. In both, the
 * looks are declared before the widgets and the attachments after them. Members die in reverse
 * order, so attachments go first and looks last; keep that order when adding members.
 */
#pragma once

#include "gui/toolkit/NoxCLAF_BarSliders.h"
#include "gui/modulators/NoxLFO2_Panel.h"
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"
#include "gui/toolkit/NoxUndoGesture.h"
#include "gui/toolkit/TwoValueSliderAttachment.h"

// The eight wave weights of the probability LFO as vertical bars. The bars
// take no clicks themselves: the panel hands each pointer event to the bar
// under the pointer, so one drag paints the weights across the bars.
class NoxProbLFO_WaveProbSliderPanel : public NoxMod2_GuiBase
{
public:
    // Sizes the two area arrays, so waveNames has to keep the same number of entries.
    static constexpr int numWaves = 8;

    explicit NoxProbLFO_WaveProbSliderPanel (int unitIndex);
    ~NoxProbLFO_WaveProbSliderPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, int unitIndex);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    // A double-click does nothing of its own, but both of its presses still arrive through
    // mouseDown.
    void mouseDoubleClick (const juce::MouseEvent&) override {}

    // The holder keeps the shared look alive, and the raw pointer below is read from it. Members
    // are initialised in declaration order, so the holder has to come first.
    juce::SharedResourcePointer<NoxMod2_CLAF_ProbLFO_ProbSlider> sliderLookHolder;
    juce::LookAndFeel* sliderLook = &sliderLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_WaveformLabel> labelLookHolder;
    juce::LookAndFeel* labelLook = &labelLookHolder.get();
    juce::OwnedArray<juce::Slider> sliders;
    std::array<juce::Rectangle<int>, numWaves> sliderAreas, labelAreas;
    juce::OwnedArray<juce::Label> labels;
    const juce::StringArray waveNames { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> attachments;
    // Points into sliders without owning anything; null means that no bar is held.
    juce::Slider* activeSlider = nullptr;
    juce::Colour backgroundColour;

private:
    int sliderIndexAt (juce::Point<int> p) const;
    void release();
    juce::Rectangle<int> laidOutSize;
    // A press to its release, the whole sweep, is one undo step.
    juce::AudioProcessorValueTreeState* parameterState = nullptr;
    NoxUndoGesture gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxProbLFO_WaveProbSliderPanel)
};

// The probability-LFO page of one unit.
class NoxMod2_ProbLfoPanel : public NoxMod2_GuiBase
{
public:
    explicit NoxMod2_ProbLfoPanel (int unitIndex);
    ~NoxMod2_ProbLfoPanel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, int unitIndex);

    void paint (juce::Graphics&) override;
    void resized() override;
    void layout() override;
    void attachDisplayValues() override;
    // Runs later on the message thread, and several triggers before it runs end in one
    // recolouring.
    void handleAsyncUpdate() override { applyUnitColour(); }
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;

    void setRangeEnabled (int range, bool on);
    void updateRangeLabels (int range, bool on);
    void updateSyncDisplay();

    // The texts of the range labels.
    static juce::String rateRangeText (double value, bool synced, const NoxMod2_GuiBase& names);
    // Takes the value alone, as a phase has no sync state to change its wording; being static, it
    // needs no page.
    static juce::String phaseRangeText (double value);

    juce::SharedResourcePointer<NoxMod2_CLAF_ParamLabel> labelLookHolder;
    juce::LookAndFeel* labelLook = &labelLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatButton> switchLookHolder;
    juce::LookAndFeel* switchLook = &switchLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider> knobLookHolder;
    juce::LookAndFeel* knobLook = &knobLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_PowerButton> powerLookHolder;
    juce::LookAndFeel* powerLook = &powerLookHolder.get();
    juce::Slider rateRange, phaseRange;
    juce::TextButton ratePower, phasePower;
    juce::OwnedArray<juce::Label> captions;
    juce::Label rateTitle, phaseTitle;
    juce::Label rateMinLabel, rateMaxLabel, phaseMinLabel, phaseMaxLabel;
    juce::Slider rateKnob, phaseKnob;
    juce::TextButton syncButton, invertButton, squareButton, saturationButton;
    NoxProbLFO_WaveDispPanel display;
    // Held by pointer, unlike the display above, so it is null until a panel has been made for it.
    std::unique_ptr<NoxProbLFO_WaveProbSliderPanel> weightPanel;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    // A plain SliderAttachment ties one parameter to one slider value, so the range sliders have a
    // type of their own.
    juce::OwnedArray<TwoValueSliderAttachment> rangeAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    juce::Rectangle<int> weightArea, displayArea;
    std::array<juce::Rectangle<int>, 2> titleAreas, rangeSliderAreas, powerAreas, valueAreas, minAreas, maxAreas;
    // Six entries, the number of the two knobs plus the sync, invert, square and saturation
    // buttons.
    std::array<juce::Rectangle<int>, 6> captionAreas, controlAreas;

private:
    juce::Rectangle<int> laidOutSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_ProbLfoPanel)
};
