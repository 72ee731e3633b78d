#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The fixed list of all host parameters in index order. The index order is an
// interface of its own: edit operations, timers and the state address
// parameters by index, so the layout below never changes.
class ParameterTable
{
public:
    static constexpr int numParameters = 1373;

    // Index layout.
    static constexpr int blockBase (int blockIndex) noexcept { return 76 * blockIndex; }
    static constexpr int blockStride = 76;
    static constexpr int scaleBase = 608;
    static constexpr int globalOctaveIndex = 624;
    static constexpr int globalSwingIndex = 625;
    static constexpr int transposeMidiIndex = 626;
    static constexpr int transposeIndex = 627;
    static constexpr int transposeOrderIndex = 628;
    static constexpr int triggerOnIndex = 629;
    static constexpr int triggerModeIndex = 630;
    static constexpr int chainerOnOffIndex = 631;
    static constexpr int chainerStepBlockBase = 632;
    static constexpr int chainerStepSnapshotBase = 696;
    static constexpr int chainerDirectionIndex = 760;
    static constexpr int chainerSizeIndex = 761;
    static constexpr int chainerSpeedIndex = 762;
    static constexpr int chainerSnapshotIndex = 763;
    static constexpr int modUnitBase (int unitIndex) noexcept { return 764 + 142 * unitIndex; }
    static constexpr int modUnitStride = 142;
    static constexpr int matrixRowBase (int rowIndex) noexcept { return 1332 + 5 * rowIndex; }
    static constexpr int recordLengthIndex = 1372;

    ParameterTable();

    juce::Array<juce::String> parameterIds;
    juce::Array<juce::String> parameterNames;
    juce::Array<juce::NormalisableRange<float>> parameterRanges;
    juce::Array<float> defaultValues;
    juce::Array<int> nonAutomatableIndices;

    bool isStepped (int index) const noexcept { return parameterRanges.getReference (index).interval > 0.0f; }

    // Index of an id, or -1. Linear, for set-up code and tests only.
    int indexOf (const juce::String& id) const { return parameterIds.indexOf (id); }

private:
    void set (int index, const juce::String& id, const juce::String& name, float end, bool stepped, float defaultValue);

    JUCE_DECLARE_NON_COPYABLE (ParameterTable)
};
