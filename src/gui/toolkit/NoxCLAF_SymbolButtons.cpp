/*
 * Paints the faces of the selector, page, power, lock, record and scale-key buttons. JUCE paints a
 * text button in two passes, and the looks follow that split: drawButtonBackground lays down the
 * fill and frame, then drawButtonText draws the Content that the static contentFor builds from the
 * button. The classes add no fields, so toggle, press and hover are read afresh at every paint.
 * Frame drawing and text colours sit in shared helpers, where one edit changes several looks at
 * once.
 */
#include "gui/toolkit/NoxCLAF_SymbolButtons.h"

#include "gui/toolkit/NoxCLAF_StepButtons.h"

using namespace NoxButtonRules;
using Icon = NoxIcons::Icon;
using juce::TextButton;

namespace
{
// Looks on the component itself first, then in its look-and-feel; parent components are not
// searched.
juce::Colour col (juce::Component& c, int id)
{
    return c.findColour (id);
}

// The outlined frame family: fill, outline, optional fill of the frame and a
// thicker frame while highlighted.
void drawOutlinedFrame (juce::Graphics& g, juce::Button& b, juce::uint32 outline, bool fill, int fillColourId,
                        bool highlighted, int highlightColourId)
{
    // The background is painted before the frame test, so a button that fails hasFrame still gets
    // its fill.
    g.fillAll (col (b, TextButton::buttonColourId));
    if (! hasFrame (b))
        return;
    const auto frame = roundedFramePath (b);
    g.setColour (juce::Colour (outline));
    g.strokePath (frame, juce::PathStrokeType (1.0f));
    // The order matters: an opaque fill covers the inner half of the 1 px outline, and the 1.8 px
    // highlight comes last so that it hides both the outline and the edge of the fill.
    if (fill)
    {
        g.setColour (col (b, fillColourId));
        g.fillPath (frame);
    }
    if (highlighted)
    {
        g.setColour (col (b, highlightColourId));
        g.strokePath (frame, juce::PathStrokeType (1.8f));
    }
}

// On: the on text colour; off: the off colour, brightened under the mouse.
juce::Colour selectorTextColour (TextButton& b)
{
    // The toggle state wins over hover: a button that is on keeps its colour under the mouse, and
    // only the off colour brightens. Hover is asked of the button because contentFor receives no
    // highlight flag.
    if (b.getToggleState())
        return col (b, TextButton::textColourOnId);
    const auto off = col (b, TextButton::textColourOffId);
    return b.isMouseOver() ? off.brighter (0.3f) : off;
}

// Pressed: the button colour on the inverted frame; else the off colour,
// brightened under the mouse.
juce::Colour invertingTextColour (TextButton& b)
{
    // Goes with looks that fill the frame with textColourOffId while pressed. Text in the off
    // colour would vanish on that fill, so it swaps to the button colour, and the press is tested
    // before hover.
    if (b.isDown())
        return col (b, TextButton::buttonColourId);
    const auto off = col (b, TextButton::textColourOffId);
    return b.isMouseOver() ? off.brighter (0.3f) : off;
}

// The height is passed on unscaled, so callers multiply the button height by their own factor
// first.
Content caption (juce::Colour c, TextButton& b, float height)
{
    return Content::makeText (c, b.getButtonText(), fontOfHeight ("SemiBold", height), fullArea (b), 0.3f);
}

// Only the toggle state picks the colour; press and hover leave the symbol as it is. Both power
// looks use this, so they cannot drift apart.
Content powerContent (TextButton& b)
{
    return Content::makeIcon (col (b, b.getToggleState() ? TextButton::textColourOnId : TextButton::textColourOffId),
                              Icon::power, fullArea (b).toFloat());
}

// Uses a plain rectangle rather than the rounded frame, so there is no hasFrame test here.
void drawPowerBackground (juce::Graphics& g, juce::Button& b, bool highlighted)
{
    g.fillAll (col (b, TextButton::buttonColourId));
    if (highlighted)
    {
        g.setColour (col (b, TextButton::buttonOnColourId));
        g.drawRect (fullArea (b).toFloat(), 1.0f);
    }
}
} // namespace

//==============================================================================
void NoxCLAF_SeqDirButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                                 bool down)
{
    // Counting a press as on fills the frame as soon as the mouse goes down, before the toggle
    // state changes.
    drawOutlinedFrame (g, b, 0xff505050, b.getToggleState() || down, TextButton::buttonOnColourId, highlighted,
                       TextButton::buttonOnColourId);
}

