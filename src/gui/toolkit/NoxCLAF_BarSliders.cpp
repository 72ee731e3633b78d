/*
 * Draws linear sliders as bars, grid cells and waveform steps. The MSlider and OctSlider methods
 * share fillStrip and the three colour helpers, so their strips and shading match. The bar methods
 * work from the pixel position JUCE passes in, where a smaller number is higher up, while the grid
 * and waveform methods ignore it and read the slider's value. Scratch rectangles and paths kept as
 * members are rewritten by each paint, so one instance can serve many sliders.
 */
#include "gui/toolkit/NoxCLAF_BarSliders.h"

#include <cmath>

namespace
{
// The bar column of a step slider and its strip: the faint full-height strip
// behind the bar.
struct BarColumn
{
    float left, width;
};

// Returns the inset column so the caller's bar lines up with the strip. With x = 0, w = 40 and a
// factor of 0.03 the inset is 1.2, giving a column that starts at 1.2 and is 37.6 wide.
BarColumn fillStrip (juce::Graphics& g, juce::Slider& slider, int x, int y, int w, int h, float insetFactor)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const float inset = insetFactor * (float) w;
    const BarColumn column { (float) x + inset, juce::jmax (0.0f, (float) w - 2.0f * inset) };
    const auto track = slider.findColour (juce::Slider::trackColourId);
    g.setColour (track.darker (0.5f).withAlpha ((juce::uint8) 0x1a));
    g.fillRect (juce::Rectangle<float> (column.left, (float) y, column.width, (float) h));
    return column;
}

// Alpha 0x99 is 60% at the value end, against 20% (0x33) at the foot.
juce::Colour barTop (juce::Colour track) { return track.brighter (0.2f).withAlpha ((juce::uint8) 0x99); }
juce::Colour barFoot (juce::Colour track) { return track.darker (0.58f).withAlpha ((juce::uint8) 0x33); }
juce::Colour valueLine (juce::Colour track) { return track.brighter (0.7f); }
} // namespace

//==============================================================================
void NoxCLAF_MSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float p, float,
                                        float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto column = fillStrip (g, slider, x, y, width, height, 0.03f);
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const float bottom = (float) (y + height);
    const float mid = column.left + column.width / 2.0f;

    // The gradient spans the bar itself, so the value end has the same strength at any height. A p
    // below the bottom gives a bar of zero height.
    g.setGradientFill (juce::ColourGradient (barTop (track), mid, p, barFoot (track), mid, bottom, false));
    g.fillRect (juce::Rectangle<float> (column.left, p, column.width, juce::jmax (0.0f, bottom - p)));

    juce::Path line;
    line.addLineSegment ({ column.left, p, column.left + column.width, p }, 2.0f);
    g.setColour (valueLine (track));
    g.fillPath (line);

    if (slider.isMouseOver())
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) slider.getWidth(), (float) slider.getHeight()), 1.0f);
}

//==============================================================================
void NoxCLAF_OctSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float p, float,
                                          float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto column = fillStrip (g, slider, x, y, width, height, 0.033f);
    const auto track = slider.findColour (juce::Slider::trackColourId);
    // The middle is measured from the component's top, not from y.
    const float c = 0.5f * (float) height;
    const float mid = column.left + column.width / 2.0f;

    juce::Path line;
    line.addLineSegment ({ column.left, p, column.left + column.width, p }, 2.0f);
    // Both branches put the strong end of the gradient at the value. For height 100, p = 30 fills
    // 30 to 50 and p = 70 fills 50 to 70; at p = 50 the bar has no height.
    if (p < c)
    {
        g.setGradientFill (juce::ColourGradient (barTop (track), mid, p, barFoot (track), mid, c, false));
        g.fillRect (juce::Rectangle<float> (column.left, p, column.width, c - p));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (barFoot (track), mid, c, barTop (track), mid, p, false));
        g.fillRect (juce::Rectangle<float> (column.left, c, column.width, juce::jmax (0.0f, p - c)));
    }
    g.setColour (valueLine (track));
    g.fillPath (line);
}

//==============================================================================
int NoxCLAF_GridSlider::selectedRowFor (double value) noexcept
{
    // Out-of-range and non-finite values select no row (never an index past
    // the ten rows).
    if (! std::isfinite (value) || value <= -1.0 || value >= 10.0)
        return -1;
    // The cast drops the fraction, so 3.7 selects row 6, and values between -1 and 0 count as 0
    // and select row 9, the bottom one.
    return 9 - (int) value;
}

