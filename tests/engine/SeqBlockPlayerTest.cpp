/*
 * Drives a block player through simulated host blocks and checks which notes it starts, when, for
 * how long and from which step. A test builds a PlayerRig, edits the snapshot fields, host values
 * or routings, and then calls render, which feeds the player one host block at a time. render
 * gathers the results in two lists on one absolute sample timeline: notes for what sounds, and
 * reported for the step each process call hands back. Expected positions allow a sample or so of
 * rounding, so a tick due at 6000 may land on 5999.
 */
#include "engine/NoxRootScaleHandler.h"
#include "engine/SeqBlockData.h"
#include "engine/SeqBlockPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// start counts samples from the beginning of the rig's run, while the stepOffset inside note stays
// relative to the host block the note began in.
struct PlayedNote
{
    juce::int64 start;
    HeldNote note;
};

// One block player on its own record, driven over one-beat chainer steps at
// 120 bpm and 48 kHz (a chainer step every 24000 samples, starting at 0).
struct PlayerRig
{
    // The fixed seed gives each rig the same random sequence, so tests with chance in them repeat
    // exactly and two rigs can be compared draw by draw. The control storage is as long as the
    // prepared maximum of 4096 samples, which makes 4096 the largest block size render can take.
    PlayerRig()
    {
        data.buildStateTree (0);
        player.prepare (juce::dsp::ProcessSpec { 48000.0, 4096, 2 });
        player.setBpm (120.0);
        player.seedRandom (17);
        storage.setSize (4, 4096);
        storage.clear();
        newNotes.reserve (256);
    }

    SeqBlockSnapshot& snap() { return data.snapshots[0]; }

    // Fills the whole channel, because render hands the first samples of storage to every host
    // block. A constant value makes the modulation the same wherever in the block a step reads it.
    void setControl (int channel, float value)
    {
        for (int i = 0; i < storage.getNumSamples(); ++i)
            storage.setSample (channel, i, value);
    }

    // Adds a routing to the block's own list or, with global set, to the global one. With the
    // default minimum of 0 and range of 1, the routed value is simply the control value times
    // depth.
    void addRouting (int kind, float depth, bool global = false, float minimum = 0.0f, float range = 1.0f)
    {
        ModRouting r;
        r.row = (int) routingTemplate.size();
        // Source 1 goes with control channel 0, the channel the tests fill through setControl.
        r.source = 1;
        r.target = kind;
        r.depth = depth;
        r.minimum = minimum;
        r.range = range;
        (global ? globalTemplate : routingTemplate).push_back (r);
    }

    // Renders total more samples and can be called repeatedly: rendered carries the position over,
    // so a later call continues on the same chainer grid. The last block is cut short when total
    // is not a multiple of blockSize.
    void render (juce::int64 total, int blockSize)
    {
        for (juce::int64 blockStart = rendered; blockStart < rendered + total; blockStart += blockSize)
        {
            const int n = (int) std::min<juce::int64> (blockSize, rendered + total - blockStart);
            ChainerStepResult chainer;
            chainer.chainerOn = true;
            chainer.block = 0;
            chainer.rateMultiplier = 1.0f;
            chainer.phaseIncrement = 1.0 / 1536000.0;
            chainer.snapshot = chainerSnapshot;
            // Rounds blockStart up to the next multiple of 24000. With blocks of 512, the one at
            // 23552 gets 24000 and so an offset of 448, the one at 24064 gets 48000, which is past
            // its end, and so -1. A block start exactly on the grid gives offset 0. At most one
            // chainer step per block can be expressed.
            const juce::int64 nextStart = ((blockStart + 23999) / 24000) * 24000;
            chainer.stepOffset = nextStart < blockStart + n ? (int) (nextStart - blockStart) : -1;

            // The engine rebuilds its lists every block.
            blockList.clearQuick();
            for (const auto& r : routingTemplate)
                blockList.add (r);
            globalList.clearQuick();
            for (const auto& r : globalTemplate)
                globalList.add (r);

            // Emptied before each call so that the loop below copies only the notes this block
            // started.
            newNotes.clear();
            const juce::dsp::AudioBlock<float> control (storage);
            const HostBlock host { scale, control.getSubBlock (0, (size_t) n), globalList, newNotes, true, globalOctave,
                                   transpose, transposeAfterScale, swing, n };
            const auto result = player.process (host, chainer, blockList);
            // Adds at most one entry per host block, however many steps start in it. Tests that
            // index reported by note therefore need blocks shorter than a tick.
            if (result.triggered)
                reported.push_back ({ blockStart + result.sampleOffset, result.step });
            for (const auto& h : newNotes)
                notes.push_back ({ blockStart + h.stepOffset, h });
        }
        rendered += total;
    }

