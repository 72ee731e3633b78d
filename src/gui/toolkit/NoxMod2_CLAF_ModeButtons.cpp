/*
 * Paints two kinds of mode button. The first turns the button's text into a wave icon stroked over
 * a key-shaped face; the second splits the button into halves marked 1 and 2 and fills the one its
 * toggle state selects. The framework paints background before text, and the first kind relies on
 * that: its background pass stores the stroke width its text pass uses. The second stores nothing
 * and derives its halves from the button's size in both passes.
 */
#include "gui/toolkit/NoxMod2_CLAF_ModeButtons.h"

#include "gui/toolkit/NoxCLAF_Labels.h"

namespace
{
juce::Rectangle<int> roundedBounds (const juce::Path& p)
{
    const auto b = p.getBounds();
    return { juce::roundToInt (b.getX()), juce::roundToInt (b.getY()), juce::roundToInt (b.getWidth()),
             juce::roundToInt (b.getHeight()) };
}
} // namespace

//==============================================================================
NoxMod2_CLAF_LfoButton::NoxMod2_CLAF_LfoButton()
    : iconSet (makeSharedWaveIconSource()), waveNames (NoxMod2_CLAF_WaveformLabel::getWaveNames())
{
}

int NoxMod2_CLAF_LfoButton::iconIndexFor (const juce::String& text)
{
    return NoxMod2_CLAF_WaveformLabel::iconIndexFor (text);
}

// Keyboard focus on the button or a child raises saturation, and disabling halves the alpha. Down
// is tested before highlighted, so a pressed button under the mouse gets the stronger contrast.
juce::Colour NoxMod2_CLAF_LfoButton::faceColourFor (const juce::Button& button, juce::Colour background,
                                                    bool highlighted, bool down)
{
    auto face = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 1.0f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (down)
        return face.contrasting (0.2f);
    if (highlighted)
        return face.contrasting (0.1f);
    return face;
}

void NoxMod2_CLAF_LfoButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                   const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const int w = button.getWidth(), h = button.getHeight();
    // The stroke follows the shorter side: 40 by 20 gives s = 17 and a width of 1.53, while 10 by
    // 10 gives 0.765, raised to 1. One object can serve buttons of different sizes, because the
    // width is refreshed before the icon is drawn.
    if (w != cachedWidth || h != cachedHeight)
    {
        cachedWidth = w;
        cachedHeight = h;
        const float s = 0.85f * (float) juce::jmin (w, h);
        strokeWidth = juce::jmax (1.0f, 0.09f * s);
    }

    g.fillAll (juce::Colour (0xff000000));
    const auto face = faceColourFor (button, backgroundColour, highlighted, down);
    if (w - 1 <= 0 || h - 1 <= 0)
        return;

    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    juce::Path key;
    // The half-pixel inset keeps the one-pixel outline inside the button. A corner is rounded only
    // if neither side meeting there is connected, so a left neighbour squares both left corners.
    key.addRoundedRectangle (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f, 4.0f, 4.0f, ! (left || top),
                             ! (right || top), ! (left || bottom), ! (right || bottom));
    g.setColour (face);
    g.fillPath (key);
    g.setColour (juce::Colour (0xff000000));
    g.strokePath (key, juce::PathStrokeType (1.0f));
}

void NoxMod2_CLAF_LfoButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int w = button.getWidth(), h = button.getHeight();
    const int d = (int) (0.2f * (float) h);
    // The margin comes from the height alone: 40 by 20 gives d = 4 and an area of 32 by 12. A
    // button narrower than two margins gets width 0, not a negative one.
    const juce::Rectangle<int> iconArea (d, d, juce::jmax (0, w - 2 * d), juce::jmax (0, h - 2 * d));

    if (button.getToggleState())
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
    {
        const auto off = button.findColour (juce::TextButton::textColourOffId);
        g.setColour (button.isMouseOver() ? off.brighter (0.7f) : off);
    }

    // This is a copy, so fitting it leaves the icon source unchanged. Stroking after the transform
    // keeps the line width in pixels, unaffected by the icon's scale.
    auto icon = iconSet.getLfoIcon (iconIndexFor (button.getButtonText()));
    icon.applyTransform (icon.getTransformToScaleToFit (iconArea.toFloat(), true, juce::Justification::centred));
    g.strokePath (icon, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
std::optional<NoxMod2_CLAF_StepRateModeButton::Segments> NoxMod2_CLAF_StepRateModeButton::segmentsFor (int w, int h)
{
    // For w = 40 the left half spans 0.5 to 19.5 and the right 20 to 39, rounded on their outer
    // corners only. A width of 2 or less, or a height of 1 or less, yields no segments, and both
    // draw methods then paint nothing.
    const float half = 0.5f * (float) w;
    if (half - 1.0f <= 0.0f || (float) h - 1.0f <= 0.0f)
        return std::nullopt;

    Segments s;
    s.left.addRoundedRectangle (0.5f, 0.5f, half - 1.0f, (float) h - 1.0f, 4.0f, 4.0f, true, false, true, false);
    s.right.addRoundedRectangle (half, 0.5f, half - 1.0f, (float) h - 1.0f, 4.0f, 4.0f, false, true, false, true);
    s.leftBounds = roundedBounds (s.left);
    s.rightBounds = roundedBounds (s.right);
    return s;
}

juce::Font NoxMod2_CLAF_StepRateModeButton::digitFontFor (const Segments& s)
{
    // A button 20 high has segments 19 high; 16.15 truncates to a point height of 16.
    return fontWithPointHeight ("Bold", (float) (int) (0.85f * (float) s.leftBounds.getHeight()));
}

void NoxMod2_CLAF_StepRateModeButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                            const juce::Colour&, bool, bool)
{
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
    const auto offColour = button.findColour (juce::TextButton::buttonColourId);
    const bool hover = button.isMouseOver();
    const auto segments = segmentsFor (button.getWidth(), button.getHeight());
    if (! segments)
        return;

    // Toggle off selects the left half. The other half is only outlined, and hovering gives that
    // outline the on colour as a hint.
    const auto& selected = button.getToggleState() ? segments->right : segments->left;
    const auto& other = button.getToggleState() ? segments->left : segments->right;
    g.setColour (hover ? onColour : offColour);
    g.strokePath (other, juce::PathStrokeType (1.0f));
    g.setColour (onColour);
    g.fillPath (selected);
}

void NoxMod2_CLAF_StepRateModeButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto segments = segmentsFor (button.getWidth(), button.getHeight());
    if (! segments)
        return;

    const auto textOn = button.findColour (juce::TextButton::textColourOnId);
    const auto textOff = button.findColour (juce::TextButton::textColourOffId);
    const bool on = button.getToggleState();
    g.setFont (digitFontFor (*segments));
    // The digit on the filled half takes the on text colour, so this choice must mirror the one in
    // drawButtonBackground.
    g.setColour (on ? textOff : textOn);
    g.drawFittedText ("1", segments->leftBounds, juce::Justification::centred, 1, 0.3f);
    g.setColour (on ? textOn : textOff);
    g.drawFittedText ("2", segments->rightBounds, juce::Justification::centred, 1, 0.3f);
}
