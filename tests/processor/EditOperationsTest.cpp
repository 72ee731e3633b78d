/*
 * Exercises the processor's editing operations: rotating, randomising and clearing step rows,
 * copying and recalling snapshots, setting UI state, and undoing all of it. A typical test builds
 * its own processor, writes a starting state through flat parameter indices, calls one operation
 * and reads the same indices back. Because values are addressed by number, the tests depend on the
 * parameter layout: 76 values per sequencer block from index 0, the chainer's rows from 632, and
 * 142 values per modulator unit from 764. Within a block, offset 2 holds the step count minus one,
 * offset 3 the selected snapshot and offset 68 the lock row. Parameter writes also reach the
 * selected snapshot, which is why many tests check both places.
 */
#include "processor/ParameterTreeFlush.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace
{
using P = Noxdrav2AudioProcessor;

std::vector<float> params (P& p, int first, int count, int stride = 1)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back (p.getParameterByIndex (first + i * stride));
    return v;
}

// Writes consecutive indices one by one through the ordinary setter, so each value also reaches
// the block's current snapshot. A run that crossed offset 3 of a block would switch snapshots
// halfway, so callers start at offset 4 or later.
void setParams (P& p, int first, const std::vector<float>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        p.setParameterByIndex (first + (int) i, values[i]);
}

// Every parameter value, for "nothing else changed" checks.
std::vector<float> allParams (P& p)
{
    return params (p, 0, ParameterTable::numParameters);
}

// Units count from 0 and follow directly after the chainer's snapshot selector at 763: unit 0
// starts at 764, unit 1 at 906, unit 2 at 1048 and unit 3 at 1190.
int pallikBase (int unit) { return 764 + 142 * unit; }
} // namespace

TEST (EditOperations, BlockRotationMovesEveryRowWithinTheActiveLength)
{
    // The size is the step count minus one, and pitch is the expected row after the call. Mode 1
    // moves steps to the right, mode 0 to the left, and mode 2 leaves them alone. With size 3 and
    // mode 1, the first four values 1 2 3 4 become 4 1 2 3, while steps 5 to 8 lie outside the
    // active length and stay put.
    struct Case { int size, mode; std::vector<float> pitch; };
    const Case cases[] = {
        { 3, 1, { 4, 1, 2, 3, 5, 6, 7, 8 } },
        { 3, 0, { 2, 3, 4, 1, 5, 6, 7, 8 } },
        { 3, 2, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 0, 1, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 7, 1, { 8, 1, 2, 3, 4, 5, 6, 7 } },
        { 7, 0, { 2, 3, 4, 5, 6, 7, 8, 1 } },
        { 1, 0, { 2, 1, 3, 4, 5, 6, 7, 8 } },
    };
    for (const auto& c : cases)
    {
        P p;
        const int block = 2, base = 76 * block;
        p.setParameterByIndex (base + 2, (float) c.size);
        setParams (p, base + 4, { 1, 2, 3, 4, 5, 6, 7, 8 });
        // The lock row (and every other row) moves the same way.
        setParams (p, base + 68, { 1, 0, 0, 0, 0, 0, 0, 0 });
        // Each velocity is a tenth of the pitch on the same step, so the expected velocities can
        // be worked out from the expected pitches after the rotation.
        setParams (p, base + 36, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f });
        const auto before = allParams (p);

        p.shiftBlockSteps (block, c.mode);
        EXPECT_EQ (params (p, base + 4, 8), c.pitch) << "size " << c.size << " mode " << c.mode;

        // Only the step with pitch 1 was locked, so the lock must turn up wherever pitch 1 went.
        // For 4 1 2 3 that is the second step, giving 0 1 0 0 and then zeros.
        std::vector<float> lock, vel;
        for (float x : c.pitch)
        {
            lock.push_back (x == 1.0f ? 1.0f : 0.0f);
            vel.push_back (x / 10.0f);
        }
        EXPECT_EQ (params (p, base + 68, 8), lock);
        const auto velNow = params (p, base + 36, 8);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ (velNow[i], vel[i]);

        // Other blocks are untouched, and the record follows the parameters.
        const auto after = allParams (p);
        // The block's own 76 values are left out because the rotation may change them. The assert
        // stops at the first stray change instead of reporting hundreds.
        for (int i = 0; i < ParameterTable::numParameters; ++i)
        {
            if (i < base || i >= base + 76)
            {
                ASSERT_EQ (after[(size_t) i], before[(size_t) i]) << i;
            }
        }
        // The snapshot object is read directly here, since a rotation that changed only the
        // parameters would pass every check above.
        EXPECT_EQ (p.seqBlockData[2].current().pitch[0].load(), (int) c.pitch[0]);
    }
}

