/*
 * Paints the flat button styles. For a text button JUCE calls the background method and then the
 * text method within one paint; the background takes its colours from the toggle, hover and press
 * state, and the text method has contentFor work out a Content that draw then paints. The tick
 * style does its box and caption in a single method. Colours are looked up on the button by id, so
 * the Colour argument of the background methods goes unused, and sizes are worked out afresh from
 * the button's current bounds.
 */
#include "gui/toolkit/NoxCLAF_FlatButtons.h"

using namespace NoxButtonRules;
using Icon = NoxIcons::Icon;
using juce::TextButton;

namespace
{
juce::Colour col (juce::Component& c, int id)
{
    // Takes the button's own colour if one was set on it, otherwise the look-and-feel's; colours
    // set on parent components are not searched.
    return c.findColour (id);
}

// The full area reduced by 2 horizontally and 1 vertically.
juce::Rectangle<int> reducedTextArea (juce::Component& b)
{
    // A 30 by 20 button gives (2, 1, 26, 18). The clamp keeps buttons narrower than 4 or lower
    // than 2 pixels from getting a negative size.
    return { 2, 1, juce::jmax (0, b.getWidth() - 4), juce::jmax (0, b.getHeight() - 2) };
}
} // namespace

//==============================================================================
void NoxCLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                 bool highlighted, bool down)
{
    // Filled before the size check, so a button too small for a frame still gets its ground, and
    // the corners outside the rounded frame show this colour.
    g.fillAll (col (b, TextButton::buttonColourId));
    if (! hasFrame (b))
        return;
    const auto frame = roundedFramePath (b);
    g.setColour (juce::Colour (frameColour));
    g.strokePath (frame, juce::PathStrokeType (1.0f));
    // The frame path runs along the middle of its line, so this fill covers the inner half of the
    // stroke drawn above. The hover stroke comes last to stay visible over both.
    if (b.getToggleState() || down)
    {
        g.setColour (col (b, TextButton::buttonOnColourId));
        g.fillPath (frame);
    }
    if (highlighted)
    {
        g.setColour (col (b, TextButton::buttonOnColourId));
        g.strokePath (frame, juce::PathStrokeType (1.8f));
    }
}

Content NoxCLAF_PresetButton::contentFor (TextButton& b)
{
    const int w = b.getWidth(), h = b.getHeight();
    const auto colour = col (b, b.isDown() ? TextButton::textColourOnId : TextButton::textColourOffId);
    const auto text = b.getButtonText();

    // Captions that stand for an icon are compared exactly, so "undo" would be drawn as text. The
    // factor f is the share of the height left free above and below the icon.
    struct IconCase
    {
        const char* text;
        Icon icon;
        float f;
    };
    static constexpr IconCase icons[] = {
        { "<", Icon::presetLeftArrow, 0.25f }, { ">", Icon::presetRightArrow, 0.25f }, { "Undo", Icon::undoArrow, 0.15f },
        { "Redo", Icon::redoArrow, 0.15f },    { "Menu", Icon::presetMenu, 0.25f },
    };
    for (const auto& c : icons)
        if (text == c.text)
        {
            // The margin is cut to whole pixels: at height 30 a factor of 0.25 gives 7 and an icon
            // 16 high, while 0.15 gives 4 and an icon 22 high.
            const int v = (int) ((float) h * c.f);
            return Content::makeIcon (colour, c.icon, clampedArea (0.0f, (float) v, (float) w, (float) (h - 2 * v)));
        }

    return Content::makeText (colour, text, fontOfPointHeight ("SemiBold", 0.6f * (float) h), fullArea (b), 0.3f);
}

void NoxCLAF_PresetButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    // The two unnamed flags are not needed, since contentFor reads the state from the button
    // itself and so gives the same answer outside a paint.
    draw (g, contentFor (b));
}

