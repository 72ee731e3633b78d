/*
 * Plays a NoxMod2_PallikEngine block by block against a simulated host transport and checks which
 * of its 16 steps sounds, at which sample that step begins and what is written to the channel. The
 * engine tests build a PallikRig, send values through ParameterRoutes under the ids of unit 1,
 * render with an EngineDriver and then read the engine's getters, the output or the display. Many
 * expected numbers rest on 120 bpm and 48 kHz, where speed 3 gives 8 steps a second, 6000 samples
 * each. The last test runs without an engine and checks how PallikParams accepts, truncates and
 * limits what the routes deliver.
 */
#include "EngineKindsTestHelpers.h"

#include "core/ParameterRoutes.h"
#include "modulation/NoxMod2_PallikEngine.h"
#include "modulation/PallikParams.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct PallikRig
{
    PallikRig()
    {
        params.buildParameterIdList (0);
        routes.add (params);
        engine.setBpm (120.0f);
    }

    // A failed ASSERT_TRUE leaves only this function, so after an unknown id the test is marked as
    // failed but runs on with the old value.
    void set (const juce::String& suffix, float v) { ASSERT_TRUE (routes.apply ("mod1_slfo_" + suffix, v)) << suffix; }
    void setAllSteps (const juce::String& row, float v)
    {
        // The ids count steps from 1, while the arrays in the params and the engine's step numbers
        // count from 0: "w4" is wave[3].
        for (int k = 1; k <= 16; ++k)
            set (row + juce::String (k), v);
    }

    // Keep params ahead of engine: members are built in declaration order, and the engine is
    // constructed from params.
    PallikParams params;
    ParameterRoutes routes;
    NoxMod2_PallikEngine engine { 0, params };
};

// Steps that start, in order, while the host plays numBlocks blocks.
std::vector<int> playedSteps (nox::test::EngineDriver& drive, NoxMod2_PallikEngine& engine, int numBlocks)
{
    std::vector<int> steps;
    // A negative change sample means that no step began in the block. One entry at most is taken
    // per block, so blocks must be shorter than the shortest step or steps go missing from the
    // list.
    for (int b = 0; b < numBlocks; ++b)
    {
        drive.render();
        if (engine.getLastStepChangeSample() >= 0)
            steps.push_back (engine.getCurrentStep());
    }
    return steps;
}

// Absolute sample positions of the step changes.
std::vector<long> changePositions (nox::test::EngineDriver& drive, NoxMod2_PallikEngine& engine, int numBlocks)
{
    std::vector<long> at;
    // Positions count from the first block rendered here, so they are absolute only if the driver
    // has not rendered before the call.
    for (int b = 0; b < numBlocks; ++b)
    {
        drive.render();
        if (engine.getLastStepChangeSample() >= 0)
            at.push_back ((long) b * drive.blockSize + engine.getLastStepChangeSample());
    }
    return at;
}
} // namespace

// Divisions per bar times factor, over the 2 s bar, gives steps per second. Speed 9 has 4
// divisions and factor 1, so 4 / 2 = 2 Hz. The loop phasor spans 16 steps whatever the loop size,
// hence a sixteenth of that, 0.125 Hz.
TEST (PallikEngine, SpeedTableGivesTheNoteValueRates)
{
    // Divisions per bar and factor of speed 0..24 (1/32 .. 32 bars).
    struct Row { float divisions, factor; };
    const Row rows[25] = {
        { 32, 1.0f }, { 16, 1.5f }, { 32, 0.67f }, { 16, 1.0f }, { 8, 1.5f }, { 16, 0.67f }, { 8, 1.0f },
        { 4, 1.5f }, { 8, 0.67f }, { 4, 1.0f }, { 2, 1.5f }, { 4, 0.67f }, { 2, 1.0f }, { 1, 1.5f },
        { 2, 0.67f }, { 1, 1.0f }, { 0.5f, 1.5f }, { 1, 0.67f }, { 0.5f, 1.0f }, { 0.25f, 1.5f },
        { 0.5f, 0.67f }, { 0.25f, 1.0f }, { 0.125f, 1.0f }, { 0.0625f, 1.0f }, { 0.03125f, 1.0f },
    };

    for (int s = 0; s < 25; ++s)
    {
        PallikRig rig;
        rig.set ("spd", (float) s);
        nox::test::EngineDriver drive (rig.engine);
        drive.setBpm (120.0);
        drive.render();

        // A bar lasts 2 s at 120 bpm.
        const double hz = rows[s].divisions * rows[s].factor / 2.0;
        EXPECT_NEAR (rig.engine.getBaseRateHz(), hz, hz * 1e-6) << "speed " << s;
        EXPECT_NEAR (rig.engine.getLoopPhasor().getTargetFrequency(), hz / 16.0, hz * 1e-6) << "speed " << s;
    }
}

