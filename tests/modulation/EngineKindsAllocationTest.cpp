// The probability LFO, step LFO, envelope and sample-and-hold kinds render
// without allocating once prepared, through every path a block can take.
#include "support/AllocationGuard.h"

#include "core/ParameterRoutes.h"
#include "modulation/LfoParams.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/ModSlotParams.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/NoxDRAV2_ModEngine.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"

#include <gtest/gtest.h>

TEST (EngineKindsAllocation, FourKindsRenderWithoutAllocatingAfterWarmUp)
{
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;

    ModulatorRecords records;
    records.buildParameterIdLists();
    ParameterRoutes routes;
    records.addRoutes (routes);

    NoxDRAV2_ModEngine engine (records);
    engine.setRandomSeed (99);
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    engine.setBpmAll (120.0f);

    // Unit 1: probability LFO with both ranges; unit 2: step LFO; unit 3:
    // envelope, synced; unit 4: sample and hold on noise. Smoothing on two.
    for (int u = 0; u < 4; ++u)
        records.slots.setParameterAt (u, (float) (u + 1));
    records.slots.setParameterAt (4 + 1, 0.5f);
    records.slots.setParameterAt (4 + 3, 0.5f);

    routes.apply ("mod1_plfo_rate", 0.9f);
    routes.apply ("mod1_plfo_raterngonoff", 1.0f);
    routes.apply ("mod1_plfo_raterngmin", 0.6f);
    routes.apply ("mod1_plfo_phrngonoff", 1.0f);
    routes.apply ("mod1_plfo_sat", 1.0f);
    routes.apply ("mod1_plfo_squ", 1.0f);

    routes.apply ("mod2_slfo_spd", 1.0f);
    routes.apply ("mod2_slfo_start", 10.0f);
    routes.apply ("mod2_slfo_size", 8.0f);
    for (int k = 1; k <= 16; ++k)
    {
        routes.apply ("mod2_slfo_w" + juce::String (k), (float) (k % 13));
        routes.apply ("mod2_slfo_vl" + juce::String (k), 0.8f);
        routes.apply ("mod2_slfo_m1_r" + juce::String (k), (float) (k % 26));
        routes.apply ("mod2_slfo_m2_r" + juce::String (k), (float) k / 16.0f);
    }

    routes.apply ("mod3_corvel_sync", 1.0f);
    routes.apply ("mod3_corvel_srate", 3.0f);
    juce::Array<float> table;
    for (int k = 0; k < 1024; ++k)
        table.add ((float) (k % 100) / 100.0f);

    routes.apply ("mod4_sah_srcwave", 7.0f);
    routes.apply ("mod4_sah_srcrate", 0.9f);
    routes.apply ("mod4_sah_dstrate", 1.0f);

    juce::AudioBuffer<float> control (4, blockSize);
    std::array<ModDisplayValues, 4> display;
    double ppq = 0.0;
    const auto run = [&] (int numBlocks, bool playing)
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            juce::dsp::AudioBlock<float> block (control);
            engine.renderSlots ({ block, display.data(), (float) ppq, playing, -1, false, blockSize });
            if (playing)
                ppq += blockSize * 120.0 / (60.0 * sampleRate);
        }
    };

    run (20, true);
    ASSERT_TRUE (records.mpeEnv[2].pushTable (table));

    // Ids built outside the guard: making a juce::String allocates.
    const juce::String swingId ("mod2_slfo_swg"), rateModeId ("mod2_slfo_stepratemode");

    nox::test::ScopedAllocationCount guard;

    run (200, true);                           // takes the envelope table
    routes.apply (swingId, 0.8f); // swing change while playing: the table rebuilds in place
    run (50, true);
    routes.apply (swingId, 0.1f);
    routes.apply (rateModeId, 1.0f);
    run (50, true);
    engine.setBpmAll (137.0f);                 // every synced rate recomputes
    run (50, true);

    // A host loop jump back, then a stopped transport and a restart.
    ppq = 1.0;
    {
        juce::dsp::AudioBlock<float> block (control);
        engine.renderSlots ({ block, display.data(), (float) ppq, true, 200, false, blockSize });
        engine.renderSlots ({ block, display.data(), (float) ppq, true, -1, true, blockSize });
    }
    run (30, false);
    engine.reset();
    engine.resetLfos();
    run (30, true);

    // Shorter blocks and an empty one.
    {
        juce::dsp::AudioBlock<float> block (control);
        engine.renderSlots ({ block, display.data(), (float) ppq, true, -1, false, 37 });
        engine.renderSlots ({ block, display.data(), (float) ppq, true, -1, false, 0 });
    }

    EXPECT_EQ (guard.allocations(), 0u);

    // The envelope table reached the engine.
    EXPECT_FALSE (records.mpeEnv[2].tableChanged.load());
}
