/*
 * Checks when, and in which order, one block sequencer starts its steps, to the sample and without
 * the rest of the engine. Many tests go through `run`, which derives the phase increment from the
 * step and repeat counts, resets the sequencer where a chainer step begins, advances it, and turns
 * the queued block offsets into absolute samples. The others call the sequencer directly to look
 * at its offset formula, a run with no reset, or the position sync. Expected times rest on a beat
 * of 24000 samples.
 */
#include "engine/NoxBlkMornet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
// At 120 bpm and 48 kHz a one-beat chainer step has the chainer increment
// 1 / 1,536,000 and lasts 24000 samples.
constexpr double chainerIncrement = 1.0 / 1536000.0;

// A started step. `sample` counts from the start of the run, not of the host block, so runs with
// different block sizes can be compared directly.
struct Tick
{
    juce::int64 sample;
    int step;
};

// Runs one block sequencer over chainer steps of 24000 samples, resetting it
// at each chainer step start, in host blocks of the given size.
std::vector<Tick> run (int numSteps, int repeats, int direction, std::array<float, 8> shifts, float swing,
                       int blockSize, int chainerSteps = 1, std::uint64_t seed = 3)
{
    NoxBlkMornet m;
    m.seedRandom (seed);
    m.prepare (juce::dsp::ProcessSpec { 48000.0, (juce::uint32) blockSize, 2 });
    m.setBpm (120.0f);
    // One tick is 1/32 of the block phase whatever N and D are. With N = 4 and D = 1 the increment
    // is 8 / 1,536,000 = 1 / 192,000, so a tick of 6000 samples covers 0.03125.
    const double inc = 2.0 * numSteps * repeats * chainerIncrement;

    std::vector<Tick> ticks;
    StepQueue queue;
    const juce::int64 total = 24000 * (juce::int64) chainerSteps;
    for (juce::int64 blockStart = 0; blockStart < total; blockStart += blockSize)
    {
        const int n = (int) std::min<juce::int64> (blockSize, total - blockStart);
        // A chainer step starting inside this block.
        const juce::int64 nextStepStart = ((blockStart + 23999) / 24000) * 24000;
        // With blockStart = 23552 and 512 samples the next multiple of 24000 is 24000, so start
        // becomes 448; a blockStart that is itself a multiple gives 0. One start per block is
        // found, so the block size must not exceed 24000.
        int start = 0;
        if (nextStepStart < blockStart + n)
        {
            start = (int) (nextStepStart - blockStart);
            // The reset has to come before advance, so that the new pass begins at the start
            // sample. The call then covers the n - start samples from there on.
            m.reset();
        }
        queue.clear();
        m.advance (inc, start, direction, numSteps, repeats, swing, shifts, queue, n - start);
        // Offsets count from the start of the host block even when start is above 0, so blockStart
        // alone makes them absolute.
        for (const auto& s : queue)
            ticks.push_back ({ blockStart + s.sampleOffset, s.step });
    }
    return ticks;
}

// A shift of 0.5 leaves a step where it is, more delays it and less brings it forward, so the
// default gives evenly spaced ticks.
std::array<float, 8> flat (float v = 0.5f)
{
    std::array<float, 8> a;
    a.fill (v);
    return a;
}

std::vector<int> stepsOf (const std::vector<Tick>& ticks)
{
    std::vector<int> s;
    for (const auto& t : ticks)
        s.push_back (t.step);
    return s;
}
} // namespace

TEST (BlockSequencer, EqualTicksForwardAndBackward)
{
    struct Case { int direction; std::vector<int> steps; };
    for (const auto& c : { Case { 0, { 0, 1, 2, 3 } }, Case { 1, { 3, 2, 1, 0 } } })
    {
        const auto ticks = run (4, 1, c.direction, flat(), 0.0f, 512);
        ASSERT_EQ (ticks.size(), 4u);
        EXPECT_EQ (stepsOf (ticks), c.steps);
        EXPECT_EQ (ticks[0].sample, 0);
        // A later tick may come up to two samples early but not late: for k = 1 the accepted range
        // is 5998 to 6000.
        for (size_t k = 1; k < 4; ++k)
            EXPECT_NEAR ((double) ticks[k].sample, 6000.0 * (double) k - 1.0, 1.0) << k;
    }
}

