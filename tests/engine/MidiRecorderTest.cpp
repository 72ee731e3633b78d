/*
 * Plays timed MIDI events into the recorder and inspects the take that comes out. The record
 * length travels through the parameter routes into the shared MidiRecData, whose armed flag
 * decides whether start opens a take. record then adds events block by block until the length is
 * reached or finish is called, open notes are closed, and the take is handed to MidiRecData, where
 * getFinishedTake reads it. Later tests cover full storage, allocations and writing a take as a
 * MIDI file. Most expected ticks rest on 120 bpm at 48 kHz, where one sample is 0.04 ticks.
 */
#include "core/ParameterRoutes.h"
#include "engine/MidiRecorder.h"
#include "support/AllocationGuard.h"
#include "support/NoteRecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace
{
using nox::test::noteEventsOf;

// The take's ticks as they are: a take kept as it was is the same to the bit.
std::vector<double> ticksOf (const std::vector<nox::test::NoteEvent>& events)
{
    std::vector<double> ticks;
    for (const auto& e : events)
        ticks.push_back (e.tick);
    return ticks;
}

constexpr double sampleRate = 48000.0;
constexpr double samplesPerBeat = 24000.0; // at 120 bpm
// Four beats of 960 ticks. With 24000 samples per beat, one sample is 960 / 24000 = 0.04 ticks.
constexpr double bar = 3840.0;

struct Timed
{
    juce::int64 sample; // from the take start
    juce::MidiMessage message;
};

juce::MidiMessage on (int key, int channel = 1) { return juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100); }
juce::MidiMessage off (int key, int channel = 1) { return juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0); }

struct RecorderFixture : ::testing::Test
{
    RecorderFixture()
    {
        // The parameter ids are built before data is handed to routes, which finds its target by
        // id when arm calls apply.
        data.buildParameterIdList();
        routes.add (data);
        recorder.prepare ({ sampleRate, 512, 2 });
        recorder.setBpm (120.0);
    }

    // Only prepares a take: the recorder opens it at the next start. A length of 0 stands for a
    // take of nearly 128 bars.
    void arm (int bars)
    {
        routes.apply ("record_leng", (float) bars);
        data.armed = true;
    }

    // Plays blocks of blockSize samples from the take start until `total`
    // samples have passed, feeding each event in the block it falls in, the
    // way the engine calls the recorder.
    void play (const std::vector<Timed>& events, juce::int64 total, int blockSize = 480)
    {
        // Event times count from the take start, not from this call, so events that lie before
        // played are not fed. A test that starts another take has to set played back to 0 first.
        for (juce::int64 start = played; start < played + total; start += blockSize)
        {
            juce::MidiBuffer block;
            for (const auto& e : events)
                if (e.sample >= start && e.sample < start + blockSize)
                    block.addEvent (e.message, (int) (e.sample - start));
            // The host beat is worked out from the same sample count as the events, so the
            // recorder's beat realignment finds nothing to correct here.
            recorder.record (block, 0, (double) start / samplesPerBeat, blockSize);
        }
        // total should be a multiple of blockSize. Otherwise the last block reaches past total and
        // the next call would feed part of that time again.
        played += total;
    }

    juce::MidiMessageSequence finishedTake()
    {
        juce::MidiMessageSequence take;
        // Without a finished take this marks the test as failed but goes on, and the caller gets
        // the sequence as it stands.
        EXPECT_TRUE (data.getFinishedTake (take));
        return take;
    }

    // No note is left sounding at the end of the take: every note-on is
    // followed by a note-off of the same channel and key.
    static void expectAllNotesClosed (const juce::MidiMessageSequence& take)
    {
        // Holds a flag for each channel and key, not a count, so two note-ons of the same key need
        // just one note-off. The last message for a key decides.
        std::map<std::pair<int, int>, bool> sounding;
        for (const auto* e : take)
        {
            const auto& m = e->message;
            if (m.isNoteOn())
                sounding[{ m.getChannel(), m.getNoteNumber() }] = true;
            else if (m.isNoteOff())
                sounding[{ m.getChannel(), m.getNoteNumber() }] = false;
        }
        for (const auto& [note, on] : sounding)
            EXPECT_FALSE (on) << "channel " << note.first << " key " << note.second << " left open";
    }

