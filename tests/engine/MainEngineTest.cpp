/*
 * Plays the assembled engine through EngineRig and checks its MIDI output and published state
 * across starts, stops, tempo changes, loops, aligned starts, modulation routings and host block
 * sizes. Tests set up the play head or the records, render, and compare event times with computed
 * samples. Two short delays recur: after an immediate start the first chainer step begins 5
 * samples in and its note one sample later, at 6. The default records play four notes a beat, 6000
 * samples apart at 120 bpm, with gates of 3000. Some tests write engine fields directly to reach a
 * state without playing up to it.
 */
#include "EngineRig.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace
{
using nox::test::EngineRig;
using nox::test::TimedEvent;

// The range excludes `to`, so an event on a block border belongs to the later block only.
std::vector<TimedEvent> eventsIn (const EngineRig& rig, juce::int64 from, juce::int64 to)
{
    std::vector<TimedEvent> out;
    for (const auto& e : rig.events)
        if (e.sample >= from && e.sample < to)
            out.push_back (e);
    return out;
}

// Every note-on is followed by a note-off of the same note and channel, and no
// note-off comes without a sounding note.
void expectBalancedNotes (const std::vector<TimedEvent>& events)
{
    // Counts sounding notes per channel and note; a missing key starts at 0. A note still sounding
    // after the last event is not reported, so a test may end in the middle of a note.
    std::map<std::pair<int, int>, int> sounding;
    for (const auto& e : events)
    {
        const auto key = std::make_pair (e.channel(), e.data1);
        if (e.isNoteOn())
        {
            EXPECT_EQ (sounding[key], 0) << "note " << e.data1 << " started twice at " << e.sample;
            ++sounding[key];
        }
        else if (e.isNoteOff())
        {
            EXPECT_EQ (sounding[key], 1) << "note-off without note-on at " << e.sample;
            // Set to 0 instead of counted down, so that one mistake does not fail every later note
            // of the same key.
            sounding[key] = 0;
        }
    }
}
} // namespace

TEST (MainEngine, StoppedHostEndsNotesAndPublishesStoppedPositions)
{
    struct Case { const char* name; bool hasPosition; };
    for (const auto& c : { Case { "no position", false }, Case { "not playing", true } })
    {
        SCOPED_TRACE (c.name);
        EngineRig rig;
        rig.render (6000 + 512, 512); // the first note is still sounding
        ASSERT_FALSE (rig.engine->getHeldNotes().empty());
        EXPECT_GE (rig.sequencePosition.get(), 10);

        rig.hasPlayHead = c.hasPosition;
        rig.head.playing = false;
        const auto before = rig.events.size();
        for (int b = 0; b < 4; ++b)
        {
            rig.renderBlock (256);
            EXPECT_EQ (rig.sequencePosition.get(), -10);
            EXPECT_EQ (rig.chainerPosition.get(), -1);
        }
        // The held note ends on the last sample of the first stopped block, offset 255 of 256. The
        // three blocks after it must add nothing.
        ASSERT_EQ (rig.events.size(), before + 1);
        EXPECT_TRUE (rig.events.back().isNoteOff());
        EXPECT_EQ (rig.events.back().sample, 6512 + 255);
        EXPECT_TRUE (rig.engine->getHeldNotes().empty());
        EXPECT_TRUE (rig.engine->transportStopped);
    }
}

TEST (MainEngine, StartActionsRunOncePerStart)
{
    EngineRig rig;
    rig.recData.armed.store (true);
    rig.render (512, 512);
    EXPECT_FALSE (rig.engine->transportStopped) << "a host that plays from its first block gets no start";

    // The start actions run on the change from stopped to playing, so the engine has to see a
    // stopped block first.
    rig.head.playing = false;
    rig.renderBlock (512);
    EXPECT_TRUE (rig.engine->transportStopped);

    // Start from the very position the chainer already stands at: only the
    // reset makes the first chainer step start again.
    rig.head.playing = true;
    rig.head.ppq = 0.0;
    const auto startSample = rig.rendered;
    rig.renderBlock (512);
    EXPECT_FALSE (rig.engine->transportStopped);
    EXPECT_EQ (rig.recData.recorderState.get(), 1);
    const auto ons = rig.noteOns();
    ASSERT_FALSE (ons.empty());
    EXPECT_EQ (ons.back(), startSample + 6);

    // Later blocks of the same run do not reset again.
    rig.engine->getChainerPlayer().stepper.cycleCount = 5;
    rig.render (2048, 512);
    EXPECT_EQ (rig.engine->getChainerPlayer().stepper.cycleCount, 5);
}