TEST (BlockSequencer, SizeAndDivideSetTheTickCount)
{
    for (int numSteps = 1; numSteps <= 8; ++numSteps)
        for (int repeats = 1; repeats <= 4; ++repeats)
        {
            // The second chainer step enters only the count, which shows that all N x D ticks
            // start again after a reset.
            const auto ticks = run (numSteps, repeats, 0, flat(), 0.0f, 512, 2);
            const int perChainerStep = numSteps * repeats;
            ASSERT_EQ ((int) ticks.size(), 2 * perChainerStep) << numSteps << "x" << repeats;
            // Not a whole number for every pair: seven steps played once give 3428.57 samples,
            // hence the tolerance of one sample.
            const double tick = 24000.0 / perChainerStep;
            for (int k = 0; k < perChainerStep; ++k)
            {
                EXPECT_NEAR ((double) ticks[(size_t) k].sample, k * tick, 1.0);
                EXPECT_EQ (ticks[(size_t) k].step, k % numSteps);
            }
        }
}

TEST (BlockSequencer, OneStepFourTimesNeverSwings)
{
    // With a single step the odd slots get no swing delay, although the same 0.5 moves the odd
    // slots of a four-step block by 2400 samples.
    const auto ticks = run (1, 4, 0, flat(), 0.5f, 512);
    ASSERT_EQ (ticks.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (ticks[k].step, 0);
        EXPECT_NEAR ((double) ticks[k].sample, 6000.0 * (double) k, 1.0);
    }
}

TEST (BlockSequencer, ShiftAndSwingOffsets)
{
    // Swing adds 0.025 x swing to odd slots on top of the shift: 0.9 gives 0.0225, and with the
    // 0.0103884 of a full shift 0.0328884. That is more than one tick, so the sum is not cut off
    // at a tick.
    struct Case { float shift; float swing; int slot; double offset; };
    // Block phase offsets for N = 4, D = 1 (u = 0.05, one tick = 0.03125).
    const Case cases[] = {
        { 1.0f, 0.0f, 1, 0.0103884 },
        { 0.0f, 0.0f, 1, -0.0103884 },
        { 0.5f, 0.5f, 1, 0.0125 },
        { 0.5f, 0.5f, 2, 0.0 },
        { 1.0f, 0.9f, 1, 0.0328884 },
        { 0.5f, 0.0f, 1, 0.0 },
    };
    for (const auto& c : cases)
    {
        NoxBlkMornet m;
        auto shifts = flat();
        shifts[(size_t) c.slot] = c.shift;
        // slotOffset works on the tick after currentTick, so slot 1 needs currentTick 0 and slot 2
        // needs 1.
        m.currentTick = c.slot - 1;
        EXPECT_NEAR (m.slotOffset (4, 1, c.swing, shifts), c.offset, 1e-6) << c.shift << " " << c.swing << " " << c.slot;
    }
}

TEST (BlockSequencer, DelayedStepsLandAtTheirSample)
{
    // Shift 1.0 on slot 1 delays step 1 by 0.0103884 x 192000 = 1994.6 samples;
    // swing 0.5 on an odd slot delays it by 2400.
    auto shifts = flat();
    shifts[1] = 1.0f;
    auto ticks = run (4, 1, 0, shifts, 0.0f, 512);
    ASSERT_EQ (ticks.size(), 4u);
    EXPECT_NEAR ((double) ticks[1].sample, 5999.0 + 1994.6, 1.5);
    // A delay belongs to its own slot: step 2 keeps its normal time and is not pushed back by the
    // late step 1.
    EXPECT_NEAR ((double) ticks[2].sample, 11999.0, 1.0);

    ticks = run (4, 1, 0, flat(), 0.5f, 512);
    ASSERT_EQ (ticks.size(), 4u);
    EXPECT_NEAR ((double) ticks[1].sample, 5999.0 + 2400.0, 1.0);
    EXPECT_NEAR ((double) ticks[2].sample, 11999.0, 1.0);
    EXPECT_NEAR ((double) ticks[3].sample, 17999.0 + 2400.0, 1.0);
}