    // data must be declared before recorder, whose constructor takes it.
    MidiRecData data;
    ParameterRoutes routes;
    MidiRecorder recorder { data };
    juce::int64 played = 0;
};
} // namespace

TEST (MidiRecorderTiming, TicksPerSampleFollowTempoAndSampleRate)
{
    MidiRecData data;
    MidiRecorder recorder (data);
    // At 10 bpm a beat lasts 6 s, which is 6000 samples at 1000 Hz, so the result is 0.16 ticks
    // per sample.
    EXPECT_NEAR (recorder.getTicksPerSample(), 960.0 / (6.0 * 1000.0), 1e-12) << "before prepare: 10 bpm, 1000 Hz floor";

    struct Case
    {
        double bpm, rate, expected;
    };
    // The rule is 960 / (60 / bpm x rate). For 120 bpm at 48 kHz that is 960 / (0.5 x 48000) =
    // 0.04. The case of 999 bpm shows that a high tempo is taken as it is.
    const Case cases[] = {
        { 120.0, 48000.0, 0.04 },
        { 60.0, 44100.0, 960.0 / 44100.0 },
        { 140.0, 96000.0, 960.0 / (60.0 / 140.0 * 96000.0) },
        { 5.0, 48000.0, 960.0 / (6.0 * 48000.0) }, // tempo floor of 10 bpm
        { 120.0, 0.0, 960.0 / (0.5 * 1000.0) },    // sample-rate floor
        { 999.0, 192000.0, 960.0 / (60.0 / 999.0 * 192000.0) },
    };
    for (const auto& c : cases)
    {
        // One recorder serves all cases, so each pair of calls must fully replace the rate and
        // tempo of the case before.
        recorder.prepare ({ c.rate, 512, 2 });
        recorder.setBpm (c.bpm);
        EXPECT_NEAR (recorder.getTicksPerSample(), c.expected, 1e-12) << c.bpm << " bpm " << c.rate << " Hz";
    }
}

TEST_F (RecorderFixture, TakeLimitsFollowTheRecordLength)
{
    struct Case
    {
        int bars;
        double noteOnLimit, end;
    };
    // Note-ons stop 0.0055 bars before the record length and the take ends 0.0003 bars before it:
    // for one bar, 0.9945 x 3840 = 3818.88 and 0.9997 x 3840 = 3838.848. Length 0 has the note-on
    // limit of 128 bars but ends slightly later, at 127.9999 bars.
    const Case cases[] = {
        { 1, 3818.88, 3838.848 },
        { 2, bar + 3818.88, bar + 3838.848 },
        { 128, 127.9945 * bar, 127.9997 * bar },
        { 0, 127.9945 * bar, 127.9999 * bar },
    };
    for (const auto& c : cases)
    {
        arm (c.bars);
        recorder.start();
        EXPECT_NEAR (recorder.getNoteOnLimitTick(), c.noteOnLimit, 1e-6) << c.bars;
        EXPECT_NEAR (recorder.getEndTick(), c.end, 1e-6) << c.bars;
        // Closes the take and clears the armed flag, so the next case can arm and start afresh.
        recorder.finish();
    }
}

