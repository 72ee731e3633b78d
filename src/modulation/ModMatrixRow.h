#pragma once

#include "modulation/ModRouting.h"

#include <juce_core/juce_core.h>

#include <atomic>

// One row of the modulation matrix: a source unit, a target, a curved depth,
// a minimum and a range. Written by the parameter routing on any thread, read
// by the modulation engine on the audio thread; every field is an atomic word,
// so a row may be seen half-updated for one block at most.
struct ModMatrixRow
{
    enum Position { srcPosition = 0, trgPosition, depPosition, minPosition, rngPosition };

    std::atomic<int> source { 0 };      // 0 = none, 1..4 = modulator unit
    std::atomic<int> kind { 0 };        // ModTargetKind
    std::atomic<float> depth { 0.0f };  // -1..1
    std::atomic<float> minimum { 0.0f };
    std::atomic<float> range { 1.0f };
    std::atomic<int> row { 0 };
    std::atomic<int> targetBlock { 0 }; // kinds 1..11: block 0..7 or 8 = all; else -1
    std::atomic<int> ccNumber { 0 };    // kind 16: 0..127; else -1
    std::atomic<int> routingClass { modRoutingNone };

    juce::StringArray parameterIds;

    // Stores the row index and builds the row's five ids ("modmx<row + 1>_src" ..).
    void buildParameterIdList (int rowIndex);


    void setParameterAt (int position, float value) noexcept;

    // Recomputes routingClass from source, kind, depth and targetBlock.
    void resolveTarget() noexcept;
};