//==============================================================================
void NoxCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                               bool down)
{
    auto c = col (b, down ? TextButton::buttonOnColourId : TextButton::buttonColourId);
    // Hover darkens whichever colour was picked, the pressed one included.
    if (highlighted)
        c = c.darker (0.3f);
    g.setColour (c);
    g.fillAll();
}

Content NoxCLAF_FlatButton::contentFor (TextButton& b)
{
    const int w = b.getWidth(), h = b.getHeight();
    // One margin, a tenth of the height, serves both axes. An 80 by 25 button gets 2, so the area
    // is 76 by 21 and the text 14.7 points high.
    const int i = (int) (0.1f * (float) h);
    const juce::Rectangle<int> area (i, i, juce::jmax (0, w - 2 * i), juce::jmax (0, h - 2 * i));
    const auto colour = col (b, b.isDown() ? TextButton::textColourOnId : TextButton::textColourOffId);
    return Content::makeText (colour, b.getButtonText(), fontOfPointHeight ("SemiBold", 0.7f * (float) area.getHeight()),
                              area, 0.3f);
}

void NoxCLAF_FlatButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}

//==============================================================================
juce::Rectangle<float> NoxCLAF_TickButton::tickBoxArea (int h)
{
    // The box side is 0.77 of the height and is centred vertically: height 20 gives a side of 15.4
    // at y 2.3.
    const float s = 0.7f * (float) h;
    const float t = 1.1f * s;
    return { 4.0f, ((float) h - t) * 0.5f, t, t };
}

Content NoxCLAF_TickButton::captionFor (juce::ToggleButton& b)
{
    const int w = b.getWidth(), h = b.getHeight();
    const float s = 0.7f * (float) h;
    const float t = 1.1f * s;
    // The caption starts to the right of the box, so the factors behind t must stay equal to those
    // in tickBoxArea. For 120 by 20 the width is cut to 117, then 15 + 10 comes off the left,
    // leaving x 25 and width 92; the box ends at 19.4.
    const auto area = juce::Rectangle<int> (0, 0, (int) ((float) w * 0.98f), h).withTrimmedLeft (juce::roundToInt (t) + 10);
    auto c = Content::makeText (col (b, juce::ToggleButton::textColourId), b.getButtonText(),
                                fontOfPointHeight ("Medium", s), area, 0.3f, juce::Justification::centredLeft);
    // Only the caption fades when the button is disabled, as drawTickBox ignores its enabled flag.
    if (! b.isEnabled())
        c.opacity = 0.5f;
    return c;
}

void NoxCLAF_TickButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool highlighted, bool down)
{
    g.fillAll (col (b, TextButton::buttonColourId));
    const auto box = tickBoxArea (b.getHeight());
    drawTickBox (g, b, box.getX(), box.getY(), box.getWidth(), box.getHeight(), b.getToggleState(), b.isEnabled(),
                 highlighted, down);
    draw (g, captionFor (b));
}

void NoxCLAF_TickButton::changeToggleButtonWidthToFitText (juce::ToggleButton& b)
{
    // The height is kept and only the width changes. The text size stops growing at 15, so from a
    // height of 17 upwards the width depends on the caption alone. At height 10 the size is 9, t
    // rounds to 10, and the button becomes 24 wider than its text.
    const float s = juce::jmin (15.0f, 0.9f * (float) b.getHeight());
    const float t = 1.1f * s;
    const int textWidth = (int) std::ceil (juce::Font (s).getStringWidthFloat (b.getButtonText()));
    b.setSize (textWidth + juce::roundToInt (t) + 14, b.getHeight());
}

