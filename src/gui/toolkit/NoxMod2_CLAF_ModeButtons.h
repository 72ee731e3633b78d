#pragma once

#include "gui/toolkit/NoxCLAF_Base.h"
#include "gui/toolkit/NoxMod2_WaveIconSource.h"

#include <optional>
#include <utility>

// Two text-button looks of the modulator panels. Each is shared once per
// process through juce::SharedResourcePointer.

// The LFO waveform selector buttons: a dark rounded key whose face shows the
// waveform icon named by the button's text ("Sin" for any other text).
class NoxMod2_CLAF_LfoButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_LfoButton();
    ~NoxMod2_CLAF_LfoButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    // The face colour of a key for the colour the button passes in.
    static juce::Colour faceColourFor (const juce::Button&, juce::Colour background, bool highlighted, bool down);
    static int iconIndexFor (const juce::String& text);

    NoxMod2_WaveIconSource iconSet;
    // Recomputed only when a key of another size is painted; the eight keys of
    // a selector share one size.
    int cachedWidth = 0, cachedHeight = 0;
    float strokeWidth = 1.0f;
    const juce::StringArray waveNames;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_LfoButton)
};

// The step LFO's rate-mode switch: one toggle button drawn as two segments,
// "1" (selected while off) and "2" (selected while on).
class NoxMod2_CLAF_StepRateModeButton : public NoxCLAF_Base
{
public:
    NoxMod2_CLAF_StepRateModeButton() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    struct Segments
    {
        juce::Path left, right;
        juce::Rectangle<int> leftBounds, rightBounds;
    };
    // The two segments of a w x h button, or none when it is too small to
    // draw them. Both passes compute them from the button they paint, so the
    // digits never land in another button's segments.
    static std::optional<Segments> segmentsFor (int w, int h);
    static juce::Font digitFontFor (const Segments&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoxMod2_CLAF_StepRateModeButton)
};
