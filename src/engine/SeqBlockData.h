#pragma once

#include "core/ParameterLayout.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

// One snapshot of a sequence block: a complete eight-step pattern with its
// direction, step count and divide. Every field is an atomic because the
// parameter routing writes it from whatever thread delivers a change while the
// block player reads it on the audio thread; all accesses use relaxed order.
struct SeqBlockSnapshot
{
    static constexpr int numSteps = 8;

    // Ranges of the fields, shared by the routing, the state loader and the
    // edit operations.
    static constexpr int maxDirection = 3;
    static constexpr int maxSizeMinusOne = 7;
    static constexpr int maxDivide = 3;
    static constexpr int maxPitch = 11;
    static constexpr int maxOctave = 4;

    static constexpr int defaultDirection = 0;
    static constexpr int defaultSizeMinusOne = 3;
    static constexpr int defaultDivide = 0;
    static constexpr int defaultPitch = 0;
    static constexpr bool defaultOn = true;
    static constexpr bool defaultTie = false;
    static constexpr int defaultOctave = 2;
    static constexpr float defaultVelocity = 0.945f;
    static constexpr float defaultGate = 0.5f;
    static constexpr float defaultProbability = 1.0f;
    static constexpr float defaultShift = 0.5f;

    SeqBlockSnapshot() noexcept { setDefaults(); }

    void setDefaults() noexcept;
    // Field-by-field copy (atomics cannot be copied as a whole).
    void copyFrom (const SeqBlockSnapshot& other) noexcept;
    bool equals (const SeqBlockSnapshot& other) const noexcept;

    // Step count 1..8 and divide, clamped for use as indices and divisors.
    int numActiveSteps() const noexcept;

    std::atomic<int> direction { defaultDirection };
    std::atomic<int> sizeMinusOne { defaultSizeMinusOne };
    std::atomic<int> divide { defaultDivide };
    std::array<std::atomic<int>, numSteps> pitch;
    std::array<std::atomic<bool>, numSteps> on;
    std::array<std::atomic<bool>, numSteps> tie;
    std::array<std::atomic<int>, numSteps> octave;
    std::array<std::atomic<float>, numSteps> velocity;
    std::array<std::atomic<float>, numSteps> gate;
    std::array<std::atomic<float>, numSteps> probability;
    std::array<std::atomic<float>, numSteps> shift;

private:
    JUCE_DECLARE_NON_COPYABLE (SeqBlockSnapshot)
};

// One sequence block's record: the current snapshot, eight snapshots, the
// block's 76 parameter ids and its "seqblk" part of the plug-in state.
class SeqBlockData
{
public:
    static constexpr int numSnapshots = 8;
    static constexpr int numParameters = ParameterLayout::blockStride;

    // Parameter positions within the block's id list.
    enum Position
    {
        posDirection = 0,
        posDivide = 1,
        posSize = 2,
        posSnap = 3,
        posPitch = 4,
        posOn = 12,
        posTie = 20,
        posOctave = 28,
        posVelocity = 36,
        posGate = 44,
        posProbability = 52,
        posShift = 60,
        posLock = 68
    };

    // The nine per-step id suffixes, in their fixed order.
    static const std::array<const char*, 9> stepSuffixes;

    SeqBlockData() noexcept;

    // Builds the block's id list and its "seqblk" state tree.
    void buildStateTree (int blockIndex);

    // Stores a change by position in parameterIds into the current snapshot.
    // Integer fields take trunc(value) clamped to their range, switches value > 0,
    // fractions value clamped to 0..1; a non-finite value is ignored.
    void setParameterAt (int position, float value) noexcept;

    // Parameter value (in range units) of a snapshot field by position, the
    // inverse of setParameterAt; locks and "_snap" read 0 / currentSnapshot.
    float getParameterValueAt (const SeqBlockSnapshot& snapshot, int position) const noexcept;

    juce::ValueTree saveState();
    void loadState (const juce::ValueTree& tree);

    void resetDefaults() noexcept;
    void initDefaultSnapshot() noexcept;
    // "Initialize All Param Values": snapshot 0 selected and every snapshot
    // set to the default pattern, under stateLock.
    void initialiseAllSnapshots();

    // The current snapshot, with the index clamped so it is always a valid
    // element even if a bad value slipped through.
    int currentSnapshotIndex() const noexcept;
    SeqBlockSnapshot& current() noexcept { return snapshots[(size_t) currentSnapshotIndex()]; }
    const SeqBlockSnapshot& current() const noexcept { return snapshots[(size_t) currentSnapshotIndex()]; }

    // Kept for state compatibility: every block reads and writes its snapshot
    // properties under the prefix "blk1".
    int propertyBlockIndex = 0;
    // This record's own block (0..7), set by buildStateTree.
    int blockIndex = 0;
    juce::StringArray parameterIds;
    std::atomic<int> currentSnapshot { 0 };
    std::array<SeqBlockSnapshot, numSnapshots> snapshots;
    SeqBlockSnapshot defaultSnapshot;
    juce::ValueTree stateTree;
    // One snapshot's child as buildStateTree makes it; a loaded tree with
    // fewer than eight children is topped up with copies so that no snapshot
    // drops out of the next save.
    juce::ValueTree childTemplate;
    juce::CriticalSection stateLock;

private:
    JUCE_DECLARE_NON_COPYABLE (SeqBlockData)
};