TEST (MainEngine, TempoReachesEveryClock)
{
    EngineRig rig;
    rig.head.bpm = 90.0;
    rig.renderBlock (512);
    auto& engine = *rig.engine;
    EXPECT_EQ (engine.bpm, 90.0);
    EXPECT_EQ (engine.getChainerPlayer().stepper.bpm, 90.0);
    // 60 / 90 s per beat x 48000 samples per second = 32000.
    EXPECT_DOUBLE_EQ (engine.getChainerPlayer().stepper.samplesPerBeat, 32000.0);
    for (int b = 0; b < 8; ++b)
    {
        EXPECT_EQ (engine.getBlockPlayer (b).blockSequencer.bpm, 90.0);
        EXPECT_DOUBLE_EQ (engine.getBlockPlayer (b).blockSequencer.samplesPerBeat, 32000.0);
    }
    EXPECT_EQ (engine.getRecorder().getBpm(), 90.0);

    // A missing or non-positive tempo changes nothing.
    rig.head.bpm = 0.0;
    // The block with tempo 0 is rendered after a valid one, so the engine has 90 to hold on to.
    rig.renderBlock (512);
    EXPECT_EQ (engine.bpm, 90.0);

    // The chainer steps follow: one beat is now 32000 samples.
    EngineRig slow;
    slow.head.bpm = 90.0;
    slow.render (3 * 32000 + 100, 512);
    const auto ons = slow.noteOns();
    ASSERT_GE (ons.size(), 9u);
    // With four notes a beat, indices 0, 4 and 8 are the first notes of three successive beats.
    // The short start delay is the same for each and cancels out in the differences.
    EXPECT_NEAR ((double) (ons[4] - ons[0]), 32000.0, 2.0);
    EXPECT_NEAR ((double) (ons[8] - ons[4]), 32000.0, 2.0);
}

TEST (MainEngine, LoopWrapInsideABlockRestartsAtTheLoopEnd)
{
    EngineRig rig;
    rig.head.looping = true;
    rig.head.loopStart = 0.0;
    rig.head.loopEnd = 4.0;
    // 4 beats = 96000 samples; block 187 (95744..96256) holds the loop end.
    rig.render (187 * 512, 512);
    // 95744 / 24000 = 3.98933 beats, which leaves 256 samples to the loop end.
    const double ppq = rig.head.ppq;
    const double F = 1.0 / 24000.0;
    int restart = -1;
    double sum = ppq;
    // The increment is added sample by sample because rounding decides whether the sum passes 4.0
    // at i = 256 or 257, and the expected note position depends on it.
    for (int i = 1; i <= 512 && restart < 0; ++i)
        if ((sum += F) > 4.0)
            restart = i;
    ASSERT_GT (restart, 200);
    ASSERT_LT (restart, 300);

    rig.renderBlock (512);
    EXPECT_FALSE (rig.engine->loopRestartArmed);
    EXPECT_EQ (rig.chainerPosition.get(), 0);
    EXPECT_EQ (rig.sequencePosition.get(), 10);
    const auto block = eventsIn (rig, 187 * 512, 188 * 512);
    ASSERT_FALSE (block.empty());
    EXPECT_TRUE (block.back().isNoteOn());
    EXPECT_EQ (block.back().sample, 187 * 512 + restart + 7) << "chainer restart 6 samples after the loop end";

    // The loop plays again as it did the first time.
    rig.render (96000, 512);
    // Four beats of four notes make 16. A restart that doubled or dropped a note near the loop end
    // would change the count or upset the note balance.
    auto ons = rig.noteOns();
    const auto firstPass = std::count_if (ons.begin(), ons.end(), [] (juce::int64 s) { return s < 96000; });
    EXPECT_EQ (firstPass, 16);
    expectBalancedNotes (rig.events);
}

