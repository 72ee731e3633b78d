// Steps that land on or next to each other (extreme swing and shift) through
// the real processor: every note keeps a length of its own, wherever the
// host's blocks begin.
#include "ProcessorRun.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::HeardNote;
using nox::test::ProcessorRun;
using nox::test::TimedEvent;

constexpr int blockSizes[] = { 1, 7, 64, 512, 4096 };

// Unit 1 held at 1 drives the global swing through matrix row 1: depth 0
// pulls the swing to its lower limit, depth 1 to its upper one.
void pinSwing (ProcessorRun& run, float depth)
{
    run.set (771, 1.0f);     // unit 1 LFO offset: a constant 1
    run.set (1332, 1.0f);    // row 1 source: unit 1
    run.set (1333, 10.0f);   // row 1 target: swing
    run.set (1334, depth);
}

// Every note in pairs: a note-off for every note-on, each after its own note-on.
void expectEveryNoteHasALength (const std::vector<TimedEvent>& events, size_t atLeast)
{
    int unmatched = 0;
    const auto notes = nox::test::heardNotes (events, &unmatched);
    ASSERT_GE (notes.size(), atLeast);
    EXPECT_EQ (unmatched, 0) << "a note-off without its note";
    int tooShort = 0;
    for (const auto& n : notes)
    {
        ASSERT_GE (n.off, 0) << "note " << n.number << " at " << n.on << " never ends";
        if (n.off <= n.on && ++tooShort <= 5)
            ADD_FAILURE() << "note " << n.number << " at " << n.on << " ends at " << n.off;
    }
    EXPECT_EQ (tooShort, 0) << "notes that end at or before their start, of " << notes.size();
}
} // namespace

TEST (CollidingSteps, SwungStepOnTheStepBeforeEndsThatNoteWhereItStarts)
{
    // Swing at its lower limit moves block 1's step 2, shifted early as far as
    // it goes, onto the sample after step 1: step 1's note ends where step 2's
    // note starts, ahead of its note-on. Step 1 sounds from the sample after
    // its step, or from its step's own sample when that is the last of a host
    // block, as every note does.
    struct Case { int blockSize; juce::int64 firstOn; };
    for (const auto& c : { Case { 1, 5 }, Case { 6, 5 }, Case { 7, 6 }, Case { 64, 6 }, Case { 512, 6 }, Case { 4096, 6 } })
    {
        SCOPED_TRACE (c.blockSize);
        ProcessorRun run (c.blockSize);
        pinSwing (run, 0.0f);
        run.set (61, 0.0f);
        run.set (5, 1.0f);
        run.set (6, 2.0f);
        run.set (7, 3.0f);
        run.render (96000, c.blockSize);
        run.stop();

        ASSERT_GE (run.events.size(), 4u);
        const auto& e = run.events;
        EXPECT_TRUE (e[0].isNoteOn() && e[0].data1 == 60 && e[0].sample == c.firstOn) << e[0].sample;
        EXPECT_TRUE (e[1].isNoteOff() && e[1].data1 == 60 && e[1].sample == 8) << e[1].sample;
        EXPECT_TRUE (e[2].isNoteOn() && e[2].data1 == 61 && e[2].sample == 8) << e[2].sample;
        EXPECT_TRUE (e[3].isNoteOff() && e[3].data1 == 61 && e[3].sample == 3006) << e[3].sample;
        expectEveryNoteHasALength (run.events, 8);
    }
}

TEST (CollidingSteps, NoNoteEndsAtOrBeforeItsStartInALongRandomRunAtAnyBlockSize)
{
    // Dense random patterns on all eight blocks, every step shifted to one end
    // or the other (or anywhere), swing pinned at either limit, random chains.
    for (const auto seed : { 7, 1001, 2024 })
    {
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (testing::Message() << "seed " << seed << ", block " << blockSize);
            juce::Random random (seed);
            ProcessorRun run (blockSize);
            pinSwing (run, seed == 2024 ? 0.0f : 1.0f);
            for (int b = 0; b < 8; ++b)
            {
                const int base = 76 * b;
                run.set (base + 0, (float) random.nextInt (4));
                // Few ticks per chainer step: the longer a tick, the further
                // swing and shift move it, up to its neighbour's sample.
                run.set (base + 1, (float) random.nextInt (2));
                run.set (base + 2, (float) random.nextInt (4));
                for (int s = 0; s < 8; ++s)
                {
                    const float r = random.nextFloat();
                    run.set (base + 4 + s, (float) random.nextInt (12));
                    run.set (base + 12 + s, random.nextFloat() < 0.9f ? 1.0f : 0.0f);
                    run.set (base + 20 + s, random.nextFloat() < 0.25f ? 1.0f : 0.0f);
                    run.set (base + 28 + s, (float) random.nextInt (5));
                    run.set (base + 36 + s, 0.3f + 0.7f * random.nextFloat());
                    run.set (base + 44 + s, 0.02f + 0.98f * random.nextFloat());
                    run.set (base + 52 + s, 0.7f + 0.3f * random.nextFloat());
                    run.set (base + 60 + s, r < 0.4f ? 0.0f : r < 0.8f ? 1.0f : random.nextFloat());
                }
            }
            for (int k = 0; k < 64; ++k)
                run.set (632 + k, (float) random.nextInt (8));
            run.set (625, random.nextBool() ? 0.0f : 2.0f);
            run.set (760, (float) random.nextInt (6));
            run.set (761, (float) random.nextInt (16));

            run.render (48000 * 45, blockSize);
            run.stop();
            expectEveryNoteHasALength (run.events, 150);
        }
    }
}
