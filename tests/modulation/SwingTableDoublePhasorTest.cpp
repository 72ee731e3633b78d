/*
 * Checks the two parts that shape a double-precision phase: a table that bends a 0 to 1 phase so
 * that every second of 16 steps moves, and a phasor that produces such a phase and glides between
 * frequencies. The table is rebuilt when its swing point changes and is then applied in place to a
 * block. The phasor writes its current phase before it advances, carries phase and glide from one
 * block to the next, and reports whether it wrapped.
 */
#include "modulation/DoublePhasor.h"
#include "modulation/SwingTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct PhaseBlock
{
    // Cleared because a new AudioBuffer does not initialise its samples.
    explicit PhaseBlock (int n) : buffer (1, n) { buffer.clear(); }
    // The returned block only points into buffer, so what generate() or apply() writes shows up in
    // operator[], and the PhaseBlock has to outlive it.
    juce::dsp::AudioBlock<double> block() { return juce::dsp::AudioBlock<double> (buffer); }
    double operator[] (int i) const { return buffer.getSample (0, i); }
    juce::AudioBuffer<double> buffer;
};

juce::dsp::ProcessSpec specAt (double rate, int block = 1024) { return { rate, (juce::uint32) block, 1 }; }
} // namespace

TEST (SwingTable, FreshTableHoldsZerosAndNeutralPointGivesIdentity)
{
    SwingTable t;
    ASSERT_EQ (t.getNumEntries(), 513);
    for (int i = 0; i <= 512; ++i)
        EXPECT_EQ (t.getEntry (i), 0.0) << i;

    // The first call has to build the table even for the neutral point, since a fresh one holds
    // only zeros. Entries 0 to 511 span the phase from 0 to 1; entry 512 lies past that range and
    // stays 0.
    t.setSwingPoint (1.0);
    for (int i = 0; i <= 511; ++i)
        EXPECT_NEAR (t.getEntry (i), i / 511.0, 1e-12) << i;
    EXPECT_EQ (t.getEntry (512), 0.0);
}

TEST (SwingTable, RebuildsOnlyWhenTheSwingPointChanges)
{
    SwingTable t;
    t.setSwingPoint (1.3);
    EXPECT_EQ (t.getRebuildCount(), 1);
    t.setSwingPoint (1.3);
    EXPECT_EQ (t.getRebuildCount(), 1);
    // Going back to the neutral point is a change like any other and costs a rebuild.
    t.setSwingPoint (1.0);
    EXPECT_EQ (t.getRebuildCount(), 2);
}

TEST (SwingTable, WarpsPairsAroundTheSwingPoint)
{
    SwingTable t;
    t.setSwingPoint (1.3);

    // 0.8 steps into the first pair stretched over 1.3 steps; 1.6 steps into
    // it lies 0.3 of the 0.7 left for the second step.
    EXPECT_NEAR (t.warp (0.05), 0.8 / 1.3 / 16.0, 1e-3);
    EXPECT_NEAR (t.warp (0.1), (1.0 + 0.3 / 0.7) / 16.0, 1e-3);

    // The second step of pair j starts at input (2j + 1.3) / 16.
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR (t.warp ((2 * j + 1.3) / 16.0), (2 * j + 1) / 16.0, 2e-3) << j;
}

TEST (SwingTable, ApplyClampsInputAndReadsTheLastPointAtOne)
{
    SwingTable t;
    t.setSwingPoint (1.35);

    PhaseBlock b (4);
    b.buffer.setSample (0, 0, 1.0);
    b.buffer.setSample (0, 1, -0.5);
    b.buffer.setSample (0, 2, 1.5);
    b.buffer.setSample (0, 3, 0.5);
    t.apply (b.block(), 4);

    // Phase 1 belongs to entry 511, not to the zero in entry 512, which would throw the end of the
    // cycle back to its start. Inputs outside 0 to 1 are limited, not wrapped: 1.5 reads the same
    // entry as 1.
    EXPECT_EQ (b[0], t.getEntry (511));
    EXPECT_EQ (b[1], t.getEntry (0));
    EXPECT_EQ (b[2], t.getEntry (511));
    EXPECT_NEAR (b[3], t.warp (0.5), 1e-15);
}