TEST_F (RecorderFixture, OneBarTakeRecordsNotesBeforeTheLimitAndClosesTheRest)
{
    arm (1);
    recorder.start();
    EXPECT_EQ (data.recorderState.get(), 1);
    EXPECT_FALSE (data.hasRecording.load());

    // Ticks are samples x 0.04.
    play ({ { 100, on (60) },                                           // tick 4
            { 2400, off (60) },                                         // tick 96
            { 95000, on (62) },                                         // tick 3800, left open
            { 95460, on (64) },                                         // tick 3818.4, left open
            { 95480, on (65) },                                         // tick 3819.2: past the note-on limit
            { 95700, juce::MidiMessage::controllerEvent (1, 74, 50) } }, // tick 3828: other events go on
          4 * 24000);

    // The end at tick 3838.848 is sample 95971.2, which lies in the last block, samples 95520 to
    // 95999.
    EXPECT_FALSE (recorder.isRecording()) << "the end passed in the last block";
    EXPECT_TRUE (data.armed.load()) << "the take is handed over in the next block";

    // This controller arrives in the block that hands over the take. It lies past the end and must
    // not be recorded.
    play ({ { 96100, juce::MidiMessage::controllerEvent (1, 74, 60) } }, 480);
    EXPECT_FALSE (data.armed.load());
    EXPECT_TRUE (data.hasRecording.load());
    EXPECT_EQ (data.recorderState.get(), 0);

    const auto take = finishedTake();
    ASSERT_GE (take.getNumEvents(), 1);
    const auto& tempo = take.getEventPointer (0)->message;
    ASSERT_TRUE (tempo.isTempoMetaEvent());
    EXPECT_EQ (tempo.getTimeStamp(), 0.0);
    // The last three of the six bytes hold the microseconds per quarter note, high byte first:
    // 0x07a120 is 500000, or 120 bpm.
    EXPECT_EQ (tempo.getRawDataSize(), 6);
    EXPECT_EQ (tempo.getRawData()[3], 0x07);
    EXPECT_EQ (tempo.getRawData()[4], 0xa1);
    EXPECT_EQ (tempo.getRawData()[5], 0x20);

    const auto notes = noteEventsOf (take);
    // Three note-ons, one played note-off and two added ones. Key 65 came after the note-on limit
    // and leaves no trace.
    ASSERT_EQ (notes.size(), 6u);
    EXPECT_NEAR (notes[0].tick, 4.0, 1e-9);
    EXPECT_NEAR (notes[1].tick, 96.0, 1e-9);
    EXPECT_NEAR (notes[2].tick, 3800.0, 1e-9);
    EXPECT_NEAR (notes[3].tick, 3818.4, 1e-9);
    // Notes still open at the end are closed 12 ticks before the full bar, 3840 - 12 = 3828, which
    // is still inside the take.
    for (size_t i : { 4u, 5u })
    {
        EXPECT_FALSE (notes[i].isOn);
        EXPECT_NEAR (notes[i].tick, 3828.0, 1e-9);
    }
    expectAllNotesClosed (take);

    int controllers = 0;
    for (const auto* e : take)
        if (e->message.isController())
        {
            ++controllers;
            EXPECT_LT (e->message.getTimeStamp(), 3838.848);
        }
    // Only the controller at tick 3828 counts: it lies past the note-on limit but before the end.
    EXPECT_EQ (controllers, 1);
}

TEST_F (RecorderFixture, TwoBarAndLongTakesEndAtTheirLength)
{
    for (int bars : { 2, 128 })
    {
        arm (bars);
        recorder.start();
        // Event times are relative to the take, so the clock goes back to 0 for each length.
        played = 0;
        std::vector<Timed> events;
        // A note on every beat, each held for half a beat.
        const int beats = bars * 4;
        // Two beats more than the take can hold are played, so the test also shows that notes past
        // the end are dropped.
        for (int beat = 0; beat < beats + 2; ++beat)
        {
            events.push_back ({ (juce::int64) beat * 24000, on (60 + beat % 12) });
            events.push_back ({ (juce::int64) beat * 24000 + 12000, off (60 + beat % 12) });
        }
        // Blocks of 4800 keep 128 bars quick.
        play (events, (juce::int64) (beats + 2) * 24000, 4800);
        play ({}, 4800, 4800);

        ASSERT_TRUE (data.hasRecording.load()) << bars;
        const auto take = finishedTake();
        const auto notes = noteEventsOf (take);
        ASSERT_EQ (notes.size(), (size_t) beats * 2) << bars;
        // For 2 bars there are 8 beats, and the last note-off falls at 7 x 960 + 480 = 7200 ticks.
        // The notes are all released by the player, so no closing note-off follows.
        EXPECT_NEAR (notes.back().tick, (beats - 1) * 960.0 + 480.0, 1e-6);
        EXPECT_LT (take.getEndTime(), bars * bar);
        expectAllNotesClosed (take);
    }
}