TEST (MainEngine, HostJumpBackAtABlockBoundaryRestartsAtZero)
{
    EngineRig rig;
    rig.head.looping = true;
    rig.head.loopStart = 0.0;
    rig.head.loopEnd = 4.0;
    // The block at 3.9 gives the engine a previous position and the one at 3.96 arms the restart.
    // The second block ends near 3.981, so neither contains the loop end and the restart has to
    // come from the jump itself.
    for (double p : { 3.9, 3.96 })
    {
        rig.head.ppq = p;
        rig.renderBlock (512);
    }
    EXPECT_TRUE (rig.engine->loopRestartArmed);
    const auto start = rig.rendered;
    rig.head.ppq = 0.0;
    rig.renderBlock (512);
    EXPECT_FALSE (rig.engine->loopRestartArmed);
    const auto block = eventsIn (rig, start, start + 512);
    ASSERT_FALSE (block.empty());
    EXPECT_TRUE (block.back().isNoteOn());
    // The previous note ends at 5 and the restart's note starts at 8. The
    // chainer takes the host position before it picks the step, so the pass
    // starts with the step at the loop start, not the one the phase had
    // reached before the jump.
    EXPECT_EQ (block.back().sample, start + 8);
    EXPECT_EQ (rig.chainerPosition.get(), 0);
    EXPECT_EQ (rig.sequencePosition.get(), 10);
}

TEST (MainEngine, LoopArmingAndDisarming)
{
    struct Case { const char* name; bool armedBefore; float lastPpq; double ppq; bool armedAfter; };
    const Case cases[] = {
        { "within 0.05 beat of the end arms", false, 7.9f, 7.94, true },
        { "far from the end stays unarmed", false, 3.0f, 3.1, false },
        { "less than 0.5 after the start disarms", true, 0.1f, 0.3, false },
        { "0.6 after the start stays armed", true, 0.1f, 0.6, true },
    };
    // No case reaches the loop end inside its block: 512 samples are 0.0213 beat, so even 7.94
    // ends near 7.961. The flag therefore shows arming and disarming alone, not a restart.
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.head.looping = true;
        rig.head.loopStart = 0.0;
        rig.head.loopEnd = 8.0;
        rig.engine->loopRestartArmed = c.armedBefore;
        rig.engine->lastPpq = c.lastPpq;
        rig.head.ppq = c.ppq;
        rig.renderBlock (512);
        EXPECT_EQ (rig.engine->loopRestartArmed, c.armedAfter) << c.name;
        // lastPpq is a float, so the double must be narrowed in the same way for an exact
        // comparison.
        EXPECT_EQ (rig.engine->lastPpq, (float) c.ppq) << c.name;
    }
}

TEST (MainEngine, AlignedStartLandsOnTheBeat)
{
    // The play head stands where beat 4 is reached at sample i of the block;
    // the chainer starts there, its first step 5 samples later.
    for (int i : { 100, 300, 505, 511 })
    {
        SCOPED_TRACE (i);
        EngineRig rig;
        rig.engine->alignToBeat = true;
        // The extra half sample puts the beat between two samples, where rounding cannot move the
        // crossing to a neighbour. The values 505 and 511 test the block border: the first note
        // falls on the last sample, 511, or in the next block, at 517.
        rig.head.ppq = 4.0 - (i + 0.5) / 24000.0;
        rig.renderBlock (512);
        EXPECT_FALSE (rig.engine->waitingForStart);
        // The countdown is checked only if the first chainer step lies in this block. For i = 511
        // it comes at 516, in the next one.
        if (i + 5 < 512)
        {
            EXPECT_EQ (rig.engine->resyncCountdown, 1000);
        }
        rig.render (4000, 512);
        const auto ons = rig.noteOns();
        ASSERT_FALSE (ons.empty());
        EXPECT_EQ (ons[0], i + 6);
        const auto offs = rig.noteOffs();
        ASSERT_FALSE (offs.empty());
        EXPECT_EQ (offs[0], i + 5 + 3000) << "the note keeps its full length";
    }
}

TEST (MainEngine, AlignedStartWaitsForTheNextBeatOnce)
{
    EngineRig rig;
    rig.engine->alignToBeat = true;
    rig.head.ppq = 3.4; // beat 4 is 14400 samples ahead
    // 14336 is 28 blocks of 512 and stops 64 samples short of the beat, so the next block has to
    // hold the start.
    rig.render (14336, 512);
    EXPECT_TRUE (rig.noteOns().empty());
    EXPECT_EQ (rig.sequencePosition.get(), -10);
    EXPECT_TRUE (rig.engine->waitingForStart);

    rig.renderBlock (512);
    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_NEAR ((double) ons[0], 14400.0 + 6.0, 1.0);

    // Later starts play at once.
    rig.head.playing = false;
    rig.renderBlock (512);
    rig.head.playing = true;
    // The same position that had to wait 14400 samples the first time now plays without waiting,
    // because alignment applies to the first start only.
    rig.head.ppq = 3.4;
    const auto restart = rig.rendered;
    rig.renderBlock (512);
    EXPECT_EQ (rig.noteOns().back(), restart + 6);
}

