/*
 * Paints a step-wave button in two passes, background first and then text. The background pass
 * fills the frame with a colour derived from the button's state, and the text pass has contentFor
 * turn the button's text, state and size into a Content that draw paints. No state is kept per
 * button, so one instance can serve many.
 */
#include "gui/toolkit/NoxMod2_CLAF_SLfoButton.h"

using namespace NoxButtonRules;
using juce::TextButton;

const std::array<const char*, 14> NoxMod2_CLAF_SLfoButton::waveNames {
    "Sin", "SinRev", "Tri", "TriRev", "Up", "Down", "UpC1", "DownC1", "UpC2", "DownC2", "RectUp", "RectDown", "Bias", "Lock"
};

NoxMod2_CLAF_SLfoButton::NoxMod2_CLAF_SLfoButton() = default;

// The changes add up, so a focused, disabled button is both more saturated and half transparent.
// Down is tested before highlighted because a pressed button is usually under the mouse as well.
juce::Colour NoxMod2_CLAF_SLfoButton::faceColour (juce::Button& b, bool highlighted, bool down)
{
    auto c = b.findColour (b.getToggleState() ? TextButton::buttonOnColourId : TextButton::buttonColourId);
    if (b.hasKeyboardFocus (true))
        c = c.withMultipliedSaturation (1.3f);
    if (! b.isEnabled())
        c = c.withMultipliedAlpha (0.5f);
    if (down)
        c = c.contrasting (0.2f);
    else if (highlighted)
        c = c.contrasting (0.1f);
    return c;
}

void NoxMod2_CLAF_SLfoButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    // Black fills the whole button first and stays visible in the corners outside the rounded
    // frame, or everywhere when there is no frame to draw.
    g.fillAll (juce::Colour (0xff000000));
    const auto face = faceColour (b, highlighted, down);
    if (! hasFrame (b))
        return;
    const auto frame = roundedFramePath (b);
    g.setColour (face);
    g.fillPath (frame);
    if (highlighted)
    {
        g.setColour (b.findColour (TextButton::buttonOnColourId).withAlpha (0.7f));
        g.strokePath (frame, juce::PathStrokeType (1.0f));
    }
}

Content NoxMod2_CLAF_SLfoButton::contentFor (TextButton& b) const
{
    const int w = b.getWidth(), h = b.getHeight();
    // The toggled state wins over hovering, so only a button that is off brightens its text under
    // the mouse.
    const auto colour = b.getToggleState() ? b.findColour (TextButton::textColourOnId)
                        : b.isMouseOver()  ? b.findColour (TextButton::textColourOffId).brighter (0.7f)
                                           : b.findColour (TextButton::textColourOffId);
    const auto text = b.getButtonText();

    if (text == "Lock")
        return Content::makeText (colour, text, fontOfPointHeight ("SemiBold", 0.63f * (float) h), fullArea (b), 0.3f);

    // A text that names no step shape draws nothing rather than reading
    // outside the icon set.
    const int index = WaveformIconSet::stepLfoIconIndexForName (text);
    if (index < 0)
        return {};

    // The margin m is taken off all four sides. At 40 x 32 an ordinary shape gets m = 6 and an
    // area of 28 x 20, while "Bias" gets m = 13 and a flat 14 x 6.
    int m;
    if (text == "Bias")
        m = w > h ? (int) (0.41f * (float) h) : (int) (0.37f * (float) w);
    else
        m = (int) (0.2f * (float) h);
    return Content::makeStroked (colour, iconSet->getStepLfoIcon (index), 0.09f * (float) h,
                                 clampedArea ((float) m, (float) m, (float) (w - 2 * m), (float) (h - 2 * m)));
}

void NoxMod2_CLAF_SLfoButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}
