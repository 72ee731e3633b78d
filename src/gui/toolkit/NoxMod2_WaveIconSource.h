#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Where the waveform looks take their outlines from: the LFO icons (0..7, in a
// 100 x 100 box, stroked by the looks) and the step shape builders (0..12),
// which replace a path by the outline of one step of level v in a rectangle.
// The looks fill this from the shared waveform icon set; tests replace it.
struct NoxMod2_WaveIconSource
{
    std::function<juce::Path (int index)> lfoIcon;
    std::function<void (juce::Path& path, int index, float level, juce::Rectangle<int> area)> stepShape;

    juce::Path getLfoIcon (int index) const { return lfoIcon != nullptr ? lfoIcon (index) : juce::Path(); }

    void buildStepShape (juce::Path& path, int index, float level, juce::Rectangle<int> area) const
    {
        path.clear();
        if (stepShape != nullptr)
            stepShape (path, index, level, area);
    }
};

// The source backed by the process's shared waveform icon set (WaveformIconSet).
NoxMod2_WaveIconSource makeSharedWaveIconSource();
