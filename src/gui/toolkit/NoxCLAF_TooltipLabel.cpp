/*
 * Draws a label as a flat background with one line of fitted text, sized from the label's height
 * instead of the font set on it.
 */
#include "gui/toolkit/NoxCLAF_TooltipLabel.h"

juce::Font NoxCLAF_TooltipLabel::fontForHeight (int h)
{
    // Rounded to a whole size: height 20 gives 17.6, so 18.
    return fontWithPointHeight ("Medium", (float) juce::roundToInt ((float) h * 0.88f));
}

void NoxCLAF_TooltipLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const int w = label.getWidth();
    const int h = label.getHeight();

    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    g.setFont (fontForHeight (h));
    g.setColour (label.findColour (juce::Label::textColourId));
    g.drawFittedText (label.getText(), juce::Rectangle<int> (1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2)),
                      label.getJustificationType(), 1, 0.1f);
}

juce::Font NoxCLAF_TooltipLabel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}
