#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What every editor panel is to the framework: a component that can take
// asynchronous updates, timer ticks and slider, button, combo-box and value
// notifications. All callbacks do nothing here, so a panel overrides only the
// ones it uses.
class NoxPanelCallbacks : public juce::Component,
                          public juce::AsyncUpdater,
                          public juce::Timer,
                          public juce::Slider::Listener,
                          public juce::Button::Listener,
                          public juce::ComboBox::Listener,
                          public juce::Value::Listener
{
public:
    NoxPanelCallbacks() = default;
    ~NoxPanelCallbacks() override = default;

    void handleAsyncUpdate() override {}
    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}

    static constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f;
    static constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f;

    // The common knob of the panels: added to owner as a visible child, named,
    // with its tooltip and look, a continuous 0..1 rotary control without text
    // box between rotaryStart and rotaryEnd.
    static void setupRotaryChild (juce::Component& owner, juce::Slider& slider, juce::LookAndFeel* look,
                                  const juce::String& name, const juce::String& tooltip)
    {
        owner.addAndMakeVisible (slider);
        slider.setName (name);
        slider.setTooltip (tooltip);
        if (look != &slider.getLookAndFeel())
            slider.setLookAndFeel (look);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    }

private:
    JUCE_DECLARE_NON_COPYABLE (NoxPanelCallbacks)
};
