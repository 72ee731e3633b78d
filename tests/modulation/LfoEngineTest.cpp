/*
 * Builds a small rig around one LFO engine and checks its frequencies, waveforms, level shaping,
 * jitter, display levels and smoothing. Tests write parameters through string ids, the engine
 * picks them up while rendering, and the results are read from the output buffer, the two phasors
 * or the display record. A rate change takes effect through a glide, so tests that measure a
 * steady frequency first call settle(). Tests that need the output at an exact phase go through
 * sampleAt(), which resets the engine and renders one sample.
 */
#include "core/ParameterRoutes.h"
#include "modulation/CurveShapeFactory.h"
#include "modulation/LfoParams.h"
#include "modulation/ModSlotParams.h"
#include "modulation/NoxMod2_LfoEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Owns everything one engine needs to render. The engine is handed params at construction and sees
// later writes to it, so params must be declared before the engine and outlive it.
struct LfoRig
{
    explicit LfoRig (double sampleRate = 48000.0, int blockSize = 512, juce::int64 seed = 1234)
        : rate (sampleRate), block (blockSize)
    {
        params.buildParameterIdList (0);
        // The ids are built before the routes are added, because set() finds its parameter by id.
        // List index 0 gives the prefix "mod1".
        routes.add (params);
        engine.setRandomSeed (seed);
        engine.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
        smoother.prepare (sampleRate);
        buffer.setSize (1, blockSize);
    }

    // ASSERT_TRUE needs a function returning void. A failed assertion leaves this function but not
    // the calling test, which runs on with the old value.
    void set (const char* suffix, float v) { ASSERT_TRUE (routes.apply ("mod1" + juce::String (suffix), v)); }

    // The returned pointer refers to the rig's own buffer, so the next render overwrites what it
    // shows. Tests that compare two blocks copy the values they need first.
    const float* render (int n = -1, float ppq = 0.0f, bool playing = false, bool smoothing = false)
    {
        const int count = n < 0 ? block : n;
        engine.renderBlock ({ juce::dsp::AudioBlock<float> (buffer), display, smoother, smoothing, ppq, playing, -1, false, count });
        return buffer.getReadPointer (0);
    }

    // Renders until any running frequency glide is over.
    void settle()
    {
        // Eight default blocks are 4096 samples, about 85 ms at 48 kHz. The first may still run at
        // the old rate, since a change is seen in one block and glides from the next, and the
        // assertion then proves that the glide has ended.
        for (int i = 0; i < 8; ++i)
            render();
        ASSERT_FALSE (engine.getMainPhasor().isGliding());
    }

    // Output at a single phase: phase offset x from a reset phase of 0.
    float sampleAt (float x)
    {
        // The reset comes after the offset is set and before the render, so the single sample is
        // taken at 0 + x and earlier renders cannot shift it.
        set ("_lfo_ph", x);
        engine.reset();
        return render (1)[0];
    }

    double rate;
    int block;
    LfoParams params;
    ParameterRoutes routes;
    // Engine index 0 goes with parameter list 0 built in the constructor.
    NoxMod2_LfoEngine engine { 0, params };
    ModDisplayValues display;
    OnePoleSmoother smoother;
    juce::AudioBuffer<float> buffer;
};

// What a 128-point table of a shape gives at x: linear between grid points i / 127.
float tableValue (int shape, float x)
{
    CurveShapeFactory f;
    // For x = 0.25, pos is 31.75, so the result is a quarter of grid point 31 plus three quarters
    // of point 32.
    const float pos = x * 127.0f;
    // The limit of 126 keeps i + 1 on the last grid point: at x = 1, i is 126 and frac is 1, which
    // gives point 127 itself.
    const int i = juce::jmin ((int) pos, 126);
    const float frac = pos - (float) i;
    const float a = f.evaluate (shape, (float) i / 127.0f);
    const float b = f.evaluate (shape, (float) (i + 1) / 127.0f);
    return a + (b - a) * frac;
}

