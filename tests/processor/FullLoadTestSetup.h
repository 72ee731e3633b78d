#pragma once

// The heaviest ordinary load the plug-in can be given, shared by the
// full-plug-in allocation test and the processor benchmarks: a pattern that
// keeps every part of the sequencer busy, the four modulator units running,
// and all eight matrix rows routed to every kind of target.
#include "processor/ParameterTable.h"
#include "processor/PluginProcessor.h"

#include <array>

namespace nox::test::fullload
{
inline const ParameterTable& parameterTable()
{
    static const ParameterTable table;
    return table;
}

// Index of a parameter id; set-up code only (the search is linear).
inline int indexOf (const juce::String& id)
{
    const auto index = parameterTable().indexOf (id);
    jassert (index >= 0);
    return index;
}

inline void set (Noxdrav2AudioProcessor& p, const juce::String& id, float plainValue)
{
    p.setParameterByIndex (indexOf (id), plainValue);
}

inline juce::String unitId (int unit, const char* suffix) { return "mod" + juce::String (unit + 1) + suffix; }

// Eight blocks of eight steps with every step field in use (ties, steps off,
// probabilities below 1, shifts, every direction and divider), a chainer of 64
// steps that also picks random blocks and rests, global swing and a scale.
inline void setFullPattern (Noxdrav2AudioProcessor& p)
{
    for (int b = 0; b < 8; ++b)
    {
        const auto blk = "blk" + juce::String (b + 1);
        set (p, blk + "_seqsize", 7.0f);
        set (p, blk + "_seqdir", (float) (b % 4));
        set (p, blk + "_seqdiv", (float) ((b / 2) % 4));
        for (int s = 0; s < 8; ++s)
        {
            const auto st = juce::String (s + 1);
            set (p, blk + "_pitch_stp" + st, (float) ((3 * b + 5 * s) % 12));
            set (p, blk + "_onoff_stp" + st, (s + b) % 7 == 6 ? 0.0f : 1.0f);
            set (p, blk + "_tie_stp" + st, s % 3 == 2 ? 1.0f : 0.0f);
            set (p, blk + "_oct_stp" + st, (float) ((s + b) % 5));
            set (p, blk + "_vel_stp" + st, 0.4f + 0.07f * (float) s);
            set (p, blk + "_gate_stp" + st, 0.15f + 0.1f * (float) s);
            set (p, blk + "_prob_stp" + st, s % 4 == 3 ? 0.6f : 1.0f);
            set (p, blk + "_shift_stp" + st, 0.3f + 0.05f * (float) s);
        }
    }

    set (p, "bc_seqsize", 63.0f);
    for (int s = 0; s < 64; ++s)
        set (p, "bc_stpblk" + juce::String (s + 1), (float) (s % 10)); // 8 = a random block, 9 = a rest

    set (p, "global_swg", 1.4f);
    set (p, "scaler_n_scale", 3.0f);
    set (p, "scaler_n_root", 2.0f);
}

// The LFO active in every unit, each with other waves, rates and shaping;
// smoothing on two of them.
inline void setFourLfos (Noxdrav2AudioProcessor& p)
{
    const std::array<float, 4> waves { 0.0f, 5.0f, 7.0f, 6.0f };
    for (int u = 0; u < 4; ++u)
    {
        set (p, unitId (u, "_activeeng"), 0.0f);
        set (p, unitId (u, "_lfo_wave"), waves[(size_t) u]);
        set (p, unitId (u, "_lfo_rate"), 0.35f + 0.15f * (float) u);
        set (p, unitId (u, "_lfo_ratesync"), u % 2 == 0 ? 1.0f : 0.0f);
        set (p, unitId (u, "_lfo_jit"), 0.15f * (float) u);
        set (p, unitId (u, "_lfo_sat"), u == 1 ? 1.0f : 0.0f);
        set (p, unitId (u, "_lfo_squ"), u == 2 ? 1.0f : 0.0f);
        set (p, unitId (u, "_lfo_ph"), 0.2f * (float) u);
        set (p, unitId (u, "_smth"), u % 2 == 1 ? 0.5f : 0.0f);
    }
}

// One unit on each of the other four kinds: probability LFO with its random
// ranges, step LFO with per-step rates and swing, synced envelope, sample and
// hold on noise. Unit 1's LFO settings stay for when it is switched back.
inline void setOtherEngineKinds (Noxdrav2AudioProcessor& p)
{
    for (int u = 0; u < 4; ++u)
        set (p, unitId (u, "_activeeng"), (float) (u + 1));

    set (p, "mod1_plfo_rate", 0.8f);
    set (p, "mod1_plfo_raterngonoff", 1.0f);
    set (p, "mod1_plfo_raterngmin", 0.5f);
    set (p, "mod1_plfo_phrngonoff", 1.0f);
    set (p, "mod1_plfo_sat", 1.0f);

    set (p, "mod2_slfo_spd", 3.0f);
    set (p, "mod2_slfo_start", 4.0f);
    set (p, "mod2_slfo_size", 10.0f);
    set (p, "mod2_slfo_swg", 0.7f);
    for (int k = 1; k <= 16; ++k)
    {
        const auto st = juce::String (k);
        set (p, "mod2_slfo_w" + st, (float) (k % 13));
        set (p, "mod2_slfo_vl" + st, (float) k / 16.0f);
        set (p, "mod2_slfo_m1_r" + st, (float) ((3 * k) % 26));
        set (p, "mod2_slfo_on" + st, k % 5 == 0 ? 0.0f : 1.0f);
    }
    set (p, "mod2_smth", 0.3f);

    set (p, "mod3_corvel_sync", 1.0f);
    set (p, "mod3_corvel_srate", 20.0f);

    set (p, "mod4_sah_srcwave", 7.0f);
    set (p, "mod4_sah_srcrate", 0.8f);
    set (p, "mod4_sah_dstrate", 0.9f);
}

// Rows: pitch bend, modulation wheel, two rows on one controller (summed),
// another controller, swing of block 1, pitch of every block, transposition.
struct Row
{
    float source, target, depth, minimum, range;
};
inline constexpr std::array<Row, 8> eightRows { {
    { 1, 102, 1.0f, 0.0f, 1.0f },
    { 2, 103, 0.8f, 0.1f, 0.9f },
    { 3, 104 + 74, 0.9f, 0.0f, 1.0f },
    { 4, 104 + 74, 0.7f, 0.2f, 0.5f },
    { 1, 104 + 11, 1.0f, 0.0f, 1.0f },
    { 2, 21, 1.0f, 0.0f, 1.0f },
    { 3, 1, 0.8f, 0.0f, 1.0f },
    { 4, 101, 0.9f, 0.0f, 0.6f },
} };

inline void setEightRows (Noxdrav2AudioProcessor& p)
{
    for (int r = 0; r < 8; ++r)
    {
        const auto& row = eightRows[(size_t) r];
        const auto base = ParameterTable::matrixRowBase (r);
        p.setParameterByIndex (base + 0, row.source);
        p.setParameterByIndex (base + 1, row.target);
        p.setParameterByIndex (base + 2, row.depth);
        p.setParameterByIndex (base + 3, row.minimum);
        p.setParameterByIndex (base + 4, row.range);
    }
}
} // namespace nox::test::fullload