TEST (PallikEngine, DefaultSpeedIsAQuarterNotePerStep)
{
    PallikRig rig;
    nox::test::EngineDriver drive (rig.engine);
    drive.render();
    EXPECT_FLOAT_EQ (rig.engine.getBaseRateHz(), 2.0f);
    EXPECT_DOUBLE_EQ (rig.engine.getLoopPhasor().getTargetFrequency(), 0.125);
}

// The expected step is (start + position % size) % 16. With start 12 and size 8, position 4 gives
// 16 % 16 = 0 and position 8 is back at 12. With size 5, position 15 gives 0 and position 16 gives
// 1; a count restarted at the 16-step cycle would give 0 twice in a row.
TEST (PallikEngine, LoopOrderFollowsStartAndSize)
{
    struct Case
    {
        int start, sizeMinusOne;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } },
        { 12, 7, { 12, 13, 14, 15, 0, 1, 2, 3, 12, 13, 14, 15, 0, 1, 2, 3, 12, 13 } },
        // The step counter runs on across loop cycles: after 16 positions the
        // next cycle continues the count.
        { 0, 4, { 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1 } },
        { 5, 0, { 5, 5, 5 } },
    };

    for (const auto& c : cases)
    {
        PallikRig rig;
        rig.set ("spd", 3.0f); // 1/16: 6000 samples per step at 120 bpm and 48 kHz
        rig.set ("start", (float) c.start);
        rig.set ("size", (float) c.sizeMinusOne);
        nox::test::EngineDriver drive (rig.engine, 48000.0, 500);

        // Twelve blocks of 500 samples make one step of 6000, so the run is long enough for every
        // expected entry.
        const auto steps = playedSteps (drive, rig.engine, (int) c.expected.size() * 12);
        // In a loop of one step the number stays the same, so only the values of the reported
        // changes are compared, not how many there are.
        if (c.sizeMinusOne == 0)
        {
            for (auto s : steps)
                EXPECT_EQ (s, c.start);
            continue;
        }
        ASSERT_GE (steps.size(), c.expected.size()) << "start " << c.start;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (steps[i], c.expected[i]) << "start " << c.start << " size " << c.sizeMinusOne + 1 << " #" << i;
    }
}

// The change comes at max (0, boundary - 30): 300 gives 270, while 10 would give -20 and is held
// at the block's first sample.
TEST (PallikEngine, StepChangeStartsThirtySamplesEarlyButNotBeforeTheBlock)
{
    struct Case { int boundary, expectedChange; };
    for (auto c : { Case { 300, 270 }, Case { 10, 0 }, Case { 100, 70 } })
    {
        PallikRig rig;
        rig.set ("spd", 3.0f); // a step every 0.25 quarter notes
        nox::test::EngineDriver drive (rig.engine);
        drive.ppq = 0.0;
        drive.render(); // step 0 from sample 0
        ASSERT_EQ (rig.engine.getLastStepChangeSample(), 0);

        // Place the block so that step 1 begins at the boundary sample.
        drive.ppq = 0.25 - c.boundary * 2.0 / 48000.0;
        drive.render();
        EXPECT_NEAR (rig.engine.getLastStepChangeSample(), c.expectedChange, 1) << c.boundary;
        EXPECT_EQ (rig.engine.getCurrentStep(), 1);
    }
}

