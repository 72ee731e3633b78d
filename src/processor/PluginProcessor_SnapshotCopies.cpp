// The processor's snapshot copies: a copy into the snapshot that is current
// shows at once, written through the parameters without an undo step (see
// NoxParamBase_EditOperations.cpp for why snapshot writes drop the history).
#include "processor/PluginProcessor.h"

#include "engine/SeqBlockData.h"

void Noxdrav2AudioProcessor::copyChainerSnapshot (int from, int to)
{
    if (! juce::isPositiveAndBelow (from, BlockChainerData::numSnapshots) || ! juce::isPositiveAndBelow (to, BlockChainerData::numSnapshots))
        return;

    const juce::ScopedLock sl (snapshotCopyLock);
    const auto values = blockChainerData.snapshots[(size_t) from].gather();
    blockChainerData.snapshots[(size_t) to].scatter (values);
    blockChainerData.speedChanged.exchange (true);

    if (to == (int) getParameterByIndex (ParameterTable::chainerSnapshotIndex))
    {
        // Same order as the snapshot push of the chainer timer: steps' blocks,
        // steps' snapshots, then direction, size and speed.
        for (int i = 0; i < ChainerSnapshot::numValues; ++i)
            setParameterByIndex (ParameterTable::chainerStepBlockBase + i, (float) values[(size_t) i]);
        commitWithoutUndo();
    }
}

void Noxdrav2AudioProcessor::copyBlockSnapshot (int fromBlock, int fromSnapshot, int toBlock, int toSnapshot)
{
    if (! juce::isPositiveAndBelow (fromBlock, 8) || ! juce::isPositiveAndBelow (toBlock, 8)
        || ! juce::isPositiveAndBelow (fromSnapshot, SeqBlockData::numSnapshots)
        || ! juce::isPositiveAndBelow (toSnapshot, SeqBlockData::numSnapshots))
        return;

    const juce::ScopedLock sl (snapshotCopyLock);
    SeqBlockSnapshot temporary;
    temporary.copyFrom (seqBlockData[(size_t) fromBlock].snapshots[(size_t) fromSnapshot]);
    seqBlockData[(size_t) toBlock].snapshots[(size_t) toSnapshot].copyFrom (temporary);

    if (toSnapshot == (int) getParameterByIndex (blockSnapParam (toBlock)))
        recallBlockSnapshot (toBlock, toSnapshot, seqBlockData[(size_t) toBlock]);
}

void Noxdrav2AudioProcessor::pushBlockSnapshotToParameters (int block)
{
    if (! juce::isPositiveAndBelow (block, 8))
        return;
    auto& record = seqBlockData[(size_t) block];
    recallBlockSnapshot (block, record.currentSnapshotIndex(), record);
}