Content NoxCLAF_SeqDirButton::contentFor (TextButton& b)
{
    const int w = b.getWidth(), h = b.getHeight();
    const auto colour = selectorTextColour (b);
    const auto text = b.getButtonText();
    if (text == "<" || text == ">")
    {
        // Both margins come from the height and are cut to whole pixels, so a wider button gets a
        // longer icon area with the same margins. At 40 x 20, x is 2 (from 2.6) and y is 4 (from
        // 4.6), which leaves an area of 36 x 12.
        const int x = (int) (0.13f * (float) h), y = (int) (0.23f * (float) h);
        return Content::makeIcon (colour, text == "<" ? Icon::boldLeftArrow : Icon::boldRightArrow,
                                  clampedArea ((float) x, (float) y, (float) (w - 2 * x), (float) (h - 2 * y)));
    }
    // The factor is chosen by exact caption text, so a reworded caption drops back to 0.99. At
    // height 20 an ordinary caption gets 19.8 and "Midi Thru" gets 14.
    float k = 0.99f;
    if (text == "Mouse Wheel > Slider Control")
        k = 0.78f;
    else if (text == "R1" || text == "R2")
        k = 0.72f;
    else if (text == "Midi Thru")
        k = 0.7f;
    return caption (colour, b, k * (float) h);
}

void NoxCLAF_SeqDirButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
void NoxCLAF_SeqDirButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                  bool highlighted, bool)
{
    // The press is ignored: the fill depends on the toggle state alone, as does the on colour in
    // selectorTextColour, so frame and text change together.
    drawOutlinedFrame (g, b, 0xff606060, b.getToggleState(), TextButton::buttonOnColourId, highlighted,
                       TextButton::buttonOnColourId);
}

Content NoxCLAF_SeqDirButton2::contentFor (TextButton& b)
{
    const auto text = b.getButtonText();
    // Matched by exact text as well. At height 30 most captions get 24.6, "R1" gets 21.6 and "><1"
    // gets 20.1.
    float k = 0.82f;
    if (text == "R1" || text == "R2")
        k = 0.72f;
    else if (text == "><1" || text == "><2")
        k = 0.67f;
    return caption (selectorTextColour (b), b, k * (float) b.getHeight());
}

void NoxCLAF_SeqDirButton2::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
void NoxCLAF_MidiMapButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                  bool highlighted, bool down)
{
    drawOutlinedFrame (g, b, 0xff787878, b.getToggleState() || down, TextButton::buttonOnColourId, highlighted,
                       TextButton::buttonOnColourId);
}

Content NoxCLAF_MidiMapButton::contentFor (TextButton& b)
{
    // Tests press or toggle, the same condition as the fill, so the on text colour appears exactly
    // when the frame is filled.
    const auto colour = col (b, b.isDown() || b.getToggleState() ? TextButton::textColourOnId : TextButton::textColourOffId);
    return Content::makeText (colour, b.getButtonText(), fontOfPointHeight ("SemiBold", 0.75f * (float) b.getHeight()),
                              fullArea (b), 0.3f);
}

void NoxCLAF_MidiMapButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
void NoxCLAF_RcButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                             bool down)
{
    // The toggle state plays no part. The off text colour serves as both press fill and hover
    // frame, and invertingTextColour supplies the matching text; change the two together.
    drawOutlinedFrame (g, b, 0xff505050, down, TextButton::textColourOffId, highlighted, TextButton::textColourOffId);
}

Content NoxCLAF_RcButton::contentFor (TextButton& b)
{
    return Content::makeText (invertingTextColour (b), b.getButtonText(),
                              fontOfHeight ("Medium", 0.99f * (float) b.getHeight()), fullArea (b), 0.3f);
}

void NoxCLAF_RcButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
void NoxCLAF_PageButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                               bool down)
{
    drawOutlinedFrame (g, b, 0xff505050, down, TextButton::textColourOffId, highlighted, TextButton::textColourOffId);
}

Content NoxCLAF_PageButton::contentFor (TextButton& b)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // The test is on the parsed number, and getIntValue gives 0 for text without a leading number,
    // so an empty caption also shows skipToStart. The icon keeps a tenth of each dimension as
    // margin: 30 x 20 gives 24 x 16 at (3, 2).
    return Content::makeIcon (invertingTextColour (b),
                              b.getButtonText().getIntValue() == 0 ? Icon::skipToStart : Icon::skipToEnd,
                              clampedArea (0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h));
}

void NoxCLAF_PageButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
void NoxCLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                                bool)
{
    drawPowerBackground (g, b, highlighted);
}

