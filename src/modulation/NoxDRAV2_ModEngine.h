#pragma once

#include "core/NoxAudioProcBase.h"
#include "modulation/ModRouting.h"
#include "modulation/ModSlotParams.h"
#include "modulation/NoxMod2_EngineBase.h"

#include <array>
#include <memory>

struct LfoParams;
struct ProbLfoParams;
struct PallikParams;
struct MpeEnvParams;
struct SahParams;
struct ModMatrixRow;
struct ModulatorRecords;

// The modulation engine: four modulator units of five engines each (LFO,
// probability LFO, step LFO, envelope, sample and hold), of which the unit's
// active engine renders the unit's control channel every block, and the
// evaluation of the matrix rows into routing lists.
//
// Driven by the main engine, on the audio side:
//   prepare (spec)                      before audio runs
//   setBpmAll (bpm)                     on every host tempo change
//   reset(), then resetLfos()           in the first playing block after a stop
//   renderSlots (...)                   every block, playing or not
//   buildRoutingLists (...)             every block, after renderSlots, into
//                                       lists the caller has just cleared
class NoxDRAV2_ModEngine : public NoxAudioProcBase
{
public:
    static constexpr int numUnits = 4;
    static constexpr int numKinds = 5;
    static constexpr int numRows = 8;
    static constexpr int numBlocks = 8;

    // Engine kinds in their order within a unit (the value of "modN_activeeng").
    enum EngineKind
    {
        lfoKind = 0,
        probLfoKind = 1,
        stepLfoKind = 2,
        envelopeKind = 3,
        sampleAndHoldKind = 4
    };

    explicit NoxDRAV2_ModEngine (ModulatorRecords& records);
    ~NoxDRAV2_ModEngine() override;

    // Prepares the five engines of each unit, then the unit's smoother.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Transport start: resets the step LFO of every unit.
    void reset() override;
    // Transport start (after reset): resets the LFO and probability LFO of every unit.
    void resetLfos();

    // Gives the tempo to all twenty engines, unit 0 first, kind 0..4 within a unit.
    void setBpmAll (float newBpm);

    static constexpr unsigned allUnits = (1u << numUnits) - 1u;

    // One block of the four units, as the main engine hands it over.
    struct SlotsContext
    {
        // Channel i (0..3) takes unit i's output.
        juce::dsp::AudioBlock<float> controlBuffer;
        // The four units' display values; nullptr: nothing is published.
        ModDisplayValues* displayValues = nullptr;
        float ppqPosition = 0.0f;
        bool playing = false;
        // The sample at which the host loop jumps back in this block; -1: none.
        int loopRestartSample = -1;
        // The host loop end is near and a wrap is expected.
        bool loopEndPending = false;
        // Limited to the buffer's length.
        int numSamples = 0;
        // Bit u: unit u's channel is read in this block. The channel of a unit
        // nobody reads may be left unwritten; its state runs on exactly.
        unsigned unitsRead = allUnits;
    };

    // Renders the active engine of every unit into its channel.
    void renderSlots (const SlotsContext& slots);

    // The units (bit u for unit u) whose channel the routing lists read.
    static unsigned unitsReadBy (const std::array<ModRoutingList, 8>& blockLists,
                                 const ModRoutingList& globalList,
                                 const ModRoutingList& pitchBendList,
                                 const ModRoutingList& controllerList) noexcept;

    // Test seam: false renders every unit in full, read or not.
    bool skipUnreadUnits = true;

    // Appends the routings of the eight rows, in row order, to the lists.
    static void buildRoutingLists (const std::array<ModMatrixRow, 8>& rows,
                                   std::array<ModRoutingList, 8>& blockLists,
                                   ModRoutingList& globalList,
                                   ModRoutingList& pitchBendList,
                                   ModRoutingList& controllerList) noexcept;

    NoxMod2_EngineBase& getEngine (int unit, int kind) noexcept { return *units[(size_t) unit][(size_t) kind]; }
    OnePoleSmoother& getSmoother (int unit) noexcept { return smoothers[(size_t) unit]; }

    // Test seam: deterministic random sources in every engine.
    void setRandomSeed (juce::int64 seed);

private:
    // Builds the five engines of every unit, in kind order.
    void createEngines();

    ModSlotParams& slotParams;
    std::array<LfoParams, 4>& lfoParams;
    std::array<ProbLfoParams, 4>& probLfoParams;
    std::array<PallikParams, 4>& pallikParams;
    std::array<MpeEnvParams, 4>& mpeEnvParams;
    std::array<SahParams, 4>& sahParams;

    std::array<std::array<std::unique_ptr<NoxMod2_EngineBase>, numKinds>, numUnits> units;
    std::array<OnePoleSmoother, numUnits> smoothers;
    std::array<ModDisplayValues, numUnits> unpublishedDisplay; // target when the caller gives none

    JUCE_DECLARE_NON_COPYABLE (NoxDRAV2_ModEngine)
};
