#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// The editor's notice: covers the whole editor and shows one short text; any
// click hides it.
class NoxMessageWindow : public NoxDRAV2_GuiBase
{
public:
    NoxMessageWindow (const juce::String& text, juce::Colour boxColour, juce::Colour textColour, juce::Colour c3,
                      juce::Colour c4, juce::Colour c5, juce::Colour c6);

    void mouseDown (const juce::MouseEvent&) override;

    juce::Rectangle<int> textRect, boxRect;
    juce::String messageText;
    juce::Colour boxColour, textColour;
    juce::Colour furtherColours[4];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMessageWindow)
};