void NoxCLAF_TickButton::drawTickBox (juce::Graphics& g, juce::Component& c, float x, float y, float w, float h,
                                      bool ticked, bool, bool highlighted, bool)
{
    // The outline takes this colour whether or not the box is ticked or enabled; hover shows only
    // as a thicker line. The tick is painted afterwards, over the outline.
    g.setColour (c.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (x, y, w, h, 2.0f, highlighted ? 2.3f : 1.0f);
    if (ticked)
    {
        g.setColour (c.findColour (juce::ToggleButton::tickColourId));
        fillFittedIcon (g, Icon::tick, clampedArea (x, y, w, h));
    }
}

//==============================================================================
juce::Colour NoxMod2_CLAF_FlatButton::faceColour (juce::Button& b, bool down)
{
    // The adjustments build on one another, so their order matters: focus, on the button or a
    // child of it, strengthens the saturation, disabling halves the alpha, and pressing shifts the
    // result towards black or white.
    auto c = col (b, b.getToggleState() ? TextButton::buttonOnColourId : TextButton::buttonColourId);
    if (b.hasKeyboardFocus (true))
        c = c.withMultipliedSaturation (1.3f);
    if (! b.isEnabled())
        c = c.withMultipliedAlpha (0.5f);
    if (down)
        c = c.contrasting (0.2f);
    return c;
}

void NoxMod2_CLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    // This black shows in the corners outside the frame and through the half-transparent face of a
    // disabled button, which is what darkens it.
    g.fillAll (juce::Colour (0xff000000));
    const auto face = faceColour (b, down);
    if (! hasFrame (b))
        return;
    const auto frame = roundedFramePath (b);
    g.setColour (face);
    g.fillPath (frame);
    g.setColour (juce::Colour (0xff000000));
    g.strokePath (frame, juce::PathStrokeType (1.0f));
    if (highlighted)
    {
        // Drawn along the same path and at the same width as the black line, so at 0.7 alpha the
        // hover colour blends with that black.
        g.setColour (col (b, TextButton::buttonOnColourId).withAlpha (0.7f));
        g.strokePath (frame, juce::PathStrokeType (1.0f));
    }
}

Content NoxMod2_CLAF_FlatButton::contentFor (TextButton& b)
{
    const int w = b.getWidth(), h = b.getHeight();
    // The toggled colour wins over hover, and pressing has no effect on the caption.
    const auto colour = b.getToggleState() ? col (b, TextButton::textColourOnId)
                        : b.isMouseOver()  ? col (b, TextButton::textColourOffId).brighter (0.7f)
                                           : col (b, TextButton::textColourOffId);
    const auto text = b.getButtonText();

    struct IconCase
    {
        const char* text;
        Icon icon;
    };
    static constexpr IconCase icons[] = {
        { "Sync", Icon::metronome }, { "Phi", Icon::phase }, { "Exp", Icon::exponent }, { "Sat", Icon::fuelPump }
    };
    for (const auto& c : icons)
        if (text == c.text)
        {
            // At height 25 the margin is 2 and the icon 21 high.
            const int v = (int) (0.1f * (float) h);
            return Content::makeIcon (colour, c.icon, clampedArea (0.0f, (float) v, (float) w, (float) (h - 2 * v)));
        }
    // Unlike the point-sized captions of the other styles, this one uses the plain font height,
    // and it may be squeezed to half its width before it is cut.
    return Content::makeText (colour, text, fontOfHeight ("Bold", 0.6f * (float) h), fullArea (b), 0.5f);
}

void NoxMod2_CLAF_FlatButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}

//==============================================================================
void NoxMod2_CLAF_FlatPushButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                        bool highlighted, bool down)
{
    const auto on = col (b, TextButton::buttonOnColourId);
    // At alpha 0 the fill leaves no mark, so whatever lies behind shows through until the button
    // is pressed. The outline is always drawn, faint at 0.35 and full on hover. The toggle state
    // plays no part.
    g.setColour (on.withAlpha (down ? 1.0f : 0.0f));
    g.fillRect (fullArea (b));
    g.setColour (on.withAlpha (highlighted ? 1.0f : 0.35f));
    g.drawRect (fullArea (b).toFloat(), 1.0f);
}

