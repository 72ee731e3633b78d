/*
 * Plays the chainer block by block and checks which step, block and snapshot it reports, and at
 * which sample. ChainerRig joins a record, a player and a host position; its block() makes one
 * process call and logs any step start, and render() repeats that over a longer span. Tests of
 * exact timing set the stepper's phase by hand or compare the log with worked positions, while
 * tests of step order mostly ask NoxMornet directly. Many expected offsets rest on one rule: a
 * step starts five samples after its raw boundary.
 */
#include "engine/BlockChainerData.h"
#include "engine/BlockChainerPlayer.h"
#include "engine/NoxDRAV2_MidiInputProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// 48000 * 60 / 120. The rig moves ppq by this, so it has to agree with the tempo set on the
// player.
constexpr double samplesPerBeat = 24000.0; // 120 bpm

MidiTriggerState triggerOff()
{
    MidiTriggerState t;
    t.offset = -1;
    t.running = false;
    t.mode = -1;
    return t;
}

// A chainer on its own record, played block by block from position 0 with the
// host position advancing like a real transport.
struct ChainerRig
{
    explicit ChainerRig (int maxBlock = 8192)
    {
        data.buildStateTree();
        player.prepare (juce::dsp::ProcessSpec { sampleRate, (juce::uint32) maxBlock, 2 });
        player.setBpm (120.0f);
        player.seedRandom (42);
    }

    // One process call at the current position. ppq and rendered move on only afterwards, as the
    // player is given the position of the block's first sample. A step start is logged in samples
    // counted from the first block: offset 5 in the second 512-sample block gives 517. When the
    // start falls beyond the block the offset is -1, and the later call that reports it logs it.
    ChainerStepResult block (int n, int alignOffset = 0, int restartOffset = -1, bool armed = false)
    {
        // Cleared so that a true after the call was set by this call.
        endTies = false;
        const auto r = player.process (true, ppq, alignOffset, trigger, selection, endTies, restartOffset, armed, n);
        if (r.stepOffset >= 0 && r.stepOffset < n)
        {
            starts.push_back (rendered + r.stepOffset);
            blocks.push_back (r.block);
            snapshots.push_back (r.snapshot);
            steps.push_back (position.get());
        }
        rendered += n;
        ppq += n / samplesPerBeat;
        return r;
    }

    // The last block is cut short so that exactly total samples are played: 100 in blocks of 64 is
    // 64 and then 36.
    void render (juce::int64 total, int n)
    {
        const auto end = rendered + total;
        while (rendered < end)
            block ((int) std::min<juce::int64> (n, end - rendered));
    }

    ChainerSnapshot& snapshot() { return data.snapshots[0]; }

    BlockChainerData data;
    PublishedValue<int> position { -1 };
    // Built from data and position, so it must stay declared after them: members are initialised
    // in order of declaration.
    BlockChainerPlayer player { data, position };
    MidiTriggerState trigger = triggerOff();
    SnapshotSelection selection { -1, -1 };
    bool endTies = false;
    double ppq = 0.0;
    juce::int64 rendered = 0;
    std::vector<juce::int64> starts;
    std::vector<int> blocks, snapshots, steps;
};

// The chainer steps a direction plays over consecutive raw steps.
std::vector<int> order (int direction, int size, int count)
{
    NoxMornet m;
    m.seedRandom (5);
    m.reshuffle (size);
    std::vector<int> picks;
    // The raw step in its cycle and the cycle number go in separately, so c = 69 is raw step 5 of
    // cycle 1.
    for (int c = 0; c < count; ++c)
        picks.push_back (m.pickStep (c % 64, direction, 0, size, c / 64, m.stepValues.data()));
    return picks;
}

std::vector<int> concat (std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

std::vector<int> range (int from, int to) // inclusive, either direction
{
    std::vector<int> out;
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        out.push_back (i);
    return out;
}
} // namespace