float measuredHz (const ModulatorPhasor& p, int n, double sampleRate)
{
    // Average increment over the block, unwrapped (at most one wrap per block here).
    const float* ph = p.getPhases();
    double span = (double) ph[n - 1] - (double) ph[0];
    // A block running from phase 0.95 to 0.05 has a span of -0.9, which becomes 0.1 cycle. Two
    // wraps in a block would be undercounted.
    if (span < 0.0)
        span += 1.0;
    // There are n - 1 increments between n phases. At 20 Hz and 48 kHz, 256 samples span 255 * 20
    // / 48000 = 0.10625 cycle, which converts back to 20 Hz.
    return (float) (span / (n - 1) * sampleRate);
}
} // namespace

TEST (LfoParams, IdsAndStoredValues)
{
    LfoParams p;
    // The list index is zero-based while the id counts from one, so index 2 gives "mod3" and a
    // "mod1" id finds no route here.
    p.buildParameterIdList (2);
    ParameterRoutes routes;
    routes.add (p);
    EXPECT_EQ (p.parameterIds.size(), 9);
    EXPECT_EQ (p.parameterIds[0], "mod3_lfo_wave");
    EXPECT_FALSE (routes.apply ("mod1_lfo_wave", 3.0f));

    // Cleared first so that the wave writes below can be shown not to raise it.
    p.rateChanged = false;
    // Fractions are cut off, not rounded, and numbers past the last wave are held at 7.
    routes.apply ("mod3_lfo_wave", 5.9f);
    EXPECT_EQ (p.wave.load(), 5);
    routes.apply ("mod3_lfo_wave", 40.0f);
    EXPECT_EQ (p.wave.load(), 7);
    EXPECT_FALSE (p.rateChanged.load());
    routes.apply ("mod3_lfo_rate", 0.25f);
    // The exchange reads the flag and clears it, so the next check proves that the sync switch
    // raises it by itself.
    EXPECT_TRUE (p.rateChanged.exchange (false));
    routes.apply ("mod3_lfo_ratesync", 1.0f);
    EXPECT_TRUE (p.rateSync.load());
    EXPECT_TRUE (p.rateChanged.load());
    routes.apply ("mod3_lfo_offst", 1.0f);
    EXPECT_EQ (p.offset.load(), 1.0f);
    // The 0 to 1 parameter is stored as 2v - 1: 0.25 becomes -0.5 and 0.5 means no offset.
    routes.apply ("mod3_lfo_offst", 0.25f);
    EXPECT_EQ (p.offset.load(), -0.5f);
    routes.apply ("mod3_lfo_squ", 1.0f);
    routes.apply ("mod3_lfo_sat", 0.0f);
    EXPECT_TRUE (p.square.load());
    EXPECT_FALSE (p.saturate.load());
    // NaN is stored as 0, so it cannot spread into the rendered signal.
    routes.apply ("mod3_lfo_jit", std::nanf (""));
    EXPECT_EQ (p.jitter.load(), 0.0f);
}

