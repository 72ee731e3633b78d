#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

// Number boxes of the sequencer page and the modulation matrix: sliders with a
// rotary drag style and no text box that show their value as text in a flat
// box. Every colour comes from the slider's own colour ids; these classes
// decide shapes, typefaces, sizes and texts. Each is shared once per process
// through juce::SharedResourcePointer.

// A filled box with a frame showing the slider's own value text; the font is
// the slider property "fontsize" times the box height.
class NoxCLAF_NumbBox : public NoxCLAF_Base
{
public:
    NoxCLAF_NumbBox() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr double defaultFontSize = 0.6;
    // The text font of a box whose height argument is h.
    static juce::Font fontFor (const juce::Slider&, int h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_NumbBox)
};

// The swing and random-range boxes: a percentage chosen by the slider's name
// inside four corner brackets.
class NoxCLAF_NumbBoxSlider : public NoxCLAF_Base
{
public:
    NoxCLAF_NumbBoxSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // "Swing" shows the offset from straight timing (-100%..+N%), "Range" a
    // zero-padded percentage.
    static juce::String textFor (const juce::String& name, double value);
    static juce::Font fontFor (const juce::String& name, int componentHeight);
    // The stroke thickness of the corner brackets, 0.1 h kept within 1..5.
    static float bracketThickness (int h) noexcept;
    static juce::Path cornerBrackets (int w, int h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_NumbBoxSlider)
};

// The record-length box: the slider's own value text in a thin frame.
class NoxCLAF_NumbBoxSliderNoLabel : public NoxCLAF_Base
{
public:
    NoxCLAF_NumbBoxSliderNoLabel() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static juce::Font fontFor (int h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_NumbBoxSliderNoLabel)
};

// The minimum and range knobs of a matrix row: "<name>  :   NNN%".
class NoxCLAF_MinRngSlider : public NoxCLAF_Base
{
public:
    NoxCLAF_MinRngSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static juce::String textFor (const juce::String& name, double value);
    static juce::Font fontFor (int componentHeight);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxCLAF_MinRngSlider)
};

// The smoothing knob of a modulator unit: "Smooth  :   NNN%".
class NoxMod2_CLAF_SmthSlider : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_SmthSlider() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static juce::String textFor (double value);
    static juce::Font fontFor (int componentHeight);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_SmthSlider)
};

namespace nox::valuetext
{
// A value a text rule can compute with: not-a-number gives 0 and the
// infinities are held at a magnitude whose products still convert to int.
double sanitised (double value) noexcept;
// The integer part of a finite value, held inside the int range.
int truncatedInt (double value) noexcept;
// The framework's general number text (six significant digits).
juce::String number (double value);
// At least three digits, zeros in front.
juce::String padded3 (const juce::String& digits);
// "NNN" of |floor (100 v)|.
juce::String paddedPercent (double value);
} // namespace nox::valuetext