TEST_F (RecorderFixture, ClosingGivesEveryOpenNoteANoteOff)
{
    struct Case
    {
        std::vector<juce::MidiMessage> messages;
        std::vector<int> expectClosed;
    };
    // A = 60, B = 62, C = 64
    const Case cases[] = {
        { { on (60), on (62), off (60) }, { 62 } },
        { { off (60), on (62), on (64) }, { 62, 64 } },
        { { on (60), off (60), on (62), on (64), off (62) }, { 64 } },
        { { on (60, 1), on (60, 2), off (60, 1) }, { 60 } },
        { { on (60), on (60) }, { 60 } }, // a retriggered note needs one note-off
    };

    for (const auto& c : cases)
    {
        arm (1);
        recorder.start();
        played = 0;
        std::vector<Timed> events;
        // One event every 1000 samples, starting at tick 40. The played events stay at tick 200 or
        // below, far from the closing tick.
        for (size_t i = 0; i < c.messages.size(); ++i)
            events.push_back ({ (juce::int64) (1000 + 1000 * i), c.messages[i] });
        play (events, 4 * 24000 + 480);
        play ({}, 480);

        const auto take = finishedTake();
        std::vector<int> closed;
        // The time tells added note-offs from played ones: in a one-bar take only the added ones
        // lie at exactly 3828.
        for (const auto* e : take)
            if (e->message.isNoteOff() && e->message.getTimeStamp() == 3828.0)
                closed.push_back (e->message.getNoteNumber());
        // The order is compared too, so the added note-offs must come in the order listed in the
        // case.
        EXPECT_EQ (closed, c.expectClosed);
        expectAllNotesClosed (take);
    }
}

TEST_F (RecorderFixture, EarlyStopHandsOverTheTakeWithNotesClosed)
{
    arm (4);
    recorder.start();
    // 48000 samples are 1920 ticks, well short of the four bars, so only finish can end this take.
    // Key 67 is already released and key 60 is still open.
    play ({ { 1000, on (60) }, { 2000, on (67) }, { 3000, off (67) } }, 48000);

    recorder.finish(); // the engine's first stopped block
    EXPECT_FALSE (recorder.isRecording());
    EXPECT_FALSE (data.armed.load());
    EXPECT_TRUE (data.hasRecording.load());
    EXPECT_EQ (data.recorderState.get(), 0);

    const auto take = finishedTake();
    const auto notes = noteEventsOf (take);
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_NEAR (notes.back().tick, 1920.0, 1e-6) << "closed at the tick the take reached";
    EXPECT_FALSE (notes.back().isOn);
    EXPECT_EQ (notes.back().key, 60);
    expectAllNotesClosed (take);
}

