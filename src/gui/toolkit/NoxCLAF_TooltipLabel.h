#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

// Draws the tooltip bar's text in Exo 2 Medium, squeezed down to a tenth of its
// width before it is cut off, so long help lines stay readable.
class NoxCLAF_TooltipLabel : public NoxCLAF_Base
{
public:
    NoxCLAF_TooltipLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // The font the text is drawn in for a label of height h.
    static juce::Font fontForHeight (int h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_TooltipLabel)
};