Content NoxCLAF_PowerButton::contentFor (TextButton& b) { return powerContent (b); }
void NoxCLAF_PowerButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

void NoxMod2_CLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                     bool highlighted, bool)
{
    drawPowerBackground (g, b, highlighted);
}

Content NoxMod2_CLAF_PowerButton::contentFor (TextButton& b) { return powerContent (b); }
void NoxMod2_CLAF_PowerButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
void NoxCLAF_LockButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                               bool)
{
    // Background and content both come from static methods of the step lock, so a change there
    // shows up in these buttons too.
    NoxCLAF_StepLockButton::drawLockBackground (g, b, highlighted);
}

Content NoxCLAF_LockButton::contentFor (TextButton& b) { return NoxCLAF_StepLockButton::contentFor (b); }
void NoxCLAF_LockButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool) { draw (g, contentFor (b)); }

//==============================================================================
juce::Rectangle<float> NoxSymbolButtons::recordDotArea (int w, int h)
{
    // The dot's size follows the height alone, inside a 1 px margin, less 18% at top and bottom.
    // At 42 x 27, e is 40, f is 25 and d is 16, which puts the circle at (13, 5.5). The clamps
    // keep tiny buttons from giving negative sizes.
    const float e = (float) juce::jmax (0, w - 2), f = (float) juce::jmax (0, h - 2);
    const float d = juce::jmax (0.0f, f - 2.0f * 0.18f * f);
    return { 1.0f + e / 2 - d / 2, 1.0f + f / 2 - d / 2, d, d };
}

void NoxCLAF_RecButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool highlighted,
                                              bool)
{
    g.fillAll (col (b, TextButton::buttonColourId));
    // The same inner size as in recordDotArea; keep the two in step or the dot leaves the centre
    // of the frame.
    const float e = (float) juce::jmax (0, b.getWidth() - 2), f = (float) juce::jmax (0, b.getHeight() - 2);
    const bool on = b.getToggleState();
    // Set once for the dot, the frame and the highlight, so all three change colour with the
    // toggle state.
    g.setColour (col (b, on ? TextButton::textColourOnId : TextButton::textColourOffId));

    juce::Path dot;
    dot.addEllipse (NoxSymbolButtons::recordDotArea (b.getWidth(), b.getHeight()));
    if (on)
        g.fillPath (dot);
    else
        g.strokePath (dot, juce::PathStrokeType (1.0f));

    juce::Path frame;
    frame.addRoundedRectangle (1.0f, 1.0f, e, f, 3.0f);
    g.strokePath (frame, juce::PathStrokeType (1.0f));
    // The 2 px line is centred on a frame 1 px inside the button, so it reaches exactly to the
    // button's edge.
    if (highlighted)
        g.drawRoundedRectangle (1.0f, 1.0f, e, f, 3.0f, 2.0f);
}

// Empty because the whole face is drawn in the background pass.
Content NoxCLAF_RecButton::contentFor (TextButton&) { return {}; }
void NoxCLAF_RecButton::drawButtonText (juce::Graphics&, TextButton&, bool, bool) {}

//==============================================================================
void NoxCLAF_CustomScaleButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                      bool highlighted, bool)
{
    // Unlike the outlined looks, nothing is filled beforehand, so without a frame the button draws
    // nothing at all.
    if (! hasFrame (b))
        return;
    const auto outer = roundedFramePath (b);
    auto inner = outer;
    const auto centre = outer.getBounds().getCentre();
    // Scaling about the centre keeps the rim even on opposite sides; scaling about the origin
    // would shift the block. A 40 x 20 frame gets a rim of 2 px at the sides and 1 px at top and
    // bottom.
    inner.applyTransform (juce::AffineTransform::scale (0.9f, 0.9f, centre.x, centre.y));

    const auto on = col (b, TextButton::buttonOnColourId);
    g.setColour (on.darker (0.8f));
    // The outer shape is filled whole and the inner one painted over it, so the rim is just what
    // stays uncovered.
    g.fillPath (outer);
    g.setColour (b.getToggleState() ? on.brighter (0.2f) : col (b, TextButton::buttonColourId));
    g.fillPath (inner);
    if (highlighted)
    {
        g.setColour (on.brighter (0.3f).withAlpha (0.8f));
        g.strokePath (outer, juce::PathStrokeType (1.5f));
    }
}

Content NoxCLAF_CustomScaleButton::contentFor (TextButton&) { return {}; }
void NoxCLAF_CustomScaleButton::drawButtonText (juce::Graphics&, TextButton&, bool, bool) {}