TEST_F (RecorderFixture, StaleEventsNeverReachAFinishedTake)
{
    arm (4);
    recorder.start();
    play ({ { 1000, on (60) }, { 5000, off (60) } }, 24000);
    recorder.finish();
    const auto firstTake = noteEventsOf (finishedTake());
    ASSERT_EQ (firstTake.size(), 2u);

    // Transport restarts without arming: nothing is recorded, the take stays.
    recorder.start();
    EXPECT_EQ (data.recorderState.get(), 1);
    played = 0;
    play ({ { 100, on (70) }, { 200, off (70) } }, 24000);
    EXPECT_TRUE (data.hasRecording.load());
    EXPECT_EQ (noteEventsOf (finishedTake()), firstTake);
    // The exact ticks are compared as well, so that even a tiny shift in the stored take shows.
    EXPECT_EQ (ticksOf (noteEventsOf (finishedTake())), ticksOf (firstTake));

    // Armed while playing: the arming waits for the next transport start.
    data.armed = true;
    play ({ { 100, on (71) }, { 200, off (71) } }, 24000);
    EXPECT_TRUE (data.armed.load());
    EXPECT_EQ (noteEventsOf (finishedTake()), firstTake);
    EXPECT_EQ (ticksOf (noteEventsOf (finishedTake())), ticksOf (firstTake));
    recorder.finish();
    // With no take open, finish must leave the armed flag set, or the request would be lost before
    // the next start.
    EXPECT_TRUE (data.armed.load());
    EXPECT_EQ (noteEventsOf (finishedTake()), firstTake);
    EXPECT_EQ (ticksOf (noteEventsOf (finishedTake())), ticksOf (firstTake));

    // The next start opens a fresh take holding only its own events.
    recorder.start();
    EXPECT_FALSE (data.hasRecording.load());
    juce::MidiMessageSequence none;
    EXPECT_FALSE (data.getFinishedTake (none)) << "the old take is withdrawn once a new one starts";
    EXPECT_EQ (none.getNumEvents(), 0);
    // The clock restarts with the take: sample 480 becomes tick 19.2, counted from this start and
    // not from the earlier ones.
    played = 0;
    play ({ { 480, on (72) }, { 960, off (72) } }, 4800);
    recorder.finish();
    const auto secondTake = noteEventsOf (finishedTake());
    ASSERT_EQ (secondTake.size(), 2u);
    EXPECT_EQ (secondTake[0].key, 72);
    EXPECT_NEAR (secondTake[0].tick, 480 * 0.04, 1e-9);
}

TEST_F (RecorderFixture, UnarmedStartPublishesStateOnlyAndKeepsHasRecording)
{
    // The flag is set by hand, without a take behind it, so any change to it would have to come
    // from start, record or finish.
    data.hasRecording = true;
    recorder.start();
    EXPECT_EQ (data.recorderState.get(), 1);
    EXPECT_FALSE (recorder.isRecording());
    EXPECT_TRUE (data.hasRecording.load());
    play ({ { 0, on (60) } }, 4800);
    recorder.finish();
    EXPECT_TRUE (data.hasRecording.load());
    // finish has no take to hand over here, so it does not put the state back to 0.
    EXPECT_EQ (data.recorderState.get(), 1);

    // The opposite value is tested too: an unarmed start neither clears nor sets the flag.
    data.hasRecording = false;
    recorder.start();
    EXPECT_FALSE (data.hasRecording.load());
}

TEST_F (RecorderFixture, DisarmingDuringATakeAbandonsIt)
{
    arm (0);
    recorder.start();
    play ({ { 100, on (60) } }, 4800);
    // Clearing the flag from outside takes effect in the next record call, which drops the take.
    // The finish that follows must then publish nothing.
    data.armed = false;
    play ({ { 100, off (60) } }, 4800);
    EXPECT_FALSE (recorder.isRecording());
    recorder.finish();
    EXPECT_FALSE (data.hasRecording.load());
    juce::MidiMessageSequence take;
    EXPECT_FALSE (data.getFinishedTake (take));
}

TEST_F (RecorderFixture, ATakeWithOnlyTheTempoEventCounts)
{
    recorder.setBpm (5.0);
    arm (1);
    recorder.start();
    // No block runs between start and finish, so the take holds the tempo event alone and still
    // counts as a recording.
    recorder.finish();
    EXPECT_TRUE (data.hasRecording.load());
    const auto take = finishedTake();
    ASSERT_EQ (take.getNumEvents(), 1);
    const auto* raw = take.getEventPointer (0)->message.getRawData();
    // 10 bpm floor: 6000000 microseconds per quarter note.
    EXPECT_EQ ((raw[3] << 16) | (raw[4] << 8) | raw[5], 6000000);
}

