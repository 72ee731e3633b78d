/*
 * Runs the block path of the modulation engine, the routing build and the controller output under
 * an allocation counter. Parameters are set and storage is reserved first, and twenty blocks then
 * run uncounted as warm-up. The counted stretch of 500 blocks includes a tempo change, resets and
 * an engine re-selection, so these rarer paths are covered too. Final checks on list sizes and
 * message counts show that the work was really done.
 */
#include "support/AllocationGuard.h"

#include "modulation/LfoParams.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/ModMatrixRow.h"
#include "modulation/ModMidiOutput.h"
#include "modulation/ModSlotParams.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/NoxDRAV2_ModEngine.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"

#include <gtest/gtest.h>

// The block path of the modulation side (render, matrix, controller output) runs
// on the audio thread and must not allocate once warmed up.
TEST (ModAllocation, RenderRoutingAndOutputAllocateNothingAfterWarmUp)
{
    constexpr int blockSize = 512;
    ModulatorRecords records;
    std::array<ModMatrixRow, 8> rows;
    records.buildParameterIdLists();
    for (int r = 0; r < 8; ++r)
        rows[(size_t) r].buildParameterIdList (r);

    NoxDRAV2_ModEngine engine (records);
    engine.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });

    // Four LFO units with every processing stage switched on somewhere.
    const float waves[] = { 0.0f, 5.0f, 7.0f, 6.0f };
    for (int u = 0; u < 4; ++u)
    {
        auto& p = records.lfo[(size_t) u];
        p.setParameterAt (LfoParams::wavePosition, waves[u]);
        // The units get rates of 0.3, 0.5, 0.7 and 0.9, with units 0 and 2 synced to tempo.
        p.setParameterAt (LfoParams::ratePosition, 0.3f + 0.2f * (float) u);
        p.setParameterAt (LfoParams::rateSyncPosition, u % 2 == 0 ? 1.0f : 0.0f);
        p.setParameterAt (LfoParams::jitterPosition, 0.2f * (float) u);
        p.setParameterAt (LfoParams::saturatePosition, u == 1 ? 1.0f : 0.0f);
        p.setParameterAt (LfoParams::squarePosition, u == 2 ? 1.0f : 0.0f);
        // Slot positions 4 to 7 hold the smoothing amounts; here units 0 and 2 are smoothed.
        records.slots.setParameterAt (4 + u, u % 2 == 0 ? 0.5f : 0.0f);
    }

    // Eight rows: one block, all blocks, global, pitch bend, wheel, two on one controller, one more controller.
    const int targets[] = { 12, 1, 100, 102, 103, 104 + 74, 104 + 74, 104 + 11 };
    for (int r = 0; r < 8; ++r)
    {
        auto& row = rows[(size_t) r];
        // Sources count from 1, so the eight rows use each of the four units twice.
        row.setParameterAt (ModMatrixRow::srcPosition, (float) (r % 4 + 1));
        row.setParameterAt (ModMatrixRow::trgPosition, (float) targets[r]);
        row.setParameterAt (ModMatrixRow::depPosition, 0.9f);
    }

    juce::AudioBuffer<float> control (4, blockSize);
    std::array<ModDisplayValues, 4> display;
    std::array<ModRoutingList, 8> blockLists;
    ModRoutingList global, pitchBend, controllers;
    // Storage is reserved up front because clearQuick() in the block below empties a list without
    // freeing its memory.
    for (auto& l : blockLists)
        l.ensureStorageAllocated (16);
    global.ensureStorageAllocated (16);
    pitchBend.ensureStorageAllocated (16);
    controllers.ensureStorageAllocated (16);
    ModMidiOutput output;
    output.prepare (blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    float ppq = 0.0f;
    auto runBlock = [&]
    {
        engine.renderSlots ({ juce::dsp::AudioBlock<float> (control), display.data(), ppq, true, -1, false, blockSize });
        for (auto& l : blockLists)
            l.clearQuick();
        global.clearQuick();
        pitchBend.clearQuick();
        controllers.clearQuick();
        NoxDRAV2_ModEngine::buildRoutingLists (rows, blockLists, global, pitchBend, controllers);
        midi.clear();
        output.emit (midi, juce::dsp::AudioBlock<float> (control), pitchBend, controllers, 1, blockSize);
        ppq += (float) blockSize / 24000.0f;
    };

    // First-use allocations may happen here, before the counter exists.
    for (int b = 0; b < 20; ++b)
        runBlock();

    int messages = 0;
    {
        // The counter covers the enclosing braces, so its result is read before they close.
        nox::test::ScopedAllocationCount guard;
        for (int b = 0; b < 500; ++b)
        {
            if (b == 100)
            {
                engine.setBpmAll (140.0f);
                engine.reset();
                engine.resetLfos();
                output.reset();
            }
            // Position 1 is the engine choice of the second unit. Writing the kind it already has
            // still counts as a switch.
            if (b == 200)
                records.slots.setParameterAt (1, 0.0f); // re-select: smoother reset
            runBlock();
            messages += midi.getNumEvents();
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }

    // The path really ran: routings were built and controller output was produced.
    EXPECT_EQ (blockLists[0].size(), 2);
    EXPECT_EQ (global.size(), 1);
    EXPECT_EQ (pitchBend.size(), 1);
    // The wheel, the two rows sharing controller 74 and the row for controller 11 make four.
    EXPECT_EQ (output.controllerRoutings.size(), 4);
    EXPECT_GT (messages, 100);
}