TEST (MainEngine, AlignedStartNearZeroIsImmediate)
{
    EngineRig rig;
    rig.engine->alignToBeat = true;
    // Waiting for beat 1 would take 16800 samples; this close to zero the engine starts right away
    // instead.
    rig.head.ppq = 0.3;
    rig.renderBlock (512);
    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), 1u);
    EXPECT_EQ (ons[0], 6);
}

TEST (MainEngine, ManyStepsInOneLargeBlockKeepTheirSpacing)
{
    EngineRig rig;
    for (auto& block : rig.blocks)
        for (auto& snap : block.snapshots)
        {
            // Both values are stored one below the count: 7 means eight steps and 3 means four
            // repeats. That makes 32 ticks a beat, one every 24000 / 32 = 750 samples, so a block
            // of 2048 holds two or three.
            snap.sizeMinusOne.store (7);
            snap.divide.store (3);
        }
    rig.render (4 * 24000 + 4096, 2048);
    // Stop so that every note ends.
    rig.head.playing = false;
    rig.renderBlock (2048);

    const auto ons = rig.noteOns();
    // Four full beats give 128 notes. The 4096 samples after them hold six more ticks, at 0, 750
    // and so on up to 3750.
    ASSERT_EQ (ons.size(), 4u * 32u + 6u);
    for (size_t k = 1; k < 128; ++k)
        EXPECT_NEAR ((double) (ons[k] - ons[k - 1]), 750.0, 1.0) << k;
    expectBalancedNotes (rig.events);

    // Each note lasts its own gate: 375 samples from the step.
    std::map<int, juce::int64> lastOn;
    for (const auto& e : rig.events)
    {
        if (e.isNoteOn())
            lastOn[e.data1] = e.sample;
        else if (e.isNoteOff() && e.sample < 4 * 24000)
        {
            // The gate runs from the step while the note-on comes one sample after it, so the
            // distance between the two events is 374, not 375. Notes cut short by the final stop
            // lie past the limit and are left out.
            EXPECT_EQ (e.sample - lastOn[e.data1], 374);
        }
    }
}

TEST (MainEngine, ChainerOffWhilePlaying)
{
    EngineRig rig;
    rig.recData.armed.store (true);
    // Recording begins with a transport start, so a stopped block has to come first for the armed
    // recorder to open a take.
    rig.head.playing = false;
    rig.renderBlock (512);
    rig.head.playing = true;
    // The run ends about 500 samples after the note near 6006 began. Its gate of 3000 keeps it
    // sounding when the chainer is switched off.
    rig.render (6000 + 512, 512);
    ASSERT_FALSE (rig.engine->getHeldNotes().empty());

    rig.chainer.onOff.store (false);
    const auto before = rig.events.size();
    const auto blockStart = rig.rendered;
    for (int b = 0; b < 5; ++b)
    {
        rig.renderBlock (512);
        EXPECT_EQ (rig.sequencePosition.get(), -10);
        EXPECT_EQ (rig.chainerPosition.get(), -1);
        EXPECT_EQ (rig.recData.recorderState.get(), 0);
    }
    ASSERT_EQ (rig.events.size(), before + 1);
    EXPECT_TRUE (rig.events.back().isNoteOff());
    // Switching the chainer off ends the note like a host stop, on the last sample of the block.
    EXPECT_EQ (rig.events.back().sample, blockStart + 511);
    EXPECT_FALSE (rig.recData.armed.load()) << "the open take was closed";
}

TEST (MainEngine, LastTransposeKeyOfTheBlockWins)
{
    EngineRig rig;
    rig.midiInputSettings.transposeByMidi.store (true);
    for (auto [pos, key] : { std::pair { 10, 62 }, std::pair { 20, 65 }, std::pair { 30, 70 } })
        rig.hostMidi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), pos);
    rig.renderBlock (512);
    // Key 60 stands for no transposition, so 70 gives 10; the earlier keys would have given 2 and
    // 5. All three are still listed in transposeEvents.
    EXPECT_EQ (rig.globals.transpose.load(), 10);
    EXPECT_EQ (rig.transposeEvents.size(), 3);
}

