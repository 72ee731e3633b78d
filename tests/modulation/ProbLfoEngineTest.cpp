/*
 * Checks an LFO engine that draws a wave by weight for its cycles and can also draw a rate and a
 * phase offset within set ranges. A ProbLfoRig ties params, routes and engine together and seeds
 * the engine's random generator, so the draws repeat from run to run and can be predicted by a
 * second generator with the same seed. Tests set values by id, render blocks with an EngineDriver
 * and read the phasor, the cycle count, the output or the display. The last test checks
 * ProbLfoParams alone, through its routes.
 */
#include "EngineKindsTestHelpers.h"

#include "core/ParameterRoutes.h"
#include "modulation/NoxMod2_ProbLfoEngine.h"
#include "modulation/ProbLfoParams.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace
{
constexpr juce::int64 seed = 20261221;

struct ProbLfoRig
{
    ProbLfoRig()
    {
        params.buildParameterIdList (0);
        routes.add (params);
        // Two rigs with the same settings draw the same sequence, which the output shaping test
        // relies on to compare them sample by sample.
        engine.setRandomSeed (seed);
    }

    void set (const juce::String& suffix, float v) { ASSERT_TRUE (routes.apply ("mod1_plfo_" + suffix, v)) << suffix; }

    void setWeights (const std::array<float, 8>& w)
    {
        for (int i = 0; i < 8; ++i)
            set ("wp" + juce::String (i + 1), w[(size_t) i]);
    }

    ProbLfoParams params;
    ParameterRoutes routes;
    NoxMod2_ProbLfoEngine engine { 0, params };
};

// The wave owning r: the intervals [sum of earlier whole-percent weights, + own).
int waveForDraw (const std::array<int, 8>& w, int r)
{
    // Weights 50 and 25 give wave 0 the draws 0..49 and wave 1 the draws 50..74. A zero weight
    // leaves upper unchanged, so its interval is empty and cannot win. A draw at or beyond the sum
    // gives -1.
    int upper = 0;
    for (int i = 0; i < 8; ++i)
        if (r < (upper += w[(size_t) i]))
            return i;
    return -1;
}
} // namespace

