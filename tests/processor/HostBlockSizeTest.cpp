// What the plug-in plays does not depend on the host's block size, also where
// a long block spans the end of a chainer step, holds a loop wrap (or several:
// a loop shorter than the block), or holds a MIDI trigger key. Each case plays
// through the real processor at host block sizes from 1 to 8192 and is
// compared with blocks of 64, within the engine's one-sample rounding.
#include "ProcessorRun.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using nox::test::HeardNote;
using nox::test::ProcessorRun;

// 0 stands for blocks of random sizes from 1 to 8192, as a host that splits
// its blocks around automation gives them; a negative size for blocks of that
// size that a host cuts where its loop wraps.
const int blockSizes[] = { 1, 7, 64, 512, 1024, 4096, 8192, 0, -8192 };
constexpr int referenceBlockSize = 64;
constexpr int largestBlock = 8192;

// Parameter indices (plain values).
constexpr int block2Direction = 76;
constexpr int block2Divide = 77;
constexpr int block2Size = 78;
constexpr int block2Pitch1 = 80;
constexpr int block3Tie1 = 172;
constexpr int globalSwing = 625;
constexpr int triggerOnOff = 629;
constexpr int triggerMode = 630;
constexpr int chainerSize = 761;

struct Playing
{
    double rate = 48000.0;
    double bpm = 120.0;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
    double beats = 4.0;
    std::vector<std::pair<int, float>> parameters;
    // Trigger key down and up, in beats.
    std::vector<std::pair<double, double>> keys;
};

juce::int64 samplesAt (const Playing& s, double beats)
{
    return (juce::int64) std::llround (beats * 60.0 / s.bpm * s.rate);
}

std::vector<HeardNote> play (const Playing& s, int blockSize)
{
    ProcessorRun run (blockSize > 0 ? blockSize : largestBlock, s.rate);
    for (const auto& [index, value] : s.parameters)
        run.set (index, value);
    run.head.bpm = s.bpm;
    run.head.looping = s.looping;
    run.head.loopStart = s.loopStart;
    run.head.loopEnd = s.loopEnd;
    for (const auto& [down, up] : s.keys)
    {
        run.addInput (samplesAt (s, down), juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100));
        run.addInput (samplesAt (s, up), juce::MidiMessage::noteOff (1, 48));
    }
    juce::Random sizes (5);
    const double beatsPerSample = s.bpm / 60.0 / s.rate;
    const auto nextBlockSize = [&]
    {
        if (blockSize > 0)
            return blockSize;
        if (blockSize == 0)
            return 1 + sizes.nextInt (largestBlock);
        // The block ends on the first sample at or past the loop end; the
        // next one starts back in the loop.
        int size = -blockSize;
        if (s.looping && run.head.ppq < s.loopEnd)
            size = juce::jmin (size, juce::jmax (1, (int) std::ceil ((s.loopEnd - run.head.ppq) / beatsPerSample - 1.0e-6)));
        return size;
    };
    run.render (samplesAt (s, s.beats), nextBlockSize);
    run.stop (blockSize > 0 ? blockSize : 512);

    int unmatched = 0;
    auto notes = nox::test::heardNotes (run.events, &unmatched);
    EXPECT_EQ (unmatched, 0) << "blocks of " << blockSize;
    return notes;
}

std::string nameOf (int blockSize)
{
    if (blockSize > 0)
        return "blocks of " + std::to_string (blockSize);
    return blockSize == 0 ? std::string ("blocks of random sizes") : "blocks of " + std::to_string (-blockSize) + " cut at the loop end";
}

std::string describe (const std::vector<HeardNote>& notes)
{
    std::string text;
    for (const auto& n : notes)
        text += std::to_string (n.on) + ":" + std::to_string (n.number) + "-" + std::to_string (n.off) + " ";
    return text;
}

