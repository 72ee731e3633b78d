/*
 * Keeps a row of buttons and a hidden slider in step, with the radio helper doing the translation
 * in both directions. A click is passed to the helper at once, whereas a slider change only
 * schedules an update that later lights the button on the message thread. layout caches the button
 * rectangles and resized applies them. The two classes at the end only supply texts, width factor,
 * tooltip and slider name.
 */
#include "gui/sequencer/NoxButtonGroup.h"

#include "gui/toolkit/NoxLayoutMath.h"

NoxButtonGroup::NoxButtonGroup (const juce::StringArray& texts, float buttonWidthFactor,
                                const juce::String& tooltip, const juce::String& sliderName)
    : buttonTexts (texts), widthFactor (buttonWidthFactor)
{
    backgroundColour = palette->getColour (9);
    const NoxSteppedRadio::Colours colours { palette->getColour (10), palette->getColour (9), palette->getColour (13),
                                             palette->getColour (12) };
    const int n = texts.size();
    for (int j = 0; j < n; ++j)
    {
        auto* b = buttons.add (new juce::TextButton());
        addAndMakeVisible (b);
        NoxSteppedRadio::setUpButton (*b, &buttonLook.get(), texts[j], tooltip, colours);
        b->addListener (this);
        b->setConnectedEdges (NoxSteppedRadio::rowEdges (j, n));
        radio.addButton (*b);
    }
    NoxSteppedRadio::setUpSlider (hiddenSlider, sliderName);
    hiddenSlider.addListener (this);
}

NoxButtonGroup::~NoxButtonGroup()
{
    cancelPendingUpdate();
    radio.detach();
    hiddenSlider.removeListener (this);
}

void NoxButtonGroup::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    if (! radio.attach (state, parameterId))
        return;
    radio.showClampedValue();
    radio.setButtonIDs (parameterId);
}

void NoxButtonGroup::buttonClicked (juce::Button* button)
{
    radio.buttonClicked (button);
}

void NoxButtonGroup::sliderValueChanged (juce::Slider*)
{
    // Several changes before the message loop runs collapse into one update, which shows the
    // slider's latest value.
    triggerAsyncUpdate();
}

void NoxButtonGroup::handleAsyncUpdate()
{
    radio.showSliderValue();
}

void NoxButtonGroup::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void NoxButtonGroup::resized()
{
    layout();
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (buttonRects[i]);
}

void NoxButtonGroup::layout()
{
    // The count is compared too, because the initial empty bounds could equal those of an unsized
    // component before any rectangle exists.
    if (layoutBounds == getLocalBounds() && buttonRects.size() == buttons.size())
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();

    const int width = getWidth();
    const int n = buttons.size();
    const int w = juce::jmax (0, NoxLayout::truncMul (widthFactor, width));
    // The pixels left over are split so that the row is centred. Two buttons with factor 0.49 at
    // width 100 are 49 wide, leaving 2, so they start at 1 and 50. The factor times the button
    // count must stay at or below 1, or the row starts left of the component.
    const int s = NoxLayout::truncMul (0.5f, width - n * w);
    buttonRects.clearQuick();
    for (int i = 0; i < n; ++i)
        buttonRects.add ({ s + i * w, 0, w, getHeight() });
}

NoxGOctButton::NoxGOctButton()
    : NoxButtonGroup ({ "-2", "-1", "0", "+1", "+2" }, 0.19f,
                      "Global Octave  :  sets the global octave value (-2 ~ +2)", "GOct")
{
}

TrigModeButton::TrigModeButton()
    : NoxButtonGroup ({ "1", "2" }, 0.49f,
                      "Midi Trig Mode  :  sets the midi trigger mode,  '1' = trig note will trig block chainer "
                      "start/stop,  '2' = while trig note is pressed, block chainer will continue to run",
                      "Midi Trig Mode")
{
}