TEST (ProbLfoEngine, WeightedChoicePicksTheIntervalHoldingTheDraw)
{
    struct Case
    {
        const char* name;
        std::array<float, 8> weights;
    };
    const Case cases[] = {
        { "all zero: uniform", { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "only the third", { 0, 0, 1.0f, 0, 0, 0, 0, 0 } },
        { "half and quarter", { 0.5f, 0.25f, 0, 0, 0, 0, 0, 0 } },
        { "below one percent counts as zero", { 0.004f, 0, 0, 0, 0, 0, 0, 0 } },
        { "mixed", { 0.1f, 0.0f, 0.33f, 1.0f, 0.009f, 0.5f, 0.25f, 0.75f } },
    };

    for (const auto& c : cases)
    {
        ProbLfoRig rig;
        rig.setWeights (c.weights);

        std::array<int, 8> whole {};
        int total = 0;
        // Weights are cut to whole percent before they are summed: 0.009 becomes 0. If all end at
        // 0, the choice falls back to eight equally likely waves.
        for (int i = 0; i < 8; ++i)
            total += whole[(size_t) i] = (int) (c.weights[(size_t) i] * 100.0f);

        // The reference stays in step only while chooseWave takes exactly one draw per call with
        // the same bound, and nothing else draws from the engine's generator. That is why no block
        // is rendered in this test.
        juce::Random reference (seed);
        std::array<int, 8> counts {};
        for (int draw = 0; draw < 3000; ++draw)
        {
            const int expected = total == 0 ? reference.nextInt (8) : waveForDraw (whole, reference.nextInt (total));
            const int wave = rig.engine.chooseWave();
            ASSERT_EQ (wave, expected) << c.name << " draw " << draw;
            ++counts[(size_t) wave];
        }

        for (int i = 0; i < 8; ++i)
        {
            if (total > 0 && whole[(size_t) i] == 0)
            {
                EXPECT_EQ (counts[(size_t) i], 0) << c.name << ": a zero weight won, wave " << i;
            }
            if (total == 0)
            {
                EXPECT_NEAR (counts[(size_t) i] / 3000.0, 1.0 / 8.0, 0.03) << c.name << " wave " << i;
            }
        }

        // Picks out the "half and quarter" case: 50 of 75 percent points make two thirds.
        if (c.weights[0] == 0.5f)
        {
            EXPECT_NEAR (counts[0] / 3000.0, 2.0 / 3.0, 0.03);
        }
    }
}

TEST (ProbLfoEngine, ZeroWeightWaveNeverPlaysOverManyCycles)
{
    ProbLfoRig rig;
    rig.setWeights ({ 0, 0, 1.0f, 0, 0, 0, 0, 0 });
    rig.set ("rate", 1.0f); // 20 Hz: a cycle every 2400 samples
    nox::test::EngineDriver drive (rig.engine);

    // 400 blocks of 512 samples hold about 85 cycles of 2400, well above the 50 demanded below.
    // Wave 2 is the one weighted by "wp3".
    for (int b = 0; b < 400; ++b)
    {
        drive.render();
        ASSERT_EQ (rig.engine.getCurrentWave(), 2) << "block " << b;
    }
    EXPECT_GT (rig.engine.getCycleCount(), 50);
}

TEST (ProbLfoEngine, FreeRateRangeDrawsEachCycleWithinItsBounds)
{
    ProbLfoRig rig;
    rig.set ("rate", 1.0f);
    rig.set ("raterngonoff", 1.0f);
    rig.set ("raterngmin", 0.2f);
    rig.set ("raterngmax", 0.4f);
    nox::test::EngineDriver drive (rig.engine);

    std::set<float> rates;
    for (int b = 0; b < 1500; ++b)
    {
        drive.render();
        // The first cycles are left out, so only rates drawn once the engine is running are
        // judged.
        if (rig.engine.getCycleCount() < 3)
            continue;
        const float hz = rig.engine.getPhasor().getTargetFrequency();
        // A free rate is 0.01 + value * 19.99 Hz: 0.2 gives 4.008, 0.4 gives 8.006 and 1.0 gives
        // 20. The small margin is for float rounding.
        EXPECT_GE (hz, 4.008f - 1e-4f);
        EXPECT_LE (hz, 8.006f + 1e-4f);
        rates.insert (hz);
    }
    EXPECT_GT (rates.size(), 10u);
}

TEST (ProbLfoEngine, SyncedRateRangeUsesNoteValuesWithinTheRange)
{
    ProbLfoRig rig;
    rig.set ("sync", 1.0f);
    rig.set ("rate", 1.0f);
    rig.set ("raterngonoff", 1.0f);
    rig.set ("raterngmin", 0.5f);  // index 13: 1/2 triplet, 1.5 Hz at 120 bpm
    rig.set ("raterngmax", 0.75f); // index 20: 1/16, 8 Hz
    nox::test::EngineDriver drive (rig.engine);
    drive.setBpm (120.0);

    std::set<float> allowed;
    // The index is the whole part of value * 26.9999, so 0.5 gives 13 and 0.75 gives 20. Adding
    // 0.5 to x aims at the middle of its interval, where rounding cannot slip to a neighbour. The
    // rates come from the engine's own conversion, which lets the set look them up by exact
    // equality.
    for (int x = 13; x <= 20; ++x)
        allowed.insert (NoxMod2_EngineBase::syncRateToHz ((x + 0.5f) / 26.9999f, 120.0f));

    for (int b = 0; b < 1500; ++b)
    {
        drive.render();
        if (rig.engine.getCycleCount() < 3)
            continue;
        const float hz = rig.engine.getPhasor().getTargetFrequency();
        EXPECT_TRUE (allowed.count (hz) == 1) << hz;
    }
}

TEST (ProbLfoEngine, PhaseRangeHoldsAnOffsetPerCycleAndOverridesThePhaseParameter)
{
    ProbLfoRig rig;
    rig.set ("rate", 1.0f);
    // 0.9 lies outside the range 0.25..0.75, so the bounds below fail if the phase parameter still
    // has an effect.
    rig.set ("ph", 0.9f);
    rig.set ("phrngonoff", 1.0f);
    rig.set ("phrngmin", 0.25f);
    rig.set ("phrngmax", 0.75f);
    nox::test::EngineDriver drive (rig.engine);

    std::set<float> offsets;
    for (int b = 0; b < 600; ++b)
    {
        const int cyclesBefore = rig.engine.getCycleCount();
        const float offsetBefore = rig.engine.getPhasor().phaseOffset;
        drive.render();
        const float offset = rig.engine.getPhasor().phaseOffset;
        EXPECT_GE (offset, 0.25f);
        EXPECT_LE (offset, 0.75f);
        // An offset may differ only if a cycle began during the block; the first block has no
        // earlier offset to compare with.
        if (b > 0 && rig.engine.getCycleCount() == cyclesBefore)
        {
            EXPECT_EQ (offset, offsetBefore) << "offset changed within a cycle, block " << b;
        }
        offsets.insert (offset);
    }
    EXPECT_GT (offsets.size(), 10u);

    // Range off: every cycle runs with the phase parameter.
    rig.set ("phrngonoff", 0.0f);
    rig.set ("ph", 0.3f);
    for (int b = 0; b < 100; ++b)
    {
        drive.render();
        EXPECT_FLOAT_EQ (rig.engine.getPhasor().phaseOffset, 0.3f);
    }
}

TEST (ProbLfoEngine, OutputShapingSwitchesActOnTheWave)
{
    // The "_plfo_sat" switch squares and "_plfo_squ" saturates (tanh of twice
    // the value); inversion comes first.
    struct Case
    {
        const char* name;
        bool invert, sat, squ;
        float (*expected) (float);
    };
    // The last case settles the order: for x = 0.2, inverting first gives 0.8 * 0.8 = 0.64,
    // squaring first would give 0.96.
    const Case cases[] = {
        { "invert", true, false, false, [] (float x) { return 1.0f - x; } },
        { "sat squares", false, true, false, [] (float x) { return x * x; } },
        { "squ saturates", false, false, true, [] (float x) { return std::tanh (2.0f * x); } },
        { "invert then square", true, true, false, [] (float x) { return (1.0f - x) * (1.0f - x); } },
    };

    for (const auto& c : cases)
    {
        // Both rigs share seed, wave and rate and differ only in the switches, so sample i of one
        // is the unshaped input of sample i of the other.
        ProbLfoRig plain, shaped;
        for (auto* rig : { &plain, &shaped })
        {
            rig->setWeights ({ 0, 0, 0, 1.0f, 0, 0, 0, 0 }); // "Up": the output is the phase
            rig->set ("rate", 0.8f);
        }
        shaped.set ("phinv", c.invert ? 1.0f : 0.0f);
        shaped.set ("sat", c.sat ? 1.0f : 0.0f);
        shaped.set ("squ", c.squ ? 1.0f : 0.0f);

        nox::test::EngineDriver a (plain.engine), b (shaped.engine);
        for (int block = 0; block < 20; ++block)
        {
            const float* x = a.render();
            const float* y = b.render();
            for (int i = 0; i < a.blockSize; ++i)
                ASSERT_NEAR (y[i], c.expected (x[i]), 2e-3f) << c.name << " block " << block << " sample " << i;
        }
    }
}

TEST (ProbLfoEngine, KeepsRunningWhileTheTransportIsStopped)
{
    ProbLfoRig rig;
    rig.set ("rate", 1.0f);
    nox::test::EngineDriver drive (rig.engine);
    drive.playing = false;

    // At 20 Hz, 200 blocks of 512 samples hold about 42 cycles, so more than 30 shows that the
    // phase does not wait for the transport.
    drive.renderSamples (200);
    EXPECT_GT (rig.engine.getCycleCount(), 30);
}

TEST (ProbLfoEngine, ResetStartsTheNextBlockWithANewCycleDrawnTwice)
{
    ProbLfoRig rig;
    nox::test::EngineDriver drive (rig.engine);
    drive.renderSamples (5);

    rig.engine.reset();
    // A cycle at the default rate lasts about 4800 samples, so the single block after the reset
    // has no room for a further full cycle, and both counts belong to the restart.
    const int before = rig.engine.getCycleCount();
    drive.render();
    EXPECT_EQ (rig.engine.getCycleCount(), before + 2);
}

TEST (ProbLfoEngine, PublishesTheLevelEverySecondBlockAt48kHz)
{
    ProbLfoRig rig;
    nox::test::EngineDriver drive (rig.engine);
    // The interval is 18 ms in whole samples: 864 at 48 kHz, and 793.8 cut to 793 at 44.1 kHz.
    EXPECT_EQ (rig.engine.getPublishInterval(), 864);

    for (int b = 0; b < 12; ++b)
    {
        // The marker -1 is still there after a block that published nothing. One block of 512 is
        // short of 864 and two reach it, so even blocks publish. The count starts afresh each
        // time: carrying the surplus of 160 samples over would make block 7 publish as well.
        drive.display.level.publish (-1.0f);
        drive.render();
        const bool published = drive.display.level.get() != -1.0f;
        EXPECT_EQ (published, b % 2 == 0) << "block " << b;
    }

    NoxMod2_ProbLfoEngine other (0, rig.params);
    other.prepare ({ 44100.0, 512, 1 });
    EXPECT_EQ (other.getPublishInterval(), 793);
}

TEST (ProbLfoEngine, SyncedRateFollowsATempoChange)
{
    ProbLfoRig rig;
    rig.set ("sync", 1.0f);
    rig.set ("rate", 0.5f); // 1/2 triplet
    nox::test::EngineDriver drive (rig.engine);
    drive.setBpm (120.0);
    drive.render();
    // The synced rate is expected a ten-thousandth above the plain note value, and the tolerance
    // is narrow enough to notice if that factor is lost. At 150 bpm, 1.5 * 150 / 120 gives 1.875.
    EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), 1.5f * 1.0001f, 1e-5f);

    drive.setBpm (150.0);
    drive.render();
    EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), 1.875f * 1.0001f, 1e-5f);
}

TEST (ProbLfoParams, RefusesForeignIdsAndStoresSwitchesAsOnOff)
{
    ProbLfoParams p;
    p.buildParameterIdList (2);
    ParameterRoutes routes;
    routes.add (p);
    // Eight weights and twelve single ids make 20.
    ASSERT_EQ (p.parameterIds.size(), 20);
    EXPECT_FALSE (routes.apply ("mod1_plfo_rate", 0.9f));
    EXPECT_EQ (p.rate.load(), 0.5f);

    // Cleared first, so that a set flag afterwards can only come from the accepted store.
    p.rateChanged = false;
    EXPECT_TRUE (routes.apply ("mod3_plfo_rate", 0.9f));
    EXPECT_EQ (p.rate.load(), 0.9f);
    EXPECT_TRUE (p.rateChanged.load());

    // 0.3 already counts as on, so a switch is not rounded at one half.
    EXPECT_TRUE (routes.apply ("mod3_plfo_sat", 0.3f));
    EXPECT_TRUE (p.saturationSwitch.load());
    EXPECT_TRUE (routes.apply ("mod3_plfo_wp8", 0.25f));
    EXPECT_EQ (p.weight[7].load(), 0.25f);
}