    std::vector<int> noteNumbers() const
    {
        std::vector<int> v;
        for (const auto& p : notes)
            v.push_back (p.note.note);
        return v;
    }

    // Must stay declared before player, which is constructed from it; members are initialised in
    // declaration order.
    SeqBlockData data;
    SeqBlockPlayer player { data };
    NoxRootScaleHandler scale;
    juce::AudioBuffer<float> storage;
    ModRoutingList blockList, globalList;
    std::vector<ModRouting> routingTemplate, globalTemplate;
    HeldNoteList newNotes;
    // A chainerSnapshot of -1 leaves the choice to the block's own current snapshot; 0 or more
    // names the snapshot to play.
    int globalOctave = 0, transpose = 0, transposeAfterScale = 0, chainerSnapshot = -1;
    float swing = 0.0f;
    juce::int64 rendered = 0;
    std::vector<PlayedNote> notes;
    std::vector<std::pair<juce::int64, int>> reported;
};
} // namespace

// Two chainer steps of four ticks give eight notes: i / 4 is the chainer step and i % 4 the tick
// in it. Note 5, for example, is due at 24000 + 6000 = 30000.
TEST (BlockPlayer, DefaultPatternNotesAndLength)
{
    PlayerRig rig;
    rig.render (48000, 512);
    ASSERT_EQ (rig.notes.size(), 8u);
    for (size_t i = 0; i < rig.notes.size(); ++i)
    {
        const auto& p = rig.notes[i];
        EXPECT_EQ (p.note.note, 60);
        EXPECT_FLOAT_EQ (p.note.velocity, 0.945f);
        // remaining is counted from the start of the host block, so the offset of the note has to
        // come off to leave its length.
        EXPECT_EQ (p.note.remaining - p.note.stepOffset, 3000) << "half a 6000-sample tick";
        EXPECT_FALSE (p.note.tie);
        EXPECT_NEAR ((double) p.start, 24000.0 * (double) (i / 4) + 6000.0 * (double) (i % 4), 1.0);
        EXPECT_EQ (rig.reported[i].second, (int) (i % 4));
    }
}

// Ticks per chainer step are (sizeMinusOne + 1) x (divide + 1), and the length is the tick times
// the gate. Size 5 with divide 2 gives 15 ticks of 1600 samples, and a gate of 0.25 makes each
// note 400 long.
TEST (BlockPlayer, DivideSizeAndGateSetTheLength)
{
    struct Case { int sizeMinusOne, divide; float gate; int ticks; int length; };
    const Case cases[] = {
        { 3, 0, 0.5f, 4, 3000 }, { 3, 1, 0.5f, 8, 1500 }, { 7, 3, 0.5f, 32, 375 },
        { 0, 0, 1.0f, 1, 24000 }, { 4, 2, 0.25f, 15, 400 }, { 7, 0, 1.0f, 8, 3000 },
    };
    for (const auto& c : cases)
    {
        PlayerRig rig;
        rig.snap().sizeMinusOne.store (c.sizeMinusOne);
        rig.snap().divide.store (c.divide);
        for (auto& g : rig.snap().gate)
            g.store (c.gate);
        rig.render (24000, 512);
        ASSERT_EQ ((int) rig.notes.size(), c.ticks) << c.sizeMinusOne << "/" << c.divide;
        const double tick = 24000.0 / c.ticks;
        for (int k = 0; k < c.ticks; ++k)
        {
            const auto& p = rig.notes[(size_t) k];
            EXPECT_NEAR ((double) p.start, k * tick, 1.0);
            EXPECT_EQ (p.note.remaining - p.note.stepOffset, c.length);
        }
    }
}