Content NoxMod2_CLAF_FlatPushButton::contentFor (TextButton& b)
{
    const auto colour = col (b, b.isDown() ? TextButton::textColourOnId : TextButton::textColourOffId);
    const auto a = reducedTextArea (b);
    const auto text = b.getButtonText();
    if (text == "<" || text == ">")
    {
        // The extra 1 puts back the top inset of the reduced area, as 2 does for the left. At
        // button height 24 the area is 22 high, v is 3, and the arrow sits at y 4 with height 16.
        const int v = (int) (0.15f * (float) a.getHeight());
        return Content::makeIcon (colour, text == "<" ? Icon::smallLeftArrow : Icon::smallRightArrow,
                                  clampedArea (2.0f, (float) (v + 1), (float) a.getWidth(), (float) (a.getHeight() - 2 * v)));
    }
    // The "Preset" caption is set smaller: in an area 22 high it gets 15.4 points where others get
    // 18.7.
    const float k = text == "Preset" ? 0.7f : 0.85f;
    return Content::makeText (colour, text, fontOfPointHeight ("Bold", k * (float) a.getHeight()), a, 0.3f);
}

void NoxMod2_CLAF_FlatPushButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}

//==============================================================================
void NoxMod2_CLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                      bool highlighted, bool down)
{
    // No size check is needed here, because a button too small for a frame yields an empty path,
    // and filling or stroking that draws nothing.
    const auto frame = roundedFramePath (b);
    if (down || b.getToggleState())
    {
        g.setColour (col (b, TextButton::buttonOnColourId));
        g.fillPath (frame);
    }
    // 0x40 is 64 of 255, about a quarter opaque. The cast selects the integer overload of
    // withAlpha; a bare int would be ambiguous between it and the float one.
    g.setColour (highlighted ? col (b, TextButton::buttonOnColourId) : col (b, TextButton::buttonColourId).withAlpha ((juce::uint8) 0x40));
    g.strokePath (frame, juce::PathStrokeType (1.0f));
}

Content NoxMod2_CLAF_PresetButton::contentFor (TextButton& b)
{
    // Pressed and toggled count alike, matching the test that fills the background, so the caption
    // always takes the colour meant for the filled state.
    const auto colour = col (b, b.isDown() || b.getToggleState() ? TextButton::textColourOnId : TextButton::textColourOffId);
    const auto a = reducedTextArea (b);
    const auto text = b.getButtonText();
    if (text == "<" || text == ">")
    {
        // The margin is wider than on the push button: an area 22 high gives v 5, so the arrow is
        // 12 high and starts at y 6.
        const int v = (int) (0.25f * (float) a.getHeight());
        return Content::makeIcon (colour, text == "<" ? Icon::smallLeftArrow : Icon::smallRightArrow,
                                  clampedArea (2.0f, (float) (v + 1), (float) a.getWidth(), (float) (a.getHeight() - 2 * v)));
    }
    return Content::makeText (colour, text, fontOfPointHeight ("Bold", 0.65f * (float) a.getHeight()), a, 0.3f);
}

void NoxMod2_CLAF_PresetButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}

//==============================================================================
void NoxMod2_CLAF_MenuButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                    bool highlighted, bool)
{
    // The background ignores the press; that shows only in the icon colour chosen by contentFor.
    g.fillAll (col (b, TextButton::buttonColourId));
    if (highlighted)
    {
        g.setColour (col (b, TextButton::buttonOnColourId));
        g.drawRect (fullArea (b).toFloat(), 1.0f);
    }
}

Content NoxMod2_CLAF_MenuButton::contentFor (TextButton& b)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // The caption is never read, so the bars appear whatever the button's text is. The margin is
    // not cut to whole pixels here: height 24 leaves 2.4 above and an icon area 19.2 high.
    return Content::makeIcon (col (b, b.isDown() ? TextButton::textColourOnId : TextButton::textColourOffId), Icon::menuBars,
                              clampedArea (0.0f, 0.1f * h, w, 0.8f * h));
}

void NoxMod2_CLAF_MenuButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    draw (g, contentFor (b));
}
