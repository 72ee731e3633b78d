/*
 * Runs four modulator units of five engines each, one engine per unit filling that unit's control
 * channel. A block takes three passes: the chosen engines render or advance, the smoothers filter
 * what was deferred to them, and the same engines finish their display values from the smoothed
 * channels. Matrix rows are sorted into routing lists, whose one-based sources can be turned into
 * the bit mask of channels that are read. Tempo and preparation reach inactive engines too,
 * because a slot can switch kind between blocks.
 */
#include "modulation/NoxDRAV2_ModEngine.h"

#include "modulation/ModMatrixRow.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/NoxMod2_LfoEngine.h"
#include "modulation/NoxMod2_MpeEngine.h"
#include "modulation/NoxMod2_PallikEngine.h"
#include "modulation/NoxMod2_ProbLfoEngine.h"
#include "modulation/NoxMod2_SahEngine.h"

// Only references to the members of records are kept, so records must outlive this object.
NoxDRAV2_ModEngine::NoxDRAV2_ModEngine (ModulatorRecords& records)
    : slotParams (records.slots),
      lfoParams (records.lfo),
      probLfoParams (records.probLfo),
      pallikParams (records.pallik),
      mpeEnvParams (records.mpeEnv),
      sahParams (records.sah)
{
    for (auto& d : unpublishedDisplay)
        d.publishOnlyWhileViewed();
    createEngines();
}

NoxDRAV2_ModEngine::~NoxDRAV2_ModEngine() = default;

// Fills every entry of units, which is why the other methods use the pointers without a null
// check.
void NoxDRAV2_ModEngine::createEngines()
{
    for (int i = 0; i < numUnits; ++i)
    {
        const auto u = (size_t) i;
        auto& unitEngines = units[u];
        unitEngines[lfoKind] = std::make_unique<NoxMod2_LfoEngine> (i, lfoParams[u]);
        unitEngines[probLfoKind] = std::make_unique<NoxMod2_ProbLfoEngine> (i, probLfoParams[u]);
        unitEngines[stepLfoKind] = std::make_unique<NoxMod2_PallikEngine> (i, pallikParams[u]);
        unitEngines[envelopeKind] = std::make_unique<NoxMod2_MpeEngine> (i, mpeEnvParams[u]);
        unitEngines[sampleAndHoldKind] = std::make_unique<NoxMod2_SahEngine> (i, sahParams[u]);
    }
}

void NoxDRAV2_ModEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    processSpec = spec;
    for (int u = 0; u < numUnits; ++u)
    {
        for (auto& engine : units[(size_t) u])
            engine->prepare (spec);
        smoothers[(size_t) u].prepare (spec.sampleRate);
    }
}

// Together with resetLfos this covers kinds 0 to 2; neither call touches the envelope or the
// sample and hold.
void NoxDRAV2_ModEngine::reset()
{
    for (auto& unitEngines : units)
        unitEngines[stepLfoKind]->reset();
}

void NoxDRAV2_ModEngine::resetLfos()
{
    for (auto& unitEngines : units)
    {
        unitEngines[lfoKind]->reset();
        unitEngines[probLfoKind]->reset();
    }
}

void NoxDRAV2_ModEngine::setBpmAll (float newBpm)
{
    for (auto& unitEngines : units)
        for (auto& engine : unitEngines)
            engine->setBpm (newBpm);
}

void NoxDRAV2_ModEngine::renderSlots (const SlotsContext& slots)
{
    const auto& controlBuffer = slots.controlBuffer;
    // A request for 600 samples from a 512-sample buffer renders 512, and a negative request
    // renders 0.
    const int n = juce::jlimit (0, (int) controlBuffer.getNumSamples(), slots.numSamples);
    // With a two-channel buffer, units 2 and 3 are neither rendered nor advanced.
    const int channels = juce::jmin (numUnits, (int) controlBuffer.getNumChannels());
    auto* display = slots.displayValues != nullptr ? slots.displayValues : unpublishedDisplay.data();
    // Remembers the engine chosen in the first loop, as slot.engine may change before finishBlock
    // is called.
    std::array<NoxMod2_EngineBase*, numUnits> rendered {};

    for (int i = 0; i < channels; ++i)
    {
        auto& slot = slotParams.slots[(size_t) i];

        // A new engine must not start from the filter state its predecessor left. The plain load
        // comes first so that the exchange runs only when the flag is up.
        if (slot.engineChanged.load (std::memory_order_relaxed))
        {
            smoothers[(size_t) i].clear();
            slot.engineChanged.exchange (false);
        }

        // An engine value of 7 becomes 4 and -1 becomes 0, so the index into the unit stays valid.
        const int kind = juce::jlimit (0, numKinds - 1, slot.engine.load (std::memory_order_relaxed));
        auto block = controlBuffer.getSingleChannelBlock ((size_t) i).getSubBlock (0, (size_t) n);

        auto& engine = *units[(size_t) i][(size_t) kind];
        const bool smoothingOn = slot.smoothingOn.load (std::memory_order_relaxed);
        const ModRenderContext context { block, display[i], smoothers[(size_t) i], smoothingOn, slots.ppqPosition,
                                         slots.playing, slots.loopRestartSample, slots.loopEndPending, n,
                                         display[i].isShown(), true };
        // With unitsRead at binary 0101, units 0 and 2 render while units 1 and 3 only advance.
        if (! skipUnreadUnits || (slots.unitsRead & (1u << i)) != 0)
            engine.renderBlock (context);
        else
            engine.advanceUnread (context);
        rendered[(size_t) i] = &engine;
    }

    // The units' smoothing runs after all of them rendered, two units at a
    // time; then the levels that wait for a smoothed sample are published.
    OnePoleSmoother::processPending (smoothers.data(), channels);
    // Uses the same bound as the first loop, beyond which the entries of rendered are null.
    for (int i = 0; i < channels; ++i)
        rendered[(size_t) i]->finishBlock (display[i], controlBuffer.getChannelPointer ((size_t) i));
}