TEST (DoublePhasor, WritesThenAddsAndReportsTheWrap)
{
    DoublePhasor ph;
    ph.prepare (specAt (1000.0));
    ph.setFrequency (1.0);
    // Let the glide finish so the block runs at a steady 1 Hz.
    PhaseBlock warm (16);
    // The count is separate from the buffer's size: 10 samples are exactly the 10 ms glide at 1000
    // Hz.
    ph.generate (warm.block(), 10);
    ASSERT_FALSE (ph.isGliding());

    // Set after the glide, whose samples have already moved the phase.
    ph.setPhase (0.5);
    PhaseBlock b (600);
    EXPECT_TRUE (ph.generate (b.block(), 600));
    for (int i = 0; i < 500; ++i)
        EXPECT_NEAR (b[i], 0.5 + i * 0.001, 1e-9) << i;
    // 500 steps of 0.001 take 0.5 up to 1, so sample 500 is the first one after the wrap, and the
    // 100 samples left end at 0.1.
    for (int i = 500; i < 600; ++i)
        EXPECT_NEAR (b[i], (i - 500) * 0.001, 1e-9) << i;
    EXPECT_NEAR (ph.getPhase(), 0.1, 1e-9);

    PhaseBlock next (100);
    EXPECT_FALSE (ph.generate (next.block(), 100));
    EXPECT_NEAR (ph.getPhase(), 0.2, 1e-9);
}

TEST (DoublePhasor, GlidesLinearlyOverTenMilliseconds)
{
    DoublePhasor ph;
    ph.prepare (specAt (1000.0));
    ASSERT_FALSE (ph.isGliding());
    // 0.1 Hz is the frequency a new phasor starts with.
    ph.setFrequency (0.1); // unchanged target: nothing starts
    EXPECT_FALSE (ph.isGliding());

    // From 0.1 Hz to 10.1 Hz over floor (0.01 x 1000) = 10 samples.
    ph.setFrequency (10.1);
    ASSERT_TRUE (ph.isGliding());

    PhaseBlock b (20);
    ph.generate (b.block(), 20);

    double expected = 0.0;
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_NEAR (b[i], expected, 1e-12) << i;
        // The glide steps by (10.1 - 0.1) / 10 = 1 Hz, and the first sample already advances by
        // the stepped value, 1.1 Hz, so the tenth reaches 10.1 Hz. The 20 samples add up to a
        // phase of 0.157.
        const double f = i < 10 ? 0.1 + (i + 1) * 1.0 : 10.1;
        expected += f / 1000.0;
    }
    EXPECT_NEAR (ph.getPhase(), expected, 1e-12);
    EXPECT_FALSE (ph.isGliding());
}

TEST (DoublePhasor, GlideLengthFollowsSampleRateWithAFloorOf1000Hz)
{
    // The glide lasts 0.01 s in whole samples, and rates below 1000 Hz count as 1000, so 500 Hz
    // gives 10 samples and not 5.
    struct Case { double rate; int glide; };
    for (auto c : { Case { 44100.0, 441 }, Case { 48000.0, 480 }, Case { 500.0, 10 } })
    {
        DoublePhasor ph;
        ph.prepare (specAt (c.rate, 1024));
        ph.setFrequency (5.0);
        PhaseBlock b (1024);
        // Stops one sample short, so the next call shows that the glide goes on across blocks and
        // ends on exactly the expected sample.
        ph.generate (b.block(), c.glide - 1);
        EXPECT_TRUE (ph.isGliding()) << c.rate;
        ph.generate (b.block(), 1);
        EXPECT_FALSE (ph.isGliding()) << c.rate;
    }
}

TEST (DoublePhasor, FrequencyChangeBeforePrepareTakesEffectAtOnce)
{
    DoublePhasor ph;
    ph.setFrequency (3.0);
    EXPECT_FALSE (ph.isGliding());
    // Before prepare there is no sample rate to measure a glide with, so the value is taken over
    // directly.
    EXPECT_EQ (ph.getCurrentFrequency(), 3.0);
}

TEST (DoublePhasor, SyncsToHostPositionOnlyWhenSynced)
{
    DoublePhasor ph;
    ph.prepare (specAt (48000.0));
    ph.setBpm (120.0);
    ph.setFrequency (1.0);
    ph.setPhase (0.25);

    ph.syncToPosition (3.0f);
    EXPECT_EQ (ph.getPhase(), 0.25);

    ph.synced = true;
    ph.syncToPosition (3.0f);
    // 3 quarter notes at 120 BPM last 1.5 s, which at 1 Hz is 1.5 cycles, so the phase is 0.5. The
    // glide from 0.1 Hz has not run yet, so the position is worked out from the target frequency;
    // 0.1 Hz would give 0.15.
    EXPECT_NEAR (ph.getPhase(), 0.5, 1e-9);
}

TEST (DoublePhasor, EmptyBlockWritesNothing)
{
    DoublePhasor ph;
    ph.prepare (specAt (48000.0));
    ph.setPhase (0.7);
    PhaseBlock b (8);
    // Zero and negative counts both return before the phase moves and report no wrap.
    EXPECT_FALSE (ph.generate (b.block(), 0));
    EXPECT_FALSE (ph.generate (b.block(), -3));
    EXPECT_EQ (ph.getPhase(), 0.7);
}
