#pragma once

#include "gui/toolkit/GuiColourPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base component of the editor-shell and sequencer panels: the framework
// interfaces a panel needs (asynchronous updater, timer, slider, button,
// combo-box and value listeners, all with empty bodies here), the shared palette
// and row map, a background colour and the rectangle the panel was last laid
// out at.
class NoxDRAV2_GuiBase : public juce::Component,
                         public juce::AsyncUpdater,
                         public juce::Timer,
                         public juce::Slider::Listener,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener,
                         public juce::Value::Listener
{
public:
    NoxDRAV2_GuiBase();
    ~NoxDRAV2_GuiBase() override;

    // juce::AsyncUpdater, juce::Timer and the listeners: nothing by default.
    void handleAsyncUpdate() override {}
    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}

    // Panel hooks. forwardUpdate passes its arguments on to update; layout
    // computes the child rectangles of a derived panel.
    virtual void forwardUpdate (int a, int b, int c);
    virtual void update (int a, int b, int c);
    virtual void layout();
    // Adds a slider as a visible child set up as a continuous 0..1 rotary
    // control without text box.
    virtual void setupChild (juce::Slider& slider, juce::LookAndFeel* look, juce::String name, juce::String tooltip);

    static constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.2f;
    static constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.8f;

    juce::SharedResourcePointer<GuiIndexMap> indexMap;
    juce::Rectangle<int> layoutBounds;
    juce::Rectangle<float> layoutArea;
    juce::SharedResourcePointer<GuiColourPalette> palette;
    juce::Colour backgroundColour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_GuiBase)
};
