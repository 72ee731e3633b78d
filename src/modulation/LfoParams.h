#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The LFO settings of one modulator unit, in range units. Written by the
// parameter routing on any thread, read by the unit's LFO engine on the audio
// thread. `rateChanged` is the handshake for the frequency: raised with every
// rate or sync change, lowered by the engine once it has recomputed it.
struct LfoParams
{
    // Positions in parameterIds (the parameter table's order).
    enum Position
    {
        wavePosition = 0,
        ratePosition,
        rateSyncPosition,
        phasePosition,
        invertPosition,
        offsetPosition,
        jitterPosition,
        saturatePosition,
        squarePosition
    };

    std::atomic<int> wave { 0 };           // 0..7
    std::atomic<float> rate { 0.5f };      // 0..1
    std::atomic<bool> rateSync { false };
    std::atomic<float> phaseParam { 0.0f }; // 0..1
    std::atomic<bool> invert { false };
    std::atomic<float> offset { 0.0f };    // -1..1, from (value - 0.5) * 2
    std::atomic<float> jitter { 0.0f };    // 0..1
    std::atomic<bool> square { false };
    std::atomic<bool> saturate { false };
    std::atomic<bool> rateChanged { true };

    juce::StringArray parameterIds;

    void buildParameterIdList (int unitIndex);
    void setParameterAt (int position, float value) noexcept;
};