TEST (BlockPlayer, Directions)
{
    struct Case { int direction; std::vector<int> steps; };
    for (const auto& c : { Case { 0, { 0, 1, 2, 3, 0, 1, 2, 3 } }, Case { 1, { 3, 2, 1, 0, 3, 2, 1, 0 } } })
    {
        PlayerRig rig;
        rig.snap().direction.store (c.direction);
        // Each step's pitch is its own index, so note number minus 60 tells which step played.
        for (int s = 0; s < 8; ++s)
            rig.snap().pitch[(size_t) s].store (s);
        rig.render (48000, 512);
        std::vector<int> played;
        for (int n : rig.noteNumbers())
            played.push_back (n - 60);
        EXPECT_EQ (played, c.steps);
    }
    // Both random directions must stay within the four steps of the block. Direction 3 must also
    // play each step exactly once per chainer step, so sorting a group of four has to give 0 to 3,
    // whereas direction 2 may repeat steps.
    for (int direction : { 2, 3 })
    {
        PlayerRig rig;
        rig.snap().direction.store (direction);
        for (int s = 0; s < 8; ++s)
            rig.snap().pitch[(size_t) s].store (s);
        rig.render (24000 * 20, 512);
        ASSERT_EQ (rig.notes.size(), 80u);
        for (size_t cs = 0; cs < 20; ++cs)
        {
            std::vector<int> steps;
            for (size_t k = 0; k < 4; ++k)
                steps.push_back (rig.notes[cs * 4 + k].note.note - 60);
            for (int s : steps)
                EXPECT_TRUE (s >= 0 && s < 4);
            if (direction == 3)
            {
                std::sort (steps.begin(), steps.end());
                EXPECT_EQ (steps, (std::vector<int> { 0, 1, 2, 3 }));
            }
        }
    }
}

// Shift is neutral at 0.5 and moves a step either way: 0 brings step 1 forward to about 4004, 1
// holds it back to about 7994. A swing of 0.5 delays the second tick by 2400 samples, 0.4 of a
// tick.
TEST (BlockPlayer, ShiftAndSwingDelays)
{
    struct Case { float shift1; float swing; double delay; };
    for (const auto& c : { Case { 1.0f, 0.0f, 1994.6 }, Case { 0.0f, 0.0f, -1994.6 }, Case { 0.5f, 0.5f, 2400.0 } })
    {
        PlayerRig rig;
        rig.snap().shift[1].store (c.shift1);
        rig.swing = c.swing;
        rig.render (24000, 512);
        ASSERT_EQ (rig.notes.size(), 4u);
        EXPECT_NEAR ((double) rig.notes[1].start, 5999.0 + c.delay, 1.5);
    }
}

// A silent step still counts as started: four chainer steps of four ticks give 16 reports whether
// or not notes sound, so the reported position keeps moving.
TEST (BlockPlayer, ProbabilityOffAndGateZero)
{
    struct Case { const char* name; bool on; float probability; float gate; bool sounds; };
    const Case cases[] = {
        { "probability 1", true, 1.0f, 0.5f, true },
        { "probability 0", true, 0.0f, 0.5f, false },
        { "step off", false, 1.0f, 0.5f, false },
        { "gate 0", true, 1.0f, 0.0f, false },
    };
    for (const auto& c : cases)
    {
        PlayerRig rig;
        for (int s = 0; s < 8; ++s)
        {
            rig.snap().on[(size_t) s].store (c.on);
            rig.snap().probability[(size_t) s].store (c.probability);
            rig.snap().gate[(size_t) s].store (c.gate);
        }
        rig.render (24000 * 4, 512);
        EXPECT_EQ (rig.notes.size(), c.sounds ? 16u : 0u) << c.name;
        EXPECT_EQ (rig.reported.size(), 16u) << c.name << ": every step that starts is reported";
    }
}

