#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The probability LFO settings of one modulator unit. Written by the parameter
// routing on whatever thread delivers the change, read by the engine on the
// audio thread; the change flags tell the engine what to recompute.
struct ProbLfoParams
{
    static constexpr int numWaves = 8;

    ProbLfoParams() noexcept;

    std::array<std::atomic<float>, numWaves> weight;
    std::atomic<bool> rateRangeOn { false };
    std::atomic<float> rateRangeMin { 0.0f };
    std::atomic<float> rateRangeMax { 1.0f };
    std::atomic<bool> phaseRangeOn { false };
    std::atomic<float> phaseRangeMin { 0.0f };
    std::atomic<float> phaseRangeMax { 1.0f };
    std::atomic<float> rate { 0.5f };
    std::atomic<bool> sync { false };
    std::atomic<float> phase { 0.0f };
    std::atomic<bool> phaseInvert { false };
    // "_plfo_sat" squares the output and "_plfo_squ" saturates it; the
    // parameter names are kept as hosts know them.
    std::atomic<bool> saturationSwitch { false };
    std::atomic<bool> squareSwitch { false };

    std::atomic<bool> rateChanged { true };
    std::atomic<bool> rateRangeChanged { true };
    std::atomic<bool> phaseRangeChanged { true };
    std::atomic<bool> weightsChanged { true };

    juce::StringArray parameterIds;

    void buildParameterIdList (int unitIndex);
    void setParameterAt (int position, float value) noexcept;
};
