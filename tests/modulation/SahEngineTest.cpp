/*
 * Drives a sample-and-hold modulation engine block by block and checks its rates, held output,
 * noise, published level and parameter flags. Parameter values go in by id through the routes, the
 * engine picks them up at the next rendered block, and the tests then read its phasors, wave
 * buffer and held value directly. A wrap of the clock phasor takes a new value from the source
 * wave, which fills the output until the next wrap. A fixed random seed makes the noise
 * repeatable.
 */
#include "EngineKindsTestHelpers.h"

#include "core/ParameterRoutes.h"
#include "modulation/NoxMod2_SahEngine.h"
#include "modulation/SahParams.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
constexpr juce::int64 seed = 777;

struct SahRig
{
    SahRig()
    {
        // Index 0 gives ids that begin with mod1_, the prefix that set() puts before the suffix;
        // with index 1 they would begin with mod2_ and set() would fail.
        params.buildParameterIdList (0);
        routes.add (params);
        engine.setRandomSeed (seed);
    }

    // ASSERT_TRUE returns only from this function, so after a refused id the test is marked as
    // failed but still runs on.
    void set (const juce::String& suffix, float v) { ASSERT_TRUE (routes.apply ("mod1_sah_" + suffix, v)) << suffix; }

    SahParams params;
    ParameterRoutes routes;
    // Has to stay below params: members are constructed in declaration order, and the engine is
    // built on that object.
    NoxMod2_SahEngine engine { 0, params };
};
} // namespace

TEST (SahEngine, SourceAndClockFrequencies)
{
    struct Case
    {
        float sourceRate, clockRate;
        bool sourceSync, clockSync;
        float sourceHz, clockHz;
    };
    // Free rates run geometrically between two limits: the source from 0.01 to 20 Hz, so 0.5 gives
    // sqrt (0.01 x 20) = 0.447 Hz, the clock from 0.1 to 20 Hz, so 0.5 gives sqrt (2) = 1.414 Hz.
    // Synced rates are note lengths at 120 BPM, times 1.0001: a half-note triplet lasts 2/3 s,
    // hence 1.5 Hz, and 4 bars last 8 s, hence 0.125 Hz.
    const Case cases[] = {
        { 0.5f, 0.5f, false, false, 0.4472136f, 1.4142135f }, // geometric middles
        { 0.0f, 0.0f, false, false, 0.01f, 0.1f },
        { 1.0f, 1.0f, false, false, 20.0f, 20.0f },
        { 0.5f, 0.1f, true, true, 1.5f * 1.0001f, 0.125f * 1.0001f }, // 1/2 triplet, 4 bars
        { 0.0f, 1.0f, true, true, 1.0f / 32.0f * 1.0001f, 32.0f * 1.0001f },
    };

    for (const auto& c : cases)
    {
        SahRig rig;
        rig.set ("srcrate", c.sourceRate);
        rig.set ("dstrate", c.clockRate);
        rig.set ("srcsync", c.sourceSync ? 1.0f : 0.0f);
        rig.set ("dstsync", c.clockSync ? 1.0f : 0.0f);
        nox::test::EngineDriver drive (rig.engine);
        drive.setBpm (120.0);
        drive.render();
        EXPECT_NEAR (rig.engine.getSourcePhasor().getTargetFrequency(), c.sourceHz, c.sourceHz * 1e-4f) << c.sourceRate;
        EXPECT_NEAR (rig.engine.getClockPhasor().getTargetFrequency(), c.clockHz, c.clockHz * 1e-4f) << c.clockRate;
    }
}

TEST (SahEngine, SyncOffReturnsToTheFreeRate)
{
    SahRig rig;
    nox::test::EngineDriver drive (rig.engine);
    drive.render();
    // Only the sync switches change, never the rates, so a switch alone has to make the engine
    // recompute its frequency. The render in between lets the synced rate take hold; without it
    // the free rate would never have been left.
    rig.set ("srcsync", 1.0f);
    rig.set ("dstsync", 1.0f);
    drive.render();
    rig.set ("srcsync", 0.0f);
    rig.set ("dstsync", 0.0f);
    drive.render();
    EXPECT_NEAR (rig.engine.getSourcePhasor().getTargetFrequency(), 0.4472136f, 1e-5f);
    EXPECT_NEAR (rig.engine.getClockPhasor().getTargetFrequency(), 1.4142135f, 1e-5f);
}