// Rigs a and b start from the same seed and only a renders, so their next numbers match only if
// rendering took nothing from the generator. The second pair shows the opposite: at probability
// 0.5 the draws move c away from d.
TEST (BlockPlayer, ProbabilityOneMakesNoDraw)
{
    PlayerRig a, b;
    a.render (48000, 512);
    EXPECT_EQ (a.player.random.nextInt (1000000), b.player.random.nextInt (1000000));

    PlayerRig c, d;
    for (auto& p : c.snap().probability)
        p.store (0.5f);
    c.render (48000, 512);
    EXPECT_NE (c.player.random.nextInt (1000000), d.player.random.nextInt (1000000));
}

// 250 chainer steps of four ticks make 1000 chances, so about 500 notes are expected. The bounds
// lie some six standard deviations away.
TEST (BlockPlayer, HalfProbabilityPlaysAboutHalf)
{
    PlayerRig rig;
    for (auto& p : rig.snap().probability)
        p.store (0.5f);
    rig.render (24000 * 250, 4096);
    EXPECT_GT (rig.notes.size(), 400u);
    EXPECT_LT (rig.notes.size(), 600u);
}

TEST (BlockPlayer, TieIsPassedOn)
{
    PlayerRig rig;
    rig.snap().tie[1].store (true);
    rig.render (24000, 512);
    ASSERT_EQ (rig.notes.size(), 4u);
    EXPECT_FALSE (rig.notes[0].note.tie);
    EXPECT_TRUE (rig.notes[1].note.tie);
}

// The unquantised number is 36 + pitch + 12 x (octave + globalOctave) + transpose, limited to
// 0..127. For { 5, 3, 1, -7 } that is 36 + 5 + 48 - 7 = 82. order 0 transposes before quantising,
// 1 after. In these cases a note off the scale moves down to the next one on it, as 60 goes to 59
// in D major.
TEST (BlockPlayer, NoteNumberOctavesTranspositionAndScale)
{
    struct Case { int pitch, octave, globalOctave, transpose, order, scale, root; int expected; };
    const Case cases[] = {
        { 0, 2, 0, 0, 0, 0, 0, 60 },
        { 11, 4, 2, 12, 0, 0, 0, 127 },   // 131, limited before quantising
        { 11, 4, 2, 12, 1, 0, 0, 127 },   // 119 + 12, limited after
        { 0, 0, -2, 0, 0, 0, 0, 12 },
        { 0, 0, -2, -12, 0, 0, 0, 0 },
        { 5, 3, 1, -7, 0, 0, 0, 82 },
        { 1, 2, 0, 1, 0, 1, 0, 62 },      // C major: 62 is on the scale
        { 1, 2, 0, 1, 1, 1, 0, 61 },      // 61 goes to 60, then + 1
        { 3, 2, 0, 0, 0, 1, 2, 62 },      // D major: 63 goes to 62
        { 1, 2, 0, 0, 0, 1, 2, 61 },
        { 0, 2, 0, 0, 0, 1, 2, 59 },
    };
    for (const auto& c : cases)
    {
        PlayerRig rig;
        rig.scale.setRoot (c.root);
        rig.scale.setScale (c.scale);
        rig.snap().pitch[0].store (c.pitch);
        rig.snap().octave[0].store (c.octave);
        rig.globalOctave = c.globalOctave;
        rig.transpose = c.transpose;
        rig.transposeAfterScale = c.order;
        // 512 samples hold only the first tick, so setting up step 0 is enough.
        rig.render (512, 512);
        ASSERT_EQ (rig.notes.size(), 1u);
        EXPECT_EQ (rig.notes[0].note.note, c.expected) << "pitch " << c.pitch << " octave " << c.octave << " g " << c.globalOctave
                                                      << " tr " << c.transpose << " order " << c.order;
    }
}

