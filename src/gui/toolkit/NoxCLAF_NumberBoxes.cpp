/*
 * Turns slider values into short texts and paints them in flat boxes, in place of a rotary knob.
 * The painters ignore the slider position and angles they are given and start from the slider's
 * value: a text is made either by the slider itself or by a textFor rule, the font is sized from
 * the box height, and the mouse being over the box changes its shade or frame. The textFor rules
 * pass the value through sanitised before any arithmetic, so that odd values still give a
 * printable text.
 */
#include "gui/toolkit/NoxCLAF_NumberBoxes.h"

#include "gui/toolkit/NoxPathShapes.h"

#include <cmath>
#include <limits>

namespace nox::valuetext
{
double sanitised (double value) noexcept
{
    // Not-a-number must be caught first: every comparison with it is false, so jlimit would hand
    // it back unchanged.
    if (std::isnan (value))
        return 0.0;
    // Large enough for every rule's range, small enough that 200 x it still
    // converts to int without overflow.
    constexpr double limit = 1.0e6;
    return juce::jlimit (-limit, limit, value);
}

int truncatedInt (double value) noexcept
{
    constexpr double lo = (double) std::numeric_limits<int>::min();
    constexpr double hi = (double) std::numeric_limits<int>::max();
    // The cast cuts toward zero, so 119.9 gives 119 and -1.7 gives -1. Since sanitised has already
    // run, the result stays within a million either way.
    return (int) juce::jlimit (lo, hi, sanitised (value));
}

juce::String number (double value) { return juce::String (value); }

juce::String padded3 (const juce::String& digits) { return digits.paddedLeft ('0', 3); }

juce::String paddedPercent (double value)
{
    // 0.256 gives 25.6, floored to 25 and shown as "025". The floor comes before the sign is
    // dropped, so -0.005 becomes -1 and then "001".
    return padded3 (number (std::abs (std::floor (sanitised (value) * 100.0))));
}
} // namespace nox::valuetext

namespace
{
using namespace nox::valuetext;

void drawBoxText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    // One line, squeezed to as little as 0.3 of its normal width before it is cut.
    g.drawFittedText (text, area, juce::Justification::centred, 1, 0.3f);
}

void strokeRectangle (juce::Graphics& g, juce::Rectangle<float> r, float thickness)
{
    juce::Path p;
    p.addRectangle (r);
    g.strokePath (p, juce::PathStrokeType (thickness));
}
} // namespace

//==============================================================================
juce::Font NoxCLAF_NumbBox::fontFor (const juce::Slider& slider, int h)
{
    // Read at each paint, so a changed property shows at the next one. Without the property, a box
    // 21 high gives 20 * 0.6 = 12.
    const auto factor = (double) slider.getProperties().getWithDefault ("fontsize", defaultFontSize);
    return juce::Font ("Medium", (float) (h - 1) * (float) factor, juce::Font::bold);
}

void NoxCLAF_NumbBox::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float, float, float,
                                        juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const bool hover = slider.isMouseOverOrDragging();

    // A stroke is centred on its path, so this half-unit inset makes a frame 1 thick fill exactly
    // the outermost unit. The hover frame, 3 thick, reaches from -1 to 2, and the part beyond the
    // edge falls outside the component.
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRect (box);

    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    // A disabled box shows no value, only the fill and a frame at about three quarters alpha, and
    // it does not react to the mouse.
    if (enabled)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
        g.setFont (fontFor (slider, height));
        g.drawFittedText (slider.getTextFromValue (slider.getValue()), juce::Rectangle<int> (0, 0, width - 1, height - 1),
                          juce::Justification::centred, 1, 0.3f);
        g.setColour (hover ? outline.brighter (1.0f) : outline);
    }
    else
    {
        g.setColour (outline.withAlpha ((juce::uint8) 0xbf));
    }
    strokeRectangle (g, box, enabled && hover ? 3.0f : 1.0f);
}

//==============================================================================
juce::String NoxCLAF_NumbBoxSlider::textFor (const juce::String& name, double value)
{
    value = sanitised (value);
    if (name == "Swing")
    {
        // The value 1 is the zero point: 1.25 gives 125 and "+25%", 1 gives "0%" and 0.5 gives
        // "-50%". The number text brings its own minus, so only the plus has to be added.
        const float v = std::floor ((float) value * 100.0f);
        const juce::String sign = (truncatedInt (v) - 100) > 0 ? "+" : "";
        return sign + number ((double) (v - 100.0f)) + "%";
    }
    if (name == "Range")
        return padded3 (number (std::floor (value * 100.0))) + "%";
    // Names are matched exactly, so a slider with another name gets its box and brackets but no
    // text.
    return {};
}

