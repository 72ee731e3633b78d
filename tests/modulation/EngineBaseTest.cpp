/*
 * Checks rate conversion, phase generation and control smoothing, mostly against formulas computed
 * in the tests themselves. The rate tests call static functions and need no setup. A phasor is
 * allocated, then prepared, then usually given a frequency; two tests generate a block first, so
 * that the 10 ms frequency glide has ended before they rely on a known starting frequency. The
 * smoother works in place on its buffer, so inputs are refilled for each block or expected values
 * are computed before processing. Results that must equal a plain recurrence are compared by bit
 * pattern, not within a tolerance.
 */
#include "modulation/NoxMod2_EngineBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// One row of the expected sync rates. The rate is factor / (bars * seconds per bar), so a factor
// below 1 lengthens the cycle: "2 bars dotted" has 2 bars and 0.666667, which makes one cycle last
// 3 bars, while "1/4 triplet" runs 1.5 cycles per quarter note.
struct SyncEntry
{
    int index;
    const char* noteValue;
    double bars;
    double factor;
};

// The 27 tempo-synced note values.
const SyncEntry syncTable[] = {
    { 0, "16 bars", 16, 1 },          { 1, "8 bars", 8, 1 },           { 2, "4 bars", 4, 1 },
    { 3, "2 bars dotted", 2, 0.666667 }, { 4, "4 bars triplet", 4, 1.5 }, { 5, "2 bars", 2, 1 },
    { 6, "1/1 dotted", 1, 0.666667 }, { 7, "2 bars triplet", 2, 1.5 }, { 8, "1/1", 1, 1 },
    { 9, "1/2 dotted", 0.5, 0.666667 }, { 10, "1/1 triplet", 1, 1.5 }, { 11, "1/2", 0.5, 1 },
    { 12, "1/4 dotted", 0.25, 0.666667 }, { 13, "1/2 triplet", 0.5, 1.5 }, { 14, "1/4", 0.25, 1 },
    { 15, "1/8 dotted", 0.125, 0.666667 }, { 16, "1/4 triplet", 0.25, 1.5 }, { 17, "1/8", 0.125, 1 },
    { 18, "1/16 dotted", 0.0625, 0.666667 }, { 19, "1/8 triplet", 0.125, 1.5 }, { 20, "1/16", 0.0625, 1 },
    { 21, "1/32 dotted", 0.03125, 0.666667 }, { 22, "1/16 triplet", 0.0625, 1.5 }, { 23, "1/32", 0.03125, 1 },
    { 24, "1/64 dotted", 0.015625, 0.666667 }, { 25, "1/32 triplet", 0.03125, 1.5 }, { 26, "1/64", 0.015625, 1 },
};

juce::dsp::ProcessSpec specAt (double rate, int block = 512) { return { rate, (juce::uint32) block, 1 }; }
} // namespace

TEST (SyncRate, EveryNoteValueAtSeveralTempi)
{
    for (const float bpm : { 60.0f, 120.0f, 137.5f, 200.0f })
        for (const auto& e : syncTable)
        {
            SCOPED_TRACE (std::string (e.noteValue) + " at " + std::to_string (bpm));
            // Aims at the middle of the entry's slot, 1/27 wide, so float rounding cannot tip the
            // lookup into a neighbour: index 8 gives about 0.315.
            const float x = ((float) e.index + 0.5f) / 27.0f;
            const double bar = 60.0 / bpm * 4.0;
            EXPECT_NEAR (NoxMod2_EngineBase::syncRateToHz (x, bpm), e.factor / (bar * e.bars), 1.0e-5 * e.factor / (bar * e.bars));
        }
}