TEST (BlockPlayer, SnapshotFromTheChainerStep)
{
    PlayerRig rig;
    rig.data.snapshots[4].pitch[0].store (7);
    rig.data.snapshots[2].pitch[0].store (3);
    rig.data.currentSnapshot.store (2);

    rig.chainerSnapshot = 4;
    rig.render (512, 512);
    rig.chainerSnapshot = -1;
    rig.render (23488, 512); // rest of the chainer step keeps snapshot 4
    // The fifth note is the first of the second chainer step: pitch 3 from snapshot 2 gives 63,
    // after 67 from pitch 7 in snapshot 4.
    rig.render (512, 512);   // the next chainer step takes the block's own
    ASSERT_EQ (rig.notes.size(), 5u);
    EXPECT_EQ (rig.notes[0].note.note, 67);
    EXPECT_EQ (rig.notes[4].note.note, 63);
}

// Each routing kind on a constant source of 1.0: value = depth.
TEST (BlockPlayer, EveryRoutingKindMovesItsTarget)
{
    struct Case
    {
        const char* name;
        int kind;
        float depth;
        bool global;
        std::function<void (SeqBlockSnapshot&)> setup;
        std::function<void (const PlayerRig&)> check;
    };
    // at throws when no note was played, so a silent case fails instead of reading past the end of
    // the list.
    auto first = [] (const PlayerRig& r) -> const HeldNote& { return r.notes.at (0).note; };
    // Depths sit where rounding or limits show. Pitch 0.5 truncates 5.99995 to 5, hence 65, and
    // pitch 5 plus 11 stops at 11, hence 71. Direction changes at 0.26 but not yet at 0.25. Step
    // position -0.5 moves eight steps back by 4, and indices below zero fold, so -4 plays step 3
    // and -1 plays step 0.
    const std::vector<Case> cases {
        { "pitch", modTargetPitch, 0.5f, false, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 65); } },
        { "pitch limit", modTargetPitch, 1.0f, false, [] (SeqBlockSnapshot& s) { s.pitch[0].store (5); },
          [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 71); } },
        { "on", modTargetOnOff, 0.6f, false, [] (SeqBlockSnapshot& s) { for (auto& o : s.on) o.store (false); },
          [] (const PlayerRig& r) { EXPECT_EQ (r.notes.size(), 4u); } },
        { "off", modTargetOnOff, -0.6f, false, nullptr, [] (const PlayerRig& r) { EXPECT_EQ (r.notes.size(), 0u); } },
        { "slur", modTargetSlur, 0.6f, false, nullptr, [&] (const PlayerRig& r) { EXPECT_TRUE (first (r).tie); } },
        { "slur off", modTargetSlur, -0.6f, false, [] (SeqBlockSnapshot& s) { s.tie[0].store (true); },
          [&] (const PlayerRig& r) { EXPECT_FALSE (first (r).tie); } },
        { "octave", modTargetOct, 0.5f, false, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 84); } },
        { "octave down", modTargetOct, -1.0f, false, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 36); } },
        { "velocity", modTargetVelo, -0.5f, false, nullptr, [&] (const PlayerRig& r) { EXPECT_NEAR (first (r).velocity, 0.445f, 1e-6); } },
        { "velocity limit", modTargetVelo, 0.5f, false, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).velocity, 1.0f); } },
        { "gate", modTargetGate, 0.25f, false, nullptr,
          [&] (const PlayerRig& r) { EXPECT_EQ (first (r).remaining - first (r).stepOffset, 4500); } },
        { "gate to 0", modTargetGate, -1.0f, false, nullptr, [] (const PlayerRig& r) { EXPECT_EQ (r.notes.size(), 0u); } },
        { "probability", modTargetProb, -1.0f, false, nullptr, [] (const PlayerRig& r) { EXPECT_EQ (r.notes.size(), 0u); } },
        { "placeholder", modTargetPlaceholder, 1.0f, false, nullptr,
          [&] (const PlayerRig& r) { EXPECT_EQ (r.notes.size(), 4u); EXPECT_EQ (first (r).note, 60); } },
        { "direction", modTargetDir, 0.26f, false, [] (SeqBlockSnapshot& s) { for (int i = 0; i < 8; ++i) s.pitch[(size_t) i].store (i); },
          [] (const PlayerRig& r) { EXPECT_EQ (r.noteNumbers(), (std::vector<int> { 63, 62, 61, 60 })); } },
        { "direction below one step", modTargetDir, 0.25f, false,
          [] (SeqBlockSnapshot& s) { for (int i = 0; i < 8; ++i) s.pitch[(size_t) i].store (i); },
          [] (const PlayerRig& r) { EXPECT_EQ (r.noteNumbers(), (std::vector<int> { 60, 61, 62, 63 })); } },
        { "swing", modTargetSwing, 0.5f, false, nullptr,
          [] (const PlayerRig& r) { EXPECT_NEAR ((double) r.notes.at (1).start, 5999.0 + 2400.0, 1.0); } },
        { "step position", modTargetStepPos, -0.5f, false,
          [] (SeqBlockSnapshot& s) { s.sizeMinusOne.store (7); for (int i = 0; i < 8; ++i) s.pitch[(size_t) i].store (i); },
          [] (const PlayerRig& r) { EXPECT_EQ (r.noteNumbers(), (std::vector<int> { 63, 62, 61, 60, 60, 61, 62, 63 })); } },
        { "global octave", modTargetGlobalOct, -1.0f, true, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 36); } },
        { "transpose", modTargetTranspose, 0.5f, true, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 66); } },
        { "transpose down", modTargetTranspose, -1.0f, true, nullptr, [&] (const PlayerRig& r) { EXPECT_EQ (first (r).note, 48); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PlayerRig rig;
        rig.setControl (0, 1.0f);
        if (c.setup)
            c.setup (rig.snap());
        // Global octave and transpose go through the global list, the other kinds through the
        // block's list.
        rig.addRouting (c.kind, c.depth, c.global);
        rig.render (24000, 512);
        c.check (rig);
    }
}