TEST (BlockSequencer, DelayedFirstTickIsExactForAnyBlockSize)
{
    auto shifts = flat();
    shifts[0] = 1.0f;
    // At 2048 the delay ends in the call that starts the chainer step; at 64 it ends 31 calls
    // later. The sample must come out the same.
    for (int blockSize : { 64, 512, 2048 })
    {
        const auto ticks = run (4, 1, 0, shifts, 0.0f, blockSize, 2);
        ASSERT_EQ (ticks.size(), 8u) << blockSize;
        EXPECT_NEAR ((double) ticks[0].sample, 1994.6, 1.5) << blockSize;
        // Tick 4 is slot 0 of the second chainer step, so its shift has to count again after the
        // reset.
        EXPECT_NEAR ((double) ticks[4].sample, 24000.0 + 1994.6, 1.5) << blockSize;
    }
}

TEST (BlockSequencer, DelayedStepStaysInsideItsChainerStep)
{
    struct Case { int numSteps; float shift; float swing; };
    for (const auto& c : { Case { 1, 1.0f, 0.0f }, Case { 1, 0.93f, 0.0f }, Case { 2, 1.0f, 0.5f } })
    {
        // The next chainer step resets the sequencer while a late step could still be waiting. The
        // count catches a step lost that way, and the bounds below catch one that spills into the
        // next chainer step.
        const auto ticks = run (c.numSteps, 1, 0, flat (c.shift), c.swing, 512, 4);
        ASSERT_EQ ((int) ticks.size(), 4 * c.numSteps) << "every step sounds";
        for (int cs = 0; cs < 4; ++cs)
            for (int k = 0; k < c.numSteps; ++k)
            {
                const auto s = ticks[(size_t) (cs * c.numSteps + k)].sample;
                EXPECT_GE (s, 24000 * cs);
                EXPECT_LT (s, 24000 * (cs + 1));
            }
    }
}

TEST (BlockSequencer, ThirtyTwoTicksThatEndInOneLongCallAllStart)
{
    // Eight steps four times: the block phase reaches 1 at the chainer step's
    // end; here a last bit before its last sample, so it wraps in the call
    // that holds that sample. Every slot's shift delays its tick and swing
    // delays the odd ones further, so that call also holds delayed ticks.
    constexpr int stepLength = 24000;
    // After 23999 samples the phase is just under 1, after 24000 just over.
    const double inc = 1.0 / (stepLength - 0.5);
    const auto play = [inc] (int blockSize)
    {
        NoxBlkMornet m;
        m.seedRandom (3);
        m.prepare (juce::dsp::ProcessSpec { 48000.0, (juce::uint32) blockSize, 2 });
        m.setBpm (120.0f);
        std::vector<Tick> ticks;
        StepQueue queue;
        for (int blockStart = 0; blockStart < stepLength; blockStart += blockSize)
        {
            const int n = std::min (blockSize, stepLength - blockStart);
            queue.clear();
            // No reset is called, since a single chainer step is played. At a block size of 24000
            // one queue has to take all 32 ticks.
            m.advance (inc, 0, 0, 8, 4, 0.5f, flat (0.7f), queue, n);
            for (const auto& s : queue)
                ticks.push_back ({ blockStart + s.sampleOffset, s.step });
        }
        return ticks;
    };

    // Calls of one sample serve as the reference, because no two sample positions share a call
    // there.
    const auto bySample = play (1);
    ASSERT_EQ (bySample.size(), 32u);
    for (const int blockSize : { 7, 64, 4096, 8192, stepLength })
    {
        SCOPED_TRACE (blockSize);
        const auto ticks = play (blockSize);
        ASSERT_EQ (ticks.size(), bySample.size());
        for (size_t i = 0; i < ticks.size(); ++i)
        {
            EXPECT_EQ (ticks[i].sample, bySample[i].sample) << "tick " << i;
            EXPECT_EQ (ticks[i].step, bySample[i].step) << "tick " << i;
        }
    }
}

