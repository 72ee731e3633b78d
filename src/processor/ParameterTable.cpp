/*
 * Builds the list of host parameters: for each index an id, a display name, a range starting at 0
 * and a default. The file-local MadeTable fills the whole list in its constructor, and each
 * ParameterTable then copies the finished arrays, so the texts are built once however many
 * instances are created. Edit operations reach an entry by a block or unit base plus a fixed
 * offset, while the routing finds its record by the id text. Moving an entry or renaming an id
 * therefore has to be matched on those sides.
 */
#include "processor/ParameterTable.h"

namespace
{
juce::String num (int n) { return juce::String (n); }

// The table as every instance starts with it, made once per process.
struct MadeTable
{
    // The first four arrays run in parallel, one element per parameter index, and must keep the
    // same length. The last one holds parameter indices instead.
    juce::Array<juce::String> parameterIds;
    juce::Array<juce::String> parameterNames;
    juce::Array<juce::NormalisableRange<float>> parameterRanges;
    juce::Array<float> defaultValues;
    juce::Array<int> nonAutomatableIndices;

    MadeTable();
    void set (int index, const juce::String& id, const juce::String& name, float end, bool stepped, float defaultValue);
    // Forwarded to ParameterTable so that filling the table and looking entries up later use the
    // same index formula.
    static constexpr int blockBase (int blockIndex) noexcept { return ParameterTable::blockBase (blockIndex); }
    static constexpr int modUnitBase (int unitIndex) noexcept { return ParameterTable::modUnitBase (unitIndex); }
    static constexpr int matrixRowBase (int rowIndex) noexcept { return ParameterTable::matrixRowBase (rowIndex); }
    static constexpr int numParameters = ParameterTable::numParameters;
};
} // namespace

// The first constructor to get here builds the static table; C++ makes a constructor on another
// thread wait until it is complete.
ParameterTable::ParameterTable()
{
    // The copies share the texts, which are never changed.
    static const MadeTable made;
    // Each instance gets arrays of its own, so a later set() on it leaves the shared table and the
    // other instances unchanged.
    parameterIds = made.parameterIds;
    parameterNames = made.parameterNames;
    parameterRanges = made.parameterRanges;
    defaultValues = made.defaultValues;
    nonAutomatableIndices = made.nonAutomatableIndices;
}

// Replaces one entry of this instance. The index must already exist, because juce::Array::set
// appends when it is past the end. A stepped range has interval 1, so an end of 7 means the eight
// values 0 to 7.
void ParameterTable::set (int index, const juce::String& id, const juce::String& name, float end, bool stepped, float defaultValue)
{
    parameterIds.set (index, id);
    parameterNames.set (index, name);
    parameterRanges.set (index, juce::NormalisableRange<float> (0.0f, end, stepped ? 1.0f : 0.0f));
    defaultValues.set (index, defaultValue);
}

// Makes the same writes into the shared table while it is being built, so a change to how ranges
// are formed belongs in both functions. Interval 0 leaves a range continuous, without snapping.
void MadeTable::set (int index, const juce::String& id, const juce::String& name, float end, bool stepped, float defaultValue)
{
    parameterIds.set (index, id);
    parameterNames.set (index, name);
    parameterRanges.set (index, juce::NormalisableRange<float> (0.0f, end, stepped ? 1.0f : 0.0f));
    defaultValues.set (index, defaultValue);
}

