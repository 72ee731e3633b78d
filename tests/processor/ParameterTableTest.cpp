/*
 * Checks the fixed layout of the 1373 plug-in parameters and the helper that randomises a value.
 * One test compares chosen entries with literal ids, names, ranges and defaults, and another walks
 * the whole table and derives the repeated segments from their first copy. The two tests read one
 * shared table that is built on first use. An index is an offset into consecutive segments, so
 * inserting or removing a parameter shifts everything behind it and shows up here.
 */
#include "processor/NoxParamBase.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
const ParameterTable& table()
{
    static ParameterTable t;
    return t;
}

struct Expected
{
    // The position is part of what is tested. Eight blocks of 76 entries fill 0 to 607, four units
    // of 142 start at 764, and eight matrix rows of 5 start at 1332, which leaves 1372 for the
    // last entry.
    int index;
    const char* id;
    const char* name;
    float end;
    // A stepped parameter has an interval of 1, a continuous one an interval of 0.
    bool stepped;
    float defaultValue;
};

// Spot checks across every segment of the layout.
const Expected expectedEntries[] = {
    { 0, "blk1_seqdir", "Blk1 SeqDir", 3, true, 0 },
    { 1, "blk1_seqdiv", "SEQ Blk1 Divide", 3, true, 0 },
    { 2, "blk1_seqsize", "SEQ Blk1 Size", 7, true, 3 },
    { 3, "blk1_snap", "SEQ Blk1 Snap", 7, true, 0 },
    { 4, "blk1_pitch_stp1", "Blk1 Step Pitch1", 11, true, 0 },
    { 36, "blk1_vel_stp1", "Blk1 Step Velo1", 1, false, 0.945f },
    { 75, "blk1_lock_stp8", "Blk1 Step Lock8", 1, true, 0 },
    { 77, "blk2_seqdiv", "Blk2 Divide", 3, true, 0 },
    { 78, "blk2_seqsize", "Blk2 Size", 7, true, 3 },
    { 79, "blk2_snap", "Blk2 Snap", 7, true, 0 },
    { 607, "blk8_lock_stp8", "Blk8 Step Lock8", 1, true, 0 },
    { 608, "scaler_mode", "Scale Mode", 1, true, 0 },
    { 611, "scaler_n_scale", "Scale Norm Scale", 25, true, 0 },
    { 623, "scaler_c_b12", "Scaler Custom B12", 1, true, 1 },
    { 624, "global_oct", "Global Octave", 4, true, 2 },
    { 625, "global_swg", "Global Swing", 2, false, 1 },
    { 627, "transp_tp", "Transposer Transp", 24, true, 12 },
    { 630, "mtrig_mode", "Midi Trig Mode", 1, true, 0 },
    { 631, "bc_onoff", "BC OnOff", 1, true, 1 },
    { 632, "bc_stpblk1", "BC Step Blk1", 10, true, 0 },
    { 635, "bc_stpblk4", "BC Step Blk4", 10, true, 3 },
    { 695, "bc_stpblk64", "BC Step Blk64", 10, true, 3 },
    { 696, "bc_stpsnap1", "BC Step Snap1", 8, true, 0 },
    { 760, "bc_seqdir", "BC SEQ Dir", 5, true, 0 },
    { 761, "bc_seqsize", "BC SEQ Size", 63, true, 7 },
    { 762, "bc_seqspd", "BC SEQ Speed", 6, true, 0 },
    { 763, "bc_seqsnap", "BC SEQ Snap", 7, true, 0 },
    { 764, "mod1_activeeng", "Mod1 Active Engine", 4, true, 0 },
    { 773, "mod1_lfo_sat", "Mod1 LFO Saturetion", 1, true, 0 },
    { 793, "mod1_plfo_sat", "Mod1 PLFO Saturetion", 1, true, 0 },
    { 795, "mod1_slfo_wave", "Mod1 SLFO Wave", 13, true, 13 },
    { 796, "mod1_slfo_spd", "Mod1 SLFO Spd", 24, true, 9 },
    { 801, "mod1_slfo_w1", "Mod1 SLFO Wave1", 12, true, 0 },
    { 1182, "mod3_corvel_srate", "Mod3 Corvel SyncRate", 27, true, 12 },
    { 1331, "mod4_sah_dstsync", "Mod4 S&H Dst Sync", 1, true, 0 },
    { 1332, "modmx1_src", "ModMatrix1 Source", 4, true, 0 },
    { 1333, "modmx1_trg", "ModMatrix1 Target", 232, true, 0 },
    { 1371, "modmx8_rng", "ModMatrix8 Range", 1, false, 1 },
    { 1372, "record_leng", "Record Leng", 128, true, 0 },
};
} // namespace

TEST (ParameterTable, SpotChecksAcrossEverySegment)
{
    for (const auto& e : expectedEntries)
    {
        // Adds the id to any failure below, since the comparisons themselves don't say which entry
        // they belong to.
        SCOPED_TRACE (e.id);
        const auto& t = table();
        EXPECT_EQ (t.parameterIds[e.index], juce::String (e.id));
        EXPECT_EQ (t.parameterNames[e.index], juce::String (e.name));
        const auto& r = t.parameterRanges.getReference (e.index);
        EXPECT_EQ (r.start, 0.0f);
        EXPECT_EQ (r.end, e.end);
        EXPECT_EQ (r.interval, e.stepped ? 1.0f : 0.0f);
        // A skew of 1 keeps the mapping between normalised and real values linear.
        EXPECT_EQ (r.skew, 1.0f);
        EXPECT_FALSE (r.symmetricSkew);
        EXPECT_EQ (t.defaultValues[e.index], e.defaultValue);
    }
}