TEST (EditOperations, ChainerRotationMovesOnlyTheBlockChoices)
{
    struct Case { int size, mode; std::vector<float> blocks; };
    // Size 2 means three steps, so mode 1 turns 0 1 2 into 2 0 1 and the fourth entry keeps its 3.
    // A single step has nowhere to go, and mode 5 is neither direction, so both leave the row as
    // it was.
    const Case cases[] = {
        { 2, 1, { 2, 0, 1, 3 } },
        { 2, 0, { 1, 2, 0, 3 } },
        { 0, 1, { 0, 1, 2, 3 } },
        { 3, 5, { 0, 1, 2, 3 } },
    };
    for (const auto& c : cases)
    {
        P p;
        p.setParameterByIndex (761, (float) c.size);
        setParams (p, 632, { 0, 1, 2, 3 });
        // The snapshot choices run 1 to 4, all different, so the check below would notice if they
        // were rotated along with the block choices.
        setParams (p, 696, { 1, 2, 3, 4 });
        p.shiftChainerSteps (c.mode);
        EXPECT_EQ (params (p, 632, 4), c.blocks) << c.size << "/" << c.mode;
        EXPECT_EQ (params (p, 696, 4), (std::vector<float> { 1, 2, 3, 4 }));
    }
}

TEST (EditOperations, StepLfoRotationWrapsItsLoopInAllSixRows)
{
    P p;
    const int unit = 1, base = pallikBase (unit);
    p.setParameterByIndex (base + 33, 14.0f); // start: step 15
    p.setParameterByIndex (base + 34, 3.0f);  // four steps: 15, 16, 1, 2
    // Offsets of the unit's six per-step rows, each 16 values long. All six have to move together,
    // or a step would lose the settings that belong to it.
    const int rows[6] = { 37, 53, 69, 85, 101, 117 };
    for (int r : rows)
        for (int s = 0; s < 16; ++s)
        {
            // Distinct values that every row's range can hold.
            const float v = r == 37 ? (float) (s % 13) : r == 101 ? (float) s : (r == 69 || r == 85) ? (float) (s == 15) : s / 16.0f;
            p.setParameterByIndex (base + r + s, v);
        }
    std::vector<std::vector<float>> before;
    for (int r : rows)
        before.push_back (params (p, base + r, 16));

    p.shiftPallikSteps (unit, 1);

    for (size_t ri = 0; ri < 6; ++ri)
    {
        // Starting from a full copy means steps 2 to 13, which the loop doesn't reach, are
        // expected to keep their old values.
        auto expected = before[ri];
        // Loop order 14, 15, 0, 1 moves one to the right: 14 <- 1, 15 <- 14, 0 <- 15, 1 <- 0.
        expected[14] = before[ri][1];
        // The row at offset 101 holds its own step number, which makes the move easy to follow:
        // steps 14, 15, 0 and 1 held 14, 15, 0 and 1, and afterwards hold 1, 14, 15 and 0.
        expected[15] = before[ri][14];
        expected[0] = before[ri][15];
        expected[1] = before[ri][0];
        EXPECT_EQ (params (p, base + rows[ri], 16), expected) << "row " << rows[ri];
    }
}

