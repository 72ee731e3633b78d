// A host loop through the real processor: every pass of the loop plays what
// the first pass played, at every host block size, also when the wrap falls
// on a block boundary or the loop starts inside a chainer step.
#include "ProcessorRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using nox::test::HeardNote;
using nox::test::ProcessorRun;

constexpr double samplesPerBeat = 24000.0; // 120 bpm at 48 kHz

struct Loop
{
    double start, end;
};

// Gives every step of every block its own pitch, so a wrong block or step
// shows as a wrong note.
void giveEveryStepItsOwnPitch (ProcessorRun& run)
{
    for (int b = 0; b < 8; ++b)
        for (int s = 0; s < 8; ++s)
            run.set (76 * b + 4 + s, (float) ((3 * b + s) % 12));
    for (int b = 0; b < 8; ++b)
        run.set (76 * b + 28, 1.0f + (float) (b % 3)); // step 1's octave tells the blocks apart further
}

std::vector<HeardNote> notesFrom (const std::vector<HeardNote>& notes, juce::int64 from, juce::int64 to)
{
    std::vector<HeardNote> out;
    for (const auto& n : notes)
        if (n.on >= from && n.on < to)
            out.push_back (n);
    return out;
}
} // namespace

TEST (LoopPasses, EveryPassPlaysAsTheFirstAtEveryBlockSize)
{
    const Loop loops[] = { { 0.0, 6.0 }, { 0.0, 2.5 }, { 0.5, 2.0 }, { 1.0, 2.5 } };
    // 64 and 960 divide the 6-beat loop, so its wrap falls on a block boundary.
    const int blockSizes[] = { 64, 512, 960, 1024, 4096 };
    constexpr int passes = 4;
    // The default gate of 0.5 over a 6000-sample tick; a note lasts from the
    // sample after its step to the last sample of its gate.
    constexpr juce::int64 gateLength = 3000;

    for (const auto& loop : loops)
    {
        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE ("loop " + std::to_string (loop.start) + ".." + std::to_string (loop.end) + ", blocks of "
                          + std::to_string (blockSize));
            ProcessorRun run (blockSize);
            giveEveryStepItsOwnPitch (run);
            // The host starts at the loop start, as a DAW does with its cycle on.
            run.head.ppq = loop.start;
            run.head.looping = true;
            run.head.loopStart = loop.start;
            run.head.loopEnd = loop.end;

            const auto passLength = (juce::int64) std::llround ((loop.end - loop.start) * samplesPerBeat);
            run.render (passes * passLength, blockSize);
            run.stop();

            int unmatched = 0;
            const auto notes = nox::test::heardNotes (run.events, &unmatched);
            EXPECT_EQ (unmatched, 0);

            const auto first = notesFrom (notes, 0, passLength);
            EXPECT_GE (first.size(), 4u);
            for (int p = 1; p < passes; ++p)
            {
                const auto passStart = p * passLength;
                const auto pass = notesFrom (notes, passStart, passStart + passLength);
                if (pass.size() != first.size())
                {
                    ADD_FAILURE() << "pass " << p << " plays " << pass.size() << " notes, the first " << first.size();
                    continue;
                }
                for (size_t i = 0; i < pass.size(); ++i)
                {
                    EXPECT_EQ (pass[i].number, first[i].number) << "pass " << p << " note " << i;
                    EXPECT_NEAR ((double) (pass[i].on - passStart), (double) first[i].on, 1.0) << "pass " << p << " note " << i;
                    EXPECT_NEAR ((double) (pass[i].off - passStart), (double) first[i].off, 1.0) << "pass " << p << " note " << i;
                }
            }

            for (const auto& n : notes)
            {
                EXPECT_GE (n.off, 0) << "note " << n.number << " at " << n.on << " never ends";
                EXPECT_GE (n.off - n.on, gateLength - 1) << "note " << n.number << " at " << n.on << " is cut short";
            }
        }
    }
}
