#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The step LFO settings of one modulator unit. Written by the parameter
// routing, read by the engine on the audio thread without a lock.
struct PallikParams
{
    static constexpr int numSteps = 16;
    static constexpr int numSpeeds = 25;     // speed index 0..24
    static constexpr int numWaves = 13;      // wave index 0..12
    static constexpr int numRateIndices = 26; // rate index 0..25, 0 = the speed

    PallikParams() noexcept;

    std::atomic<int> unit { 0 };
    std::array<std::atomic<int>, numSteps> wave;
    std::array<std::atomic<float>, numSteps> value;
    std::array<std::atomic<int>, numSteps> rateIndex;
    std::array<std::atomic<float>, numSteps> rateFactor;
    std::array<std::atomic<float>, numSteps> on;
    // Written by the engine: the Hz of each step's note value in rate mode 0.
    std::array<std::atomic<float>, numSteps> stepRateHz;
    std::atomic<int> rateMode { 0 };
    std::atomic<int> speed { 9 };
    std::atomic<int> start { 0 };
    std::atomic<int> sizeMinusOne { 15 };
    std::atomic<float> swing { 0.5f };
    std::atomic<bool> speedChanged { true };
    std::atomic<bool> rateIndexChanged { true };

    juce::StringArray parameterIds;

    void buildParameterIdList (int unitIndex);
    void setParameterAt (int position, float v) noexcept;

    // The "_slfo_m2_r" value 0..1 as a multiple of the speed: 0.1 at 0, 1 at
    // 0.5, 20 at 1, linear on each side.
    static float rateFactorFromValue (float v) noexcept;

    // List positions of the rows (the order of the parameter table).
    static constexpr int firstWave = 5;
    static constexpr int firstValue = firstWave + numSteps;
    static constexpr int firstOn = firstValue + numSteps;
    static constexpr int firstRateIndex = firstOn + numSteps;
    static constexpr int firstRateFactor = firstRateIndex + numSteps;
    static constexpr int numParameters = firstRateFactor + numSteps;
};