TEST (BlockPlayer, RoutingValueUsesMinimumRangeAndSource)
{
    // ((1 - 0.2) x 0.5 x 0.5 + 0.2) x 1.0 = 0.4: pitch + trunc (0.4 x 11.9999) = 4.
    PlayerRig rig;
    rig.setControl (0, 0.5f);
    rig.addRouting (modTargetPitch, 1.0f, false, 0.2f, 0.5f);
    rig.render (512, 512);
    ASSERT_EQ (rig.notes.size(), 1u);
    EXPECT_EQ (rig.notes[0].note.note, 64);

    // Two rows on the same target add up, limited after each addition.
    PlayerRig two;
    two.setControl (0, 1.0f);
    two.addRouting (modTargetPitch, 0.5f);
    two.addRouting (modTargetPitch, 0.5f);
    two.render (512, 512);
    ASSERT_EQ (two.notes.size(), 1u);
    // Each row is truncated by itself: 5 + 5 = 10 gives 70, where one row of depth 1.0 would add
    // 11 and give 71.
    EXPECT_EQ (two.notes[0].note.note, 70);
}

TEST (BlockPlayer, StepPositionFoldsAtStepZero)
{
    PlayerRig rig;
    rig.setControl (0, 1.0f);
    rig.snap().sizeMinusOne.store (7);
    for (int i = 0; i < 8; ++i)
        rig.snap().pitch[(size_t) i].store (i);
    rig.addRouting (modTargetStepPos, -0.5f);
    rig.render (512, 512);
    ASSERT_EQ (rig.reported.size(), 1u);
    // The report names the folded step that was played, 3, not the unmodulated position 0.
    EXPECT_EQ (rig.reported[0].second, 3);
}