TEST_F (RecorderFixture, ATakeEndsInASilentBlock)
{
    arm (1);
    recorder.start();
    play ({ { 100, on (60) } }, 4 * 24000);
    EXPECT_FALSE (recorder.isRecording()) << "the end passed inside the last block";
    // The hand-over depends on record being called once more after the end, not on events
    // arriving: an empty block is enough.
    play ({}, 480);
    EXPECT_TRUE (data.hasRecording.load());
    const auto notes = noteEventsOf (finishedTake());
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1].tick, 3828.0);
    EXPECT_FALSE (notes[1].isOn);
    EXPECT_EQ (notes[1].key, 60);
}

TEST_F (RecorderFixture, BeatRealignmentTakesTheBeatFractionFromTheHost)
{
    arm (0);
    recorder.start();
    juce::MidiBuffer none;
    // One huge block moves the counter to 4.2 beats, or 100800 samples, so that the next call can
    // report a different beat fraction.
    recorder.record (none, 0, 0.0, (int) (4.2 * samplesPerBeat));
    EXPECT_EQ (recorder.getSampleCounter(), (juce::int64) (4.2 * samplesPerBeat));

    recorder.record (none, 0, 4.5, 10);
    // The host reports beat 4.5 while the counter stands at 4.2, so the counter moves to 4.5 x
    // 24000 = 108000 before the block adds its 10 samples.
    EXPECT_EQ (recorder.getSampleCounter(), (juce::int64) (4.5 * samplesPerBeat) + 10);

    const auto before = recorder.getSampleCounter();
    recorder.record (none, 0, 4.95, 10);
    EXPECT_EQ (recorder.getSampleCounter(), before + 10) << "near a beat boundary the counter is left alone";

    // The start offset shifts event times and shortens the first advance.
    arm (0);
    // The take above was never finished, so this also shows that start sets the counter back to 0.
    recorder.start();
    juce::MidiBuffer first;
    first.addEvent (on (60), 50);
    first.addEvent (on (61), 300);
    // With a start offset of 100, the event at 50 would fall before the take and is held at tick
    // 0. The event at 300 lands at sample 200, which is tick 8, and the counter moves on by 512 -
    // 100 = 412.
    recorder.record (first, 100, 0.0, 512);
    EXPECT_EQ (recorder.getSampleCounter(), 412);
    recorder.finish();
    const auto notes = noteEventsOf (finishedTake());
    ASSERT_GE (notes.size(), 2u);
    EXPECT_NEAR (notes[0].tick, 0.0, 1e-9);
    EXPECT_NEAR (notes[1].tick, 200 * 0.04, 1e-9);
}

TEST_F (RecorderFixture, AFullTakeStillClosesEveryNote)
{
    arm (0);
    recorder.start();
    juce::MidiBuffer block;
    // Notes opened first, then a flood of controllers far beyond the storage.
    for (int key = 0; key < 100; ++key)
        block.addEvent (on (key), 0);
    recorder.record (block, 0, 0.0, 480);
    // 200 blocks of 400 controllers make 80000 events in about four beats, so the storage runs out
    // long before the record length does.
    for (int b = 0; b < 200; ++b)
    {
        block.clear();
        for (int i = 0; i < 400; ++i)
            block.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), i);
        // New notes on a second channel keep arriving while the storage fills up. Whichever of
        // them are stored need a note-off as well.
        block.addEvent (on (100 + b % 20, 2), 450);
        recorder.record (block, 0, 0.0, 480);
    }
    recorder.finish();

    const auto take = finishedTake();
    // The size is bounded from both sides: at most one event above the capacity, and no more than
    // 100 below it, so a full take is kept and not thrown away.
    EXPECT_LE (take.getNumEvents(), MidiTake::capacity + 1);
    EXPECT_GE (take.getNumEvents(), MidiTake::capacity - 100);
    expectAllNotesClosed (take);
}