TEST (LfoEngine, FreeAndSyncedFrequencies)
{
    // The free rate is geometric between 0.01 and 20 Hz, so the middle is sqrt(0.01 * 20) = 0.4472
    // Hz. Synced rates scale with tempo and carry a factor of 1.0001: 1.5 Hz at 120 bpm becomes
    // 1.5 * 90 / 120 = 1.125 Hz at 90.
    const struct { float rate; bool sync; float bpm; double hz; } cases[] = {
        { 0.5f, false, 120.0f, 0.4472136 },  { 0.0f, false, 120.0f, 0.01 },        { 1.0f, false, 120.0f, 20.0 },
        { 0.5f, true, 120.0f, 1.50015 },     { 0.5f, true, 90.0f, 1.125 * 1.0001 }, { 0.0f, true, 120.0f, 1.0 / 32.0 * 1.0001 },
        { 1.0f, true, 120.0f, 32.0 * 1.0001 }, { 14.5f / 27.0f, true, 120.0f, 2.0 * 1.0001 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("rate " + std::to_string (c.rate) + (c.sync ? " synced at " + std::to_string (c.bpm) : " free"));
        LfoRig rig;
        rig.engine.setBpm (c.bpm);
        rig.set ("_lfo_rate", c.rate);
        rig.set ("_lfo_ratesync", c.sync ? 1.0f : 0.0f);
        rig.settle();
        EXPECT_NEAR (rig.engine.getMainPhasor().getTargetFrequency(), c.hz, c.hz * 1.0e-5);
        // At 0.01 Hz a 512-sample block moves the phase by about 0.0001 cycle, where float
        // rounding weighs heavily, so slow cases check the target alone.
        if (c.hz > 0.1)
        {
            EXPECT_NEAR (measuredHz (rig.engine.getMainPhasor(), rig.block, rig.rate), c.hz, c.hz * 2.0e-3);
        }
    }
}

TEST (LfoEngine, RateChangeActsFromTheNextBlockAndGlides)
{
    // The short block lets the glide be caught part way: the second block after the change
    // averages between the old and new rates.
    LfoRig rig (48000.0, 256);
    rig.settle();
    rig.set ("_lfo_rate", 1.0f);
    rig.render();
    // The block in which the change was seen still ran at the old rate.
    EXPECT_NEAR (measuredHz (rig.engine.getMainPhasor(), 256, 48000.0), 0.4472f, 1.0e-2f);
    EXPECT_TRUE (rig.engine.getMainPhasor().isGliding());
    // The engine clears the flag when it takes the change, so one write starts one glide.
    EXPECT_FALSE (rig.params.rateChanged.load());
    rig.render();
    const float mid = measuredHz (rig.engine.getMainPhasor(), 256, 48000.0);
    EXPECT_GT (mid, 1.0f);
    EXPECT_LT (mid, 19.0f);
    rig.settle();
    EXPECT_NEAR (measuredHz (rig.engine.getMainPhasor(), 256, 48000.0), 20.0f, 0.05f);
}

TEST (LfoEngine, TempoChangeRetunesASyncedLfo)
{
    LfoRig rig;
    rig.engine.setBpm (120.0f);
    rig.set ("_lfo_rate", 0.5f);
    rig.set ("_lfo_ratesync", 1.0f);
    rig.settle();
    EXPECT_NEAR (rig.engine.getMainPhasor().getTargetFrequency(), 1.50015f, 1.0e-5f);

    rig.engine.setBpm (150.0f);
    rig.render();
    // The synced rate of 1.5 Hz at 120 bpm scales to 1.5 * 150 / 120 = 1.875 Hz.
    EXPECT_NEAR (rig.engine.getMainPhasor().getTargetFrequency(), 1.875f * 1.0001f, 1.0e-5f);
    rig.settle();
    EXPECT_NEAR (measuredHz (rig.engine.getMainPhasor(), rig.block, rig.rate), 1.875f * 1.0001f, 5.0e-3f);

    // While playing, the phase at the block start follows the new tempo.
    const float ppq = 7.3f;
    rig.render (-1, ppq, true);
    // Beats become seconds, then cycles: 7.3 beats at 150 bpm are 2.92 s, or about 5.4755 cycles,
    // so the block starts at phase 0.4755.
    const double x = ppq * 60.0 / 150.0 * 1.875 * 1.0001;
    EXPECT_NEAR (rig.engine.getMainPhasor().getPhases()[0], x - std::floor (x), 1.0e-4);
}

TEST (LfoEngine, TempoDoesNotChangeAFreeRate)
{
    LfoRig rig;
    rig.set ("_lfo_rate", 0.7f);
    rig.settle();
    const float before = rig.engine.getMainPhasor().getTargetFrequency();
    rig.engine.setBpm (60.0f);
    rig.render();
    // Exact equality is meant: a free rate must not even be recomputed to a neighbouring float by
    // a tempo change.
    EXPECT_EQ (rig.engine.getMainPhasor().getTargetFrequency(), before);
}

TEST (LfoEngine, SyncedPhaseFollowsTheHostWhilePlayingAndRunsFreeWhenStopped)
{
    LfoRig rig;
    rig.engine.setBpm (120.0f);
    rig.set ("_lfo_rate", 14.5f / 27.0f); // 1/4: 2 Hz
    rig.set ("_lfo_ratesync", 1.0f);
    rig.settle();
    const float f = rig.engine.getMainPhasor().getTargetFrequency();
    for (const float ppq : { 0.0f, 0.3f, 1.0f, 2.75f, 15.1f })
    {
        rig.render (-1, ppq, true);
        // The phase is worked out from the song position, not carried over from the previous
        // block, so these jumps land correctly. Beat 15.1 is 7.55 s or 15.1015 cycles; the 1.0001
        // factor has by then moved the phase 0.0015 ahead of the beat.
        const double x = ppq * 60.0 / 120.0 * f;
        EXPECT_NEAR (rig.engine.getMainPhasor().getPhases()[0], x - std::floor (x), 1.0e-4) << ppq;
    }

    // After a render, phase holds the position of the next sample. The stopped block must start
    // exactly there and ignore the host position of 99.
    const float end = rig.engine.getMainPhasor().phase;
    rig.render (-1, 99.0f, false);
    EXPECT_EQ (rig.engine.getMainPhasor().getPhases()[0], end);
}

TEST (LfoEngine, TableWavesAtSamplePoints)
{
    const float points[] = { 0.0f, 0.1f, 0.2f, 0.25f, 0.33f, 0.4f, 0.6f, 0.66f, 0.75f, 0.9f, 0.97f };
    // Waves 0 to 6 come from tables; wave 7 is random and has no fixed value at a given phase.
    for (int wave = 0; wave < 7; ++wave)
    {
        LfoRig rig;
        rig.set ("_lfo_rate", 0.0f);
        rig.set ("_lfo_wave", (float) wave);
        for (const float x : points)
            EXPECT_NEAR (rig.sampleAt (x), tableValue (NoxMod2_LfoEngine::waveShapes[(size_t) wave], x), 1.0e-5f)
                << "wave " << wave << " at " << x;
    }
}

TEST (LfoEngine, DefaultIsTheRaisedCosineBump)
{
    LfoRig rig (1000.0, 1000);
    rig.settle();
    // The default free rate is 0.4472 Hz; a whole cycle rises to 1 and falls back to 0.
    std::vector<float> cycle;
    // At a 1000 Hz sample rate one cycle takes about 2236 samples, so 2300 or more contain a full
    // cycle wherever the collection starts.
    while (cycle.size() < 2300)
    {
        const float* out = rig.render();
        cycle.insert (cycle.end(), out, out + 1000);
    }
    const auto [lo, hi] = std::minmax_element (cycle.begin(), cycle.end());
    EXPECT_NEAR (*lo, 0.0f, 1.0e-3f);
    EXPECT_NEAR (*hi, 1.0f, 1.0e-3f);
}

TEST (LfoEngine, InvertOffsetAndPhaseParameter)
{
    LfoRig rig;
    rig.set ("_lfo_rate", 0.0f);
    rig.set ("_lfo_wave", 3.0f); // ramp
    EXPECT_NEAR (rig.sampleAt (0.3f), 0.3f, 1.0e-5f);

    rig.set ("_lfo_phinv", 1.0f);
    EXPECT_NEAR (rig.sampleAt (0.3f), 0.7f, 1.0e-5f);
    rig.set ("_lfo_phinv", 0.0f);

    // Offsets are added after mapping to -1..1 and the sum is clamped to 0..1. A parameter of 0.6
    // adds 0.2 and lifts 0.3 to 0.5; 0.4 subtracts 0.2 and would take 0.1 to -0.1, so the output
    // is 0.
    const struct { float offsetParam; float x; float expected; } offsets[] = {
        { 1.0f, 0.3f, 1.0f }, { 1.0f, 0.0f, 1.0f }, { 0.0f, 0.9f, 0.0f }, { 0.5f, 0.3f, 0.3f }, { 0.6f, 0.3f, 0.5f }, { 0.4f, 0.1f, 0.0f }
    };
    for (const auto& o : offsets)
    {
        rig.set ("_lfo_offst", o.offsetParam);
        EXPECT_NEAR (rig.sampleAt (o.x), o.expected, 1.0e-5f) << o.offsetParam << " at " << o.x;
    }
    rig.set ("_lfo_offst", 0.5f);

    rig.set ("_lfo_ph", 1.0f);
    rig.render (1);
    // A parameter of 1 is held just below a full cycle.
    EXPECT_NEAR (rig.engine.getMainPhasor().phaseOffset, 0.9999f, 1.0e-7f);
}

TEST (LfoEngine, SquareAndSaturate)
{
    LfoRig rig;
    rig.set ("_lfo_rate", 0.0f);
    rig.set ("_lfo_wave", 6.0f); // square, low first
    rig.set ("_lfo_sat", 1.0f);
    EXPECT_NEAR (rig.sampleAt (0.75f), 0.964f, 1.0e-3f);
    EXPECT_EQ (rig.sampleAt (0.75f), juce::dsp::FastMathApproximations::tanh (2.0f));

    rig.set ("_lfo_wave", 3.0f); // ramp
    rig.set ("_lfo_squ", 1.0f);
    // Squaring comes before saturation. At x = 0.5 that gives tanh(2 * 0.25), about 0.46; the
    // other order would give tanh(1) squared, about 0.58.
    for (const float x : { 0.2f, 0.5f, 0.6f, 0.9f })
        EXPECT_NEAR (rig.sampleAt (x), juce::dsp::FastMathApproximations::tanh (2.0f * x * x), 1.0e-5f) << x;

    rig.set ("_lfo_sat", 0.0f);
    for (const float x : { 0.2f, 0.5f, 0.9f })
        EXPECT_NEAR (rig.sampleAt (x), x * x, 1.0e-5f) << x;
}

TEST (LfoEngine, OutputStaysInUnitRange)
{
    LfoRig rig;
    rig.set ("_lfo_rate", 1.0f);
    rig.set ("_lfo_jit", 1.0f);
    // This adds 0.6 to a wave that also carries full jitter, so the sum can pass 1 and the range
    // depends on clamping.
    rig.set ("_lfo_offst", 0.8f);
    rig.set ("_lfo_sat", 1.0f);
    for (int b = 0; b < 100; ++b)
    {
        const float* out = rig.render();
        for (int i = 0; i < rig.block; ++i)
        {
            ASSERT_GE (out[i], 0.0f);
            ASSERT_LE (out[i], 1.0f);
        }
    }
}

TEST (LfoEngine, RandomWaveChangesLevelOncePerCycle)
{
    LfoRig rig (48000.0, 500);
    rig.set ("_lfo_wave", 7.0f);
    rig.set ("_lfo_rate", 1.0f); // 20 Hz: 2400 samples a cycle
    rig.set ("_lfo_ph", 0.4f);   // ignored by the random wave
    rig.settle();

    int changes = 0, wraps = 0;
    // Starting from the last settled sample and phase means that a change or wrap on the first
    // block boundary is counted too.
    float previousOut = rig.buffer.getSample (0, rig.block - 1);
    float previousPhase = rig.engine.getMainPhasor().phase;
    for (int b = 0; b < 96; ++b) // one second
    {
        const float* out = rig.render();
        for (int i = 0; i < rig.block; ++i)
        {
            if (out[i] != previousOut)
                ++changes;
            previousOut = out[i];
        }
        // The phase is compared once per block. That finds every wrap because a 500-sample block
        // is far shorter than the 2400-sample cycle.
        if (rig.engine.getMainPhasor().phase < previousPhase)
            ++wraps;
        previousPhase = rig.engine.getMainPhasor().phase;
    }
    EXPECT_GE (wraps, 19);
    EXPECT_LE (wraps, 21);
    EXPECT_EQ (changes, wraps);
}

TEST (LfoEngine, RandomWaveDrawsANewLevelInTheFirstBlockAfterReset)
{
    LfoRig rig (48000.0, 256);
    rig.set ("_lfo_wave", 7.0f);
    rig.set ("_lfo_rate", 0.0f);
    rig.settle();
    const float level = rig.render()[255];
    EXPECT_EQ (rig.render()[255], level); // no wrap at 0.01 Hz

    rig.engine.reset();
    const float* out = rig.render();
    // The last sample is compared, so the draw may land anywhere in the block. The value is then
    // copied, because the next render reuses the buffer.
    EXPECT_NE (out[255], level);
    const float next = out[255];
    EXPECT_EQ (rig.render()[0], next);
}

TEST (LfoEngine, JitterRateAndGain)
{
    // Rate and gain both follow the square of the amount: 0.5 gives 0.25 * 100 = 25 Hz and 0.25 *
    // 0.66666 = 0.166665.
    const struct { float jitter; float hz; float gain; } cases[] = { { 1.0f, 100.0f, 0.66666f }, { 0.5f, 25.0f, 0.166665f }, { 0.1f, 1.0f, 0.0066666f } };
    for (const auto& c : cases)
    {
        LfoRig rig;
        rig.set ("_lfo_jit", c.jitter);
        rig.render();
        EXPECT_NEAR (rig.engine.getJitterPhasor().getTargetFrequency(), c.hz, c.hz * 1.0e-5f);
        EXPECT_NEAR (rig.engine.getJitterGain(), c.gain, 1.0e-6f);
    }
}

TEST (LfoEngine, JitterStaysWithinItsGainAndIsReproducibleUnderASeed)
{
    // The first three rigs share the default seed, so jittered and twin must match sample for
    // sample, while plain supplies the signal without jitter.
    LfoRig plain, jittered, twin, otherSeed (48000.0, 512, 99);
    for (auto* r : { &jittered, &twin, &otherSeed })
        r->set ("_lfo_jit", 0.5f);

    float maxDeviation = 0.0f;
    bool differsFromOtherSeed = false;
    for (int b = 0; b < 50; ++b)
    {
        const float* a = plain.render();
        const float* j = jittered.render();
        const float* t = twin.render();
        const float* o = otherSeed.render();
        for (int i = 0; i < plain.block; ++i)
        {
            ASSERT_EQ (j[i], t[i]);
            maxDeviation = juce::jmax (maxDeviation, std::abs (j[i] - a[i]));
            differsFromOtherSeed = differsFromOtherSeed || o[i] != j[i];
        }
    }
    // The lower bound shows that jitter really acted; the upper one is the gain for an amount of
    // 0.5, plus rounding.
    EXPECT_GT (maxDeviation, 0.01f);
    EXPECT_LE (maxDeviation, 0.166665f + 1.0e-5f);
    EXPECT_TRUE (differsFromOtherSeed);
}

TEST (LfoEngine, NoJitterLeavesTheOutputAndTheJitterPhaseAlone)
{
    LfoRig plain, zero;
    zero.set ("_lfo_jit", 0.0f);
    for (int b = 0; b < 10; ++b)
    {
        const float* a = plain.render();
        const float* z = zero.render();
        for (int i = 0; i < plain.block; ++i)
            ASSERT_EQ (a[i], z[i]);
    }
    EXPECT_EQ (zero.engine.getJitterPhasor().phase, 0.0f);
}

TEST (LfoEngine, PublishesTheLevelEveryIntervalNotEveryBlock)
{
    // Publishing waits for the first block boundary at or past the interval, and the count starts
    // afresh afterwards. With 128-sample blocks, 667 samples take 5.2 blocks, so a level appears
    // every sixth.
    const struct { double rate; int block; int interval; int publishEvery; } cases[] = {
        { 48000.0, 512, 667, 2 }, { 44100.0, 512, 612, 2 }, { 48000.0, 128, 667, 6 }, { 48000.0, 1024, 667, 1 }
    };
    for (const auto& c : cases)
    {
        LfoRig rig (c.rate, c.block);
        // A fast wave makes successive published levels differ, so counting changes counts
        // publications.
        rig.set ("_lfo_rate", 1.0f);
        EXPECT_EQ (rig.engine.getPublishInterval(), c.interval);
        rig.render(); // the first block publishes at once
        int published = 0;
        float last = rig.display.level.get();
        const int blocks = 12 * c.publishEvery;
        for (int b = 0; b < blocks; ++b)
        {
            rig.render();
            if (rig.display.level.get() != last)
                ++published;
            last = rig.display.level.get();
        }
        EXPECT_EQ (published, 12) << c.rate << " / " << c.block;
    }
}

TEST (LfoEngine, PublishedLevelIsTheOutputMinusATinyAmount)
{
    LfoRig rig;
    rig.set ("_lfo_rate", 0.0f);
    rig.set ("_lfo_wave", 6.0f);
    rig.set ("_lfo_ph", 0.75f);
    // One block is enough because the first one publishes at once, and the phase hardly moves from
    // 0.75, so the square stays high at 1.
    rig.render();
    const float level = rig.display.level.get();
    EXPECT_LE (level, 1.0f);
    EXPECT_GT (level, 1.0f - 0.00001f);
}

TEST (LfoEngine, SmoothingFiltersTheOutput)
{
    LfoRig rig;
    rig.set ("_lfo_offst", 1.0f); // constant 1
    const float* out = rig.render (-1, 0.0f, false, true);
    // The filter starts from 0, so a constant input of 1 appears as a slow rise. Its state is kept
    // in the smoother passed in by the caller.
    EXPECT_LT (out[0], 0.01f);
    EXPECT_GT (out[rig.block - 1], out[0]);
    EXPECT_GT (rig.smoother.state[0], 0.0f);
}