TEST (ChainerPlayer, EachSpeedGivesItsStepLength)
{
    const float beatsPerStep[7] = { 1, 2, 4, 8, 16, 32, 64 };
    for (int speed = 0; speed < 7; ++speed)
    {
        ChainerRig rig;
        for (auto& s : rig.data.snapshots)
            s.speed.store (speed);
        const auto stepLength = (juce::int64) (beatsPerStep[speed] * samplesPerBeat);
        rig.render (2 * stepLength + 4096, 4096);

        ASSERT_GE (rig.starts.size(), 3u) << "speed " << speed;
        EXPECT_EQ (rig.starts[0], 5) << "speed " << speed;
        // The first step starts at 5 but the later ones at 24004 and 48004 (speed 0), so the first
        // gap is one sample short; hence the tolerance of 1.
        for (size_t i = 1; i < 3; ++i)
            EXPECT_NEAR ((double) (rig.starts[i] - rig.starts[i - 1]), (double) stepLength, 1.0) << "speed " << speed;
        EXPECT_DOUBLE_EQ (rig.player.stepper.timing.phaseIncrement, 1.0 / (64.0 * beatsPerStep[speed] * samplesPerBeat));
    }
}

TEST (ChainerPlayer, SpeedZeroIncrementAndRate)
{
    ChainerRig rig;
    const auto r = rig.block (512);
    EXPECT_DOUBLE_EQ (r.phaseIncrement, 1.0 / 1536000.0);
    EXPECT_EQ (r.rateMultiplier, 1.0f);
    EXPECT_TRUE (r.chainerOn);
    EXPECT_EQ (r.stepOffset, 5);
    EXPECT_EQ (r.block, 0);
    EXPECT_EQ (rig.position.get(), 0);
}

