#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxMod2_WaveIconSource.h"

#include <array>

// Linear sliders drawn as bars, grid cells and waveform steps. Every colour is
// looked up on the slider; each class is shared once per process through
// juce::SharedResourcePointer.

// The pitch, velocity, gate and probability step rows: a bar from the bottom
// up to the value with a bright top line, and a frame under the mouse.
class NoxCLAF_MSlider : public NoxCLAF_Base
{
public:
    NoxCLAF_MSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_MSlider)
};

// The octave and shift step rows: a bar from the middle to the value.
class NoxCLAF_OctSlider : public NoxCLAF_Base
{
public:
    NoxCLAF_OctSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_OctSlider)
};

// A block-chainer grid cell: ten framed rows, the row of the value filled
// (value 0 the bottom row, 9 the top row).
class NoxCLAF_GridSlider : public NoxCLAF_Base
{
public:
    NoxCLAF_GridSlider() = default;
    ~NoxCLAF_GridSlider() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override
    {
    }

    // The row a value selects (0..9 from the top), or -1 for none.
    static int selectedRowFor (double value) noexcept;

    std::array<juce::Rectangle<int>, 10> rows;
    juce::Path gridPath;
    const juce::Colour cellColour { 0xffcccccc };
    static constexpr juce::uint32 gridLineColour = 0xff505050;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_GridSlider)
};

// A step of the step LFO: the step's waveform shape, named by the slider's
// text-value suffix "0".."12", drawn at the step's level.
class NoxMod2_CLAF_WaveSlider : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_WaveSlider();
    ~NoxMod2_CLAF_WaveSlider() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override
    {
    }

    // The outline a step of this value and suffix shows in a w x h slider.
    juce::Path shapeFor (double value, const juce::String& suffix, int w, int h) const;

    NoxMod2_WaveIconSource iconSet;
    const juce::StringArray waveIndexNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_WaveSlider)
};

// A per-wave probability of the probability LFO: a bar with two guide lines
// and a frame.
class NoxMod2_CLAF_ProbLFO_ProbSlider : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_ProbLFO_ProbSlider() = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

    // Scratch rectangles, rewritten by every paint.
    juce::Rectangle<int> sliderBounds;
    juce::Rectangle<float> sliderBoundsF;
    juce::Rectangle<int> innerStrip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_ProbLFO_ProbSlider)
};
