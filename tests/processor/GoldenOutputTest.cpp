// The default pattern of a fresh plug-in, rendered through the real processor
// at 120 bpm and 48 kHz from position 0.
//
// Timing convention: every phase (chainer and block) adds its increment once
// per sample before that sample's phase is read (sample j holds the phase
// after j + 1 increments), in double precision, keeps the fractional part at
// each block end, and the chainer phase is derived from the host position at
// every block start. A step or tick whose boundary falls exactly on a sample
// starts at that sample (as in exact arithmetic), so the raw chainer boundary
// of step c is sample 24000 c - 1 and a step starts 5 samples after it.
#include "processor/PluginProcessor.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"
#include "support/NoteRecords.h"
#include "engine/EngineRig.h"

#include <gtest/gtest.h>

namespace
{
using nox::test::TimedEvent;

struct ProcessorRun
{
    explicit ProcessorRun (int blockSize)
    {
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, blockSize);
        if (auto* engine = processor.getEngine())
            engine->seedRandomGenerators (77);
        buffer.setSize (2, blockSize);
        midi.ensureSize (8192);
        events.reserve (200000);
        positions.reserve (200000);
    }

    void render (juce::int64 total, int blockSize)
    {
        const auto end = rendered + total;
        while (rendered < end)
        {
            const int n = (int) (juce::int64) std::min<juce::int64> (blockSize, end - rendered);
            buffer.setSize (2, n, false, false, true);
            midi.clear();
            processor.processBlock (buffer, midi);
            for (const auto meta : midi)
                events.push_back ({ rendered + meta.samplePosition, meta.data[0], meta.data[1], meta.data[2] });
            positions.push_back (processor.sequencePosition.get());
            rendered += n;
            head.advance (n, 48000.0);
        }
    }

    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead head;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::vector<TimedEvent> events;
    std::vector<int> positions;
    juce::int64 rendered = 0;
};

// Note-ons of the first two chainer steps: chainer step c starts at
// 24000 c + 4 (5 for the first), tick k of it 6000 k - 1 later (k > 0), and
// each note-on follows its step by one sample.
const std::vector<juce::int64> expectedNoteOns { 6, 6005, 12005, 18005, 24005, 30004, 36004, 42004 };
} // namespace

using nox::test::notesOf;

TEST (GoldenOutput, DefaultPatternNotePositions)
{
    ProcessorRun run (512);
    run.render (8 * 24000, 512);
    const auto notes = notesOf (run.events);
    ASSERT_EQ (notes.size(), 32u);
    ASSERT_EQ (run.events.size(), 64u) << "nothing but the notes";

    for (size_t i = 0; i < expectedNoteOns.size(); ++i)
    {
        EXPECT_EQ (notes[i].on, expectedNoteOns[i]) << i;
        // Half a 6000-sample tick, counted from the step (one sample before the note-on).
        EXPECT_EQ (notes[i].off, expectedNoteOns[i] - 1 + 3000) << i;
    }
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].number, 60);
        EXPECT_EQ (notes[i].velocity, 120);
        EXPECT_EQ (notes[i].channel, 1);
        // Chainer step c starts at 24000 c + 4 (5 for the first), its ticks 6000 apart.
        const auto c = (juce::int64) (i / 4), k = (juce::int64) (i % 4);
        EXPECT_EQ (notes[i].on, (c == 0 ? 5 : 24000 * c + 4) + (k == 0 ? 0 : 6000 * k - 1) + 1) << i;
    }
    // The second four chainer steps repeat the first four, 96000 samples later.
    for (size_t i = 4; i < 16; ++i)
        EXPECT_EQ (notes[i + 16].on - notes[i].on, 96000);

    // The playing position after the block of each note-on: chainer step c plays
    // block c mod 4, step k.
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto blockIndex = (size_t) (notes[i].on / 512);
        EXPECT_EQ (run.positions[blockIndex], (int) ((i / 4) % 4 + 1) * 10 + (int) (i % 4)) << i;
    }
    EXPECT_EQ (run.processor.chainerPosition.get(), 7);
}

TEST (GoldenOutput, SamePositionsForEveryBlockSize)
{
    ProcessorRun reference (512);
    reference.render (8 * 24000, 512);
    const auto expected = notesOf (reference.events);
    for (int blockSize : { 64, 2048 })
    {
        ProcessorRun run (blockSize);
        run.render (8 * 24000, blockSize);
        const auto notes = notesOf (run.events);
        ASSERT_EQ (notes.size(), expected.size()) << blockSize;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].on, expected[i].on) << blockSize << " note " << i;
            EXPECT_EQ (notes[i].off, expected[i].off) << blockSize << " note " << i;
            EXPECT_EQ (notes[i].number, expected[i].number);
            EXPECT_EQ (notes[i].velocity, expected[i].velocity);
        }
    }
}

TEST (GoldenOutput, ProcessBlockAllocatesNothingWhilePlaying)
{
    struct Case { const char* name; bool modulation; };
    for (const auto& c : { Case { "default pattern", false }, Case { "with matrix rows", true } })
    {
        SCOPED_TRACE (c.name);
        ProcessorRun run (512);
        if (c.modulation)
        {
            // Row 1: unit 1 on every block's pitch; row 2: unit 2 on pitch bend;
            // row 3: unit 3 on controller 74; row 4: unit 4 on transpose. Full depth.
            const float rows[4][2] = { { 1, 1 }, { 2, 102 }, { 3, 104 + 74 }, { 4, 101 } };
            for (int r = 0; r < 4; ++r)
            {
                run.processor.setParameterByIndex (1332 + 5 * r, rows[r][0]);
                run.processor.setParameterByIndex (1332 + 5 * r + 1, rows[r][1]);
                run.processor.setParameterByIndex (1332 + 5 * r + 2, 1.0f);
            }
        }
        run.render (24000, 512); // warm-up
        juce::int64 allocations = 0;
        {
            nox::test::ScopedAllocationCount guard;
            run.render (48000 * 20, 512);
            allocations = (juce::int64) guard.allocations();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_GT (run.events.size(), 300u);
    }
}