TEST (SahEngine, HoldsOneValuePerClockTick)
{
    SahRig rig;
    rig.set ("dstrate", 1.0f); // 20 Hz: a tick every 2400 samples
    rig.set ("srcrate", 0.77f);
    nox::test::EngineDriver drive (rig.engine);
    drive.renderSamples (5);

    int ticks = 0;
    for (int b = 0; b < 200; ++b)
    {
        const float before = rig.engine.getClockPhasor().phase;
        const float* out = drive.render();
        // A block adds 512 / 2400 = 0.21 to the clock phase, so the phase ends lower than it began
        // only after a wrap, and a block holds one tick at most.
        const bool wrapped = rig.engine.getClockPhasor().phase < before;

        std::set<float> distinct (out, out + drive.blockSize);
        if (wrapped)
        {
            ++ticks;
            // The old value stands before the tick and the new one after it. There can be just one
            // value if the tick falls at the block's edge or draws the same value again.
            EXPECT_LE (distinct.size(), 2u) << "block " << b;
            EXPECT_EQ (out[drive.blockSize - 1], rig.engine.getHeldValue());
        }
        else
        {
            EXPECT_EQ (distinct.size(), 1u) << "block " << b; // held between ticks
            EXPECT_EQ (out[0], rig.engine.getHeldValue());
        }
    }
    // 200 blocks of 512 samples at 20 Hz.
    EXPECT_NEAR (ticks, 200 * 512 / 2400, 1);
}

TEST (SahEngine, TickSamplesTheSourceWaveAtTheTickSample)
{
    SahRig rig;
    rig.set ("srcwave", 2.0f); // "Up": the source value is its phase
    rig.set ("dstrate", 1.0f);
    nox::test::EngineDriver drive (rig.engine);

    for (int b = 0; b < 60; ++b)
    {
        const float before = rig.engine.getClockPhasor().phase;
        const float* out = drive.render();
        const float c = rig.engine.getClockPhasor().phase;
        if (c >= before)
            continue;

        const float inc = rig.engine.getClockPhasor().getTargetFrequency() / 48000.0f;
        // The expected index is the clock's phase at the end of the block divided by its step per
        // sample, cut to a whole number and kept inside the block. At 20 Hz the step is 1 / 2400,
        // so an end phase of 0.1002 gives 240.48 and thus sample 240.
        const int k = juce::jlimit (0, drive.blockSize - 1, (int) (c / inc));
        EXPECT_EQ (rig.engine.getHeldValue(), rig.engine.getWaveBuffer()[k]);
        EXPECT_EQ (out[k], rig.engine.getHeldValue());
    }
}

TEST (SahEngine, NoiseIsRedrawnOnlyWhenTheSourceWraps)
{
    SahRig rig;
    rig.set ("srcwave", 7.0f);
    rig.set ("srcrate", 0.8f); // about 4.4 Hz
    rig.set ("dstrate", 1.0f);
    nox::test::EngineDriver drive (rig.engine);

    // The first block after prepare draws: the source phase starts below the
    // reset value of 1. It takes the first draws of the seeded generator.
    drive.render();
    // Repeats the engine's draws only while the engine takes one nextFloat per sample, in sample
    // order, and nothing else draws from its generator first.
    juce::Random reference (seed);
    for (int i = 0; i < drive.blockSize; ++i)
        ASSERT_EQ (rig.engine.getWaveBuffer()[i], reference.nextFloat()) << i;

    int redraws = 0;
    std::vector<float> last (rig.engine.getWaveBuffer(), rig.engine.getWaveBuffer() + drive.blockSize);
    for (int b = 0; b < 400; ++b)
    {
        const float before = rig.engine.getSourcePhasor().phase;
        const float* out = drive.render();
        const bool wrapped = rig.engine.getSourcePhasor().phase < before;
        const std::vector<float> now (rig.engine.getWaveBuffer(), rig.engine.getWaveBuffer() + drive.blockSize);

        // Checks both directions: a wrap has to change the buffer, and a block without one has to
        // leave every sample as it was.
        EXPECT_EQ (now != last, wrapped) << "block " << b;
        redraws += wrapped ? 1 : 0;
        last = now;

        for (int i = 0; i < drive.blockSize; ++i)
        {
            ASSERT_GE (out[i], 0.0f);
            ASSERT_LT (out[i], 1.0f);
        }
    }
    const float hz = NoxMod2_EngineBase::freeRateToHz (0.01f, 20.0f, 0.8f);
    // 400 blocks last 4.27 s, which at 4.37 Hz makes 18.7 wraps, cut to 18. The margin of 2 covers
    // the cut and the phase the count starts from.
    EXPECT_NEAR (redraws, (int) (400 * 512 / 48000.0 * hz), 2);
}