TEST (SyncRate, EndsAndMiddleOfTheRange)
{
    EXPECT_FLOAT_EQ (NoxMod2_EngineBase::syncRateToHz (0.0f, 120.0f), 1.0f / 32.0f);
    // 1.0 * 27 is one past the last index, yet the top of the range has to give the last entry,
    // 1/64, at 32 Hz.
    EXPECT_FLOAT_EQ (NoxMod2_EngineBase::syncRateToHz (1.0f, 120.0f), 32.0f);
    EXPECT_FLOAT_EQ (NoxMod2_EngineBase::syncRateToHz (0.1f, 120.0f), 0.125f);
    // 0.5 * 27 = 13.5 selects entry 13, 1/2 triplet: 1.5 / (2 s * 0.5).
    EXPECT_FLOAT_EQ (NoxMod2_EngineBase::syncRateToHz (0.5f, 120.0f), 1.5f);
    // The dotted factor is the single-precision constant, not 2/3.
    EXPECT_EQ (NoxMod2_EngineBase::syncRateToHz (3.5f / 27.0f, 120.0f), 0.666667f / (2.0f * 2.0f));
}

TEST (SyncRate, OutsideTheTableGivesZero)
{
    // 1.01 lies just past the accepted top of 1.0, and NaN fails every ordered comparison, so it
    // has to end in the zero case rather than become an index.
    for (const float x : { -0.1f, -1.0f, 1.01f, 2.0f, std::nanf ("") })
        EXPECT_EQ (NoxMod2_EngineBase::syncRateToHz (x, 120.0f), 0.0f) << x;
}