TEST (ParameterTable, WholeTableFollowsTheLayoutRules)
{
    const auto& t = table();
    // The sizes are fatal checks because the loops below index all four lists up to 1372.
    ASSERT_EQ (t.parameterIds.size(), 1373);
    ASSERT_EQ (t.parameterNames.size(), 1373);
    ASSERT_EQ (t.parameterRanges.size(), 1373);
    ASSERT_EQ (t.defaultValues.size(), 1373);
    EXPECT_TRUE (t.nonAutomatableIndices.isEmpty());

    std::set<juce::String> ids;
    int stepped = 0, continuous = 0;
    for (int i = 0; i < 1373; ++i)
    {
        const auto& r = t.parameterRanges.getReference (i);
        EXPECT_FALSE (t.parameterIds[i].isEmpty()) << i;
        EXPECT_FALSE (t.parameterNames[i].isEmpty()) << i;
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate is found.
        EXPECT_TRUE (ids.insert (t.parameterIds[i]).second) << "duplicate id " << t.parameterIds[i];
        EXPECT_GE (t.defaultValues[i], r.start) << i;
        EXPECT_LE (t.defaultValues[i], r.end) << i;
        if (r.interval > 0.0f)
        {
            ++stepped;
            EXPECT_EQ (r.interval, 1.0f);
            // A stepped default has to be a whole number, or it would lie between two steps.
            EXPECT_EQ (t.defaultValues[i], std::floor (t.defaultValues[i])) << i;
        }
        else
        {
            ++continuous;
            // Index 625, the global swing, is the one continuous parameter that runs to 2.
            EXPECT_EQ (r.end, i == 625 ? 2.0f : 1.0f) << i;
        }
    }
    // The two counts add up to 1373. Turning a parameter from stepped to continuous changes both,
    // even if its range and default still pass the checks above.
    EXPECT_EQ (stepped, 868);
    EXPECT_EQ (continuous, 505);

    // Repeated segments: every block, unit and row has the same shape.
    for (int b = 1; b < 8; ++b)
        for (int o = 4; o < 76; ++o)
        {
            // The expected id comes from block 1 by swapping the block number. For b = 1 and o =
            // 4, index 80 has to hold blk2_pitch_stp1, made from blk1_pitch_stp1.
            const auto first = t.parameterIds[o].replace ("blk1", "blk" + juce::String (b + 1));
            EXPECT_EQ (t.parameterIds[76 * b + o], first);
            EXPECT_EQ (t.defaultValues[76 * b + o], t.defaultValues[o]);
        }
    for (int u = 1; u < 4; ++u)
        for (int o = 0; o < 142; ++o)
        {
            // The same for the units: u = 3 and o = 141 leads to 764 + 426 + 141 = 1331, the last
            // entry before the matrix rows.
            const auto first = t.parameterIds[764 + o].replace ("mod1", "mod" + juce::String (u + 1));
            EXPECT_EQ (t.parameterIds[764 + 142 * u + o], first);
            EXPECT_EQ (t.defaultValues[764 + 142 * u + o], t.defaultValues[764 + o]);
        }
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ (t.defaultValues[632 + s], (float) (s % 4));
}

TEST (ParameterTable, RandomiseValueStaysInsideItsInterval)
{
    juce::Random rng (1234);
    // The bounds start the wrong way round so that the first draw sets both. The seed is fixed, so
    // the spread checked below is the same in every run.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        const auto v = NoxParamBase::randomiseValue (rng, 0.9f, 1.0f, 0.0f, 1.0f);
        ASSERT_GE (v, 0.0f);
        ASSERT_LE (v, 1.0f);
        lo = std::min (lo, v);
        hi = std::max (hi, v);
    }
    // A range of 1 ignores the current value and spreads over the whole interval.
    EXPECT_LT (lo, 0.05f);
    EXPECT_GT (hi, 0.95f);

    // A range of 0 gives the current value clamped, and still takes two draws.
    juce::Random a (99), b (99);
    EXPECT_EQ (NoxParamBase::randomiseValue (a, 0.4f, 0.0f, 0.0f, 1.0f), 0.4f);
    EXPECT_EQ (NoxParamBase::randomiseValue (a, 1.7f, 0.0f, 0.0f, 1.0f), 1.0f);
    // Generator b repeats by hand what the two calls above took from a: one bool and one float per
    // call. If the next integers agree, both generators are at the same point, so a range of 0
    // doesn't shift the random sequence for later values.
    b.nextBool(); b.nextFloat(); b.nextBool(); b.nextFloat();
    EXPECT_EQ (a.nextInt(), b.nextInt());

    // Any other range steps at most range * (max - min) from the current value.
    for (int i = 0; i < 500; ++i)
    {
        const auto v = NoxParamBase::randomiseValue (rng, 0.5f, 0.2f, 0.0f, 1.0f);
        // From 0.5 with a range of 0.2 the result lies between 0.3 and 0.7. The small extra allows
        // for float rounding.
        ASSERT_LE (std::abs (v - 0.5f), 0.2f + 1e-6f);
    }
}