TEST (EditOperations, StepLfoRandomiseAndClearRespectTheirUnitsLocks)
{
    P p;
    p.random.setSeed (1234);
    // Units are numbered from 0 in the calls and from 1 in the comments, so unit 2 here is the one
    // called unit 3 below.
    const int unit = 2, base = pallikBase (unit), other = pallikBase (3);
    p.setParameterByIndex (base + 33, 0.0f);
    p.setParameterByIndex (base + 34, 7.0f); // steps 1..8
    p.setParameterByIndex (base + 69 + 2, 1.0f); // unit 3 locks step 3
    p.setParameterByIndex (other + 69 + 4, 1.0f); // unit 4's lock plays no part here
    for (int s = 0; s < 16; ++s)
    {
        p.setParameterByIndex (base + 37 + s, 5.0f);
        p.setParameterByIndex (base + 53 + s, 0.3f);
        p.setParameterByIndex (base + 85 + s, 0.0f);
    }

    // The row is what the call receives, target is the offset of the parameter row it should
    // write, and cleared is the value expected there. Row 2 has two possible targets: the rate
    // mode at offset 36 selects the row at 117 when it is 1 and the row at 101 when it is 0.
    struct Case { int row, clear; float rateMode; int target; float cleared; };
    const Case clears[] = {
        { 0, 1, 0.0f, 37, 0.0f }, { 1, 1, 0.0f, 85, 1.0f },
        { 2, 1, 1.0f, 117, 0.5f }, { 2, 1, 0.0f, 101, 0.0f },
    };
    for (const auto& c : clears)
    {
        p.setParameterByIndex (base + 36, c.rateMode);
        // Both rate rows are refilled for every case with values unlike their clear values, so a
        // result left by an earlier case can't pass for a fresh one.
        for (int s = 0; s < 16; ++s)
        {
            p.setParameterByIndex (base + 101 + s, 7.0f);
            p.setParameterByIndex (base + 117 + s, 0.9f);
        }
        const auto before = params (p, base + c.target, 16);
        p.randomisePallikSteps (unit, c.row, c.clear);
        const auto after = params (p, base + c.target, 16);
        for (int s = 0; s < 16; ++s)
        {
            // Size 7 from start 0 makes steps 0 to 7 active, and step 2 is locked. Steps 8 to 15
            // and step 2 must therefore keep what they had.
            const bool touched = s < 8 && s != 2;
            EXPECT_EQ (after[(size_t) s], touched ? c.cleared : before[(size_t) s]) << "row " << c.row << " step " << s;
        }
        // Clearing row 0 writes two parameter rows: the one at 37, checked above, and the one at
        // 53, which drops from 0.3 to 0 except on the locked step.
        if (c.row == 0)
        {
            for (int s = 0; s < 8; ++s)
                EXPECT_EQ (p.getParameterByIndex (base + 53 + s), s == 2 ? 0.3f : 0.0f);
        }
    }

    // Randomising draws inside each row's range and skips the locked step.
    p.setParameterByIndex (base + 36, 0.0f);
    for (int round = 0; round < 20; ++round)
    {
        // The locked step holds 12, just above the 0 to 11 that a draw can give, so a draw that
        // ignored the lock would always show.
        p.setParameterByIndex (base + 37 + 2, 12.0f);
        p.randomisePallikSteps (unit, 0, 0);
        p.randomisePallikSteps (unit, 2, 0);
        for (int s = 0; s < 8; ++s)
        {
            const float w = p.getParameterByIndex (base + 37 + s);
            EXPECT_TRUE (s == 2 ? w == 12.0f : (w >= 0.0f && w <= 11.0f)) << w;
            const float rate = p.getParameterByIndex (base + 101 + s);
            EXPECT_TRUE (s == 2 || (rate >= 0.0f && rate <= 24.0f)) << rate;
        }
    }
}