TEST (MainEngine, SnapshotSelectionIsClearedEachBlock)
{
    EngineRig rig;
    rig.snapshotSelection = { 4, 4 };
    rig.renderBlock (512);
    EXPECT_EQ (rig.snapshotSelection, (SnapshotSelection { -1, -1 }));
    EXPECT_EQ (rig.chainer.currentSnapshot.load(), 0);
}

TEST (MainEngine, OutputChannel)
{
    // Values outside 1 to 16 are limited, not wrapped: 40 plays on channel 16 and -3 on channel 1.
    for (int channel : { 1, 5, 16, 40, -3 })
    {
        EngineRig rig;
        rig.engine->midiChannel = channel;
        rig.render (512, 512);
        ASSERT_FALSE (rig.events.empty());
        EXPECT_EQ (rig.events[0].channel(), juce::jlimit (1, 16, channel));
    }
}

TEST (MainEngine, GlobalRoutingThroughTheMatrix)
{
    // Row 1: unit 1 on Transpose (target 101), depth parameter 1.0 (depth 1).
    EngineRig rig;
    // With rendering off, the 0.5 written into the modulation block below stays there for the
    // routing to read.
    rig.engine->renderModulation = false;
    auto& control = rig.engine->getModulationBlock();
    control.fill (0.5f);
    rig.rows[0].setParameterAt (ModMatrixRow::srcPosition, 1.0f);
    rig.rows[0].setParameterAt (ModMatrixRow::trgPosition, 101.0f);
    rig.rows[0].setParameterAt (ModMatrixRow::depPosition, 1.0f);
    rig.render (512, 512);
    ASSERT_FALSE (rig.events.empty());
    // The unmodulated note is 60. 0.5 x 12.9999 is 6.49995, and cutting off the fraction leaves 6.
    EXPECT_EQ (rig.events[0].data1, 60 + 6) << "trunc (0.5 x 12.9999) semitones up";
}

TEST (MainEngine, ControllerOutputOnlyWhilePlayingAndResentAfterAStart)
{
    // Row 1: unit 1 on controller 74 at full depth, the unit held at 0.5.
    EngineRig rig;
    rig.engine->renderModulation = false;
    rig.engine->getModulationBlock().fill (0.5f);
    rig.rows[0].setParameterAt (ModMatrixRow::srcPosition, 1.0f);
    // Controller targets start at 104, so controller 74 is target 178.
    rig.rows[0].setParameterAt (ModMatrixRow::trgPosition, 104.0f + 74.0f);
    rig.rows[0].setParameterAt (ModMatrixRow::depPosition, 1.0f);

    // Searches the whole event list at each call, so the counts below are totals since the rig was
    // created and not per phase.
    auto controllers = [&rig] {
        std::vector<TimedEvent> cc;
        for (const auto& e : rig.events)
            if ((e.status & 0xF0) == 0xB0)
                cc.push_back (e);
        return cc;
    };

    rig.render (4096, 512);
    ASSERT_EQ (controllers().size(), 1u) << "a constant value is sent once";
    EXPECT_EQ (controllers()[0].data1, 74);
    // 0.5 x 127 is 63.5, sent as its whole part.
    EXPECT_EQ (controllers()[0].data2, 63);

    rig.head.playing = false;
    rig.render (2048, 512);
    EXPECT_EQ (controllers().size(), 1u) << "nothing while stopped";

    rig.head.playing = true;
    rig.render (2048, 512);
    // The value has not changed since the first send, so this second event can come only from the
    // start. It also lets a receiver that missed the first one catch up.
    EXPECT_EQ (controllers().size(), 2u) << "a transport start forgets what was sent";
}