// The default speed is 2 Hz, which the factors multiply. From 0.5 upwards the factor is 1 + (value
// - 0.5) * 38, so 0.75 gives 10.5 and 1.0 gives 20; the value 0 gives 0.1. Note values ignore the
// speed: index 13 is a quarter note, 2 Hz at 120 bpm, and matches index 0 only because the default
// speed is a quarter too.
TEST (PallikEngine, PerStepRateModes)
{
    // Rate mode 1: multiples of the speed from "_slfo_m2_r".
    struct FactorCase { float value, factor; };
    for (auto c : { FactorCase { 1.0f, 20.0f }, FactorCase { 0.0f, 0.1f }, FactorCase { 0.75f, 10.5f }, FactorCase { 0.5f, 1.0f } })
    {
        PallikRig rig;
        rig.set ("stepratemode", 1.0f);
        rig.setAllSteps ("m2_r", c.value);
        nox::test::EngineDriver drive (rig.engine);
        drive.render();
        EXPECT_FLOAT_EQ (rig.params.rateFactor[0].load(), c.factor) << c.value;
        EXPECT_NEAR (rig.engine.getStepPhasor().getTargetFrequency(), 2.0 * c.factor, 1e-5) << c.value;
    }

    // Rate mode 0: note values; index 0 ("Slave") plays at the speed rate.
    struct IndexCase { int index; double hz; };
    for (auto c : { IndexCase { 0, 2.0 }, IndexCase { 13, 2.0 }, IndexCase { 1, 32.0 }, IndexCase { 2, 24.0 }, IndexCase { 10, 4.0 } })
    {
        PallikRig rig;
        rig.setAllSteps ("m1_r", (float) c.index);
        nox::test::EngineDriver drive (rig.engine);
        drive.render();
        EXPECT_NEAR (rig.engine.getStepPhasor().getTargetFrequency(), c.hz, 1e-4) << "rate index " << c.index;
    }
}

TEST (PallikEngine, StepRatesSetTheCyclesPerStep)
{
    // "Up" (a ramp) at 4x the speed: four ramps within one step.
    PallikRig rig;
    rig.set ("spd", 3.0f);
    rig.set ("stepratemode", 1.0f);
    rig.setAllSteps ("w", 4.0f);
    rig.setAllSteps ("vl", 1.0f);
    rig.setAllSteps ("m2_r", 0.5f + 3.0f / 38.0f); // factor 4
    nox::test::EngineDriver drive (rig.engine, 48000.0, 500);

    // The step rate is 8 Hz, so factor 4 gives 32 Hz or 1500 samples a ramp, eight ramps in 12000
    // samples. Only the drop at a ramp's end exceeds 0.5 between neighbours; one more or less is
    // allowed for a drop at the edge of the range.
    const auto out = drive.renderSamples (24); // two steps of 6000 samples
    int falls = 0;
    for (size_t i = 1; i < 12000; ++i)
        if (out[i] < out[i - 1] - 0.5f)
            ++falls;
    EXPECT_NEAR (falls, 8, 1);
}

TEST (PallikEngine, SwingLengthensTheFirstStepOfEachPair)
{
    // The shares for 0, 0.7 and 1 lie on 0.15 + 0.75 * swing, for example 0.15 + 0.525 = 0.675.
    // Swing 0.5 is an exception: the line would give 0.525, but equal steps are expected, and the
    // tolerance of about 0.018 is tight enough to tell the two apart.
    struct Case { float swing; double firstShare; };
    for (auto c : { Case { 0.5f, 0.5 }, Case { 0.7f, 0.675 }, Case { 0.0f, 0.15 }, Case { 1.0f, 0.9 } })
    {
        PallikRig rig;
        rig.set ("spd", 3.0f);
        rig.set ("swg", c.swing);
        // Blocks of 256 stay below the shortest step here, a tenth of a 12000-sample pair, so
        // changePositions cannot lose a change.
        nox::test::EngineDriver drive (rig.engine, 48000.0, 256);

        const auto at = changePositions (drive, rig.engine, 250); // about ten steps
        ASSERT_GE (at.size(), 7u);
        // Change 0 is the first block's start; changes 2 and 4 start pairs, change
        // 3 the second step of the pair between them. A change whose boundary
        // lies in a block's first 30 samples lands on the block start, so
        // positions are good to 30 samples. The warp is a 512-point table:
        // around the swing point its interpolation may be off by one table
        // segment, 1/511 of the 16-step cycle (188 samples here).
        const double pair = (double) (at[4] - at[2]);
        EXPECT_NEAR (pair, 12000.0, 31.0) << c.swing;
        EXPECT_NEAR ((double) (at[3] - at[2]) / pair, c.firstShare, (188.0 + 31.0) / 12000.0) << c.swing;
    }
}