void NoxCLAF_GridSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    gridPath.clear();
    // Fractions are dropped, so H = 57 gives rows of 5 pixels and leaves 7 unused at the bottom;
    // below 10 pixels the rows have no height.
    int r = (int) (0.1f * (float) H);
    if (r < 1)
        r = 0;
    rows[0] = { 0, 0, W, r };
    for (size_t j = 1; j < rows.size(); ++j)
        rows[j] = rows[j - 1].translated (0, rows[j - 1].getHeight());
    for (const auto& row : rows)
        gridPath.addRectangle (row);

    g.setColour (juce::Colour (gridLineColour));
    g.strokePath (gridPath, juce::PathStrokeType (1.0f));

    g.setColour (slider.isEnabled() ? cellColour : cellColour.darker (1.2f));
    const int k = selectedRowFor (slider.getValue());
    // With no row selected the empty rectangle leads to a zero-size fill, so no cell is drawn.
    const auto row = k >= 0 ? rows[(size_t) k] : juce::Rectangle<int>();
    // The margin comes from the width but is applied vertically too, so a row must be taller than
    // 2 * m to show its cell.
    const int m = (int) (0.15f * (float) W);
    g.fillRect (juce::Rectangle<int> (row.getX() + m, row.getY() + m, juce::jmax (0, row.getWidth() - 2 * m),
                                      juce::jmax (0, row.getHeight() - 2 * m)));
}

//==============================================================================
NoxMod2_CLAF_WaveSlider::NoxMod2_CLAF_WaveSlider()
    : iconSet (makeSharedWaveIconSource()),
      waveIndexNames { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" }
{
}

juce::Path NoxMod2_CLAF_WaveSlider::shapeFor (double value, const juce::String& suffix, int w, int h) const
{
    juce::Path shape;
    if (suffix.isEmpty() || std::isnan (value))
        return shape;
    if (value > 0.0)
    {
        // The suffix is matched as text, so "7" gives index 7 but "07" gives -1.
        const int k = waveIndexNames.indexOf (suffix);
        if (k >= 0)
            iconSet.buildStepShape (shape, k, (float) juce::jmin (value, 1.0), { 0, 0, w, h });
        return shape;
    }
    shape.startNewSubPath (0.0f, (float) h - 2.0f);
    shape.lineTo ((float) w, (float) h - 2.0f);
    return shape;
}

void NoxMod2_CLAF_WaveSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    const auto c = slider.findColour (juce::Slider::thumbColourId);
    g.setColour (c.darker (0.1f).withAlpha ((juce::uint8) 0x1a));
    g.fillRect (0, 0, W, H);

    const auto shape = shapeFor (slider.getValue(), slider.getTextValueSuffix(), W, H);
    const auto b = shape.getBounds();
    g.setGradientFill (juce::ColourGradient (c.brighter (0.1f).withAlpha ((juce::uint8) 0x5e), b.getCentreX(),
                                             b.getY(), c.darker (0.1f).withAlpha ((juce::uint8) 0x0a),
                                             b.getCentreX(), b.getBottom(), false));
    // The flat line of a zero step encloses no area, so only the stroke below makes it visible.
    g.fillPath (shape);
    g.setColour (c.brighter (0.1f));
    g.strokePath (shape, juce::PathStrokeType (0.035f * (float) W));
}

//==============================================================================
void NoxMod2_CLAF_ProbLFO_ProbSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                        float p, float pmin, float, juce::Slider::SliderStyle,
                                                        juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    sliderBounds = { 0, 0, W, H };
    sliderBoundsF = sliderBounds.toFloat();
    innerStrip = { 1, 0, juce::jmax (0, W - 2), H };

    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    g.setColour (outline);
    const auto left = (float) innerStrip.getX(), right = (float) innerStrip.getRight();
    g.drawHorizontalLine ((int) pmin, left, right);
    g.drawHorizontalLine (y, left, right);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    // The factors 0.105 + 0.79 + 0.105 add up to 1, which centres the bar: x = 0 and width 41 give
    // 4.7 to 36.3.
    g.fillRect (juce::Rectangle<float> ((float) x + 0.5f + 0.105f * (float) (width - 1), p,
                                        juce::jmax (0.0f, 0.79f * (float) (width - 1)),
                                        juce::jmax (0.0f, (float) (y + height) - p)));

    // Drawn last so the frame stays on top of the bar.
    g.setColour (outline);
    g.drawRect (sliderBoundsF, 1.0f);
}