TEST_F (RecorderFixture, RecordingAllocatesNothing)
{
    juce::MidiBuffer block;
    block.ensureSize (4096);
    // The blocks are filled before counting starts, because adding events to a MidiBuffer can
    // allocate.
    std::vector<juce::MidiBuffer> blocks (8);
    for (int b = 0; b < 8; ++b)
    {
        blocks[(size_t) b].addEvent (on (60 + b), 10);
        blocks[(size_t) b].addEvent (juce::MidiMessage::controllerEvent (1, 74, b), 100);
        blocks[(size_t) b].addEvent (juce::MidiMessage::pitchWheel (1, 8192 + b), 120);
        blocks[(size_t) b].addEvent (off (60 + b), 400);
        // This note is never released, so closing open notes is part of what is measured.
        blocks[(size_t) b].addEvent (on (70 + b), 470);
    }
    // Warm up once, so nothing lazily created is counted.
    arm (1);
    recorder.start();
    recorder.record (blocks[0], 0, 0.0, 480);
    recorder.finish();

    nox::test::ScopedAllocationCount guard;
    for (int take = 0; take < 3; ++take)
    {
        // The flag is set directly, without arm, which keeps the parameter route out of the count.
        // The length of one bar from the warm-up still applies.
        data.armed = true;
        recorder.start();
        // 250 blocks of 480 are 120000 samples, more than the 96000 of one bar, so the end and the
        // hand-over happen inside record and are counted too.
        for (int b = 0; b < 250; ++b)
            recorder.record (blocks[(size_t) (b % 8)], b == 0 ? 17 : 0, b * 480 / samplesPerBeat, 480);
        recorder.finish();
    }
    EXPECT_EQ (guard.allocations(), 0u);
    EXPECT_TRUE (data.hasRecording.load());
}

