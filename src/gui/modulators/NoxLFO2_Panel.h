#pragma once

#include "gui/toolkit/NoxCLAF_Labels.h"
#include "gui/toolkit/NoxMod2_CLAF_ModeButtons.h"
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"
#include "gui/modulators/NoxMod2_GuiBase.h"
#include "gui/modulators/NoxMod2_WaveDispPanels.h"
#include "gui/toolkit/NoxCLAF_FlatButtons.h"
#include "gui/toolkit/NoxSteppedRadio.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The set-ups the LFO, probability-LFO and sample-and-hold pages share.
namespace NoxMod2_PanelSetup
{
// A number-box knob in the unit colour; the knob's name picks its value text.
void knob (juce::Component& owner, juce::Slider& knob, juce::LookAndFeel* look, juce::Colour unit,
           juce::Colour background);
// A flat toggle switch in the unit colour.
void toggle (juce::Component& owner, juce::TextButton& button, juce::LookAndFeel* look, juce::Colour unit,
             const juce::String& text, const juce::String& tooltip);
// A caption that lets clicks through to the panel.
void caption (juce::Component& owner, juce::Label& label, juce::LookAndFeel* look, const juce::String& text,
              juce::Colour background, juce::Colour textColour, juce::Justification justification);
// The rate knob's text-value suffix for a sync switch state, then a repaint.
void setRateSuffix (juce::Slider& rateKnob, bool synced);

// The two-column grid of the controls right of the trace on a page of w x h
// whose trace ends at traceRight: top-left of the grid, column width and gap,
// row height and gap.
struct ControlGrid
{
    int x0 = 0, y0 = 0, columnWidth = 0, columnGap = 0, rowHeight = 0, rowGap = 0;
};
ControlGrid controlGrid (int w, int h, int traceRight);
// A grid cell holds its caption on top and its control below.
void splitCell (juce::Rectangle<int> cell, juce::Rectangle<int>& caption, juce::Rectangle<int>& control);
// The caption beside a sync switch keeps the left 60 % of its cell's width.
void narrowSwitchCaption (juce::Rectangle<int>& caption);
} // namespace NoxMod2_PanelSetup

// The looks of the switches, knobs and captions of an engine page.
struct NoxMod2_EnginePageLooks
{
    juce::SharedResourcePointer<NoxMod2_CLAF_FlatButton> switchLookHolder;
    juce::LookAndFeel* switchLook = &switchLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_NumbBoxSlider> knobLookHolder;
    juce::LookAndFeel* knobLook = &knobLookHolder.get();
    juce::SharedResourcePointer<NoxMod2_CLAF_ParamLabel> captionLookHolder;
    juce::LookAndFeel* captionLook = &captionLookHolder.get();
};

// Eight waveform buttons behind a hidden slider bound to the unit's wave.
class NoxLfo2_WaveformButton : public NoxMod2_GuiBase
{
public:
    static constexpr int numWaves = 8;

    explicit NoxLfo2_WaveformButton (int unitIndex);
    ~NoxLfo2_WaveformButton() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, juce::String parameterId);

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void handleAsyncUpdate() override;

    juce::SharedResourcePointer<NoxMod2_CLAF_LfoButton> buttonLookHolder;
    juce::LookAndFeel* buttonLook = &buttonLookHolder.get();
    juce::OwnedArray<juce::TextButton> buttons;
    int selectedIndex = 0;
    juce::Slider hiddenSlider;
    const juce::StringArray waveNames { "Sin", "Tri", "ExpLog", "Up", "UpC1", "UpDown", "RectUp", "Rnd" };
    juce::Colour backgroundColour;

private:
    // Every click is passed on and every value shown, also the current one.
    NoxSteppedRadio radio { hiddenSlider, selectedIndex, { juce::sendNotificationSync, true } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxLfo2_WaveformButton)
};

// The LFO page of one unit: wave buttons, the output trace and a grid of four
// knobs and four switches.
class NoxLFO2_Panel : public NoxMod2_GuiBase, public NoxMod2_EnginePageLooks
{
public:
    explicit NoxLFO2_Panel (int unitIndex);
    ~NoxLFO2_Panel() override;

    void attachToParameters (juce::AudioProcessorValueTreeState& state, int unitIndex);

    void paint (juce::Graphics&) override;
    void resized() override;
    void attachDisplayValues() override;
    void layout() override;

    // Rate knob text by the sync switch.
    void updateSyncDisplay();

    const juce::StringArray captionTexts { "Rate", "Sync", "Phase", "Invert", "Offset", "Square", "Jitter", "Saturation" };
    NoxLFO2_WaveDispPanel display;
    juce::Slider rateKnob, phaseKnob, offsetKnob, jitterKnob;
    juce::TextButton syncButton, invertButton, squareButton, saturationButton;
    juce::OwnedArray<juce::Label> captions;
    NoxLfo2_WaveformButton waveSelector;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    juce::Rectangle<int> waveRow, displayArea;
    std::array<juce::Rectangle<int>, 8> captionAreas, controlAreas;
    juce::Colour backgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxLFO2_Panel)
};