// The same notes as the reference, each starting and ending within one
// sample of it.
void expectSameNotes (const std::vector<HeardNote>& reference, const std::vector<HeardNote>& notes)
{
    ASSERT_EQ (notes.size(), reference.size()) << "reference " << describe (reference) << "\nplayed " << describe (notes);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].number, reference[i].number) << "note " << i << " at " << reference[i].on;
        EXPECT_NEAR ((double) notes[i].on, (double) reference[i].on, 1.0) << "note " << i;
        EXPECT_NEAR ((double) notes[i].off, (double) reference[i].off, 1.0) << "note " << i << " at " << reference[i].on;
    }
}

std::vector<HeardNote> notesBetween (const std::vector<HeardNote>& notes, juce::int64 from, juce::int64 to)
{
    std::vector<HeardNote> out;
    for (const auto& n : notes)
        if (n.on >= from && n.on < to)
            out.push_back (n);
    return out;
}

// Block 2 holds eight steps with the pitches 0..7; the chainer alternates
// block 1 and block 2 each beat.
std::vector<std::pair<int, float>> eightPitchedSteps (int divide)
{
    std::vector<std::pair<int, float>> p { { chainerSize, 1.0f }, { block2Size, 7.0f }, { block2Divide, (float) divide } };
    for (int s = 0; s < 8; ++s)
        p.push_back ({ block2Pitch1 + s, (float) s });
    return p;
}
} // namespace

TEST (HostBlockSize, AChainerStepOf32TicksWithSwingPlaysAllItsTicks)
{
    // Block 2: eight steps with their own pitches, each four times, so the
    // block's phase reaches 1 on the last sample of its chainer step; global
    // swing at its maximum delays every odd tick. In random order every tick
    // draws its step, so a lost tick would also change the later steps.
    for (const int direction : { 0, 2 })
    {
        SCOPED_TRACE ("direction " + std::to_string (direction));
        Playing s;
        s.beats = 6.0;
        s.parameters = { { block2Size, 7.0f }, { block2Divide, 3.0f }, { globalSwing, 2.0f }, { block2Direction, (float) direction } };
        for (int step = 0; step < 8; ++step)
            s.parameters.push_back ({ block2Pitch1 + step, (float) step });

        const auto reference = play (s, referenceBlockSize);
        // The chainer steps of block 2 run from beat 1 to beat 2 and from
        // beat 5 to beat 6.
        for (const double from : { 1.0, 5.0 })
        {
            const auto step = notesBetween (reference, samplesAt (s, from), samplesAt (s, from + 1.0) + 5);
            ASSERT_EQ (step.size(), 32u) << describe (step);
            EXPECT_GT (step.back().on, samplesAt (s, from + 1.0) - 750) << "the last tick plays near the step's end";
        }

        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (nameOf (blockSize));
            expectSameNotes (reference, play (s, blockSize));
        }
    }
}

TEST (HostBlockSize, ShortLoopsPlayEveryPassAsAtSmallBlocks)
{
    struct Case
    {
        double loopStart, loopEnd, bpm, rate;
    };
    const Case cases[] = {
        { 1.0, 1.25, 120.0, 48000.0 }, { 1.0, 1.25, 120.0, 44100.0 }, { 1.0, 1.25, 300.0, 48000.0 }, { 1.0, 1.25, 300.0, 44100.0 },
        { 1.0, 1.75, 120.0, 48000.0 }, { 1.0, 1.75, 120.0, 44100.0 }, { 1.0, 1.75, 300.0, 48000.0 }, { 1.0, 1.75, 300.0, 44100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("loop " + std::to_string (c.loopStart) + ".." + std::to_string (c.loopEnd) + " at "
                      + std::to_string (c.bpm) + " bpm, " + std::to_string (c.rate) + " Hz");
        // The host plays from 0 into the loop, as our host's --loop does.
        Playing s;
        s.rate = c.rate;
        s.bpm = c.bpm;
        s.looping = true;
        s.loopStart = c.loopStart;
        s.loopEnd = c.loopEnd;
        s.beats = c.bpm > 200.0 ? 8.0 : 4.0;
        s.parameters = eightPitchedSteps (1);

        const auto reference = play (s, referenceBlockSize);

        // Each pass begins with block 2's first step, a few samples after
        // the loop end is reached.
        const double passBeats = c.loopEnd - c.loopStart;
        const int passes = (int) std::floor ((s.beats - c.loopEnd) / passBeats);
        ASSERT_GE (passes, 3);
        for (int p = 0; p <= passes; ++p)
        {
            const auto passStart = samplesAt (s, c.loopStart + p * passBeats);
            const auto pass = notesBetween (reference, passStart, passStart + samplesAt (s, passBeats));
            ASSERT_FALSE (pass.empty()) << "pass " << p;
            EXPECT_EQ (pass.front().number, 60) << "pass " << p;
            EXPECT_NEAR ((double) (pass.front().on - passStart), 7.0, 2.0) << "pass " << p;
            if (p > 0)
            {
                EXPECT_EQ (pass.size(), notesBetween (reference, samplesAt (s, c.loopStart), samplesAt (s, c.loopEnd)).size())
                    << "pass " << p;
            }
        }

        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (nameOf (blockSize));
            expectSameNotes (reference, play (s, blockSize));
        }
    }
}

