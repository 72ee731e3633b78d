#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

// One sequence block's record: the current snapshot and eight snapshots of up
// to eight steps.
class SeqBlockData
{
public:
    SeqBlockData() = default;

    // Builds the block's id list and its "seqblk" state tree.
    void buildStateTree (int blockIndex);

    // True when the id is this block's own; the value is then stored.
    bool handleParameterChange (const juce::String& id, float value);
    void setParameterAt (int position, float value) noexcept;

    int blockIndex = 0;
    std::atomic<int> currentSnapshot { 0 };
    juce::StringArray parameterIds;
    juce::ValueTree stateTree;
    juce::CriticalSection lock;

private:
    JUCE_DECLARE_NON_COPYABLE (SeqBlockData)
};
