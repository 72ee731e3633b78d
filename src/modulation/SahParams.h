#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The sample-and-hold settings of one modulator unit. Written by the parameter
// routing, read by the engine on the audio thread; the two change flags tell
// the engine to recompute the source and clock frequencies.
struct SahParams
{
    static constexpr int numSourceWaves = 8; // 0..6 table waves, 7 noise

    std::atomic<int> sourceWave { 0 };
    std::atomic<float> sourceRate { 0.5f };
    std::atomic<bool> sourceSync { false };
    std::atomic<float> sourcePhase { 0.0f };
    std::atomic<float> clockRate { 0.5f };
    std::atomic<bool> clockSync { false };
    std::atomic<bool> sourceChanged { true };
    std::atomic<bool> clockChanged { true };

    juce::StringArray parameterIds;

    void buildParameterIdList (int unitIndex);
    void setParameterAt (int position, float value) noexcept;
};