TEST (FreeRate, LogarithmicBetweenTheBounds)
{
    EXPECT_NEAR (NoxMod2_EngineBase::freeRateToHz (0.01f, 20.0f, 0.0f), 0.01f, 1.0e-7f);
    EXPECT_NEAR (NoxMod2_EngineBase::freeRateToHz (0.01f, 20.0f, 1.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (NoxMod2_EngineBase::freeRateToHz (0.01f, 20.0f, 0.5f), std::sqrt (0.01f * 20.0f), 1.0e-5f);
    EXPECT_NEAR (NoxMod2_EngineBase::freeRateToHz (0.01f, 20.0f, 0.5f), 0.4472f, 1.0e-4f);
}

TEST (Phasor, GlideLengthFollowsTheSampleRate)
{
    // The columns are the rate given, the glide in samples and the rate in use. A glide lasts 10
    // ms, 441 samples at 44.1 kHz; rates under 1 kHz are raised to 1 kHz, so 500 Hz gets 10
    // samples and not 5.
    const struct { double rate; int glide; float used; } cases[] = { { 44100.0, 441, 44100.0f }, { 48000.0, 480, 48000.0f }, { 500.0, 10, 1000.0f }, { 1000.0, 10, 1000.0f } };
    for (const auto& c : cases)
    {
        ModulatorPhasor p;
        p.allocate (1, 64);
        p.prepare (specAt (c.rate, 64));
        EXPECT_EQ (p.getGlideLength(), c.glide) << c.rate;
        EXPECT_EQ (p.sampleRate, c.used);
    }
}

TEST (Phasor, WritesThenAdvancesAndReportsTheWrap)
{
    ModulatorPhasor p;
    p.allocate (2, 100);
    p.prepare (specAt (1000.0, 100));
    p.setFrequency (10.0f);
    p.generate (100); // let the glide to the new frequency finish
    ASSERT_FALSE (p.isGliding());

    p.phase = 0.0f;
    p.generate (100); // 10 Hz at 1 kHz: one full cycle in 100 samples
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_NEAR (p.getPhases (0)[i], std::fmod (i * 0.01f, 1.0f), 1.0e-5f);
        EXPECT_EQ (p.getPhases (1)[i], p.getPhases (0)[i]);
    }
    EXPECT_NEAR (p.phase, 0.0f, 1.0e-4f);

    // From 0.5, 10 steps of 0.01 reach 0.6 without a wrap; 50 more reach 1.1, which wraps to 0.1
    // and makes generate return true.
    p.phase = 0.5f;
    EXPECT_FALSE (p.generate (10));
    EXPECT_NEAR (p.phase, 0.6f, 1.0e-5f);
    EXPECT_TRUE (p.generate (50));
    EXPECT_NEAR (p.phase, 0.1f, 1.0e-5f);

    const float before = p.phase;
    EXPECT_FALSE (p.generate (0));
    EXPECT_EQ (p.phase, before);
}

TEST (Phasor, PhaseOffsetShiftsTheOutputOnly)
{
    ModulatorPhasor p;
    p.allocate (1, 16);
    p.prepare (specAt (1000.0, 16));
    p.phaseOffset = 0.75f;
    p.phase = 0.5f;
    p.generate (4);
    EXPECT_NEAR (p.getPhases()[0], 0.25f, 1.0e-6f);
    // No frequency was set, so the expected end uses the initial 0.1 Hz: four steps of 0.0001 add
    // 0.0004, and the offset stays out of it.
    EXPECT_NEAR (p.phase, std::fmod (0.5f + 4.0f * 0.1f / 1000.0f, 1.0f), 1.0e-6f);
}

// The phases, the end phase and the wrap flag are those of the plain
// recurrence p = fmod (p + f / rate, 1) with the offset added and wrapped per
// sample, bit for bit, on the short paths and on the general ones; and two
// phasors stepped together give what each gives alone.
TEST (Phasor, PhasesAreTheSampleBySampleRecurrenceBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Some rows go past ordinary use: starts of -0.25 and 1.5, offsets of -0.3 and 1.5, a NaN
    // start and a standstill at 0 Hz. At 48 kHz, 60000 Hz steps 1.25 cycles per sample, so a sum
    // can pass 2 and subtracting 1 once would not wrap it.
    const struct { float start, hz, offset; bool glide; } cases[] = {
        { 0.0f, 0.1f, 0.0f, false },    { 0.3f, 20.0f, 0.0f, false },     { 0.9f, 733.0f, 0.2f, false },
        { 0.999f, 20.0f, 0.9999f, false }, { -0.25f, 20.0f, 0.5f, false },  { 1.5f, 20.0f, 0.4f, false },
        { 0.2f, 60000.0f, 0.3f, false }, { 0.2f, 20.0f, -0.3f, false },    { 0.2f, 20.0f, 1.5f, false },
        { nan, 20.0f, 0.1f, false },    { 0.7f, 2000.0f, 0.6f, true },    { 0.1f, 0.0f, 0.6f, false },
    };
    constexpr int n = 200;

    for (const auto& c : cases)
    {
        auto make = [&c]
        {
            ModulatorPhasor p;
            p.allocate (1, n);
            p.prepare (specAt (48000.0, n));
            p.setFrequency (c.hz);
            if (! c.glide)
                p.frequency.setCurrentAndTargetValue (c.hz);
            p.phase = c.start;
            p.phaseOffset = c.offset;
            return p;
        };

        auto reference = make();
        std::vector<float> expected ((size_t) n);
        float q = reference.phase;
        for (int i = 0; i < n; ++i)
        {
            // The offset goes into the output alone; q runs on without it. std::fmod keeps the
            // sign of its input, so a phase of 0.2 with offset -0.3 is expected as -0.1, not 0.9.
            expected[(size_t) i] = c.offset != 0.0f ? std::fmod (q + c.offset, 1.0f) : q;
            const float f = c.glide ? reference.frequency.getNextValue() : c.hz;
            q = std::fmod (q + f * reference.inverseSampleRate, 1.0f);
        }
        // At a constant frequency the end phase comes from the start in one multiplication, not
        // from adding up steps, and the two can round differently. The bit comparison below needs
        // this exact grouping: 0.3 at 20 Hz ends near 0.3 + 200 * 20 / 48000 = 0.383.
        const float expectedEnd = c.glide ? q : std::fmod (c.start + (float) n * (c.hz * reference.inverseSampleRate), 1.0f);

        auto alone = make();
        const bool wrapped = alone.generate (n);
        auto first = make();
        auto second = make();
        // The partner starts 0.37 of a cycle away, so mixing up the two phasors would show. A NaN
        // start is unequal to itself and gets 0.37, which pairs a NaN phasor with a finite one.
        second.phase = c.start == c.start ? std::fmod (c.start + 0.37f, 1.0f) : 0.37f;
        auto secondAlone = second;
        ModulatorPhasor::generateTogether (first, second, n);
        secondAlone.generate (n);

        const auto bits = [] (float x)
        {
            juce::uint32 b = 0;
            std::memcpy (&b, &x, sizeof b);
            return b;
        };
        SCOPED_TRACE (juce::String (c.start) + " " + juce::String (c.hz) + " Hz, offset " + juce::String (c.offset));
        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (bits (alone.getPhases()[i]), bits (expected[(size_t) i])) << i;
            ASSERT_EQ (bits (first.getPhases()[i]), bits (expected[(size_t) i])) << i;
            ASSERT_EQ (bits (second.getPhases()[i]), bits (secondAlone.getPhases()[i])) << i;
        }
        EXPECT_EQ (bits (alone.phase), bits (expectedEnd));
        EXPECT_EQ (bits (first.phase), bits (expectedEnd));
        EXPECT_EQ (bits (second.phase), bits (secondAlone.phase));
        // A wrap means that the block ended below where it began: a start of 1.5 at 20 Hz ends
        // near 0.583 and counts as wrapped, while a NaN compares false and must report no wrap.
        EXPECT_EQ (wrapped, alone.phase < c.start);
    }
}

