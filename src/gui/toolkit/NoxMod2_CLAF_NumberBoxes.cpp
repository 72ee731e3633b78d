/*
 * Paints modulator values as text boxes on rotary sliders, in two looks. In both, drawRotarySlider
 * reads the name, value and colours from the slider at paint time and hands them to static
 * helpers, which choose the text and font and, in the first look, the value bar. The first look
 * changes no member while painting. The second rescales one frame path and overwrites its stroke
 * width and bounds on each paint, so boxes sharing an instance share those members and must be
 * painted one after another.
 */
#include "gui/toolkit/NoxMod2_CLAF_NumberBoxes.h"

#include "gui/toolkit/NoxCLAF_NumberBoxes.h"
#include "gui/toolkit/NoxPathShapes.h"

#include <cmath>

using namespace nox::valuetext;

//==============================================================================
NoxMod2_CLAF_NumbBoxSlider::NoxMod2_CLAF_NumbBoxSlider() : syncRateNames (getSyncRateNames()) {}

const juce::StringArray& NoxMod2_CLAF_NumbBoxSlider::getSyncRateNames()
{
    // The position of a name is the index that syncRateIndex returns, so reordering the list
    // changes what a stored value shows. Reading D as dotted and T as triplet, the notes run from
    // longest to shortest, and a higher value means a faster rate.
    static const juce::StringArray names { "16/1", "8/1",   "4/1",  "2/1D",  "4/1T", "2/1",   "1/1D",
                                           "2/1T", "1/1",   "1/2D", "1/1T",  "1/2",  "1/4D",  "1/2T",
                                           "1/4",  "1/8D",  "1/4T", "1/8",   "1/16D", "1/8T", "1/16",
                                           "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
    return names;
}

// Scaling by just under 27 gives each name an almost equal share of 0..1 while 1.0 still lands on
// index 26. For example 0.5 gives 13.49995, truncated to 13, which is "1/2T".
int NoxMod2_CLAF_NumbBoxSlider::syncRateIndex (double value) noexcept
{
    // A value outside 0..1 (a host sending junk) must not index past the list.
    return juce::jlimit (0, numSyncRates - 1, truncatedInt (sanitised (value) * 26.9999));
}

// The suffix matters only for "LFO Rate", where anything but "nosync" means a synced rate. A name
// not handled here gives an empty text.
juce::String NoxMod2_CLAF_NumbBoxSlider::textFor (const juce::String& name, const juce::String& suffix,
                                                  double value)
{
    const double v = sanitised (value);
    if (name == "LFO Rate")
    {
        if (suffix != "nosync")
            return getSyncRateNames()[syncRateIndex (v)];
        // The free rate is defined on 0..1; outside it the exponential would
        // run off to infinity.
        const double f = std::exp (std::log (0.01) + (std::log (20.0) - std::log (0.01)) * juce::jlimit (0.0, 1.0, v));
        // Interpolating between the logarithms makes equal slider steps multiply the rate by equal
        // factors from 0.01 to 20 Hz. The middle, 0.5, gives about 0.4472 Hz, floored to 0.447.
        return number (std::floor (f * 1000.0) * 0.001) + "Hz";
    }
    if (name == "Percent")
        return number (std::floor (v * 100.0)) + "%";
    // The centre 0.5 is zero and the ends are -100 and 100, so 0.25 reads -50%. Flooring goes
    // downwards, so a value slightly below the centre already reads -1%.
    if (name == "Offset")
        return number (std::floor ((v - 0.5) * 200.0)) + "%";
    return {};
}

juce::Font NoxMod2_CLAF_NumbBoxSlider::fontFor (int componentHeight)
{
    return juce::Font ("SemiBold", 0.8f * (float) componentHeight, juce::Font::bold);
}

// An "Offset" bar grows from the centre to either side, other bars from the left edge. One pixel
// row stays free above and below, and the jmax calls keep sizes from going negative in tiny boxes.
juce::Rectangle<int> NoxMod2_CLAF_NumbBoxSlider::barFor (const juce::String& name, double value, int w, int h)
{
    const double v = sanitised (value);
    const int barHeight = juce::jmax (0, h - 2);
    if (name != "Offset")
    {
        // With w = 100 and v = 0.4, t is 40 and the bar covers x from 1 to 40, a width of 39. When
        // t is 0 or 1 the width is 0 and nothing is filled.
        const int t = truncatedInt ((double) w * v);
        return { juce::jmin (1, t), 1, juce::jmax (0, t - 1), barHeight };
    }

    const int innerWidth = juce::jmax (0, w - 2);
    // For w = 100 the inner width is 98 and the centre c is 50. A value of 0.25 then gives a bar
    // from 24 to 50, and 0.75 one from 50 to 73.
    const int c = innerWidth / 2 + 1;
    if (v < 0.5)
    {
        const int l = truncatedInt ((double) innerWidth * v);
        return { l, 1, juce::jmax (l, c) - l, barHeight };
    }
    if (v > 0.5)
    {
        const int r = truncatedInt ((double) innerWidth * v);
        // Slightly above the centre, r can truncate to less than c: 0.505 gives 49 against 50.
        // Taking the larger of the two makes that an empty bar instead of a negative width.
        return { c, 1, juce::jmax (c, r) - c, barHeight };
    }
    return {};
}

void NoxMod2_CLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                   juce::Slider& slider)
{
    const auto name = slider.getName();
    const bool hover = slider.isMouseOverOrDragging();
    const int w = slider.getWidth(), h = slider.getHeight();
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    const auto track = slider.findColour (juce::Slider::trackColourId);
    // Alpha is forced to opaque so that the bar looks the same whatever transparency the track
    // colour carries.
    g.setColour (track.darker (1.9f).withAlpha ((juce::uint8) 0xff));
    const double v = slider.getValue();
    const auto bar = barFor (name, v, w, h);
    if (! bar.isEmpty())
        g.fillRect (bar);

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (fontFor (h));
    g.drawFittedText (textFor (name, slider.getTextValueSuffix(), v), { 0, 0, w, h }, juce::Justification::centred, 1,
                      0.3f);

    // The hover frame comes last, so neither the bar nor the text can cover it.
    if (hover)
    {
        g.setColour (track.brighter (0.3f).withAlpha ((juce::uint8) 0xcc));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), 1.0f);
    }
}

