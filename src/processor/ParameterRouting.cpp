// Routing of parameter changes into the engine data records. Each record owns
// the ids it accepts; the lists are asked in a fixed order and the first one
// holding an id takes it. The lookup from id to (record, position) is built once
// here so that automation on the audio thread never searches the lists.
#include "processor/PluginProcessor.h"

#include <cmath>

void Noxdrav2AudioProcessor::addRoutes (RouteGroup group, int record, const juce::StringArray& ids)
{
    for (int i = 0; i < ids.size(); ++i)
        routes.emplace (ids[i], Route { group, (uint8_t) record, (int16_t) i }); // the first list wins
}

void Noxdrav2AudioProcessor::initParameterRouting()
{
    blockChainerData.buildStateTree();
    for (int b = 0; b < 8; ++b)
        seqBlockData[(size_t) b].buildStateTree (b);
    seqGlobals.buildParameterIdList();

    scaleParameterIds.clear();
    scaleParameterIds.addArray ({ "scaler_mode", "scaler_n_root", "scaler_n_shift", "scaler_n_scale" });
    for (int i = 1; i <= 12; ++i)
        scaleParameterIds.add ("scaler_c_b" + juce::String (i));

    midiInputSettings.buildParameterIdList();
    modulatorRecords.buildParameterIdLists();
    for (int r = 0; r < 8; ++r)
        modMatrixRows[(size_t) r].buildParameterIdList (r);
    midiRecData.buildParameterIdList();

    routes.clear();
    routes.reserve (ParameterTable::numParameters * 2);
    addRoutes (RouteGroup::chainer, 0, blockChainerData.acceptedIds);
    for (int b = 0; b < 8; ++b)
        addRoutes (RouteGroup::block, b, seqBlockData[(size_t) b].parameterIds);
    addRoutes (RouteGroup::globals, 0, seqGlobals.parameterIds);
    addRoutes (RouteGroup::scale, 0, scaleParameterIds);
    addRoutes (RouteGroup::midiInput, 0, midiInputSettings.parameterIds);
    addRoutes (RouteGroup::modSlots, 0, modSlotParams.parameterIds);
    for (int u = 0; u < 4; ++u)
        addRoutes (RouteGroup::lfo, u, lfoParams[(size_t) u].parameterIds);
    for (int u = 0; u < 4; ++u)
        addRoutes (RouteGroup::probLfo, u, probLfoParams[(size_t) u].parameterIds);
    for (int u = 0; u < 4; ++u)
        addRoutes (RouteGroup::pallik, u, pallikParams[(size_t) u].parameterIds);
    for (int u = 0; u < 4; ++u)
        addRoutes (RouteGroup::mpeEnv, u, mpeEnvParams[(size_t) u].parameterIds);
    for (int u = 0; u < 4; ++u)
        addRoutes (RouteGroup::sah, u, sahParams[(size_t) u].parameterIds);
    for (int r = 0; r < 8; ++r)
        addRoutes (RouteGroup::matrix, r, modMatrixRows[(size_t) r].parameterIds);
    addRoutes (RouteGroup::recorder, 0, midiRecData.parameterIds);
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
        recallBlockSnapshot (block, seqBlockData[(size_t) block].currentSnapshot.load(), seqBlockData[(size_t) block]);
        return;
    }
    pendingBlockRecalls.fetch_or (1u << block, std::memory_order_acq_rel);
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

void Noxdrav2AudioProcessor::applyScaleParameter (int position, float v)
{
    auto& s = scaleHandler;
    if (position == 0)
        s.customMode.exchange (v > 0.0f);
    else if (position == 1)
    {
        s.root.exchange (juce::jlimit (0, 11, (int) v));
        s.rebuildNormalMap();
    }
    else if (position == 2)
        s.rootShift.exchange (v > 0.0f);
    else if (position == 3)
    {
        s.scaleIndex.exchange (juce::jlimit (0, 25, (int) v));
        s.rebuildNormalMap();
    }
    else if (position >= 4 && position < 16)
    {
        s.customNoteOn[(size_t) (position - 4)].exchange (v > 0.0f);
        s.rebuildCustomMap();
    }
    s.namesChanged.exchange (true);
}

void Noxdrav2AudioProcessor::parameterChanged (const juce::String& id, float value)
{
    // A non-finite value can only come from a broken caller; it must never reach
    // a record, where integer fields would truncate it undefined.
    const float v = std::isfinite (value) ? value : 0.0f;

    const auto it = routes.find (id);
    if (it != routes.end())
    {
        const auto& route = it->second;
        const int pos = route.position;
        const auto rec = (size_t) route.record;

        switch (route.group)
        {
            case RouteGroup::chainer:
                blockChainerData.setParameterAt (pos, v);
                if (pos == 132 && parametersReady)
                {
                    requestedChainerSnapshot = (int) v;
                    requestTimer (chainerPushTimer);
                }
                break;

            case RouteGroup::block:
                seqBlockData[rec].setParameterAt (pos, v);
                if (pos == 3 && parametersReady && ! stateLoading)
                    requestBlockRecall ((int) rec);
                break;

            case RouteGroup::globals:   seqGlobals.setParameterAt (pos, v); break;
            case RouteGroup::scale:     applyScaleParameter (pos, v); break;
            case RouteGroup::midiInput: midiInputSettings.setParameterAt (pos, v); break;
            case RouteGroup::modSlots:  modSlotParams.setParameterAt (pos, v); break;
            case RouteGroup::lfo:       lfoParams[rec].setParameterAt (pos, v); break;
            case RouteGroup::probLfo:   probLfoParams[rec].setParameterAt (pos, v); break;
            case RouteGroup::pallik:    pallikParams[rec].setParameterAt (pos, v); break;
            case RouteGroup::mpeEnv:    mpeEnvParams[rec].setParameterAt (pos, v); break;
            case RouteGroup::sah:       sahParams[rec].setParameterAt (pos, v); break;
            case RouteGroup::matrix:    modMatrixRows[rec].setParameterAt (pos, v); break;
            case RouteGroup::recorder:  midiRecData.handleParameterChange (id, v); break;
        }
    }

    if (! stateLoading && parametersReady)
        requestTimer (modifiedMarkTimer);
}