TEST (EditOperations, ChainerRandomiseAndClear)
{
    P p;
    p.random.setSeed (99);
    p.setParameterByIndex (761, 9.0f); // ten steps
    // All 64 entries are filled, not just the ten active ones, so that the entry after the last
    // active step can reveal a write past the end.
    for (int k = 0; k < 64; ++k)
    {
        p.setParameterByIndex (632 + k, 5.0f);
        p.setParameterByIndex (696 + k, 3.0f);
    }
    // Collects the values drawn over 30 rounds of ten steps, 300 draws in all. The fixed seed
    // makes the outcome repeatable.
    std::set<int> seen;
    for (int round = 0; round < 30; ++round)
    {
        p.randomiseChainerSteps (0);
        for (int k = 0; k < 10; ++k)
        {
            const float b = p.getParameterByIndex (632 + k);
            EXPECT_TRUE (b >= 0.0f && b <= 9.0f);
            seen.insert ((int) b);
        }
        EXPECT_EQ (p.getParameterByIndex (632 + 10), 5.0f);
    }
    EXPECT_EQ (seen.size(), 10u) << "blocks, random block and rest are all drawn";

    // Argument 2 clears the block choices and leaves the snapshot choices at 3. Argument 1 then
    // clears the snapshot choices, again only up to the tenth step.
    p.randomiseChainerSteps (2);
    EXPECT_EQ (params (p, 632, 10), std::vector<float> (10, 0.0f));
    EXPECT_EQ (params (p, 696, 10), std::vector<float> (10, 3.0f));
    p.randomiseChainerSteps (1);
    EXPECT_EQ (params (p, 696, 10), std::vector<float> (10, 0.0f));
    EXPECT_EQ (p.getParameterByIndex (696 + 10), 3.0f);
}

TEST (EditOperations, ClearWritesEachRowsClearValueOnUnlockedActiveSteps)
{
    // The start value differs from the cleared value in every case, otherwise a step that was
    // wrongly skipped would look cleared. The offsets jump from 12 to 28 because the tie row at 20
    // has no row number in these calls.
    struct Case { int row, offset; float start, cleared; };
    const Case cases[] = {
        { 0, 4, 7.0f, 0.0f },    { 1, 12, 0.0f, 1.0f },   { 2, 28, 4.0f, 2.0f },
        { 3, 36, 0.2f, 0.945f }, { 4, 44, 0.9f, 0.5f },   { 5, 52, 0.1f, 1.0f },
        { 6, 60, 0.8f, 0.5f },
    };
    for (const auto& c : cases)
    {
        P p;
        const int block = 4, base = 76 * block;
        p.setParameterByIndex (base + 2, 4.0f); // five steps
        p.setParameterByIndex (base + 68 + 1, 1.0f); // step 2 locked
        for (int s = 0; s < 8; ++s)
            p.setParameterByIndex (base + c.offset + s, c.start);
        p.randomiseParameters (block, c.row, 1);
        for (int s = 0; s < 8; ++s)
        {
            // Size 4 means five steps, 0 to 4, and the lock sits on step 1, so only steps 0, 2, 3
            // and 4 may change.
            const bool touched = s < 5 && s != 1;
            EXPECT_FLOAT_EQ (p.getParameterByIndex (base + c.offset + s), touched ? c.cleared : c.start)
                << "row " << c.row << " step " << s;
        }
    }
}

