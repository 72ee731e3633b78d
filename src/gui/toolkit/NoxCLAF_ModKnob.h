#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

#include <array>

// The bipolar depth knob of a modulation matrix row: a ring split into a left
// and a right half, a value segment growing from the top of the ring to the
// left for negative depths and to the right for positive ones, and four corner
// brackets while the mouse is over an enabled knob. Shared once per process.
class NoxCLAF_ModKnob : public NoxCLAF_Base
{
public:
    NoxCLAF_ModKnob();
    ~NoxCLAF_ModKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The value segment's start and end angles (0 at twelve o'clock, clockwise);
    // both 0 at the centre position, where no segment is drawn.
    static std::pair<float, float> valueSegmentAngles (float sliderPosProportional, float rotaryStartAngle,
                                                       float rotaryEndAngle) noexcept;

    // Left half from the first to the second angle, right half from the third
    // to the fourth; gaps of 0.1 pi stay open at the top and at the bottom.
    const std::array<float, 4> ringAngles;
    const float innerProportion = 0.74f;

    juce::Path trackPath;
    juce::Path framePath;

    // Scratch values, rewritten by every paint before use.
    juce::Rectangle<int> sliderBounds;
    float ringRadius = 0.0f;
    juce::Point<float> ringCentre;
    juce::Rectangle<float> ringBounds;
    float strokeWidth = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_ModKnob)
};
