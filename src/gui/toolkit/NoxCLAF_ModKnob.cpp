/*
 * Paints a centre-zero ring knob. The constructor builds the corner brackets once; each paint then
 * recomputes the ring geometry into members, draws the brackets if wanted, fills the two track
 * halves and lays the value segment on top. As the members serve whichever knob is being painted,
 * nothing in them may be relied on from one paint to the next.
 */
#include "gui/toolkit/NoxCLAF_ModKnob.h"

NoxCLAF_ModKnob::NoxCLAF_ModKnob()
    : ringAngles { { 3.2986722f, 6.1261058f, 6.4402652f, 9.2676983f } }
{
    const float s = 100.0f;
    // The frame is drawn in a 100 by 100 square with arms 18 long. Painting rescales this same
    // path in place, which keeps the arms at 18% of each side: a knob of 50 by 40 gets arms of 9
    // and 7.2.
    const float a = (float) (int) (100.0f * 0.18f);
    framePath.startNewSubPath (0.0f, a);
    framePath.lineTo (0.0f, 0.0f);
    framePath.lineTo (a, 0.0f);
    framePath.startNewSubPath (0.0f, s - a);
    framePath.lineTo (0.0f, s);
    framePath.lineTo (a, s);
    framePath.startNewSubPath (s, a);
    framePath.lineTo (s, 0.0f);
    framePath.lineTo (s - a, 0.0f);
    framePath.startNewSubPath (s, s - a);
    framePath.lineTo (s, s);
    framePath.lineTo (s - a, s);
}

std::pair<float, float> NoxCLAF_ModKnob::valueSegmentAngles (float p, float rotaryStartAngle,
                                                             float rotaryEndAngle) noexcept
{
    if (p == 0.5f)
        return { 0.0f, 0.0f };
    // With a rotary range of 5 radians, p = 0.75 gives { 0.1, 1.25 } and p = 0.25 gives { -0.1,
    // -1.25 }. The 0.1 start lies inside the track's top gap, whose half width is about 0.157.
    const float a = (rotaryEndAngle - rotaryStartAngle) * (p - 0.5f);
    return { p < 0.5f ? -0.1f : 0.1f, a };
}

void NoxCLAF_ModKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float p,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    sliderBounds = slider.getLocalBounds();

    ringRadius = (float) juce::jmin (height / 2, width / 2) - 2.0f;
    ringCentre = { (float) x + 0.5f * (float) width, (float) y + 0.5f * (float) height };
    ringBounds = { ringCentre.x - ringRadius, ringCentre.y - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius };

    // The path is kept between paints, so without clear() the halves of earlier knobs would pile
    // up in it.
    trackPath.clear();
    trackPath.addPieSegment (ringBounds, ringAngles[0], ringAngles[1], innerProportion);
    trackPath.closeSubPath();
    trackPath.addPieSegment (ringBounds, ringAngles[2], ringAngles[3], innerProportion);
    trackPath.closeSubPath();

    strokeWidth = juce::jmax (1.0f, 0.07f * (float) width);

    // Scaling the shared frame onto an empty knob would collapse it for every
    // later knob, so an empty knob shows no brackets.
    if (slider.isMouseOverOrDragging() && slider.isEnabled() && ! sliderBounds.isEmpty())
    {
        g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId).darker (0.1f));
        framePath.scaleToFit (0.0f, 0.0f, (float) sliderBounds.getWidth(), (float) sliderBounds.getHeight(), false);
        g.strokePath (framePath, juce::PathStrokeType (strokeWidth));
    }

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId));
    g.fillPath (trackPath);

    // The alpha of 0xd9, about 0.85, lets the track filled just before show through the segment.
    g.setColour (slider.findColour (juce::Slider::trackColourId).withAlpha ((juce::uint8) 0xd9));
    const auto [from, to] = valueSegmentAngles (p, rotaryStartAngle, rotaryEndAngle);
    juce::Path segment;
    segment.addPieSegment (ringBounds, from, to, innerProportion);
    segment.closeSubPath();
    g.fillPath (segment);
}
