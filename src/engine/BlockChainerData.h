#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

// One chainer snapshot: direction, length, speed and per step the block and
// the block snapshot to play. Fields are atomics because the routing writes
// them from any thread while the audio thread reads them.
struct ChainerSnapshot
{
    static constexpr int numSteps = 64;

    ChainerSnapshot() noexcept
    {
        for (int k = 0; k < numSteps; ++k)
        {
            stepBlock[(size_t) k].store (k % 4, std::memory_order_relaxed);
            stepSnapshot[(size_t) k].store (0, std::memory_order_relaxed);
        }
    }

    // Every field, in the order of the chainer's parameters from the first
    // step's block on: the steps' blocks, the steps' snapshots, then
    // direction, size and speed.
    static constexpr int numValues = 2 * numSteps + 3;
    using Values = std::array<int, (size_t) numValues>;

    Values gather() const noexcept
    {
        Values values {};
        for (size_t k = 0; k < (size_t) numSteps; ++k)
        {
            values[k] = stepBlock[k].load (std::memory_order_relaxed);
            values[numSteps + k] = stepSnapshot[k].load (std::memory_order_relaxed);
        }
        values[2 * numSteps] = direction.load (std::memory_order_relaxed);
        values[2 * numSteps + 1] = sizeMinus1.load (std::memory_order_relaxed);
        values[2 * numSteps + 2] = speed.load (std::memory_order_relaxed);
        return values;
    }

    void scatter (const Values& values) noexcept
    {
        for (size_t k = 0; k < (size_t) numSteps; ++k)
        {
            stepBlock[k].store (values[k], std::memory_order_relaxed);
            stepSnapshot[k].store (values[numSteps + k], std::memory_order_relaxed);
        }
        direction.store (values[2 * numSteps], std::memory_order_relaxed);
        sizeMinus1.store (values[2 * numSteps + 1], std::memory_order_relaxed);
        speed.store (values[2 * numSteps + 2], std::memory_order_relaxed);
    }

    std::atomic<int> direction { 0 };
    std::atomic<int> sizeMinus1 { 7 };
    std::atomic<int> speed { 0 };
    std::array<std::atomic<int>, numSteps> stepBlock;
    std::array<std::atomic<int>, numSteps> stepSnapshot;
};

// The block chainer's record: on/off, current snapshot and eight snapshots.
class BlockChainerData
{
public:
    static constexpr int numSnapshots = 8;

    BlockChainerData() = default;

    // Builds the accepted id list and the "bc" state tree.
    void buildStateTree();

    // The position of "bc_seqsnap", the current snapshot, in acceptedIds.
    static constexpr int snapshotPosition = 132;

    // Stores a change by position in acceptedIds.
    void setParameterAt (int position, float value) noexcept;

    juce::ValueTree saveState();
    void loadState (const juce::ValueTree& tree);

    std::atomic<bool> onOff { true };
    std::atomic<int> currentSnapshot { 0 };
    std::atomic<bool> speedChanged { false };
    std::array<ChainerSnapshot, numSnapshots> snapshots;
    juce::StringArray acceptedIds;
    juce::ValueTree stateTree;
    // One snapshot's child as buildStateTree makes it; tops up a loaded tree
    // with fewer than eight children so no snapshot drops out of the next save.
    juce::ValueTree childTemplate;
    juce::CriticalSection lock;

    ChainerSnapshot& current() noexcept { return snapshots[(size_t) juce::jlimit (0, numSnapshots - 1, currentSnapshot.load (std::memory_order_relaxed))]; }

private:
    JUCE_DECLARE_NON_COPYABLE (BlockChainerData)
};