TEST (Phasor, FrequencyChangeGlidesLinearly)
{
    const double rate = 44100.0;
    ModulatorPhasor p;
    p.allocate (1, 1024);
    p.prepare (specAt (rate, 1024));
    p.setFrequency (100.0f);
    p.generate (1024); // finish the first glide
    ASSERT_FALSE (p.isGliding());

    p.setFrequency (200.0f);
    ASSERT_TRUE (p.isGliding());
    // The same target again changes nothing, also during the glide.
    p.setFrequency (200.0f);

    const float start = p.phase;
    p.generate (441);
    const float* ph = p.getPhases();
    EXPECT_EQ (ph[0], start);
    for (int i = 1; i < 441; ++i)
    {
        float inc = ph[i] - ph[i - 1];
        if (inc < 0.0f)
            inc += 1.0f;
        // Step i already uses the i-th glide value, so the first runs at about 100.23 Hz.
        // Neighbouring values lie 0.23 Hz apart, so the 0.05 Hz tolerance catches a glide shifted
        // by one sample.
        const float expectedHz = 100.0f + 100.0f * (float) i / 441.0f;
        EXPECT_NEAR (inc * (float) rate, expectedHz, 0.05f) << i;
    }
    EXPECT_FALSE (p.isGliding());
    EXPECT_EQ (p.getCurrentFrequency(), 200.0f);
}

TEST (Phasor, SyncToPositionUsesTheTargetFrequency)
{
    ModulatorPhasor p;
    p.allocate (1, 64);
    p.prepare (specAt (48000.0, 64));
    p.setBpm (120.0f);
    p.setFrequency (1.0f);
    p.syncToPosition (3.0f);
    EXPECT_NEAR (p.phase, 0.5f, 1.0e-5f);

    p.setBpm (90.0f);
    p.setFrequency (3.0f); // still gliding: the target counts
    p.syncToPosition (1.25f);
    // 1.25 beats at 90 BPM are 0.833 s, or 2.5 cycles at the 3 Hz target; the earlier 1 Hz would
    // give a phase of 0.833 instead of 0.5.
    const double expected = 1.25 * 60.0 / 90.0 * 3.0;
    EXPECT_NEAR (p.phase, expected - std::floor (expected), 1.0e-4);
}

TEST (Smoother, SettlesWithinOnePercentInAboutSeventyMilliseconds)
{
    for (const double rate : { 1000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        OnePoleSmoother s;
        s.prepare (rate);
        juce::AudioBuffer<float> buffer (1, 64);
        int samples = 0;
        bool settled = false;
        while (! settled && samples < (int) rate)
        {
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 64);
            s.process (juce::dsp::AudioBlock<float> (buffer));
            for (int i = 0; i < 64 && ! settled; ++i, ++samples)
                settled = buffer.getSample (0, i) >= 0.99f;
        }
        const double seconds = samples / rate;
        // A one-pole low-pass at 10 Hz needs ln(100) / (2 * pi * 10), about 73 ms, to come within
        // 1 % of a step, whatever the sample rate.
        EXPECT_GT (seconds, 0.06) << rate;
        EXPECT_LT (seconds, 0.08) << rate;
    }
}

