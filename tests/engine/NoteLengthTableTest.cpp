/*
 * Checks a table of 24 note lengths and the phase that runs on it. The constructor flag sets a
 * cycle factor of 4 or 1, update turns sample rate, tempo and an entry index into a per-sample
 * increment, and advance or syncToPpq then moves the phase. The increment starts at zero, so
 * update has to come first.
 */
#include "engine/NoteLengthTable.h"

#include <gtest/gtest.h>

#include <cstring>

TEST (NoteLengthTable, EntriesFollowTheGroupRule)
{
    const NoteLengthTable t (true);
    struct Entry { double m, d; };
    // A length is multiplier / divisor. Entries 0 to 2 give 0.5, 1 / 1.5 and 0.5 / 0.666667, and
    // the following groups of three double them, until the last two entries keep a divisor of 1.
    const Entry expected[24] = {
        { 0.5, 1 }, { 1, 1.5 }, { 0.5, 0.666667 }, { 1, 1 }, { 2, 1.5 }, { 1, 0.666667 },
        { 2, 1 }, { 4, 1.5 }, { 2, 0.666667 }, { 4, 1 }, { 8, 1.5 }, { 4, 0.666667 },
        { 8, 1 }, { 16, 1.5 }, { 8, 0.666667 }, { 16, 1 }, { 32, 1.5 }, { 16, 0.666667 },
        { 32, 1 }, { 64, 1.5 }, { 32, 0.666667 }, { 64, 1 }, { 128, 1 }, { 256, 1 },
    };
    for (int e = 0; e < 24; ++e)
    {
        EXPECT_EQ (t.lengths[(size_t) e].multiplier, expected[e].m) << e;
        EXPECT_EQ (t.lengths[(size_t) e].divisor, expected[e].d) << e;
    }
    // The dotted divisor is the decimal constant, bit for bit.
    uint64_t bits = 0;
    // 2.0 / 3.0 has other bits than 0.666667, so recomputing the divisor as a fraction would fail
    // here.
    std::memcpy (&bits, &t.lengths[2].divisor, sizeof bits);
    EXPECT_EQ (bits, 0x3FE55556084A515DULL);
    EXPECT_NEAR (t.sixteenthsOf (11), 5.999997, 1e-6);
}

TEST (NoteLengthTable, CycleFactorFromFlag)
{
    const NoteLengthTable chainer (true), block (false);
    EXPECT_EQ (chainer.cycleFactor, 4.0);
    EXPECT_EQ (block.cycleFactor, 1.0);
    for (size_t e = 0; e < 24; ++e)
    {
        EXPECT_EQ (chainer.lengths[e].multiplier, block.lengths[e].multiplier);
        EXPECT_EQ (chainer.lengths[e].divisor, block.lengths[e].divisor);
    }
    EXPECT_EQ (block.phase, 0.0);
    EXPECT_EQ (block.phaseIncrement, 0.0);
    EXPECT_EQ (block.samplesPerBeat, 0.0);
}

TEST (NoteLengthTable, PhaseIncrementRule)
{
    struct Case { bool quad; int entry; double bpm, sr, increment, spb; };
    // The increment is divisor / (60 / bpm * 4 * multiplier * cycleFactor * sampleRate). For entry
    // 9 with factor 4 that is 1 / (0.5 * 4 * 4 * 4 * 48000) = 1 / 1536000.
    const Case cases[] = {
        { true, 9, 120.0, 48000.0, 1.0 / 1536000.0, 24000.0 },
        { false, 11, 120.0, 48000.0, 0.666667 / 384000.0, 24000.0 },
        { true, 23, 120.0, 48000.0, 1.0 / (0.5 * 4.0 * 256.0 * 4.0 * 48000.0), 24000.0 },
        { false, 1, 90.0, 44100.0, 1.5 / (60.0 / 90.0 * 4.0 * 1.0 * 44100.0), 44100.0 * 60.0 / 90.0 },
    };
    for (const auto& c : cases)
    {
        NoteLengthTable t (c.quad);
        t.update (c.sr, c.bpm, c.entry);
        EXPECT_DOUBLE_EQ (t.phaseIncrement, c.increment) << c.entry;
        EXPECT_DOUBLE_EQ (t.samplesPerBeat, c.spb) << c.entry;
    }

    // Entry 9 with factor 4: one sixty-fourth of the cycle lasts one beat.
    NoteLengthTable t (true);
    t.update (48000.0, 120.0, 9);
    for (int i = 0; i < 24000; ++i)
        t.advance();
    // The tolerance absorbs the rounding of 24000 additions.
    EXPECT_NEAR (t.phase, 1.0 / 64.0, 1e-9);

    // Nonsense tempo or rate leaves the phase standing instead of dividing by zero.
    for (double bpm : { 0.0, -10.0, std::numeric_limits<double>::quiet_NaN() })
    {
        NoteLengthTable u (false);
        u.update (48000.0, bpm, 9);
        EXPECT_EQ (u.phaseIncrement, 0.0);
    }
    // Here a zero rate comes together with an entry index past the 24 entries.
    NoteLengthTable u (false);
    u.update (0.0, 120.0, 99);
    EXPECT_EQ (u.phaseIncrement, 0.0);
}

TEST (NoteLengthTable, SyncToPpq)
{
    NoteLengthTable t (true);
    t.update (48000.0, 120.0, 9); // a cycle of 64 beats
    t.phase = 0.3;
    t.syncToPpq (0.0);
    EXPECT_EQ (t.phase, 0.0);

    t.syncToPpq (16.0);
    EXPECT_NEAR (t.phase, 0.25, 1e-12);
    // 80 beats is one whole cycle of 64 plus 16, so the phase is again 16 / 64.
    t.syncToPpq (80.0);
    EXPECT_NEAR (t.phase, 0.25, 1e-12);

    // A negative or NaN position leaves the phase where it was; -1 is not wrapped round to 63 /
    // 64.
    t.syncToPpq (-1.0);
    EXPECT_NEAR (t.phase, 0.25, 1e-12);
    t.syncToPpq (std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR (t.phase, 0.25, 1e-12);
}
