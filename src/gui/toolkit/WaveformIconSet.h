#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <map>

// The waveform outlines the modulator editors draw: the eight LFO waveforms,
// the thirteen step-LFO step shapes as icons, and builders that draw one step
// of the step LFO at its level inside a rectangle. Built once per process and
// shared through juce::SharedResourcePointer; read only after construction.
//
// Icons live in a 100 x 100 box with y growing downwards; 20 is their top line
// and 93 their base line. Most are open polylines that the looks stroke.
class WaveformIconSet
{
public:
    static constexpr int numLfoIcons = 8;
    static constexpr int numStepLfoIcons = 13;

    // Builds the outline of one step of level v (0 to 1) in r into path,
    // replacing what path held.
    using StepShapeBuilder = std::function<void (juce::Path& path, float v, juce::Rectangle<float> r)>;

    WaveformIconSet();

    static const std::array<const char*, numLfoIcons> lfoIconNames;
    static const std::array<const char*, numStepLfoIcons> stepLfoIconNames;

    // The icon at index; an index outside the set gives an empty path.
    juce::Path getLfoIcon (int index) const;
    juce::Path getStepLfoIcon (int index) const;

    // The LFO icon index of a waveform name; a name not in the list gives 0.
    static int lfoIconIndexForName (const juce::String& name);
    // The step-LFO icon index of a step shape name, or -1 when it is not one.
    static int stepLfoIconIndexForName (const juce::String& name);

    // Builds step shape index into path; an index outside 0..12 leaves path
    // empty and returns false.
    bool buildStepShape (int index, juce::Path& path, float v, juce::Rectangle<float> r) const;

    std::array<juce::Path, numLfoIcons> lfoIcons;
    std::array<juce::Path, numStepLfoIcons> stepLfoIcons;
    std::map<int, StepShapeBuilder> stepShapeBuilders;

    // The S-curve of the curved ramps: its two halves meet at 0.5.
    static float sCurve (int i);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformIconSet)
};