TEST (PallikEngine, StepOffOutputsZeroAndValueScalesTheWave)
{
    PallikRig rig;
    rig.set ("spd", 3.0f);
    rig.setAllSteps ("w", 12.0f); // "Bias": constant 1
    rig.setAllSteps ("vl", 0.5f);
    // "on2" is the second step, number 1 in the engine. The constant wave makes the output equal
    // to the step's value, 1 * 0.5, or 0 while the step is off.
    rig.set ("on2", 0.0f);
    nox::test::EngineDriver drive (rig.engine, 48000.0, 256);

    const auto out = drive.renderSamples (60);
    // Step 0 until 30 samples before 6000, step 1 (off) until 30 before 12000.
    for (int i = 0; i < 5960; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], 0.5f) << i;
    for (int i = 5980; i < 11960; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], 0.0f) << i;
    for (int i = 11980; i < 14000; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], 0.5f) << i;
}

TEST (PallikEngine, StoppedTransportLeavesChannelAndStateAlone)
{
    PallikRig rig;
    rig.set ("spd", 3.0f);
    nox::test::EngineDriver drive (rig.engine);
    drive.renderSamples (20);

    const int step = rig.engine.getCurrentStep();
    const double loopPhase = rig.engine.getLoopPhasor().getPhase();
    const double stepPhase = rig.engine.getStepPhasor().getPhase();

    drive.playing = false;
    // Marker values at both ends of the block reveal any write to the channel. The comparisons are
    // exact because a stopped engine must not advance its phases even slightly.
    drive.buffer.getWritePointer (0)[0] = 0.123f;
    drive.buffer.getWritePointer (0)[511] = 0.456f;
    for (int b = 0; b < 50; ++b)
        drive.render();

    EXPECT_EQ (drive.buffer.getSample (0, 0), 0.123f);
    EXPECT_EQ (drive.buffer.getSample (0, 511), 0.456f);
    EXPECT_EQ (rig.engine.getCurrentStep(), step);
    EXPECT_EQ (rig.engine.getLoopPhasor().getPhase(), loopPhase);
    EXPECT_EQ (rig.engine.getStepPhasor().getPhase(), stepPhase);
}

TEST (PallikEngine, TempoChangeMovesSpeedAndNoteValueRates)
{
    PallikRig rig;
    rig.set ("m1_r1", 13.0f); // 1/4
    nox::test::EngineDriver drive (rig.engine);
    drive.render();
    EXPECT_FLOAT_EQ (rig.params.stepRateHz[0].load(), 2.0f);
    EXPECT_FLOAT_EQ (rig.engine.getBaseRateHz(), 2.0f);

    // The base rate follows setBpm directly, while the per-step rates and the loop phasor are read
    // only after the next block has been rendered.
    drive.setBpm (150.0);
    EXPECT_FLOAT_EQ (rig.engine.getBaseRateHz(), 2.5f); // at once
    drive.render();
    EXPECT_FLOAT_EQ (rig.params.stepRateHz[0].load(), 2.5f);
    EXPECT_NEAR (rig.engine.getLoopPhasor().getTargetFrequency(), 2.5 / 16.0, 1e-9);
}

