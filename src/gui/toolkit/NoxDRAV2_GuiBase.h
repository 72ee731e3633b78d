#pragma once

#include "gui/toolkit/GuiColourPalette.h"
#include "gui/toolkit/NoxPanelCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Base component of the editor-shell and sequencer panels: the framework
// interfaces a panel needs (NoxPanelCallbacks), the shared palette
// and row map, a background colour and the rectangle the panel was last laid
// out at.
class NoxDRAV2_GuiBase : public NoxPanelCallbacks
{
public:
    NoxDRAV2_GuiBase();
    ~NoxDRAV2_GuiBase() override;

    // Panel hooks. forwardUpdate passes its arguments on to update; layout
    // computes the child rectangles of a derived panel.
    virtual void forwardUpdate (int a, int b, int c);
    virtual void update (int a, int b, int c);
    virtual void layout();
    // Adds a slider as a visible child set up as a continuous 0..1 rotary
    // control without text box.
    virtual void setupChild (juce::Slider& slider, juce::LookAndFeel* look, juce::String name, juce::String tooltip);

    juce::SharedResourcePointer<GuiIndexMap> indexMap;
    juce::Rectangle<int> layoutBounds;
    juce::Rectangle<float> layoutArea;
    juce::SharedResourcePointer<GuiColourPalette> palette;
    juce::Colour backgroundColour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxDRAV2_GuiBase)
};