//==============================================================================
NoxMod2_CLAF_NumbBoxSlider2::NoxMod2_CLAF_NumbBoxSlider2()
{
    // The arm is cut to whole units: 0.3 of the reference height 25 is 7.5, which becomes 7.
    const float a = (float) (int) ((float) referenceBox.getHeight() * 0.3f);
    framePath = NoxPathShapes::cornerBrackets (referenceBox.toFloat(), a);
}

// The trailing spaces in "Start " and "Size " are part of the match. A name not handled here is
// itself the text, which lets a box show a fixed label.
juce::String NoxMod2_CLAF_NumbBoxSlider2::textFor (const juce::String& name, double value)
{
    const double v = sanitised (value);
    // The value counts from zero but is shown counting from one, so 3 reads as 4.
    if (name == "Start " || name == "Size ")
        return name + " " + juce::String (truncatedInt (v) + 1);

    if (name == "loopSpdHz")
    {
        const float fv = (float) juce::jlimit (0.0, 1.0, v);
        // The same logarithmic scale as the free LFO rate, but ending at 10 Hz: 0.5 gives about
        // 0.316 Hz.
        const float f = std::exp (std::log (0.01f) + (std::log (10.0f) - std::log (0.01f)) * fv);
        return number ((double) (std::floor (f * 1000.0f) * 0.001f)) + " Hz";
    }

    if (name == "stepratemode2")
    {
        // Two straight ranges meet at the centre, where the factor is 1: the lower half covers 0.1
        // to 1 and the upper half 1 to 20. So 0.25 gives 0.55 and 0.75 gives 10.5.
        double r = 1.0;
        if (v > 0.5)
            r = 1.0 + 19.0 * 2.0 * (v - 0.5);
        else if (v < 0.5)
            r = 0.1 + 0.9 * 2.0 * v;
        return "x" + number (std::floor (r * 100.0) * 0.01);
    }

    if (name == "Swing")
    {
        const double n = std::floor ((v - 0.5) * 200.0);
        // The sign is kept apart from the digits so that padding applies to the absolute number
        // and the sign stays in front of it. Zero gets no sign.
        const juce::String sign = n > 0.0 ? "+" : (n < 0.0 ? "-" : "");
        return "Swg   " + sign + padded3 (number (std::abs (n))) + "%";
    }

    return name;
}

int NoxMod2_CLAF_NumbBoxSlider2::pointHeightFor (const juce::String& name, int componentHeight) noexcept
{
    float k = 0.65f;
    if (name == "Start " || name == "Size " || name == "Swing")
        k = 0.68f;
    else if (name == "loopSpdHz")
        k = 0.75f;
    else if (name == "stepratemode2")
        k = 0.6f;
    // The result is truncated to a whole height: an unlisted name in a box 25 high gives 16.25,
    // hence 16.
    return (int) (k * (float) componentHeight);
}

juce::Font NoxMod2_CLAF_NumbBoxSlider2::fontFor (const juce::String& name, int componentHeight)
{
    // "Robot Bold" is none of the embedded weight names, so it resolves to
    // Medium.
    return fontWithPointHeight ("Robot Bold", (float) pointHeightFor (name, componentHeight));
}

void NoxMod2_CLAF_NumbBoxSlider2::drawRotarySlider (juce::Graphics& g, int, int, int, int height, float, float,
                                                    float, juce::Slider& slider)
{
    strokeWidth = juce::jmax (1.0f, 0.09f * (float) height);
    sliderBounds = slider.getLocalBounds();
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.fillAll();

    const bool hover = slider.isMouseOverOrDragging();
    const auto name = slider.getName();
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (fontFor (name, sliderBounds.getHeight()));
    g.drawFittedText (textFor (name, slider.getValue()), sliderBounds, juce::Justification::centred, 1, 0.3f);

    // Scaling the shared frame onto an empty box would collapse it for every
    // later box; an empty box has no frame to draw anyway.
    if (sliderBounds.isEmpty())
        return;
    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId).withAlpha (hover ? 1.0f : 0.4f));
    // Proportions are not preserved, so the arms stretch with the box: at 200 x 25 the horizontal
    // arms double from 7 to 14 while the vertical ones stay at 7.
    framePath.scaleToFit (0.0f, 0.0f, (float) sliderBounds.getWidth(), (float) sliderBounds.getHeight(), false);
    g.strokePath (framePath, juce::PathStrokeType (hover ? strokeWidth * 1.8f : strokeWidth));
}
