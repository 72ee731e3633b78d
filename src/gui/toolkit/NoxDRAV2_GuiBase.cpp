/*
 * Gives panels hooks that do nothing by default; forwardUpdate calls update virtually, so a
 * derived panel's override receives the three values.
 */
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
    setupRotaryChild (*this, slider, look, name, tooltip);
}