TEST (PallikEngine, ResetRestartsTheScanWithAChangeAtTheFirstSample)
{
    PallikRig rig;
    nox::test::EngineDriver drive (rig.engine);
    drive.renderSamples (10);
    // Ten blocks are 5120 samples, far from the first boundary at 24000 for the default speed, so
    // a change at sample 0 can only stem from the reset.
    rig.engine.reset();
    drive.render();
    EXPECT_EQ (rig.engine.getLastStepChangeSample(), 0);
    EXPECT_EQ (rig.engine.getWrapCount(), 0);
}

TEST (PallikEngine, LoopRestartPicksTheStepFromTheLoopPhase)
{
    PallikRig rig;
    rig.set ("spd", 3.0f);
    nox::test::EngineDriver drive (rig.engine);
    // 30 blocks of 512 are 15360 samples, or 2.56 steps. The change after the jump is expected
    // exactly at sample 100, without the 30-sample lead of an ordinary boundary.
    drive.renderSamples (30); // into step 2

    // The host jumps back to the song start at sample 100.
    drive.ppq = 0.0;
    drive.render (-1, 100);
    EXPECT_EQ (rig.engine.getCurrentStep(), 0);
    EXPECT_EQ (rig.engine.getLastStepChangeSample(), 100);
    EXPECT_EQ (rig.engine.getWrapCount(), 0);
}

TEST (PallikEngine, NoStepChangeWhileTheHostLoopEndIsPending)
{
    PallikRig rig;
    rig.set ("spd", 3.0f);
    nox::test::EngineDriver drive (rig.engine, 48000.0, 500);
    // 2500 samples are played here, and the twelve pending blocks lead on to 8500, past the change
    // due at 5970. The first normal block then has to catch up to step 1.
    drive.renderSamples (5);
    const int step = rig.engine.getCurrentStep();

    // Across a step boundary with the loop end pending, the step holds.
    for (int b = 0; b < 12; ++b)
    {
        drive.render (-1, -1, true);
        EXPECT_EQ (rig.engine.getLastStepChangeSample(), -1);
    }
    EXPECT_EQ (rig.engine.getCurrentStep(), step);

    drive.render();
    EXPECT_EQ (rig.engine.getCurrentStep(), 1);
}

TEST (PallikEngine, PublishesThePlayingStep)
{
    PallikRig rig;
    rig.set ("spd", 3.0f);
    nox::test::EngineDriver drive (rig.engine, 48000.0, 500);
    // After 6500 samples step 1 plays and after 12500 step 2: the display gets the step number
    // counted from 0.
    drive.renderSamples (13);
    EXPECT_EQ (drive.display.position.get(), 1.0f);
    drive.renderSamples (12);
    EXPECT_EQ (drive.display.position.get(), 2.0f);
}

TEST (PallikParams, StoresByTheUnitsOwnIdsOnly)
{
    PallikParams p;
    p.buildParameterIdList (2);
    ParameterRoutes routes;
    routes.add (p);
    // Five rows of 16 ids (w, vl, on, m1_r, m2_r) and five single ones (spd, start, size, swg,
    // stepratemode) make 85. List index 2 gives the prefix "mod3".
    ASSERT_EQ (p.parameterIds.size(), 85);
    EXPECT_TRUE (routes.apply ("mod3_slfo_w4", 7.0f));
    EXPECT_EQ (p.wave[3].load(), 7);
    EXPECT_FALSE (routes.apply ("mod2_slfo_w4", 9.0f));
    EXPECT_EQ (p.wave[3].load(), 7);

    // Integer fields truncate and stay in their range.
    EXPECT_TRUE (routes.apply ("mod3_slfo_spd", 30.7f));
    EXPECT_EQ (p.speed.load(), 24);
    EXPECT_TRUE (routes.apply ("mod3_slfo_m1_r16", 3.9f));
    EXPECT_EQ (p.rateIndex[15].load(), 3);
    EXPECT_TRUE (p.rateIndexChanged.load());
    EXPECT_TRUE (routes.apply ("mod3_slfo_on9", 0.0f));
    EXPECT_EQ (p.on[8].load(), 0.0f);
}
