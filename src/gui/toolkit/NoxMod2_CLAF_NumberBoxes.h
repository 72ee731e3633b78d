#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"

// Number boxes of the modulator pages. The slider's name chooses the value
// text; for rates the text-value suffix tells free ("nosync") from synced
// rates. Every colour comes from the slider's own colour ids. Each class is
// shared once per process through juce::SharedResourcePointer.

// Rate, percentage and offset boxes: a value bar, the value text and a frame
// while the mouse is over the box.
class NoxMod2_CLAF_NumbBoxSlider : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_NumbBoxSlider();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr int numSyncRates = 27;
    // The note length a synced rate value selects; the index stays inside the
    // 27 names whatever the value.
    static int syncRateIndex (double value) noexcept;
    static const juce::StringArray& getSyncRateNames();

    static juce::String textFor (const juce::String& name, const juce::String& suffix, double value);
    static juce::Font fontFor (int componentHeight);
    // The bar of a box of width w, as an integer rectangle (empty for none).
    static juce::Rectangle<int> barFor (const juce::String& name, double value, int w, int h);

    const juce::StringArray syncRateNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_NumbBoxSlider)
};

// The step-LFO strip, step-rate row and envelope boxes: the value text and
// four corner brackets that brighten and thicken while the mouse is over it.
class NoxMod2_CLAF_NumbBoxSlider2 : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_NumbBoxSlider2();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static juce::String textFor (const juce::String& name, double value);
    // The point height a name's text is drawn at in a box of height H.
    static int pointHeightFor (const juce::String& name, int componentHeight) noexcept;
    static juce::Font fontFor (const juce::String& name, int componentHeight);

    const juce::Rectangle<int> referenceBox { 0, 0, 100, 25 };
    // Corner brackets on the reference box, rescaled in place to each box
    // painted (mapping its current bounds onto the target, so repeated paints
    // at one size leave it unchanged).
    juce::Path framePath;
    float strokeWidth = 0.0f;
    juce::Rectangle<int> sliderBounds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_NumbBoxSlider2)
};