// A source of 3 sets bit 2, so sources 1, 1 and 4 give binary 1001. Sources must be at least 1, as
// a negative shift is undefined; buildRoutingLists adds only 1 to 4.
unsigned NoxDRAV2_ModEngine::unitsReadBy (const std::array<ModRoutingList, 8>& blockLists,
                                          const ModRoutingList& globalList,
                                          const ModRoutingList& pitchBendList,
                                          const ModRoutingList& controllerList) noexcept
{
    unsigned read = 0;
    const auto addSources = [&read] (const ModRoutingList& list) {
        for (int k = 0; k < list.size(); ++k)
            read |= 1u << (list[k].source - 1);
    };
    for (const auto& list : blockLists)
        addSources (list);
    addSources (globalList);
    addSources (pitchBendList);
    addSources (controllerList);
    return read & allUnits;
}

void NoxDRAV2_ModEngine::buildRoutingLists (const std::array<ModMatrixRow, 8>& rows,
                                            std::array<ModRoutingList, 8>& blockLists,
                                            ModRoutingList& globalList,
                                            ModRoutingList& pitchBendList,
                                            ModRoutingList& controllerList) noexcept
{
    for (const auto& r : rows)
    {
        const int routingClass = r.routingClass.load (std::memory_order_relaxed);
        if (routingClass == modRoutingNone)
            continue;

        // Each field is read once into entry, so the checks below and the lists work on the same
        // values even if the row changes meanwhile.
        ModRouting entry;
        entry.row = r.row.load (std::memory_order_relaxed);
        entry.source = r.source.load (std::memory_order_relaxed);
        entry.target = r.kind.load (std::memory_order_relaxed);
        entry.depth = r.depth.load (std::memory_order_relaxed);
        entry.minimum = r.minimum.load (std::memory_order_relaxed);
        entry.range = r.range.load (std::memory_order_relaxed);

        // A row seen half-updated may carry a source outside 1..4 for one block;
        // it must never address a control channel that does not exist.
        if (entry.source < 1 || entry.source > numUnits)
            continue;

        // Likewise a kind that does not belong to the row's class is skipped.
        const bool blockKind = entry.target >= modTargetPitch && entry.target <= modTargetStepPos;
        if (routingClass <= modRoutingAllBlocks && ! blockKind)
            continue;
        if (routingClass == modRoutingGlobal && entry.target != modTargetGlobalOct && entry.target != modTargetTranspose)
            continue;

        // The class is itself the list index here: class 5 feeds blockLists[5] alone.
        if (routingClass >= 0 && routingClass < numBlocks)
        {
            blockLists[(size_t) routingClass].add (entry);
        }
        else if (routingClass == modRoutingAllBlocks)
        {
            for (auto& list : blockLists)
                list.add (entry);
        }
        else if (routingClass == modRoutingGlobal)
        {
            globalList.add (entry);
        }
        else if (routingClass == modRoutingPitchOrWheel)
        {
            if (entry.target == modTargetModWheel)
            {
                // Controller 1 is the MIDI modulation wheel. Rewriting the target lets
                // controllerList hold plain controller numbers, whichever class a row came from.
                entry.target = 1;
                controllerList.add (entry);
            }
            else if (entry.target == modTargetPitchBend)
            {
                pitchBendList.add (entry);
            }
        }
        else if (routingClass == modRoutingController)
        {
            // A number outside the MIDI range 0 to 127 drops the row; otherwise it replaces the
            // kind held in target.
            const int cc = r.ccNumber.load (std::memory_order_relaxed);
            if (cc >= 0 && cc <= 127)
            {
                entry.target = cc;
                controllerList.add (entry);
            }
        }
    }
}

// Gives the twenty engines consecutive, distinct seeds: with seed 100, unit 2 and kind 3 get 100 +
// 2 * 5 + 3 = 113.
void NoxDRAV2_ModEngine::setRandomSeed (juce::int64 seed)
{
    for (int u = 0; u < numUnits; ++u)
        for (int k = 0; k < numKinds; ++k)
            units[(size_t) u][(size_t) k]->setRandomSeed (seed + u * numKinds + k);
}
