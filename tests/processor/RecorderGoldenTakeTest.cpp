// A one-bar take of a fresh plug-in's default pattern, recorded by the real
// processor at 120 bpm and 48 kHz from position 0, holds the pattern's known
// notes at their known positions, in ticks (960 per quarter note).
//
// Arming is the editor's record button: no host parameter reaches it, so this
// runs in-process rather than through the plug-in's VST3 interface.
#include "processor/PluginProcessor.h"
#include "support/FakePlayHead.h"
#include "support/NoteRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double ticksPerSample = 960.0 / (60.0 / 120.0 * sampleRate); // 0.04

// Note-on samples of the first bar, in exact arithmetic: chainer step c (one
// beat) starts at 24000 c + 4 (5 for the first), its four 1/16 steps 6000
// apart (the later ones one sample early), each note-on one sample after its
// step; that is 6, 6005, 12005, 18005, 24005, 30004, 36004, 42004, ... The
// engine's double-precision phase accumulation may put a step one sample
// later.
juce::int64 nominalNoteOn (int note)
{
    const int c = note / 4, k = note % 4;
    return (c == 0 ? 5 : 24000 * c + 4) + (k == 0 ? 0 : 6000 * k - 1) + 1;
}

using nox::test::notesOf;

struct TimedMessage
{
    double tick;
    juce::MidiMessage message;
};

// Records one bar from a transport start at position 0; `generated` receives
// everything the plug-in sent while playing, stamped in ticks.
juce::MidiMessageSequence recordOneBar (int blockSize,
                                        const std::function<void (Noxdrav2AudioProcessor&)>& setUp = {},
                                        std::vector<TimedMessage>* generated = nullptr)
{
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (sampleRate, blockSize);
    if (auto* engine = processor.getEngine())
        engine->seedRandomGenerators (77);
    if (setUp)
        setUp (processor);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    // Armed while the host is stopped, as the editor's record button does; the
    // take begins when the transport starts.
    head.playing = false;
    for (int i = 0; i < 2; ++i)
        processor.processBlock (audio, midi);
    processor.setParameterByIndex (ParameterTable::recordLengthIndex, 1.0f);
    processor.midiRecData.armed = true;
    head.playing = true;
    head.ppq = 0.0;

    // A bar and a half: the take ends inside the second bar and is handed
    // over in the block after.
    for (juce::int64 done = 0; done < 144000; done += blockSize)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        if (generated != nullptr)
            for (const auto meta : midi)
                generated->push_back ({ (double) (done + meta.samplePosition) * ticksPerSample, meta.getMessage() });
        head.advance (blockSize, sampleRate);
    }
    processor.setPlayHead (nullptr);

    EXPECT_TRUE (processor.midiRecData.hasRecording.load());
    EXPECT_FALSE (processor.midiRecData.armed.load()) << "a finished take disarms the recorder";
    juce::MidiMessageSequence take;
    EXPECT_TRUE (processor.midiRecData.getFinishedTake (take));
    return take;
}
} // namespace

TEST (RecorderGoldenTake, OneBarOfTheDefaultPatternInTicks)
{
    for (const int blockSize : { 512, 64, 2048 })
    {
        SCOPED_TRACE (testing::Message() << "block size " << blockSize);
        const auto take = recordOneBar (blockSize);
        ASSERT_GT (take.getNumEvents(), 0);

        // The tempo first, at tick 0: 500000 microseconds per quarter note.
        const auto& tempo = take.getEventPointer (0)->message;
        ASSERT_TRUE (tempo.isTempoMetaEvent());
        EXPECT_EQ (tempo.getTimeStamp(), 0.0);
        EXPECT_NEAR (tempo.getTempoSecondsPerQuarterNote(), 0.5, 1.0e-9);

        // Four beats of four notes; the next note-on (beat 5) lies past the
        // bar's note-on limit, and every note of the bar has ended inside it.
        const auto notes = notesOf (take);
        ASSERT_EQ (notes.size(), 16u);
        int notesAndOffs = 0;
        for (const auto* e : take)
            notesAndOffs += e->message.isNoteOnOrOff() ? 1 : 0;
        EXPECT_EQ (notesAndOffs, 32) << "nothing but the pattern's notes";

        for (size_t i = 0; i < notes.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "note " << i);
            const auto& n = notes[i];
            EXPECT_EQ (n.number, 60);
            EXPECT_EQ (n.velocity, 120);
            EXPECT_EQ (n.channel, 1);

            // Ticks are samples from the transport start times 0.04.
            const auto nominal = (double) nominalNoteOn ((int) i) * ticksPerSample;
            EXPECT_GE (n.on, nominal - 1.0e-6);
            EXPECT_LE (n.on, nominal + ticksPerSample + 1.0e-6);
            // Half a 1/16 step: 3000 samples from the step, which is one sample
            // before the note-on.
            EXPECT_NEAR (n.off, n.on + 2999.0 * ticksPerSample, 1.0e-6);
            EXPECT_LT (n.off, 3818.88);
        }
    }
}

// The take holds the matrix's controller output as well: with unit 1's LFO on
// pitch bend and unit 2's on controller 74, every message sent inside the bar
// is in the take at its tick.
TEST (RecorderGoldenTake, ControllerOutputOfTheBarIsInTheTake)
{
    std::vector<TimedMessage> generated;
    const auto take = recordOneBar (
        512,
        [] (Noxdrav2AudioProcessor& p) {
            p.setParameterByIndex (ParameterTable::matrixRowBase (0) + 0, 1.0f);
            p.setParameterByIndex (ParameterTable::matrixRowBase (0) + 1, 102.0f);
            p.setParameterByIndex (ParameterTable::matrixRowBase (0) + 2, 1.0f);
            p.setParameterByIndex (ParameterTable::matrixRowBase (1) + 0, 2.0f);
            p.setParameterByIndex (ParameterTable::matrixRowBase (1) + 1, 104.0f + 74.0f);
            p.setParameterByIndex (ParameterTable::matrixRowBase (1) + 2, 1.0f);
            p.setParameterByIndex (ParameterTable::modUnitBase (1) + 3, 0.9f); // unit 2 LFO rate
        },
        &generated);

    constexpr double endTick = 3838.848; // 0.9997 of a bar
    std::vector<TimedMessage> expected, recorded;
    for (const auto& g : generated)
        if (g.tick < endTick && (g.message.isPitchWheel() || g.message.isController()))
            expected.push_back (g);
    for (const auto* e : take)
        if (e->message.isPitchWheel() || e->message.isController())
            recorded.push_back ({ e->message.getTimeStamp(), e->message });

    ASSERT_GT (expected.size(), 500u);
    ASSERT_EQ (recorded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "message " << i << " at tick " << expected[i].tick);
        EXPECT_NEAR (recorded[i].tick, expected[i].tick, 1.0e-6);
        EXPECT_TRUE (recorded[i].message.getRawDataSize() == expected[i].message.getRawDataSize()
                     && std::memcmp (recorded[i].message.getRawData(), expected[i].message.getRawData(),
                                     (size_t) expected[i].message.getRawDataSize()) == 0)
            << recorded[i].message.getDescription() << " against " << expected[i].message.getDescription();
    }
}