// Every output sample and the state are those of the plain recurrence
// y = s + v, s += 2 v with v = (x - s) c, bit for bit: for ordinary control
// signals, and for inputs so small that v is subnormal (or flushed to zero
// under the audio thread's denormal mode), at block lengths that end inside a
// chunk and span several.
TEST (Smoother, OutputIsThePlainRecurrenceBitForBit)
{
    const auto bits = [] (float x)
    {
        juce::uint32 b = 0;
        std::memcpy (&b, &x, sizeof b);
        return b;
    };
    // start is the smoother's state before the block; the input is level plus step times i % 17.
    // At 48 kHz the coefficient is about 6.5e-4, so the first "tiny" sample gives v = 7.9e-39,
    // which is subnormal, and 2 v = 1.6e-38, which is normal.
    const struct { const char* name; float start, level, step; } signals[] = {
        { "ramp", 0.25f, 0.0f, 0.0037f },
        { "tiny", 0.0f, 1.2e-35f, 1.0e-37f }, // v subnormal, 2 v normal
        { "subnormal", 0.0f, 1.0e-40f, 0.0f },
        { "large", 0.25f, 1.0e30f, -3.0e28f },
        { "NaN", 0.25f, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const bool flushDenormals : { false, true })
    {
        // The pointer holds the denormal mode for one pass of the loop, so the expected values and
        // process run under the same mode.
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
        if (flushDenormals)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        for (const auto& signal : signals)
        {
            for (const int length : { 1, 63, 64, 200 })
            {
                OnePoleSmoother smoother;
                smoother.prepare (48000.0);
                smoother.state[0] = signal.start;
                juce::AudioBuffer<float> buffer (1, length);
                for (int i = 0; i < length; ++i)
                    buffer.setSample (0, i, signal.level + signal.step * (float) (i % 17));

                std::vector<float> expected ((size_t) length);
                float state = signal.start;
                for (int i = 0; i < length; ++i)
                {
                    const float v = (buffer.getSample (0, i) - state) * smoother.coefficient;
                    expected[(size_t) i] = state + v;
                    state += 2.0f * v;
                }
                // The flush to zero applies once at the end of the block, not per sample, so
                // "tiny" and "subnormal" end at exactly 0. A NaN fails the comparison and stays in
                // the state.
                if (std::abs (state) <= 1.0e-8f)
                    state = 0.0f;

                smoother.process (juce::dsp::AudioBlock<float> (buffer));

                SCOPED_TRACE (juce::String (signal.name) + ", " + juce::String (length) + " samples"
                              + (flushDenormals ? ", flushing denormals" : ""));
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (bits (buffer.getSample (0, i)), bits (expected[(size_t) i])) << i;
                EXPECT_EQ (bits (smoother.state[0]), bits (state));
            }
        }
    }
}

TEST (Smoother, StateBecomesExactlyZeroAfterSilence)
{
    OnePoleSmoother s;
    s.prepare (48000.0);
    juce::AudioBuffer<float> buffer (1, 480);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 480);
    s.process (juce::dsp::AudioBlock<float> (buffer));
    ASSERT_GT (s.state[0], 0.0f);

    // Each block is 10 ms; at a 10 Hz cutoff the state falls under the 1e-8 threshold after
    // roughly 30 blocks, well inside these 2 s.
    for (int b = 0; b < 200; ++b)
    {
        buffer.clear();
        s.process (juce::dsp::AudioBlock<float> (buffer));
    }
    EXPECT_EQ (s.state[0], 0.0f);
}

TEST (Smoother, SampleRateBelowTheFloorActsAsOneKilohertz)
{
    OnePoleSmoother low, floor;
    low.prepare (200.0);
    floor.prepare (1000.0);
    EXPECT_EQ (low.coefficient, floor.coefficient);
    // At 1 kHz, g is about 0.0314 and the coefficient about 0.0305; a rate of 200 Hz used as given
    // would lead to about 0.137.
    const float g = std::tan (juce::MathConstants<float>::pi * 10.0f / 1000.0f);
    EXPECT_NEAR (floor.coefficient, g / (1.0f + g), 1.0e-6f);
}