TEST (BlockSequencer, AtMostOneChainerStepOfTicksAndNoRepeats)
{
    // Without a reset the block phase runs on, but no more than N x D steps start.
    NoxBlkMornet m;
    m.prepare (juce::dsp::ProcessSpec { 48000.0, 512, 2 });
    m.setBpm (120.0f);
    StepQueue queue;
    int total = 0;
    int lastTick = -1;
    // 400 x 512 = 204,800 samples, more than the 192,000 after which the phase reaches 1, so the
    // run includes a wrap that must not start the ticks over.
    for (int b = 0; b < 400; ++b)
    {
        queue.clear();
        m.advance (8.0 * chainerIncrement, 0, 0, 4, 1, 0.0f, flat(), queue, 512);
        total += queue.size();
        EXPECT_GE (m.currentTick, lastTick);
        lastTick = m.currentTick;
    }
    EXPECT_EQ (total, 4);
}

TEST (BlockSequencer, ShuffledChainerStepsArePermutations)
{
    // Each chainer step has ten ticks: five steps in shuffled order, then the same five again.
    // Sorting the first five shows that each step occurs exactly once.
    const auto ticks = run (5, 2, 3, flat(), 0.0f, 512, 10, 11);
    ASSERT_EQ (ticks.size(), 100u);
    for (int cs = 0; cs < 10; ++cs)
    {
        std::vector<int> first;
        for (int k = 0; k < 5; ++k)
            first.push_back (ticks[(size_t) (cs * 10 + k)].step);
        auto sorted = first;
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, (std::vector<int> { 0, 1, 2, 3, 4 }));
        for (int k = 5; k < 10; ++k)
            EXPECT_EQ (ticks[(size_t) (cs * 10 + k)].step, first[(size_t) (k - 5)]) << "same order on the repeat";
    }
}

TEST (BlockSequencer, RandomDirectionInRangeAndReproducible)
{
    const auto a = run (6, 1, 2, flat(), 0.0f, 512, 50, 21);
    const auto b = run (6, 1, 2, flat(), 0.0f, 512, 50, 21);
    EXPECT_EQ (stepsOf (a), stepsOf (b));
    std::vector<int> counts (6, 0);
    for (const auto& t : a)
    {
        ASSERT_GE (t.step, 0);
        ASSERT_LT (t.step, 6);
        ++counts[(size_t) t.step];
    }
    // 300 ticks over six steps average 50 each. The fixed seed gives the same counts in every run,
    // so the bound of 20 cannot fail by chance.
    for (int c : counts)
        EXPECT_GT (c, 20);
}

TEST (BlockSequencer, ResetAndSync)
{
    NoxBlkMornet m;
    m.prepare (juce::dsp::ProcessSpec { 48000.0, 512, 2 });
    m.setBpm (120.0f);
    StepQueue queue;
    m.advance (8.0 * chainerIncrement, 0, 0, 4, 1, 0.0f, flat(), queue, 512);
    m.reset();
    EXPECT_EQ (m.currentTick, -1);
    EXPECT_EQ (m.stepsStarted, 0);
    EXPECT_EQ (m.lengthTable.phase, 0.0);

    // Half of 24000 samples at 1 / 192,000 per sample is 0.0625. syncToPosition is given no
    // increment, so it relies on the one from the earlier advance, which reset must keep.
    m.syncToPosition (0.5);
    EXPECT_NEAR (m.lengthTable.phase, 24000.0 * 8.0 * chainerIncrement * 0.5, 1e-12);
    const double before = m.lengthTable.phase;
    // A negative position leaves the phase exactly as it was instead of moving it to 0.
    m.syncToPosition (-1.0);
    EXPECT_EQ (m.lengthTable.phase, before);
}
