#include "gui/toolkit/NoxDRAV2_GuiBase.h"

NoxDRAV2_GuiBase::NoxDRAV2_GuiBase() = default;

NoxDRAV2_GuiBase::~NoxDRAV2_GuiBase() = default;

void NoxDRAV2_GuiBase::forwardUpdate (int a, int b, int c)
{
    update (a, b, c);
}

void NoxDRAV2_GuiBase::update (int, int, int) {}

void NoxDRAV2_GuiBase::layout() {}

void NoxDRAV2_GuiBase::setupChild (juce::Slider& slider, juce::LookAndFeel* look, juce::String name,
                                   juce::String tooltip)
{
    addAndMakeVisible (slider);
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