TEST (ChainerPlayer, DirectionOrders)
{
    // Direction 0 runs forwards and 1 backwards from the last step. 2 turns at the ends without
    // repeating them, a period of 2 * 5 - 2 = 8 for five steps; 3 plays each end twice, a period
    // of 10. One step is the edge case, as 2 * 1 - 2 would be a period of 0, and must still give
    // step 0.
    struct Case { int direction, size; std::vector<int> expected; };
    const std::vector<Case> cases {
        { 0, 1, { 0, 0, 0, 0 } },
        { 1, 1, { 0, 0, 0, 0 } },
        { 2, 1, { 0, 0, 0, 0 } },
        { 3, 1, { 0, 0, 0, 0 } },
        { 0, 2, { 0, 1, 0, 1 } },
        { 1, 2, { 1, 0, 1, 0 } },
        { 2, 2, { 0, 1, 0, 1 } },
        { 3, 2, { 0, 1, 1, 0, 0, 1 } },
        { 0, 5, { 0, 1, 2, 3, 4, 0, 1 } },
        { 1, 5, { 4, 3, 2, 1, 0, 4, 3 } },
        { 2, 5, { 0, 1, 2, 3, 4, 3, 2, 1, 0, 1 } },
        { 3, 5, { 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 0, 1 } },
        { 0, 64, concat ({ range (0, 63), { 0 } }) },
        { 1, 64, concat ({ range (63, 0), { 63 } }) },
        { 2, 64, concat ({ range (0, 63), range (62, 1), { 0, 1 } }) },
        { 3, 64, concat ({ range (0, 63), range (63, 0), { 0, 1 } }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (order (c.direction, c.size, (int) c.expected.size()), c.expected)
            << "direction " << c.direction << " size " << c.size;
}

TEST (ChainerPlayer, OrdersContinueAcrossPhaseCycles)
{
    // 64 raw steps per cycle: a five-step ping-pong (period 8) runs on across
    // the wrap instead of restarting at 0.
    const auto picks = order (2, 5, 70);
    const std::vector<int> pingPong { 0, 1, 2, 3, 4, 3, 2, 1 };
    for (int c = 0; c < 70; ++c)
        EXPECT_EQ (picks[(size_t) c], pingPong[(size_t) (c % 8)]) << c;

    // The same through the chainer's own phase, eight raw steps of the second cycle.
    ChainerRig rig;
    rig.snapshot().direction.store (2);
    // The field holds the size less one: five steps.
    rig.snapshot().sizeMinus1.store (4);
    rig.render (72 * 24000, 4096);
    ASSERT_GE (rig.steps.size(), 72u);
    for (size_t i = 0; i < 72; ++i)
        EXPECT_EQ (rig.steps[i], pingPong[i % 8]) << i;
}

TEST (ChainerPlayer, RandomDirectionStaysInRangeAndIsReproducible)
{
    for (int size : { 1, 2, 5, 64 })
    {
        const auto a = order (4, size, 2000);
        const auto b = order (4, size, 2000);
        EXPECT_EQ (a, b) << "same seed, same draws";
        const std::set<int> seen (a.begin(), a.end());
        EXPECT_GE (*seen.begin(), 0);
        EXPECT_LT (*seen.rbegin(), size);
        EXPECT_EQ ((int) seen.size(), size) << "every step is drawn at some point";
    }
}

TEST (ChainerPlayer, ShuffledCyclesArePermutations)
{
    for (int size : { 1, 2, 5, 6, 64 })
    {
        NoxMornet m;
        m.seedRandom (9);
        std::set<std::vector<int>> distinct;
        for (int cycle = 0; cycle < 20; ++cycle)
        {
            m.reshuffle (size);
            std::vector<int> first;
            for (int c = 0; c < 64; ++c)
            {
                // Direction 5 follows the order made by reshuffle, repeating it through the 64 raw
                // steps: with five steps, c = 7 plays what c = 2 played.
                const int s = m.pickStep (c, 5, 0, size, 0, m.stepValues.data());
                if (c < size)
                    first.push_back (s);
                else
                    EXPECT_EQ (s, first[(size_t) (c % size)]) << "the permutation repeats over the cycle";
            }
            auto sorted = first;
            std::sort (sorted.begin(), sorted.end());
            std::vector<int> identity ((size_t) size);
            std::iota (identity.begin(), identity.end(), 0);
            EXPECT_EQ (sorted, identity) << "size " << size;
            distinct.insert (first);
        }
        if (size >= 5)
        {
            EXPECT_GT (distinct.size(), 1u) << "a new permutation each cycle";
        }
    }
}

TEST (ChainerPlayer, ShuffledChainReshufflesAtEveryWrap)
{
    ChainerRig rig;
    rig.snapshot().direction.store (5);
    rig.snapshot().sizeMinus1.store (5);
    rig.snapshot().speed.store (0);
    // Two full cycles of 64 one-beat steps.
    rig.render (128 * 24000 + 100, 8192);
    ASSERT_GE (rig.steps.size(), 128u);
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        // 64 is not a multiple of 6, so the first cycle ends four steps into a pass. The second
        // must still begin with a whole pass, so the indices count from the start of each cycle.
        std::vector<int> first (rig.steps.begin() + cycle * 64, rig.steps.begin() + cycle * 64 + 6);
        auto sorted = first;
        std::sort (sorted.begin(), sorted.end());
        EXPECT_EQ (sorted, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
        for (int c = 6; c < 64; ++c)
            EXPECT_EQ (rig.steps[(size_t) (cycle * 64 + c)], first[(size_t) (c % 6)]);
    }
}

TEST (ChainerPlayer, RestRandomBlockAndStepSnapshots)
{
    ChainerRig rig;
    auto& s = rig.snapshot();
    s.sizeMinus1.store (3);
    // Values 0 to 7 name a block, 8 draws one at random, and 9 and 10 are rests. Step snapshots
    // are stored one up: 0 reports -1 and 3 reports 2.
    const int stepBlocks[4] = { 9, 10, 8, 5 };
    const int stepSnaps[4] = { 0, 1, 8, 3 };
    for (int k = 0; k < 4; ++k)
    {
        s.stepBlock[(size_t) k].store (stepBlocks[k]);
        s.stepSnapshot[(size_t) k].store (stepSnaps[k]);
    }
    rig.render (400 * 24000, 8192);
    ASSERT_GE (rig.blocks.size(), 400u);

    std::set<int> randomBlocks;
    for (size_t i = 0; i < 400; ++i)
    {
        const int k = (int) (i % 4);
        EXPECT_EQ (rig.snapshots[i], stepSnaps[k] - 1) << i;
        if (k == 0 || k == 1)
            EXPECT_EQ (rig.blocks[i], -1) << "rest";
        else if (k == 3)
            EXPECT_EQ (rig.blocks[i], 5);
        else
        {
            EXPECT_GE (rig.blocks[i], 0);
            EXPECT_LE (rig.blocks[i], 7);
            randomBlocks.insert (rig.blocks[i]);
        }
    }
    EXPECT_EQ (randomBlocks.size(), 8u) << "a fresh draw at every step";
}

TEST (ChainerPlayer, StepStartsFiveSamplesAfterTheRawBoundary)
{
    // In blocks of 512, boundary 506 is the last whose step still fits: 506 + 5 = 511. 507 + 5 is
    // 512, sample 0 of the next block.
    struct Case { double boundarySample; int expectedOffset; bool nextBlock; };
    // A boundary near the block end starts the step in the next block, still
    // five samples after the boundary.
    const Case cases[] = { { 200, 205, false }, { 506, 511, false }, { 507, 0, true }, { 509, 2, true }, { 511, 4, true } };
    for (const auto& c : cases)
    {
        ChainerRig rig;
        rig.block (512);
        auto& stepper = rig.player.stepper;
        stepper.resyncRequested = false;
        // The phase gained per sample. For boundary 200 the phase starts 200.5 of these short of
        // 1/64: sample 199 has had 200 and is still below, sample 200 has had 201 and is past it.
        // The half keeps rounding errors from moving the crossing to a neighbouring sample.
        const double P = stepper.timing.phaseIncrement;
        // Sample j holds the phase after j + 1 increments; the boundary to raw
        // step 1 falls between samples boundary - 1 and boundary.
        stepper.timing.phase = 1.0 / 64.0 - (c.boundarySample + 0.5) * P;

        auto r = rig.block (512);
        if (c.nextBlock)
        {
            EXPECT_EQ (r.stepOffset, -1);
            r = rig.block (512);
        }
        EXPECT_EQ (r.stepOffset, c.expectedOffset);
        EXPECT_EQ (r.block, 1);
        EXPECT_EQ (stepper.currentStep, 1);
    }
}

TEST (ChainerPlayer, LoopRestartRecomputesTheStep)
{
    ChainerRig rig;
    rig.render (5 * 24000, 512);
    auto& stepper = rig.player.stepper;
    EXPECT_GT (stepper.currentStep, 0);
    stepper.cycleCount = 3;

    stepper.syncToPosition (0.0);
    const auto r = rig.block (512, 0, 100);
    // A restart at sample 100 starts its step six samples on, one more than after a raw boundary.
    EXPECT_EQ (r.stepOffset, 106);
    EXPECT_EQ (stepper.cycleCount, 0);
    EXPECT_EQ (stepper.currentStep, 0);
    EXPECT_FALSE (stepper.resyncRequested);
    EXPECT_EQ (r.block, 0);
}

TEST (ChainerPlayer, LoopRestartNearTheBlockEndStartsInTheNextBlock)
{
    ChainerRig rig;
    rig.render (5 * 24000, 512);
    rig.player.stepper.syncToPosition (0.0);
    auto r = rig.block (512, 0, 509);
    EXPECT_EQ (r.stepOffset, -1);
    // This call names no restart; the player itself carries the start over from the block before.
    r = rig.block (512);
    EXPECT_EQ (r.stepOffset, 3) << "509 + 6 - 512";
    EXPECT_EQ (r.block, 0);
}

TEST (ChainerPlayer, ArmedLoopEndHoldsTheStep)
{
    ChainerRig rig;
    rig.block (512);
    rig.player.stepper.resyncRequested = false;
    // Puts the raw boundary at sample 100, which would start step 1 at 105 if the loop end were
    // not armed.
    rig.player.stepper.timing.phase = 1.0 / 64.0 - 100.5 * rig.player.stepper.timing.phaseIncrement;
    const auto r = rig.block (512, 0, -1, true);
    EXPECT_EQ (r.stepOffset, -1);
    EXPECT_EQ (rig.player.stepper.currentStep, 0);
}

TEST (ChainerPlayer, StepStartsAreExactForAnyBlockSize)
{
    // Sizes 1 and 4 are shorter than the five-sample delay, so a pending start has to last over
    // block borders.
    for (int n : { 1, 4, 6, 7, 64, 509, 4096 })
    {
        ChainerRig rig;
        rig.render (3 * 24000 - 100, n);
        // The raw boundary of step c is sample 24000 c - 1 (the phase is
        // advanced before each sample is read); each step starts 5 later.
        EXPECT_EQ (rig.starts, (std::vector<juce::int64> { 5, 24004, 48004 })) << "block size " << n;
    }
}

TEST (ChainerPlayer, GateTriggerReleasedStopsButPhaseRuns)
{
    ChainerRig rig;
    rig.block (512); // step 0, block 0
    rig.trigger.mode = 1;
    rig.trigger.running = false;
    rig.trigger.offset = 0;

    int lastRawStep = rig.player.stepper.currentStep;
    for (int i = 0; i < 100; ++i)
    {
        const auto r = rig.block (512);
        EXPECT_EQ (r.block, -1);
        EXPECT_EQ (r.stepOffset, -1);
        EXPECT_TRUE (rig.endTies);
    }
    EXPECT_GT (rig.player.stepper.currentStep, lastRawStep) << "raw steps keep advancing";
    // After 101 blocks, 51712 samples, the raw step is 2, but no step was started meanwhile, so
    // the block is still the 0 of step 0. That is what a pressed key resumes, not block 2.
    EXPECT_EQ (rig.player.currentBlock, 0);

    // Key pressed: the block of the last started chainer step plays on.
    rig.trigger.running = true;
    const auto r = rig.block (512);
    EXPECT_FALSE (rig.endTies);
    EXPECT_EQ (r.block, 0);
}

TEST (ChainerPlayer, SnapshotKeySwitchesInTheSameBlock)
{
    ChainerRig rig;
    // The same step holds block 0 in the snapshot current before, so a 6 proves the switch came
    // before the step was read.
    rig.data.snapshots[3].stepBlock[0].store (6);
    rig.selection = { -1, 3 };
    const auto r = rig.block (512);
    EXPECT_EQ (rig.data.currentSnapshot.load(), 3);
    EXPECT_EQ (r.block, 6);
}

TEST (ChainerPlayer, OffOrStoppedReportsNothing)
{
    ChainerRig rig;
    rig.block (512);
    EXPECT_EQ (rig.position.get(), 0);

    rig.data.onOff.store (false);
    auto r = rig.block (512);
    EXPECT_FALSE (r.chainerOn);
    EXPECT_EQ (r.stepOffset, -1);
    EXPECT_EQ (r.snapshot, -1);
    EXPECT_EQ (r.phaseIncrement, 0.0);
    EXPECT_EQ (r.rateMultiplier, 1.0f);
    // Switching off drops the block as well; a released gate keeps it.
    EXPECT_EQ (rig.player.currentBlock, -1);
    EXPECT_EQ (rig.position.get(), -1);

    rig.data.onOff.store (true);
    // Called directly, as the rig's block() passes true for a running transport. Stopped differs
    // from off in that chainerOn stays true; both publish position -1.
    bool endTies = false;
    r = rig.player.process (false, 0.0, 0, rig.trigger, rig.selection, endTies, -1, false, 512);
    EXPECT_TRUE (r.chainerOn);
    EXPECT_EQ (r.stepOffset, -1);
    EXPECT_EQ (rig.position.get(), -1);
}

TEST (ChainerPlayer, AlignedStartMovesTheFirstStep)
{
    ChainerRig rig;
    const auto r = rig.block (512, 300);
    EXPECT_EQ (r.stepOffset, 305);
    EXPECT_EQ (r.block, 0);
}
