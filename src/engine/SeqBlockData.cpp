#include "engine/SeqBlockData.h"

void SeqBlockData::buildStateTree (int index)
{
    blockIndex = index;
    parameterIds.clear();
    const auto blk = "blk" + juce::String (index + 1);
    for (auto* suffix : { "_seqdir", "_seqdiv", "_seqsize", "_snap" })
        parameterIds.add (blk + suffix);
    for (auto* row : { "_pitch_stp", "_onoff_stp", "_tie_stp", "_oct_stp", "_vel_stp", "_gate_stp", "_prob_stp", "_shift_stp", "_lock_stp" })
        for (int s = 1; s <= 8; ++s)
            parameterIds.add (blk + row + juce::String (s));
    stateTree = juce::ValueTree ("seqblk");
}

bool SeqBlockData::handleParameterChange (const juce::String& id, float value)
{
    const int position = parameterIds.indexOf (id);
    if (position < 0)
        return false;
    setParameterAt (position, value);
    return true;
}

void SeqBlockData::setParameterAt (int position, float value) noexcept
{
    if (position == 3)
        currentSnapshot.store ((int) value, std::memory_order_relaxed);
}