TEST (MidiRecDataParameters, RecordLengthIsTruncatedAndClamped)
{
    MidiRecData data;
    data.buildParameterIdList();
    EXPECT_EQ (data.parameterIds, juce::StringArray ("record_leng"));
    ParameterRoutes routes;
    routes.add (data);

    // The fraction is dropped and the result held to 0 to 128: 4.9 gives 4, 300 gives 128 and -2
    // gives 0.
    const std::pair<float, int> cases[] = { { 4.9f, 4 }, { 128.0f, 128 }, { 300.0f, 128 }, { -2.0f, 0 }, { 0.0f, 0 } };
    for (const auto& [v, expected] : cases)
    {
        EXPECT_TRUE (routes.apply ("record_leng", v));
        EXPECT_EQ (data.recordLength.load(), expected) << v;
    }
    routes.apply ("record_leng", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (data.recordLength.load(), 0);
    routes.apply ("record_leng", 12.0f);
    // An id that data does not list is refused, and the stored length of 12 stays as it was.
    EXPECT_FALSE (routes.apply ("bc_seqsnap", 3.0f));
    EXPECT_EQ (data.recordLength.load(), 12);
}

TEST_F (RecorderFixture, FinishedTakeWrittenAsAMidiFileReadsBackWithTheSameNotes)
{
    arm (2);
    recorder.start();
    // Key 67 is left open on purpose, so the file must also carry the note-off the recorder adds.
    // Channel 3 shows that the channel is kept.
    play ({ { 0, on (60, 3) }, { 6000, off (60, 3) }, { 24000, on (64, 3) }, { 30000, off (64, 3) },
            { 48000, on (67, 3) } },
          2 * 4 * 24000 + 960);
    play ({}, 480);
    const auto take = finishedTake();

    juce::MemoryOutputStream out;
    ASSERT_TRUE (writeMidiRecFile (take, out));
    const auto* bytes = static_cast<const juce::uint8*> (out.getData());
    // The raw header is compared first, which does not depend on the JUCE reader used for the
    // rest.
    const juce::uint8 header[] = { 0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xc0 };
    ASSERT_GE (out.getDataSize(), sizeof (header));
    EXPECT_EQ (std::memcmp (bytes, header, sizeof (header)), 0);

    juce::MidiFile file;
    // With false the stream reads straight from out's memory, so out has to stay alive and
    // unchanged while the file is read.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    ASSERT_TRUE (file.readFrom (in));
    EXPECT_EQ (file.getTimeFormat(), 960);
    ASSERT_EQ (file.getNumTracks(), 1);
    const auto& track = *file.getTrack (0);

    // Tempo first, then the note at tick 0, then the track name.
    ASSERT_GE (track.getNumEvents(), 3);
    EXPECT_TRUE (track.getEventPointer (0)->message.isTempoMetaEvent());
    EXPECT_NEAR (track.getEventPointer (0)->message.getTempoSecondsPerQuarterNote(), 0.5, 1e-9);
    EXPECT_TRUE (track.getEventPointer (1)->message.isNoteOn());
    const auto& name = track.getEventPointer (2)->message;
    ASSERT_TRUE (name.isTrackNameEvent());
    EXPECT_EQ (name.getTextFromTextMetaEvent(), juce::String ("MidiRec"));
    EXPECT_EQ (name.getTimeStamp(), 0.0);

    const auto readNotes = noteEventsOf (track);
    for (const auto& e : readNotes)
        EXPECT_EQ (e.channel, 3);
    const auto recorded = noteEventsOf (take);
    // The sizes must agree before the loop uses one index for both lists. Six events are three
    // note-ons, two played note-offs and one added.
    ASSERT_EQ (readNotes.size(), recorded.size());
    ASSERT_EQ (recorded.size(), 6u);
    for (size_t i = 0; i < recorded.size(); ++i)
    {
        EXPECT_EQ (readNotes[i].isOn, recorded[i].isOn) << i;
        EXPECT_EQ (readNotes[i].key, recorded[i].key) << i;
        // The file holds whole ticks.
        EXPECT_NEAR (readNotes[i].tick, recorded[i].tick, 0.5) << i;
    }
    // The closing note-off lies 12 ticks before the end of two bars, at 7668. Being a whole tick,
    // it survives the file exactly.
    EXPECT_EQ (readNotes.back().tick, 2 * bar - 12.0);
    EXPECT_FALSE (readNotes.back().isOn);
    EXPECT_EQ (readNotes.back().key, 67);
}

TEST (MidiRecFile, AnEmptyTakeGivesTheMinimalFile)
{
    juce::MemoryOutputStream out;
    // The sequence does not come from a recorder, so it lacks even the tempo event. What the file
    // holds is what the writer adds by itself.
    ASSERT_TRUE (writeMidiRecFile (juce::MidiMessageSequence(), out));
    const juce::uint8 expected[] = { 0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x03,
                                     0xC0, 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x0F, 0x00, 0xFF, 0x03, 0x07,
                                     0x4D, 0x69, 0x64, 0x69, 0x52, 0x65, 0x63, 0x00, 0xFF, 0x2F, 0x00 };
    // The size is asserted first so that memcmp cannot read past the end of a shorter result.
    ASSERT_EQ (out.getDataSize(), sizeof (expected));
    EXPECT_EQ (std::memcmp (out.getData(), expected, sizeof (expected)), 0);
}

TEST (MidiRecFile, WritingReplacesAnExistingFileWhole)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("file.mid");
    // The old content is far longer than the new file, so writing over it without replacing it
    // would leave a tail behind.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("x", 5000)));

    juce::MidiMessageSequence take;
    take.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
    take.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    ASSERT_TRUE (writeMidiRecFile (take, file));
    // The second call replaces a file that is already a MIDI file and must give the same bytes
    // again.
    ASSERT_TRUE (writeMidiRecFile (take, file));

    juce::MemoryOutputStream expected;
    // The stream version of the writer supplies the reference, so both versions must produce
    // identical output.
    ASSERT_TRUE (writeMidiRecFile (take, expected));
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_EQ (written, expected.getMemoryBlock());
    // The pattern also matches names that go on after .mid, so a leftover with an extended name
    // would raise the count.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.mid*").size(), 1)
        << "no temporary file is left behind";
}