MadeTable::MadeTable()
{
    // All slots must exist before the first set(). The loops below write out of order, for example
    // base + 4, then base + 12, then base + 20, and on empty arrays those entries would be
    // appended next to each other at wrong indices.
    parameterIds.insertMultiple (0, {}, numParameters);
    parameterNames.insertMultiple (0, {}, numParameters);
    parameterRanges.insertMultiple (0, juce::NormalisableRange<float> (0.0f, 1.0f), numParameters);
    defaultValues.insertMultiple (0, 0.0f, numParameters);
    nonAutomatableIndices.clear();

    constexpr bool stepped = true;
    constexpr bool cont = false;

    // Sequence blocks.
    for (int b = 0; b < 8; ++b)
    {
        // A block fills offsets 0 to 75 without a gap. Eight blocks of 76 make 608 entries, and
        // 608 is where the scale entries begin.
        const int base = blockBase (b);
        const auto n = num (b + 1);
        const auto blk = "blk" + n;
        const auto name = "Blk" + n;
        // Only display names differ for the first block; the ids follow one pattern for all eight.
        const bool first = (b == 0);

        set (base + 0, blk + "_seqdir", name + " SeqDir", 3, stepped, 0);
        set (base + 1, blk + "_seqdiv", first ? "SEQ Blk1 Divide" : name + " Divide", 3, stepped, 0);
        // Holds the last step's index, not a count: the edit operations add 1, so the default 3
        // means four steps.
        set (base + 2, blk + "_seqsize", first ? "SEQ Blk1 Size" : name + " Size", 7, stepped, 3);
        // Must stay at offset 3: blockSnapParam() points here, and snapshotOffset() jumps from 2
        // to 4 so that a recall does not write the selector itself.
        set (base + 3, blk + "_snap", first ? "SEQ Blk1 Snap" : name + " Snap", 7, stepped, 0);

        for (int s = 0; s < 8; ++s)
        {
            const auto st = num (s + 1);
            // Each row holds eight consecutive steps, so the third pitch is at base + 6.
            // shiftBlockSteps() walks the nine rows as first + 8 * row and depends on this
            // spacing.
            set (base + 4 + s, blk + "_pitch_stp" + st, name + " Step Pitch" + st, 11, stepped, 0);
            set (base + 12 + s, blk + "_onoff_stp" + st, name + " Step OnOff" + st, 1, stepped, 1);
            set (base + 20 + s, blk + "_tie_stp" + st, name + " Step Tie" + st, 1, stepped, 0);
            set (base + 28 + s, blk + "_oct_stp" + st, name + " Step Oct" + st, 4, stepped, 2);
            // The defaults of the rows that can be randomised are repeated in rowClearValues, here
            // 0.945 for velocity. Change both together, or clearing a row will no longer restore
            // its defaults.
            set (base + 36 + s, blk + "_vel_stp" + st, name + " Step Velo" + st, 1, cont, 0.945f);
            set (base + 44 + s, blk + "_gate_stp" + st, name + " Step Gate" + st, 1, cont, 0.5f);
            set (base + 52 + s, blk + "_prob_stp" + st, name + " Step Prob" + st, 1, cont, 1.0f);
            set (base + 60 + s, blk + "_shift_stp" + st, name + " Step Shift" + st, 1, cont, 0.5f);
            // Offsets 68 to 75 lie beyond the last snapshot offset, 67, so a recall leaves the
            // locks alone. A locked step is skipped by randomising and by clearing.
            set (base + 68 + s, blk + "_lock_stp" + st, name + " Step Lock" + st, 1, stepped, 0);
        }
    }

    // Scale quantiser.
    set (608, "scaler_mode", "Scale Mode", 1, stepped, 0);
    set (609, "scaler_n_root", "Scale Norm Root", 11, stepped, 0);
    set (610, "scaler_n_shift", "Scale Norm Shift", 1, stepped, 0);
    // Gives 26 choices. applyScaleParameter() clamps to 0..25, so raising the end here has no
    // effect unless that limit moves too.
    set (611, "scaler_n_scale", "Scale Norm Scale", 25, stepped, 0);
    for (int s = 0; s < 12; ++s)
        set (612 + s, "scaler_c_b" + num (s + 1), "Scaler Custom B" + num (s + 1), 1, stepped, 1);

    // Globals, transposer and MIDI trigger.
    set (624, "global_oct", "Global Octave", 4, stepped, 2);
    set (625, "global_swg", "Global Swing", 2, cont, 1);
    set (626, "transp_miditp", "Transposer Midi OnOff", 1, stepped, 0);
    set (627, "transp_tp", "Transposer Transp", 24, stepped, 12);
    set (628, "transp_order", "Transposer Order", 1, stepped, 0);
    set (629, "mtrig_onoff", "Midi Trig OnOff", 1, stepped, 0);
    set (630, "mtrig_mode", "Midi Trig Mode", 1, stepped, 0);

    // Block chainer.
    set (631, "bc_onoff", "BC OnOff", 1, stepped, 1);
    for (int s = 0; s < 64; ++s)
    {
        const auto st = num (s + 1);
        // Since 632 is divisible by 4, the default equals s % 4, and the steps start as 0, 1, 2,
        // 3, repeating.
        set (632 + s, "bc_stpblk" + st, "BC Step Blk" + st, 10, stepped, (float) ((632 + s) % 4));
        set (696 + s, "bc_stpsnap" + st, "BC Step Snap" + st, 8, stepped, 0);
    }
    set (760, "bc_seqdir", "BC SEQ Dir", 5, stepped, 0);
    // Also a last index: the default 7 covers eight steps, and 63 reaches all 64 created above.
    set (761, "bc_seqsize", "BC SEQ Size", 63, stepped, 7);
    set (762, "bc_seqspd", "BC SEQ Speed", 6, stepped, 0);
    set (763, "bc_seqsnap", "BC SEQ Snap", 7, stepped, 0);

    // Modulator units.
    for (int u = 0; u < 4; ++u)
    {
        // A unit fills offsets 0 to 141. Four units (568 entries) and the matrix (40) together
        // take exactly the indices 764 to 1371.
        const int base = modUnitBase (u);
        const auto n = num (u + 1);
        const auto id = "mod" + n;
        const auto name = "Mod" + n;

        set (base + 0, id + "_activeeng", name + " Active Engine", 4, stepped, 0);
        set (base + 1, id + "_smth", name + " Smooth", 1, cont, 0);
        set (base + 2, id + "_lfo_wave", name + " LFO Wave", 7, stepped, 0);
        set (base + 3, id + "_lfo_rate", name + " LFO Rate", 1, cont, 0.5f);
        set (base + 4, id + "_lfo_ratesync", name + " LFO RateSync", 1, stepped, 0);
        set (base + 5, id + "_lfo_ph", name + " LFO Phase", 1, cont, 0);
        set (base + 6, id + "_lfo_phinv", name + " LFO PhaseInv", 1, stepped, 0);
        set (base + 7, id + "_lfo_offst", name + " LFO Offset", 1, cont, 0.5f);
        set (base + 8, id + "_lfo_jit", name + " LFO Jitter", 1, cont, 0);
        set (base + 9, id + "_lfo_sat", name + " LFO Saturetion", 1, stepped, 0);
        set (base + 10, id + "_lfo_squ", name + " LFO Square", 1, stepped, 0);
        for (int s = 0; s < 8; ++s)
            set (base + 11 + s, id + "_plfo_wp" + num (s + 1), name + " PLFO Prob" + num (s + 1), 1, cont, 0.5f);
        set (base + 19, id + "_plfo_raterngonoff", name + " PLFO RRng", 1, stepped, 0);
        set (base + 20, id + "_plfo_raterngmin", name + " PLFO RRngMin", 1, cont, 0);
        set (base + 21, id + "_plfo_raterngmax", name + " PLFO RRngMax", 1, cont, 1);
        set (base + 22, id + "_plfo_phrngonoff", name + " PLFO PRng", 1, stepped, 0);
        set (base + 23, id + "_plfo_phrngmin", name + " PLFO PRngMin", 1, cont, 0);
        set (base + 24, id + "_plfo_phrngmax", name + " PLFO PRngMax", 1, cont, 1);
        set (base + 25, id + "_plfo_rate", name + " PLFO Rate", 1, cont, 0.5f);
        set (base + 26, id + "_plfo_sync", name + " PLFO Sync", 1, stepped, 0);
        set (base + 27, id + "_plfo_ph", name + " PLFO Phase", 1, cont, 0);
        set (base + 28, id + "_plfo_phinv", name + " PLFO PhaseInv", 1, stepped, 0);
        set (base + 29, id + "_plfo_sat", name + " PLFO Saturetion", 1, stepped, 0);
        set (base + 30, id + "_plfo_squ", name + " PLFO Square", 1, stepped, 0);
        set (base + 31, id + "_slfo_wave", name + " SLFO Wave", 13, stepped, 13);
        set (base + 32, id + "_slfo_spd", name + " SLFO Spd", 24, stepped, 9);
        // Start and size describe a window that wraps at 16: start 14 with size 3 makes the edit
        // operations touch step indices 14, 15, 0 and 1.
        set (base + 33, id + "_slfo_start", name + " SLFO Start", 15, stepped, 0);
        set (base + 34, id + "_slfo_size", name + " SLFO Size", 15, stepped, 15);
        set (base + 35, id + "_slfo_swg", name + " SLFO Swg", 1, cont, 0.5f);
        // Above 0, randomising and clearing the rate row write the Mode2 rates at offset 117,
        // otherwise the Mode1 rates at 101.
        set (base + 36, id + "_slfo_stepratemode", name + " SLFO StepRate Mode", 1, stepped, 0);
        for (int s = 0; s < 16; ++s)
        {
            const auto st = num (s + 1);
            // The value row must directly follow the wave row, because randomisePallikSteps()
            // writes a step's value 16 places after its wave.
            set (base + 37 + s, id + "_slfo_w" + st, name + " SLFO Wave" + st, 12, stepped, 0);
            set (base + 53 + s, id + "_slfo_vl" + st, name + " SLFO Val" + st, 1, cont, 0);
            set (base + 69 + s, id + "_slfo_lk" + st, name + " SLFO Lock" + st, 1, stepped, 0);
            set (base + 85 + s, id + "_slfo_on" + st, name + " SLFO OnOff" + st, 1, stepped, 1);
            set (base + 101 + s, id + "_slfo_m1_r" + st, name + " SLFO Mode1 Rate" + st, 25, stepped, 0);
            set (base + 117 + s, id + "_slfo_m2_r" + st, name + " SLFO Mode2 Rate" + st, 1, cont, 0.5f);
        }
        set (base + 133, id + "_corvel_frate", name + " Corvel Rate", 1, cont, 0.5f);
        set (base + 134, id + "_corvel_srate", name + " Corvel SyncRate", 27, stepped, 12);
        set (base + 135, id + "_corvel_sync", name + " Corvel Sync", 1, stepped, 0);
        set (base + 136, id + "_sah_srcwave", name + " S&H Wave", 7, stepped, 0);
        set (base + 137, id + "_sah_srcrate", name + " S&H Src Rate", 1, cont, 0.5f);
        set (base + 138, id + "_sah_srcsync", name + " S&H Src Sync", 1, stepped, 0);
        set (base + 139, id + "_sah_srcph", name + " S&H Src Ph", 1, cont, 0);
        set (base + 140, id + "_sah_dstrate", name + " S&H Dst Rate", 1, cont, 0.5f);
        set (base + 141, id + "_sah_dstsync", name + " S&H Dst Sync", 1, stepped, 0);
    }

    // Modulation matrix.
    for (int r = 0; r < 8; ++r)
    {
        // Five entries per row, so eight rows end just before the recorder entry at 1372.
        const int base = matrixRowBase (r);
        const auto n = num (r + 1);
        set (base + 0, "modmx" + n + "_src", "ModMatrix" + n + " Source", 4, stepped, 0);
        // The end follows the layout's constant, so the range grows with the target list; the cast
        // is there because set() takes a float.
        set (base + 1, "modmx" + n + "_trg", "ModMatrix" + n + " Target", (float) ParameterLayout::lastMatrixTarget, stepped, 0);
        set (base + 2, "modmx" + n + "_dep", "ModMatrix" + n + " Depth", 1, cont, 0.5f);
        set (base + 3, "modmx" + n + "_min", "ModMatrix" + n + " Min", 1, cont, 0);
        set (base + 4, "modmx" + n + "_rng", "ModMatrix" + n + " Range", 1, cont, 1);
    }

    // Recorder.
    set (1372, "record_leng", "Record Leng", 128, stepped, 0);
}