TEST (EditOperations, RandomiseFollowsTheRandomRanges)
{
    P p;
    // Block rows draw from this generator, while the step LFO and chainer tests seed the
    // processor's other one. Seeding the wrong one would leave the results different from run to
    // run.
    p.rowRandom.setSeed (42);
    const int base = 0;
    p.setParameterByIndex (base + 2, 7.0f);

    // Range 0: pitches stay exactly where they are.
    p.setRandomRange (0, 0.0f);
    for (int s = 0; s < 8; ++s)
        p.setParameterByIndex (base + 4 + s, (float) (s + 4));
    const auto before = params (p, base + 4, 8);
    for (int i = 0; i < 10; ++i)
        p.randomiseParameters (0, 0, 0);
    EXPECT_EQ (params (p, base + 4, 8), before);

    // Range 1: uniform over 0..11, so a pitch of 11 can land anywhere.
    p.setRandomRange (0, 1.0f);
    std::set<int> pitches;
    for (int i = 0; i < 200; ++i)
    {
        // The pitch goes back to 11 before each draw, so every draw starts from the same place and
        // reaching all 12 values shows that the start doesn't limit the result.
        p.setParameterByIndex (base + 4, 11.0f);
        p.randomiseParameters (0, 0, 0);
        pitches.insert ((int) p.getParameterByIndex (base + 4));
    }
    EXPECT_EQ (pitches.size(), 12u);

    // A small range walks: pitch 0 never goes below 0, and stays near.
    p.setRandomRange (0, 0.2f);
    for (int i = 0; i < 100; ++i)
    {
        // Without this reset the pitch would wander from draw to draw and could pass 1. Starting
        // at 0 also puts the lower bound to the test each time.
        p.setParameterByIndex (base + 4, 0.0f);
        p.randomiseParameters (0, 0, 0);
        const float v = p.getParameterByIndex (base + 4);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;
    }

    // On/off ignores the ranges: a step is on with probability 0.4.
    p.setRandomRange (0, 0.0f);
    for (int r = 0; r < 6; ++r)
        p.setRandomRange (r, 0.0f);
    int on = 0, total = 0;
    // This gives 500 times 8, or 4000, draws. For independent draws at 0.4 the standard deviation
    // of the share is about 0.008, so the tolerance of 0.03 is nearly four times that.
    for (int i = 0; i < 500; ++i)
    {
        p.randomiseParameters (0, 1, 0);
        for (int s = 0; s < 8; ++s, ++total)
            on += p.getParameterByIndex (base + 12 + s) > 0.5f;
    }
    EXPECT_NEAR ((double) on / total, 0.4, 0.03);

    // Octave: whole values in 0..4; velocity and friends stay in 0..1.
    for (int r = 0; r < 6; ++r)
        p.setRandomRange (r, 1.0f);
    for (int i = 0; i < 50; ++i)
        for (int row = 2; row <= 6; ++row)
        {
            p.randomiseParameters (0, row, 0);
            for (int s = 0; s < 8; ++s)
            {
                // Row 2 is at offset 28 and rows 3 to 6 at 36, 44, 52 and 60.
                const float v = p.getParameterByIndex (base + (row == 2 ? 28 : 8 * row + 12) + s);
                EXPECT_TRUE (row == 2 ? (v >= 0 && v <= 4 && v == std::floor (v)) : (v >= 0 && v <= 1)) << row << ": " << v;
            }
        }
}

TEST (EditOperations, HostileRandomRangeIsBroughtIntoRange)
{
    P p;
    auto ui = p.valueTreeState->state.getChildWithName ("uistate");
    for (const char* text : { "-3", "nan", "inf", "1e30" })
    {
        // The text goes straight into the tree, past setRandomRange, so the range has to be
        // brought into bounds where it is read. Indices 44 to 51 are the gate row of block 0.
        ui.setProperty ("rndrange4", text, nullptr);
        p.randomiseParameters (0, 4, 0);
        for (int s = 0; s < 8; ++s)
        {
            const float g = p.getParameterByIndex (44 + s);
            EXPECT_TRUE (std::isfinite (g) && g >= 0.0f && g <= 1.0f) << text;
        }
    }
}

TEST (EditOperations, BlockSnapshotCopyShowsAtOnceOnlyWhenTheTargetIsSelected)
{
    // Block 2 shows snapshot 5, the copy's target, in the first pass and snapshot 2 in the second.
    // Only the first pass may change the parameters.
    for (int shown : { 5, 2 })
    {
        P p;
        // Writing to the snapshot object directly leaves the parameters alone, so whatever appears
        // in block 2 later came from the copy.
        auto& src = p.seqBlockData[0].snapshots[1];
        for (size_t s = 0; s < 8; ++s)
            src.pitch[s] = (int) s + 3;
        src.sizeMinusOne = 6;
        p.setParameterByIndex (76 * 2 + 3, (float) shown);
        const auto before = params (p, 76 * 2, 76);

        p.copyBlockSnapshot (0, 1, 2, 5);
        EXPECT_TRUE (p.seqBlockData[2].snapshots[5].equals (src));
        if (shown == 5)
        {
            EXPECT_EQ (p.getParameterByIndex (76 * 2 + 2), 6.0f);
            // The eighth step was filled with 7 + 3, so a pitch of 10 shows that the whole row
            // arrived.
            EXPECT_EQ (p.getParameterByIndex (76 * 2 + 4 + 7), 10.0f);
        }
        else
        {
            EXPECT_EQ (params (p, 76 * 2, 76), before);
            EXPECT_TRUE (p.seqBlockData[2].snapshots[2].equals (SeqBlockSnapshot()));
        }
        EXPECT_FALSE (p.undoManager.canUndo());
    }

    // Arguments outside 0..7 do nothing.
    P p;
    p.copyBlockSnapshot (8, 0, 0, 0);
    p.copyBlockSnapshot (0, 0, 0, -1);
}