TEST (BlockPlayer, NotPlayingDoesNothing)
{
    PlayerRig rig;
    ChainerStepResult chainer;
    // A chainer step is due at the first sample, so it is the false playing flag in the host block
    // that keeps the player silent.
    chainer.stepOffset = 0;
    chainer.phaseIncrement = 1.0 / 1536000.0;
    const juce::dsp::AudioBlock<float> control (rig.storage);
    const HostBlock stopped { rig.scale, control, rig.globalList, rig.newNotes, false, 0, 0, 0, 0.0f, 512 };
    const auto r = rig.player.process (stopped, chainer, rig.blockList);
    EXPECT_FALSE (r.triggered);
    EXPECT_EQ (r.step, -1);
    EXPECT_EQ (r.sampleOffset, -1);
    EXPECT_TRUE (rig.newNotes.empty());
}

// Eight steps at divide 3 make 32 ticks of 750 samples, so a block of 2048 holds those at about 0,
// 749 and 1499. All three become notes, but the single result carries only step 2.
TEST (BlockPlayer, SeveralStepsInOneHostBlockReportTheLast)
{
    PlayerRig rig;
    rig.snap().sizeMinusOne.store (7);
    rig.snap().divide.store (3);
    rig.render (2048, 2048);
    ASSERT_EQ (rig.notes.size(), 3u);
    ASSERT_EQ (rig.reported.size(), 1u);
    EXPECT_EQ (rig.reported[0].second, 2);
    EXPECT_NEAR ((double) rig.reported[0].first, 1499.0, 1.0);
    EXPECT_NEAR ((double) rig.notes[1].start, 749.0, 1.0);
}

// Step fields are read when the tick plays, not copied at the chainer step, so the new pitch 9 is
// heard as 69 in the same pass.
TEST (BlockPlayer, StepEditsTakeEffectAtOnce)
{
    PlayerRig rig;
    rig.render (6000, 512);          // ticks 0 and 1 played
    rig.snap().pitch[2].store (9);   // edited mid chainer step
    rig.render (18000, 512);
    ASSERT_EQ (rig.notes.size(), 4u);
    EXPECT_EQ (rig.notes[2].note.note, 69);
}

TEST (BlockPlayer, ShrinkingShuffledBlockWithRoutingsStaysInsideTheNewSize)
{
    // A shuffled block shrinks mid chainer step: with a routing present every
    // step index is reduced to the new size.
    PlayerRig rig;
    rig.setControl (0, 0.0f);
    rig.addRouting (modTargetVelo, 1.0f); // value 0: no effect, but modulation is on
    rig.snap().direction.store (3);
    rig.snap().sizeMinusOne.store (7);
    for (int s = 0; s < 8; ++s)
        rig.snap().pitch[(size_t) s].store (s);
    for (int i = 0; i < 20; ++i)
    {
        // The shuffled order is made while the block has eight steps, so it can hold indices up to
        // 7 when the size drops to two. The two renders add up to 24000 samples, which puts each
        // round on a chainer step.
        rig.snap().sizeMinusOne.store (7);
        rig.render (512, 512);
        rig.snap().sizeMinusOne.store (1);
        rig.render (23488, 512);
    }
    for (const auto& p : rig.notes)
    {
        // Skips the first tick of each round, which was played while the block still had eight
        // steps.
        if (p.start % 24000 > 512)
        {
            EXPECT_LT (p.note.note - 60, 2) << p.start;
        }
    }
}
