#include "gui/sequencer/NoxButtonGroup.h"

NoxButtonGroup::NoxButtonGroup (const juce::StringArray& texts, float buttonWidthFactor,
                                const juce::String& tooltip, const juce::String& sliderName)
    : buttonTexts (texts), widthFactor (buttonWidthFactor)
{
    backgroundColour = palette->getColour (9);
    hiddenSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    const int n = texts.size();
    for (int j = 0; j < n; ++j)
    {
        auto* b = buttons.add (new juce::TextButton());
        addAndMakeVisible (b);
        b->setRadioGroupId (1000);
        b->setClickingTogglesState (true);
        b->setTooltip (tooltip);
        b->setColour (juce::TextButton::buttonOnColourId, palette->getColour (10));
        b->setColour (juce::TextButton::buttonColourId, palette->getColour (9));
        b->setColour (juce::TextButton::textColourOffId, palette->getColour (13));
        b->setColour (juce::TextButton::textColourOnId, palette->getColour (12));
        b->setButtonText (texts[j]);
        b->addListener (this);
        int edges = 0;
        if (j > 0)
            edges |= juce::Button::ConnectedOnLeft;
        if (j < n - 1)
            edges |= juce::Button::ConnectedOnRight;
        b->setConnectedEdges (edges);
    }
    hiddenSlider.setName (sliderName);
    hiddenSlider.addListener (this);
}

NoxButtonGroup::~NoxButtonGroup()
{
    cancelPendingUpdate();
    attachment.reset();
    hiddenSlider.removeListener (this);
}

void NoxButtonGroup::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    attachment.reset();
    if (state.getParameter (parameterId) == nullptr)
        return;
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId,
                                                                                          hiddenSlider);
    const int v = juce::jlimit (0, buttons.size() - 1, (int) hiddenSlider.getValue());
    currentIndex = v;
    buttons[v]->setToggleState (true, juce::dontSendNotification);
    for (auto* b : buttons)
        b->setComponentID (parameterId);
}

void NoxButtonGroup::buttonClicked (juce::Button* button)
{
    if (button == nullptr || ! button->getToggleState())
        return;
    const int i = buttonTexts.indexOf (button->getButtonText());
    if (i >= 0 && i != currentIndex)
    {
        currentIndex = i;
        hiddenSlider.setValue (i, juce::sendNotificationAsync);
    }
}

void NoxButtonGroup::sliderValueChanged (juce::Slider*)
{
    triggerAsyncUpdate();
}

void NoxButtonGroup::handleAsyncUpdate()
{
    const int v = (int) hiddenSlider.getValue();
    if (v >= 0 && v < buttons.size() && v != currentIndex)
    {
        currentIndex = v;
        buttons[v]->setToggleState (true, juce::dontSendNotification);
    }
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
    if (layoutBounds == getLocalBounds() && buttonRects.size() == buttons.size())
        return;
    layoutBounds = getLocalBounds();
    layoutArea = layoutBounds.toFloat();

    const int width = getWidth();
    const int n = buttons.size();
    const int w = juce::jmax (0, (int) ((float) width * widthFactor));
    const int s = (int) ((float) (width - n * w) * 0.5f);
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
