// Routing of parameter changes into the engine data records. Each record owns
// the ids it accepts; the records are added to the route table in a fixed
// order and the first one holding an id takes it. The table from id to
// (record, position) is built once here so that automation on the audio thread
// never searches the lists.
#include "processor/PluginProcessor.h"

#include <cmath>

// The records count their own positions; the host's list must have room for
// exactly that many in each part.
static_assert (std::tuple_size_v<decltype (Noxdrav2AudioProcessor::seqBlockData)> == ParameterLayout::numBlocks);
static_assert (NoxDRAV2_MainEngine::numBlocks == ParameterLayout::numBlocks);
static_assert (ChainerSnapshot::numSteps == ParameterLayout::chainerStepSnapshotBase - ParameterLayout::chainerStepBlockBase);
static_assert (ChainerSnapshot::numValues == ParameterLayout::chainerSnapshotIndex - ParameterLayout::chainerStepBlockBase);
static_assert (ModulatorRecords::numUnits == ParameterLayout::numModUnits);
static_assert (std::tuple_size_v<decltype (Noxdrav2AudioProcessor::modMatrixRows)> == ParameterLayout::numMatrixRows);
static_assert (ModMatrixRow::rngPosition + 1 == ParameterLayout::matrixRowStride);
static_assert (Noxdrav2AudioProcessor::snapshotOffset (Noxdrav2AudioProcessor::numSnapshotOffsets - 1) < ParameterLayout::blockStride);

void Noxdrav2AudioProcessor::initParameterRouting()
{
    blockChainerData.buildStateTree();
    for (int b = 0; b < ParameterLayout::numBlocks; ++b)
        seqBlockData[(size_t) b].buildStateTree (b);
    seqGlobals.buildParameterIdList();
    scaleHandler.buildParameterIdList();
    midiInputSettings.buildParameterIdList();
    modulatorRecords.buildParameterIdLists();
    for (int r = 0; r < ParameterLayout::numMatrixRows; ++r)
        modMatrixRows[(size_t) r].buildParameterIdList (r);
    midiRecData.buildParameterIdList();

    routes.clear();
    routes.reserve (ParameterTable::numParameters * 2);
    routes.add (blockChainerData, blockChainerData.acceptedIds);
    routes.add (seqBlockData);
    routes.add (seqGlobals);
    routes.add (scaleHandler);
    routes.add (midiInputSettings);
    modulatorRecords.addRoutes (routes);
    routes.add (modMatrixRows);
    routes.add (midiRecData);
}

void Noxdrav2AudioProcessor::requestBlockRecall (int block)
{
    // The block plays its new snapshot from the next block on (the record's
    // current snapshot is already set). Writing the 67 step parameters is
    // message-thread work: from the audio thread (host automation) it would
    // run under the framework's listener locks, and inside the wrapper's
    // parameter callback the host would never hear of the new values.
    if (isMessageThread())
    {
        const juce::ScopedLock loadGuard (stateLoadLock);
        if (stateLoading)
            return;
        recallBlockSnapshot (block, seqBlockData[(size_t) block].currentSnapshot.load(), seqBlockData[(size_t) block]);
        // A host hands its own changes over inside the wrapper's parameter
        // callback (automation processed on the message thread, a value set
        // through the host's controller), which keeps every write made there
        // from the host: the values are told again once that callback has
        // returned. Telling a value the host already knows changes nothing.
        pendingRecallAnnouncements.fetch_or (1u << block, std::memory_order_acq_rel);
        return;
    }
    pendingBlockRecalls.fetch_or (1u << block, std::memory_order_acq_rel);
}

void Noxdrav2AudioProcessor::settlePendingSnapshotWork()
{
    // Off the message thread the housekeeping timer does this work.
    if (! isMessageThread())
        return;
    const juce::ScopedLock loadGuard (stateLoadLock);
    timerRequests[(size_t) chainerPushTimer].store (false, std::memory_order_release);
    runChainerPush();
    runPendingBlockRecalls();
    announcePendingRecalls();
}

void Noxdrav2AudioProcessor::runChainerPush()
{
    const int requested = requestedChainerSnapshot.load();
    if (requested == pushedChainerSnapshot)
        return;
    pushedChainerSnapshot = requested;
    pushChainerSnapshotToParameters();
    commitWithoutUndo();
}

void Noxdrav2AudioProcessor::cancelPendingSnapshotWork()
{
    pendingBlockRecalls.store (0, std::memory_order_release);
    pendingRecallAnnouncements.store (0, std::memory_order_release);
    timerRequests[(size_t) chainerPushTimer].store (false, std::memory_order_release);
    requestedChainerSnapshot = pushedChainerSnapshot;
}

void Noxdrav2AudioProcessor::announcePendingRecalls()
{
    const auto pending = pendingRecallAnnouncements.exchange (0, std::memory_order_acq_rel);
    if (pending == 0)
        return;

    for (int b = 0; b < 8; ++b)
        if ((pending & (1u << b)) != 0)
            for (int i = 0; i < numSnapshotOffsets; ++i)
                if (auto* p = getParameterForIndex (ParameterLayout::blockBase (b) + snapshotOffset (i)))
                    p->sendValueChangedMessageToListeners (p->getValue());
}

void Noxdrav2AudioProcessor::runPendingBlockRecalls()
{
    const auto pending = pendingBlockRecalls.exchange (0, std::memory_order_acq_rel);
    if (pending == 0)
        return;

    // One commit for every block recalled in this tick: each commit flushes
    // and copies the whole parameter tree, and automated snapshots of several
    // blocks would otherwise copy it once per block.
    const bool outerDefer = deferUndoCommit;
    deferUndoCommit = true;
    for (int b = 0; b < 8; ++b)
        if ((pending & (1u << b)) != 0)
            recallBlockSnapshot (b, seqBlockData[(size_t) b].currentSnapshot.load(), seqBlockData[(size_t) b]);
    deferUndoCommit = outerDefer;
    if (! outerDefer)
        commitWithoutUndo();
}

void Noxdrav2AudioProcessor::parameterChanged (const juce::String& id, float value)
{
    // A non-finite value can only come from a broken caller; it must never reach
    // a record, where integer fields would truncate it undefined.
    const float v = std::isfinite (value) ? value : 0.0f;

    if (const auto* route = routes.apply (id, v))
    {
        // Two changes also ask the message thread for work: a chainer snapshot
        // selection pushes the snapshot's values to the chainer's parameters,
        // a block snapshot selection recalls the snapshot into the block's.
        if (route->isTo (&blockChainerData))
        {
            if (route->position == BlockChainerData::snapshotPosition && parametersReady)
            {
                requestedChainerSnapshot = (int) v;
                requestTimer (chainerPushTimer);
            }
        }
        else if (route->position == SeqBlockData::posSnap && parametersReady && ! stateLoading)
        {
            for (int b = 0; b < 8; ++b)
                if (route->isTo (&seqBlockData[(size_t) b]))
                    requestBlockRecall (b);
        }
    }

    if (! stateLoading && parametersReady)
        requestTimer (modifiedMarkTimer);
}
