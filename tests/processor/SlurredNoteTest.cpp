// Slurred (tied) notes through the real processor: where a slurred note ends
// does not depend on the host's block size, and no note ever ends before it
// starts.
#include "ProcessorRun.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::ProcessorRun;

// The first note-off of the note number, or -1.
juce::int64 firstNoteOff (const std::vector<nox::test::TimedEvent>& events, int number)
{
    for (const auto& e : events)
        if (e.isNoteOff() && e.data1 == number)
            return e.sample;
    return -1;
}

juce::int64 firstNoteOn (const std::vector<nox::test::TimedEvent>& events, int number)
{
    for (const auto& e : events)
        if (e.isNoteOn() && e.data1 == number)
            return e.sample;
    return -1;
}
} // namespace

TEST (SlurredNotes, EndAtTheSameSampleAtEveryBlockSize)
{
    struct Case
    {
        const char* name;
        float gate;              // of the slurred first step
        juce::int64 expectedEnd; // of note 60
    };
    // Block 1 plays steps of 6000 samples from sample 5: the slurred note 60
    // starts there, the next step (note 61) at 6004.
    const Case cases[] = {
        // Its own time ran out at 3005: it holds until the next step begins.
        { "gate 0.5", 0.5f, 6004 },
        // Gate 1 ends at 6005, one sample after the next step: 15 % of that
        // one sample adds nothing.
        { "gate 1", 1.0f, 6004 },
    };
    for (const auto& c : cases)
    {
        for (const int blockSize : { 1, 64, 512, 2048, 8192 })
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks of " + std::to_string (blockSize));
            ProcessorRun run (blockSize);
            run.set (761, 0.0f); // a chain of one chainer step: block 1 plays on
            run.set (20, 1.0f);  // step 1 slurred
            run.set (44, c.gate);
            run.set (5, 1.0f);   // step 2 one semitone up
            run.render (12000, blockSize);
            run.stop();

            const auto end = firstNoteOff (run.events, 60);
            EXPECT_EQ (end, c.expectedEnd);
            EXPECT_GE (end, firstNoteOn (run.events, 60)) << "never before its own start";
            EXPECT_GE (firstNoteOn (run.events, 61), end) << "the slur hands over to the next note";
        }
    }
}

TEST (SlurredNotes, SamePitchSlurPlaysOneNoteToTheEndOfTheLast)
{
    for (const int blockSize : { 1, 64, 512, 2048, 8192 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (blockSize));
        ProcessorRun run (blockSize);
        run.set (761, 0.0f);
        run.set (20, 1.0f); // steps 1 and 2 slurred, all four at the same pitch
        run.set (21, 1.0f);
        run.render (24000, blockSize);
        run.stop();

        const auto notes = nox::test::heardNotes (run.events);
        ASSERT_GE (notes.size(), 2u);
        // Steps 1 to 3 are one note that ends with step 3's own gate; step 4 follows.
        EXPECT_EQ (notes[0].on, blockSize == 1 ? 5 : 6);
        EXPECT_EQ (notes[0].off, 12004 + 3000);
        EXPECT_EQ (notes[1].on, notes[0].on + 18000 - 1);
    }
}

TEST (SlurredNotes, NoNoteEndsBeforeItStartsInALongRandomRun)
{
    juce::Random random (20261226);
    ProcessorRun run (4096);
    // Random block parameters with many slurs, random chains over all blocks,
    // rests and random blocks, shifts, swing and probabilities.
    for (int b = 0; b < 8; ++b)
    {
        const int base = 76 * b;
        run.set (base + 0, (float) random.nextInt (4));
        run.set (base + 1, (float) random.nextInt (4));
        run.set (base + 2, (float) random.nextInt (8));
        for (int s = 0; s < 8; ++s)
        {
            run.set (base + 4 + s, (float) random.nextInt (12));
            run.set (base + 12 + s, random.nextFloat() < 0.85f ? 1.0f : 0.0f);
            run.set (base + 20 + s, random.nextFloat() < 0.6f ? 1.0f : 0.0f);
            run.set (base + 28 + s, (float) random.nextInt (5));
            run.set (base + 44 + s, 0.02f + 0.98f * random.nextFloat());
            run.set (base + 52 + s, 0.6f + 0.4f * random.nextFloat());
            run.set (base + 60 + s, random.nextFloat());
        }
    }
    for (int k = 0; k < 64; ++k)
        run.set (632 + k, (float) random.nextInt (10));
    run.set (625, 2.0f * random.nextFloat());
    run.set (760, (float) random.nextInt (6));
    run.set (761, (float) random.nextInt (16));
    run.set (762, 0.0f);

    // Two minutes at 120 bpm in blocks of every size from 1 to 4096 samples.
    run.render (48000 * 120, [&random] {
        const float r = random.nextFloat();
        return r < 0.2f ? 1 + random.nextInt (16) : 1 + random.nextInt (4096);
    });
    run.stop();

    int unmatched = 0;
    const auto notes = nox::test::heardNotes (run.events, &unmatched);
    ASSERT_GT (notes.size(), 500u);
    EXPECT_EQ (unmatched, 0) << "a note-off without its note";
    int tooShort = 0;
    for (const auto& n : notes)
    {
        ASSERT_GE (n.off, 0) << "note " << n.number << " at " << n.on << " never ends";
        if (n.off <= n.on)
        {
            ++tooShort;
            ADD_FAILURE() << "note " << n.number << " at " << n.on << " ends at " << n.off;
        }
    }
    EXPECT_EQ (tooShort, 0);
}