TEST (EditOperations, ChainerSnapshotCopy)
{
    P p;
    auto& src = p.blockChainerData.snapshots[3];
    for (size_t k = 0; k < 64; ++k)
        src.stepBlock[k] = (int) (k % 10);
    src.sizeMinus1 = 20;
    src.speed = 6;

    p.copyChainerSnapshot (3, 6);
    EXPECT_EQ (p.blockChainerData.snapshots[6].sizeMinus1.load(), 20);
    EXPECT_EQ (p.blockChainerData.snapshots[6].stepBlock[9].load(), 9);
    EXPECT_EQ (p.getParameterByIndex (761), 7.0f) << "snapshot 6 is not shown";

    // Onto itself while selected: the snapshot stays and the parameters show it.
    p.setParameterByIndex (763, 6.0f);
    p.setParameterByIndex (761, 5.0f); // shown and stored in snapshot 6
    p.copyChainerSnapshot (6, 6);
    EXPECT_EQ (p.blockChainerData.snapshots[6].sizeMinus1.load(), 5);
    EXPECT_EQ (p.getParameterByIndex (761), 5.0f);
    EXPECT_EQ (p.getParameterByIndex (632 + 9), 9.0f);
    EXPECT_EQ (p.getParameterByIndex (762), 6.0f);
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (EditOperations, UiStateSetters)
{
    P p;
    p.setRandomRange (2, 0.25f);
    p.setSwingLock (true);
    p.setOctaveLock (true);
    p.setScrollPosition (0, 12.5);
    p.setScrollPosition (1, 3.0);
    p.setWheelToSlider (true);
    p.setChainerAutoScroll (true);
    p.setScaleLock (true);
    p.setModTab (3);
    p.setMainTab (1);
    // A ValueTree is a handle to shared data, so without createCopy this would change along with
    // the live tree and the comparison below could never fail.
    const auto before = p.valueTreeState->state.getChildWithName ("uistate").createCopy();
    p.setScrollPosition (2, 99.0);
    p.setRandomRange (6, 0.5f);
    const auto ui = p.valueTreeState->state.getChildWithName ("uistate");
    EXPECT_TRUE (ui.isEquivalentTo (before)) << "which 2 and row 6 set nothing";

    // Property names count from 1, so row 2 is stored as rndrange3. The stored type is checked as
    // well as the value: the swing and octave locks are ints, while the scale lock, wheel and
    // auto-scroll flags are doubles. 0.25 is exact in binary, so widening it from float allows an
    // exact comparison.
    EXPECT_TRUE (ui["rndrange3"].isDouble());
    EXPECT_EQ ((double) ui["rndrange3"], 0.25);
    EXPECT_TRUE (ui["swinglock"].isInt());
    EXPECT_TRUE (ui["octlock"].isInt());
    EXPECT_EQ ((int) ui["octlock"], 1);
    EXPECT_TRUE (ui["scalelock"].isDouble());
    EXPECT_EQ ((double) ui["scalelock"], 1.0);
    EXPECT_EQ ((double) ui["mainscrollpos"], 12.5);
    EXPECT_EQ ((double) ui["bcscrollpos"], 3.0);
    EXPECT_TRUE (ui["mwtoslider"].isDouble());
    EXPECT_TRUE (ui["bcpanel_autoscroll"].isDouble());
    EXPECT_EQ ((int) ui["modtab"], 3);
    EXPECT_EQ ((int) ui["maintab"], 1);
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (EditOperations, EachUserEditIsOneUndoStep)
{
    P p;
    p.rowRandom.setSeed (7);
    p.random.setSeed (7);
    p.setParameterByIndex (2, 7.0f);
    setParams (p, 4, { 1, 2, 3, 4, 5, 6, 7, 8 });
    // Commits the starting values without an undo step, so the history holds only the edits below
    // and is empty again once they are all undone.
    p.commitWithoutUndo();
    const auto s0 = allParams (p);

    // The order matters: rotating the chainer moves nothing while its entries are alike, so it
    // follows the randomise that makes them differ. Clearing row 3 comes last, after an earlier
    // edit has given it random values.
    const std::function<void()> edits[] = {
        [&] { p.shiftBlockSteps (0, 1); },
        [&] { p.randomiseParameters (0, 3, 0); },
        [&] { p.randomiseChainerSteps (0); },
        [&] { p.shiftChainerSteps (0); },
        [&] { p.randomisePallikSteps (0, 0, 0); },
        [&] { p.randomiseParameters (0, 3, 1); },
    };
    // Entry i is the full parameter state after i edits, so undoing edit i must bring back entry i
    // - 1.
    std::vector<std::vector<float>> states { s0 };
    for (const auto& edit : edits)
    {
        edit();
        states.push_back (allParams (p));
        // An edit that changed nothing would leave no undo step, and every later comparison would
        // be off by one.
        ASSERT_NE (states.back(), states[states.size() - 2]) << "each edit changes something";
    }
    for (size_t i = states.size() - 1; i > 0; --i)
    {
        ASSERT_TRUE (p.undoManager.canUndo());
        p.undo();
        EXPECT_EQ (allParams (p), states[i - 1]) << "undo of edit " << i;
    }
    EXPECT_FALSE (p.undoManager.canUndo());
    for (size_t i = 1; i < states.size(); ++i)
    {
        p.redo();
        EXPECT_EQ (allParams (p), states[i]) << "redo of edit " << i;
    }

    // A rotation that moves nothing leaves no empty step behind: the next undo
    // still takes back the last real edit.
    p.shiftBlockSteps (0, 2);
    EXPECT_EQ (allParams (p), states.back());
    p.undo();
    EXPECT_EQ (allParams (p), states[states.size() - 2]);
}

TEST (EditOperations, UndoAfterASnapshotSwitchLeavesBothSnapshotsIntact)
{
    P p;
    auto& s1 = p.seqBlockData[0].snapshots[1];
    for (size_t s = 0; s < 8; ++s)
        s1.pitch[s] = 9;
    s1.sizeMinusOne = 6;

    // A user edit in snapshot 0, then a switch to snapshot 1.
    p.beginNewTransaction();
    p.setParameterByIndex (4, 5.0f);
    // copyState flushes pending parameter values into the tree, which records the edit in the
    // transaction just opened. Without it the change could end up in the next transaction.
    p.valueTreeState->copyState();
    p.beginNewTransaction();
    p.setParameterByIndex (3, 1.0f);
    p.valueTreeState->copyState();
    EXPECT_EQ (p.getParameterByIndex (2), 6.0f);

    // Neither undo may change anything, because the recall dropped the history. With snapshot 1
    // selected, replaying the old values of snapshot 0 would write them into snapshot 1.
    p.undo();
    p.undo();
    EXPECT_EQ (p.seqBlockData[0].snapshots[0].pitch[0].load(), 5);
    for (size_t s = 0; s < 8; ++s)
        EXPECT_EQ (s1.pitch[s].load(), 9);
    EXPECT_EQ (s1.sizeMinusOne.load(), 6);

    // The same when the switch comes from automation on another thread: the
    // recall, and with it the drop of the history, waits for the message
    // thread's next housekeeping pass.
    p.setParameterByIndex (3, 0.0f);
    p.beginNewTransaction();
    p.setParameterByIndex (5, 7.0f);
    p.valueTreeState->copyState();
    std::thread host ([&] { p.setParameterByIndex (3, 1.0f); });
    // Joining first ensures the switch has fully happened before the parameter is read, so the 7
    // below means the recall is still pending.
    host.join();
    EXPECT_EQ (p.getParameterByIndex (5), 7.0f) << "not recalled on the automating thread";
    // Runs the housekeeping pass by hand rather than waiting for the timer. It performs the
    // recall, which is why index 5 reads 9 at the end, and it empties the history and resets the
    // flush request.
    p.timerCallback (Noxdrav2AudioProcessor::housekeepingTimer);
    EXPECT_FALSE (p.undoFlushRequested.load());
    EXPECT_FALSE (p.undoManager.canUndo());
    p.undo();
    EXPECT_EQ (p.seqBlockData[0].snapshots[0].pitch[1].load(), 7);
    EXPECT_EQ (s1.pitch[1].load(), 9);
    EXPECT_EQ (p.getParameterByIndex (5), 9.0f);
}

TEST (EditOperations, RecallWritesTheSnapshotIntoTheParameters)
{
    P p;
    auto& s3 = p.seqBlockData[6].snapshots[3];
    s3.direction = 2;
    s3.divide = 3;
    s3.sizeMinusOne = 1;
    for (size_t s = 0; s < 8; ++s)
    {
        s3.pitch[s] = 11 - (int) s;
        s3.on[s] = s % 2 == 0;
        s3.tie[s] = s == 3;
        s3.octave[s] = (int) s % 5;
        s3.velocity[s] = 0.1f * (float) s;
        s3.gate[s] = 0.25f;
        s3.probability[s] = 0.75f;
        s3.shift[s] = 0.125f;
    }
    p.setParameterByIndex (76 * 6 + 68, 1.0f); // a lock is not part of a snapshot
    // Selecting the snapshot triggers the recall, so the snapshot has to be filled and the lock
    // set before this line.
    p.setParameterByIndex (76 * 6 + 3, 3.0f);
    const int base = 76 * 6;
    EXPECT_EQ (p.getParameterByIndex (base + 0), 2.0f);
    EXPECT_EQ (p.getParameterByIndex (base + 1), 3.0f);
    EXPECT_EQ (p.getParameterByIndex (base + 2), 1.0f);
    for (int s = 0; s < 8; ++s)
    {
        EXPECT_EQ (p.getParameterByIndex (base + 4 + s), (float) (11 - s));
        EXPECT_EQ (p.getParameterByIndex (base + 12 + s), s % 2 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ (p.getParameterByIndex (base + 20 + s), s == 3 ? 1.0f : 0.0f);
        EXPECT_EQ (p.getParameterByIndex (base + 28 + s), (float) (s % 5));
        EXPECT_FLOAT_EQ (p.getParameterByIndex (base + 36 + s), 0.1f * (float) s);
        EXPECT_EQ (p.getParameterByIndex (base + 60 + s), 0.125f);
    }
    EXPECT_EQ (p.getParameterByIndex (base + 68), 1.0f);
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST (EditOperations, TheTreeFlushWritesChangedValuesThroughTheUndoManager)
{
    P p;
    p.commitWithoutUndo();
    auto& state = *p.getValueTreeState();
    const auto id = p.paramIds[4];
    // Looks up the value in the tree by parameter id on each call, so it shows what has been
    // flushed and not merely what the parameter holds.
    const auto treeValue = [&] { return (float) state.state.getChildWithProperty ("id", id).getProperty ("value"); };

    p.beginNewTransaction();
    p.setParameterByIndex (4, 9.0f);
    flushParameterValuesToTree (state);
    EXPECT_FLOAT_EQ (treeValue(), 9.0f) << "written at once, not on the state's own timer";
    ASSERT_TRUE (p.undoManager.canUndo()) << "recorded in the open transaction";
    // Undo restores the tree's old value and the parameter follows it back to 0, so the link works
    // in both directions.
    p.undo();
    EXPECT_FLOAT_EQ (p.getParameterByIndex (4), 0.0f);

    // Nothing changed since: a flush records nothing.
    p.commitWithoutUndo();
    flushParameterValuesToTree (state);
    EXPECT_FALSE (p.undoManager.canUndo());
}