juce::Font NoxCLAF_NumbBoxSlider::fontFor (const juce::String& name, int componentHeight)
{
    // At a height of 20 this asks for 14 for "Swing" and 12.2 otherwise.
    const float k = name == "Swing" ? 0.7f : 0.61f;
    return fontWithPointHeight ("SemiBold", k * (float) componentHeight);
}

float NoxCLAF_NumbBoxSlider::bracketThickness (int h) noexcept
{
    return juce::jlimit (1.0f, 5.0f, 0.1f * (float) h);
}

juce::Path NoxCLAF_NumbBoxSlider::cornerBrackets (int w, int h)
{
    // The arms depend on the height alone, so a wide box does not get longer ones: a height of 21
    // gives 6.
    const float a = 0.3f * (float) (h - 1);
    return NoxPathShapes::cornerBrackets (juce::Rectangle<float>::leftTopRightBottom (0.5f, 0.5f, (float) w - 0.5f,
                                                                                      (float) h - 0.5f),
                                          a);
}

void NoxCLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float, float,
                                              float, juce::Slider& slider)
{
    const bool hover = slider.isMouseOverOrDragging();
    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    g.fillAll (background);
    if (hover)
        g.fillAll (background.darker (0.1f));

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    const auto name = slider.getName();
    g.setFont (fontFor (name, slider.getHeight()));
    drawBoxText (g, textFor (name, slider.getValue()), slider.getLocalBounds());

    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    g.setColour (hover ? outline.brighter (0.8f) : outline);
    g.strokePath (cornerBrackets (width, height), juce::PathStrokeType (bracketThickness (height)));
}

//==============================================================================
juce::Font NoxCLAF_NumbBoxSliderNoLabel::fontFor (int h)
{
    return fontWithPointHeight ("SemiBold", 0.7f * (float) (h - 1));
}

void NoxCLAF_NumbBoxSliderNoLabel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float,
                                                     float, float, juce::Slider& slider)
{
    const bool hover = slider.isMouseOverOrDragging();
    const bool enabled = slider.isEnabled();
    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    g.fillAll (background);
    g.setFont (fontFor (height));

    const juce::Rectangle<float> frame (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    if (enabled)
    {
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
        drawBoxText (g, slider.getTextFromValue (slider.getValue()), { 0, 0, width - 1, height - 1 });
        const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
        g.setColour (hover ? outline.brighter (0.8f) : outline);
        g.drawRect (frame, 1.0f);
    }
    else
    {
        // A disabled box shows no text either; the darker fill stops half a unit short of the
        // edge, where the background remains.
        g.setColour (background.darker (0.2f));
        g.fillRect (frame);
    }
}

//==============================================================================
juce::String NoxCLAF_MinRngSlider::textFor (const juce::String& name, double value)
{
    return name + "  :   " + paddedPercent (value) + "%";
}

juce::Font NoxCLAF_MinRngSlider::fontFor (int componentHeight)
{
    // The cast drops the fraction: 0.9 * 21 = 18.9 gives 18.
    return fontWithPointHeight ("SemiBold", (float) (int) (0.9f * (float) componentHeight));
}

void NoxCLAF_MinRngSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                             juce::Slider& slider)
{
    const bool hover = slider.isMouseOverOrDragging();
    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    // Only the mouse changes the shade; the enabled state is not looked at, so a disabled slider
    // still shows its value.
    g.fillAll (hover ? background.brighter (0.2f) : background);
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (fontFor (slider.getHeight()));
    drawBoxText (g, textFor (slider.getName(), slider.getValue()), slider.getLocalBounds());
}

//==============================================================================
juce::String NoxMod2_CLAF_SmthSlider::textFor (double value)
{
    return "Smooth  :   " + paddedPercent (value) + "%";
}

juce::Font NoxMod2_CLAF_SmthSlider::fontFor (int componentHeight)
{
    // Cut to a whole number as well: 0.78 * 21 = 16.38 gives 16.
    return fontWithPointHeight ("SemiBold", (float) (int) (0.78f * (float) componentHeight));
}

void NoxMod2_CLAF_SmthSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                juce::Slider& slider)
{
    const bool hover = slider.isMouseOverOrDragging();
    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    g.fillAll (hover ? background.brighter (0.2f) : background);
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (fontFor (slider.getHeight()));
    drawBoxText (g, textFor (slider.getValue()), slider.getLocalBounds());
}
