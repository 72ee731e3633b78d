#pragma once

#include "gui/toolkit/NoxDRAV2_GuiBase.h"

// The editor's notice: covers the whole editor with black and shows one short
// text in a coloured box; any click hides it.
class NoxMessageWindow : public NoxDRAV2_GuiBase
{
public:
    NoxMessageWindow (const juce::String& text, juce::Colour boxColour, juce::Colour textColour, juce::Colour c3,
                      juce::Colour c4, juce::Colour c5, juce::Colour c6);

    struct Layout
    {
        juce::Rectangle<int> box, text;
    };
    // The box is inset by 35 % of the height on all sides; the text sits inside
    // it, less a tenth at its bottom.
    static Layout computeLayout (int width, int height);

    void layout() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::Font getTextFont() const;

    juce::Rectangle<int> textRect, boxRect;
    juce::String messageText;
    juce::Colour boxColour, textColour;
    juce::Colour furtherColours[4];

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMessageWindow)
};
