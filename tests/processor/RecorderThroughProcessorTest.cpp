/*
 * Runs the real processor block by block under a fake transport and compares the take its recorder
 * hands back with the notes seen in the MIDI output. The fixture starts with the transport
 * stopped, and each test sets the record length and arms the recorder before it lets the transport
 * play. While it plays, runBlocks logs the output notes in ticks, which gives the first test its
 * expected take. The other tests check that a transport stop closes open notes and that recording
 * allocates no memory.
 */
#include "processor/PluginProcessor.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"
#include "support/NoteRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
// 960 ticks over 24000 samples per quarter note; a 4/4 bar of 96000 samples is therefore 3840
// ticks.
constexpr double ticksPerSample = 0.04; // 120 bpm at 48 kHz

using nox::test::NoteEvent;

struct RecordingProcessor : ::testing::Test
{
    RecordingProcessor()
    {
        processor.prepareToPlay (rate, blockSize);
        processor.setPlayHead (&head);
        head.playing = false;
        runBlocks (2);
    }

    // The head is declared after the processor and so destroyed before it; the pointer must be
    // cleared while both still exist.
    ~RecordingProcessor() override { processor.setPlayHead (nullptr); }

    // Runs blocks and keeps the generated notes with their tick from the
    // transport start.
    void runBlocks (int count)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        for (int i = 0; i < count; ++i)
        {
            midi.clear();
            processor.processBlock (audio, midi);
            if (head.playing)
            {
                for (const auto meta : midi)
                {
                    const auto m = meta.getMessage();
                    if (m.isNoteOnOrOff())
                        generated.push_back ({ (double) (playedSamples + meta.samplePosition) * ticksPerSample,
                                               m.isNoteOn(), m.getNoteNumber(), m.getChannel() });
                }
                // Counts only played samples, so tick 0 is the transport start whatever ran
                // before. Sample 10 of the second played block is (512 + 10) * 0.04 = 20.88 ticks.
                playedSamples += blockSize;
            }
            head.advance (blockSize, rate);
        }
    }

    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead head;
    juce::MidiBuffer midi;
    std::vector<NoteEvent> generated;
    juce::int64 playedSamples = 0;
};
} // namespace

TEST_F (RecordingProcessor, ArmedOneBarTakeHoldsTheGeneratedNotesOfTheFirstBar)
{
    processor.setParameterByIndex (ParameterTable::recordLengthIndex, 1.0f);
    processor.midiRecData.armed = true;

    head.playing = true;
    head.ppq = 0.0;
    // 375 blocks, or two bars: the one-bar take has ended and been handed over well before the
    // loop does.
    runBlocks (2 * 96000 / blockSize);

    ASSERT_FALSE (generated.empty()) << "the default pattern plays";
    EXPECT_FALSE (processor.midiRecData.armed.load());
    EXPECT_TRUE (processor.midiRecData.hasRecording.load());
    EXPECT_EQ (processor.midiRecData.recorderState.get(), 0);

    juce::MidiMessageSequence take;
    ASSERT_TRUE (processor.midiRecData.getFinishedTake (take));
    ASSERT_GT (take.getNumEvents(), 0);
    EXPECT_TRUE (take.getEventPointer (0)->message.isTempoMetaEvent());

    // What the engine played in the first bar, as the take should hold it.
    std::vector<NoteEvent> expected;
    std::map<std::pair<int, int>, bool> sounding;
    for (const auto& e : generated)
    {
        // Note-ons stop counting earlier than note-offs: at tick 3820 a note-off still belongs to
        // the take, while a note-on is left out.
        if (e.tick >= 3838.848 || (e.isOn && e.tick >= 3818.88))
            continue;
        expected.push_back (e);
        sounding[{ e.channel, e.key }] = e.isOn;
    }
    // A note still held when the log is cut is expected to be closed by the recorder itself, at
    // tick 3828.
    for (const auto& [note, on] : sounding)
        if (on)
            expected.push_back ({ 3828.0, false, note.second, note.first });

    ASSERT_GE (expected.size(), 8u);
    auto recorded = nox::test::noteEventsOf (take);
    // The take orders events by tick; the generated list is in block order.
    std::stable_sort (expected.begin(), expected.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick - 1e-9; });
    EXPECT_EQ (recorded, expected);
}

TEST_F (RecordingProcessor, TransportStopEndsTheTakeAndClosesItsNotes)
{
    processor.setParameterByIndex (ParameterTable::recordLengthIndex, 4.0f);
    processor.midiRecData.armed = true;

    head.playing = true;
    // 51200 samples are 2048 ticks, far short of the four bars asked for, so only the stop can end
    // this take.
    runBlocks (100); // about 2.1 beats
    head.playing = false;
    runBlocks (1);

    EXPECT_TRUE (processor.midiRecData.hasRecording.load());
    EXPECT_FALSE (processor.midiRecData.armed.load());
    juce::MidiMessageSequence take;
    ASSERT_TRUE (processor.midiRecData.getFinishedTake (take));
    const auto notes = nox::test::noteEventsOf (take);
    ASSERT_FALSE (notes.empty());

    std::map<std::pair<int, int>, bool> sounding;
    for (const auto& e : notes)
    {
        EXPECT_LE (e.tick, 100 * blockSize * ticksPerSample + 1e-6);
        // The last event of a key wins, so a key left true here had no note-off after its final
        // note-on.
        sounding[{ e.channel, e.key }] = e.isOn;
    }
    for (const auto& [note, on] : sounding)
        EXPECT_FALSE (on) << note.second << " left open";
}

TEST_F (RecordingProcessor, RecordingAllocatesNothingInTheAudioThread)
{
    processor.setParameterByIndex (ParameterTable::recordLengthIndex, 0.0f);
    processor.midiRecData.armed = true;
    head.playing = true;
    runBlocks (50);
    generated.reserve (100000);

    juce::AudioBuffer<float> audio (2, blockSize);
    midi.ensureSize (2048); // what JUCE's VST3 wrapper reserves for the plug-in
    {
        nox::test::ScopedAllocationCount guard;
        // Calls processBlock directly because runBlocks creates an audio buffer, which would be
        // counted. With the 50 blocks before it this reaches about 2.4 bars.
        for (int i = 0; i < 400; ++i)
        {
            processor.processBlock (audio, midi);
            midi.clear();
            head.advance (blockSize, rate);
        }
        EXPECT_EQ (guard.allocations(), 0u);
    }
    EXPECT_TRUE (processor.midiRecData.armed.load()) << "the 128-bar take is still being recorded";
}