TEST (HostBlockSize, AGateTriggerStartsAndStopsAtItsKey)
{
    // Gate mode: the key is down from beat 1.3 to 2.5 and from 5.5 to 6.5.
    // The chainer's step at beat 2 plays until the key goes up; when the key
    // goes down again, the block of that step plays on from where it stood.
    Playing s;
    s.beats = 12.0;
    s.parameters = { { triggerOnOff, 1.0f }, { triggerMode, 1.0f } };
    s.keys = { { 1.3, 2.5 }, { 5.5, 6.5 } };

    const auto reference = play (s, referenceBlockSize);
    const auto release = samplesAt (s, 2.5);
    const auto press = samplesAt (s, 5.5);
    // One tick every 6000 samples from beat 2 on; the release at 60000
    // comes 3 samples before the third tick.
    const auto beforeRelease = notesBetween (reference, samplesAt (s, 2.0), release);
    ASSERT_EQ (beforeRelease.size(), 2u) << describe (reference);
    EXPECT_TRUE (notesBetween (reference, release, press).empty()) << describe (reference);
    const auto afterPress = notesBetween (reference, press, samplesAt (s, 6.5));
    ASSERT_FALSE (afterPress.empty());
    // The block plays on from the sample it stopped at: its third tick
    // comes 3 samples after the key, the note one sample after the tick.
    EXPECT_EQ (afterPress.front().on, press + 3 + 1);

    for (const int blockSize : blockSizes)
    {
        SCOPED_TRACE (nameOf (blockSize));
        expectSameNotes (reference, play (s, blockSize));
    }

    // With every step of the playing block tied, the release ends the tied
    // note at the release sample.
    for (int step = 0; step < 8; ++step)
        s.parameters.push_back ({ block3Tie1 + step, 1.0f });
    for (const int blockSize : blockSizes)
    {
        SCOPED_TRACE ("tied, " + nameOf (blockSize));
        const auto tied = play (s, blockSize);
        ASSERT_FALSE (tied.empty());
        EXPECT_NEAR ((double) tied.front().on, (double) samplesAt (s, 2.0) + 5.0, 1.0);
        EXPECT_EQ (tied.front().off, release);
    }
}

TEST (HostBlockSize, SplittingLongBlocksAllocatesNothing)
{
    // Several loop passes and trigger keys in every host block of 8192.
    ProcessorRun run (8192);
    for (const auto& [index, value] : eightPitchedSteps (1))
        run.set (index, value);
    run.set (triggerOnOff, 1.0f);
    run.set (triggerMode, 1.0f);
    run.head.bpm = 300.0;
    run.head.looping = true;
    run.head.loopStart = 1.0;
    run.head.loopEnd = 1.25;
    for (juce::int64 t = 0; t < 48000 * 4; t += 1500)
        run.addInput (t, t % 3000 == 0 ? juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, 48));

    run.render (48000, 8192); // warm-up
    juce::int64 allocations = 0;
    {
        nox::test::ScopedAllocationCount guard;
        run.render (48000 * 2, 8192);
        allocations = (juce::int64) guard.allocations();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_GT (run.events.size(), 100u);
}
