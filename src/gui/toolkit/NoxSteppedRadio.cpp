/*
 * Keeps a hidden slider and a row of radio buttons in step, a button's position in the row being
 * its slider value. Clicks go through buttonClicked to the slider, and slider values come back
 * through showSliderValue to light. Both share the index current, which the caller owns. Buttons
 * must be added before a value is shown or IDs are set.
 */
#include "gui/toolkit/NoxSteppedRadio.h"

#include <cmath>

// The slider and the index are held by reference, so both must outlive this object.
NoxSteppedRadio::NoxSteppedRadio (juce::Slider& hiddenSlider, int& currentIndex, Options o)
    : slider (hiddenSlider), current (currentIndex), options (o)
{
}

NoxSteppedRadio::~NoxSteppedRadio() = default;

void NoxSteppedRadio::addButton (juce::Button& button)
{
    buttons.add (&button);
}

bool NoxSteppedRadio::attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // The old attachment goes first, so the slider is never tied to two parameters, and an unknown
    // ID leaves it tied to none.
    attachment.reset();
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return false;
    attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, slider, state.undoManager);
    return true;
}

void NoxSteppedRadio::detach()
{
    attachment.reset();
}

void NoxSteppedRadio::setButtonIDs (const juce::String& parameterId)
{
    for (auto* b : buttons)
        b->setComponentID (parameterId);
}

void NoxSteppedRadio::showClampedValue()
{
    if (buttons.isEmpty())
        return;
    // Out-of-range values show the nearest end, so 7 with four buttons lights the last one. In
    // contrast, light ignores such values.
    current = juce::jlimit (0, buttons.size() - 1, (int) slider.getValue());
    buttons[current]->setToggleState (true, juce::dontSendNotification);
}

void NoxSteppedRadio::buttonClicked (juce::Button* button)
{
    // A button the radio group switched off is no choice.
    if (button == nullptr || ! button->getToggleState())
        return;
    const int index = buttons.indexOf (button);
    if (index < 0)
        return;
    // With repeatCurrent, clicking the lit button sends its value again; otherwise that click is
    // dropped below.
    if (options.repeatCurrent)
    {
        slider.setValue (index, options.clickNotification);
        current = index;
        return;
    }
    if (index == current)
        return;
    // The index is stored before the slider changes, so a callback that leads back to light finds
    // it current and stops.
    current = index;
    slider.setValue (index, options.clickNotification);
}

void NoxSteppedRadio::showSliderValue()
{
    const double value = slider.getValue();
    // Converting a NaN or infinity to int is undefined behaviour, so such values are dropped here.
    if (! std::isfinite (value))
        return;
    light ((int) value);
}

void NoxSteppedRadio::light (int index)
{
    if (! juce::isPositiveAndBelow (index, buttons.size()))
        return;
    if (options.repeatCurrent)
    {
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setToggleState (i == index, juce::dontSendNotification);
        current = index;
        return;
    }
    if (index == current)
        return;
    current = index;
    // Switching one button on is enough here, because its radio group switches the others off.
    buttons[index]->setToggleState (true, juce::dontSendNotification);
}

void NoxSteppedRadio::setUpButton (juce::Button& b, juce::LookAndFeel* look, const juce::String& text,
                                   const juce::String& tooltip, const Colours& colours)
{
    b.setButtonText (text);
    b.setLookAndFeel (look);
    // In a radio group a click on the lit button leaves it on but still reports the click, which
    // is what repeatCurrent relies on.
    b.setRadioGroupId (radioGroupId);
    b.setClickingTogglesState (true);
    b.setTooltip (tooltip);
    b.setColour (juce::TextButton::buttonOnColourId, colours.on);
    b.setColour (juce::TextButton::buttonColourId, colours.off);
    b.setColour (juce::TextButton::textColourOffId, colours.textOff);
    b.setColour (juce::TextButton::textColourOnId, colours.textOn);
}

// For n = 3 the first button joins on the right, the middle one on both sides and the last on the
// left; a single button joins on neither.
int NoxSteppedRadio::rowEdges (int i, int n) noexcept
{
    int edges = 0;
    if (i > 0)
        edges |= juce::Button::ConnectedOnLeft;
    if (i < n - 1)
        edges |= juce::Button::ConnectedOnRight;
    return edges;
}

void NoxSteppedRadio::setUpSlider (juce::Slider& s, const juce::String& name, int textBoxSize)
{
    s.setName (name);
    s.setSliderStyle (juce::Slider::LinearHorizontal);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, textBoxSize, textBoxSize);
}