TEST (SahEngine, SameSeedSameOutput)
{
    SahRig a, b;
    for (auto* rig : { &a, &b })
    {
        rig->set ("srcwave", 7.0f);
        rig->set ("dstrate", 0.9f);
    }
    nox::test::EngineDriver da (a.engine), db (b.engine);
    EXPECT_EQ (da.renderSamples (100), db.renderSamples (100));
}

TEST (SahEngine, PublishesTheLevelEverySecondBlockAt48kHz)
{
    SahRig rig;
    nox::test::EngineDriver drive (rig.engine);
    EXPECT_EQ (rig.engine.getPublishInterval(), 571);
    for (int b = 0; b < 10; ++b)
    {
        // A marker outside the output's range of 0 to 1: if it is still there after the render,
        // the engine has published nothing.
        drive.display.level.publish (-1.0f);
        drive.render();
        // 571 samples are more than one block of 512 and fewer than two, so a publish is followed
        // by one silent block. Block 0 publishes at once, then blocks 2, 4, 6 and 8.
        EXPECT_EQ (drive.display.level.get() != -1.0f, b % 2 == 0) << "block " << b;
    }

    NoxMod2_SahEngine other (0, rig.params);
    other.prepare ({ 44100.0, 512, 1 });
    EXPECT_EQ (other.getPublishInterval(), 524);
}

TEST (SahEngine, PhaseParameterOfOneGivesTheLargestOffset)
{
    SahRig rig;
    rig.set ("srcph", 1.0f);
    nox::test::EngineDriver drive (rig.engine);
    drive.render();
    // A full cycle would be the same as no offset, so the largest one stays just below 1.
    EXPECT_FLOAT_EQ (rig.engine.getSourcePhasor().phaseOffset, 0.9999f);
}

TEST (SahEngine, SyncedRatesFollowATempoChange)
{
    SahRig rig;
    rig.set ("srcsync", 1.0f);
    rig.set ("dstsync", 1.0f);
    rig.set ("srcrate", 0.5f); // 1/2 triplet
    rig.set ("dstrate", 0.55f); // index 14: 1/4
    nox::test::EngineDriver drive (rig.engine);
    drive.setBpm (120.0);
    drive.render();
    // The tolerance is tight enough to demand the factor 1.0001, which moves 2 Hz by 0.0002.
    EXPECT_NEAR (rig.engine.getClockPhasor().getTargetFrequency(), 2.0f * 1.0001f, 1e-5f);

    // No parameter changes here, so the new tempo alone has to update both rates, by 150 / 120 =
    // 1.25: 1.5 becomes 1.875 Hz and 2 becomes 2.5 Hz.
    drive.setBpm (150.0);
    drive.render();
    EXPECT_NEAR (rig.engine.getSourcePhasor().getTargetFrequency(), 1.875f * 1.0001f, 1e-5f);
    EXPECT_NEAR (rig.engine.getClockPhasor().getTargetFrequency(), 2.5f * 1.0001f, 1e-5f);
}

TEST (SahParams, RefusesForeignIdsAndRaisesTheRightFlags)
{
    SahParams p;
    p.buildParameterIdList (1);
    ParameterRoutes routes;
    routes.add (p);
    // Lowered by hand so that a raised flag below can only come from a routed value.
    p.sourceChanged = false;
    p.clockChanged = false;

    EXPECT_FALSE (routes.apply ("mod1_sah_srcwave", 3.0f));
    EXPECT_TRUE (routes.apply ("mod2_sah_srcwave", 9.5f));
    // 9.5 is above the last wave and is limited to 7.
    EXPECT_EQ (p.sourceWave.load(), 7);
    EXPECT_TRUE (routes.apply ("mod2_sah_srcph", 0.4f));
    // Wave and phase leave both flags down; of the values tried here, only sync and rate raise
    // one, each for its own phasor.
    EXPECT_FALSE (p.sourceChanged.load());
    EXPECT_FALSE (p.clockChanged.load());

    EXPECT_TRUE (routes.apply ("mod2_sah_srcsync", 1.0f));
    EXPECT_TRUE (p.sourceChanged.load());
    EXPECT_FALSE (p.clockChanged.load());
    EXPECT_TRUE (routes.apply ("mod2_sah_dstrate", 0.2f));
    EXPECT_TRUE (p.clockChanged.load());
}