TEST (MainEngine, OutputDoesNotDependOnTheHostBlockSize)
{
    // Eight steps twice per beat with shifted and swung steps and long gates:
    // many steps and note ends share host blocks at the larger sizes.
    auto play = [] (int blockSize) {
        EngineRig rig;
        rig.globals.swing.store (1.6f);
        // Early, late and unmoved steps are mixed, so that some ticks and note ends cross block
        // borders at one size and not at another.
        const float shifts[8] = { 0.5f, 0.9f, 0.2f, 0.5f, 1.0f, 0.0f, 0.7f, 0.5f };
        for (auto& block : rig.blocks)
        {
            auto& snap = block.snapshots[0];
            snap.sizeMinusOne.store (7);
            snap.divide.store (1);
            for (int s = 0; s < 8; ++s)
            {
                // Each step has its own pitch, so a late note end can be told apart from the note
                // that follows it.
                snap.pitch[(size_t) s].store (s);
                // Sixteen ticks a beat are 1500 samples apart, and 0.95 of that is 1425. Only 75
                // samples remain before the next unshifted tick, so shifts easily make
                // neighbouring notes overlap.
                snap.gate[(size_t) s].store (0.95f);
                snap.shift[(size_t) s].store (shifts[s]);
            }
        }
        rig.render (8 * 24000, blockSize);
        rig.head.playing = false;
        rig.renderBlock (blockSize);
        std::vector<std::tuple<juce::int64, int, int>> out;
        // Everything up to the stop; the stop ends the last note at the end of
        // its own block.
        for (const auto& e : rig.events)
            if (e.sample < 8 * 24000)
                out.emplace_back (e.sample, e.status, e.data1);
        // Sorting by sample, status and note makes the order of events on the same sample
        // irrelevant to the comparison.
        std::sort (out.begin(), out.end());
        expectBalancedNotes (rig.events);
        return out;
    };
    const auto reference = play (512);
    // Eight beats of 16 notes give up to 256 note-ons and note-offs. The lower bound keeps the
    // comparison from passing on empty or nearly empty output.
    EXPECT_GT (reference.size(), 250u);
    for (int blockSize : { 64, 2048, 4096 })
    {
        const auto got = play (blockSize);
        ASSERT_EQ (got.size(), reference.size()) << blockSize;
        for (size_t i = 0; i < got.size(); ++i)
        {
            // Stops at the first difference, since one shifted event could otherwise report every
            // event after it.
            if (got[i] != reference[i])
            {
                ADD_FAILURE() << "block size " << blockSize << ": event " << i << " at " << std::get<0> (got[i]) << " status "
                              << std::get<1> (got[i]) << " note " << std::get<2> (got[i]) << ", expected at "
                              << std::get<0> (reference[i]) << " status " << std::get<1> (reference[i]) << " note "
                              << std::get<2> (reference[i]);
                break;
            }
        }
    }
}

TEST (MainEngine, ChainerStepEndingInsideABlockKeepsItsRoutings)
{
    // One block on every chainer step, 32 ticks a beat, host blocks of 4096:
    // the end of each chainer step and the start of the next share a host
    // block. A pitch routing applies to the ticks on both sides.
    EngineRig rig;
    // Every chainer step is pointed at block 0, so changing that block's snapshots below is
    // enough.
    for (auto& s : rig.chainer.snapshots[0].stepBlock)
        s.store (0);
    for (auto& snap : rig.blocks[0].snapshots)
    {
        snap.sizeMinusOne.store (7);
        snap.divide.store (3);
    }
    rig.engine->renderModulation = false;
    rig.engine->getModulationBlock().fill (0.5f);
    rig.rows[0].setParameterAt (ModMatrixRow::srcPosition, 1.0f);
    rig.rows[0].setParameterAt (ModMatrixRow::trgPosition, 1.0f);
    rig.rows[0].setParameterAt (ModMatrixRow::depPosition, 1.0f);

    // 24000 samples are about 5.9 blocks of 4096, so the chainer step borders at 24000 and 48000
    // fall inside a host block.
    rig.render (3 * 24000, 4096);
    std::vector<TimedEvent> ons;
    for (const auto& e : rig.events)
        if (e.isNoteOn())
            ons.push_back (e);
    ASSERT_GE (ons.size(), 3u * 32u - 1u);
    // Without the routing the note would be 60. A tick that lost it at a chainer step border would
    // show up here, and a missing tick would show up as a gap of 1500 samples in the check below.
    for (const auto& e : ons)
        EXPECT_EQ (e.data1, 65) << e.sample;
    for (size_t k = 1; k < ons.size(); ++k)
        EXPECT_NEAR ((double) (ons[k].sample - ons[k - 1].sample), 750.0, 1.0) << k;
}
