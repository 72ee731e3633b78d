/*
 * Gives each host parameter a fixed integer index and keeps its id, name, range and default under
 * that index. The index constants forward to ParameterLayout, so positions are defined in one
 * place and can be used at compile time without a table. The arrays are parallel: indexOf turns an
 * id into a position, and that position then reads the other arrays.
 */
#pragma once

#include "core/ParameterLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The fixed list of all host parameters in index order. The index order is an
// interface of its own: edit operations, timers and the state address
// parameters by index, so the layout below never changes.
class ParameterTable
{
public:
    static constexpr int numParameters = ParameterLayout::numParameters;

    // Index layout.
    static constexpr int blockBase (int blockIndex) noexcept { return ParameterLayout::blockBase (blockIndex); }
    static constexpr int blockStride = ParameterLayout::blockStride;
    static constexpr int scaleBase = ParameterLayout::scaleBase;
    static constexpr int globalOctaveIndex = ParameterLayout::globalOctaveIndex;
    static constexpr int globalSwingIndex = ParameterLayout::globalSwingIndex;
    static constexpr int transposeMidiIndex = ParameterLayout::transposeMidiIndex;
    // The processor's transpose timer writes the newest queued value here and shows it plus 60,
    // limited to 60..84, so 5 shows as 65.
    static constexpr int transposeIndex = ParameterLayout::transposeIndex;
    static constexpr int transposeOrderIndex = ParameterLayout::transposeOrderIndex;
    static constexpr int triggerOnIndex = ParameterLayout::triggerOnIndex;
    static constexpr int triggerModeIndex = ParameterLayout::triggerModeIndex;
    static constexpr int chainerOnOffIndex = ParameterLayout::chainerOnOffIndex;
    // Pushing a chainer snapshot adds 0, 1, 2 and so on to this base, so those parameters must
    // stay consecutive and in the snapshot's gather order.
    static constexpr int chainerStepBlockBase = ParameterLayout::chainerStepBlockBase;
    static constexpr int chainerStepSnapshotBase = ParameterLayout::chainerStepSnapshotBase;
    static constexpr int chainerDirectionIndex = ParameterLayout::chainerDirectionIndex;
    static constexpr int chainerSizeIndex = ParameterLayout::chainerSizeIndex;
    static constexpr int chainerSpeedIndex = ParameterLayout::chainerSpeedIndex;
    static constexpr int chainerSnapshotIndex = ParameterLayout::chainerSnapshotIndex;
    static constexpr int modUnitBase (int unitIndex) noexcept { return ParameterLayout::modUnitBase (unitIndex); }
    static constexpr int modUnitStride = ParameterLayout::modUnitStride;
    static constexpr int matrixRowBase (int rowIndex) noexcept { return ParameterLayout::matrixRowBase (rowIndex); }
    static constexpr int recordLengthIndex = ParameterLayout::recordLengthIndex;

    ParameterTable();

    juce::Array<juce::String> parameterIds;
    juce::Array<juce::String> parameterNames;
    juce::Array<juce::NormalisableRange<float>> parameterRanges;
    juce::Array<float> defaultValues;
    juce::Array<int> nonAutomatableIndices;

    // An interval of zero marks a continuous range. getReference does not check bounds in release
    // builds, so a -1 from indexOf must be caught before calling this.
    bool isStepped (int index) const noexcept { return parameterRanges.getReference (index).interval > 0.0f; }

    // Index of an id, or -1. Linear, for set-up code and tests only.
    int indexOf (const juce::String& id) const { return parameterIds.indexOf (id); }

private:
    void set (int index, const juce::String& id, const juce::String& name, float end, bool stepped, float defaultValue);

    JUCE_DECLARE_NON_COPYABLE (ParameterTable)
};
