/*
 * Tests the engine that runs four modulator units, each with five selectable kinds, and the slot
 * parameters that choose a kind and switch smoothing. A rig writes LFO settings by id and slot
 * settings by position, then renders all units into a four-channel buffer, one channel per unit,
 * with a display record for each. Kind changes are passed on by a flag that the next render
 * consumes, so several tests write, render and then look at the flag or the first sample. The rest
 * cover resets, tempo, kept phases and unusual buffers or values.
 */
#include "core/ParameterRoutes.h"
#include "modulation/LfoParams.h"
#include "modulation/ModulatorRecords.h"
#include "modulation/ModSlotParams.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/NoxDRAV2_ModEngine.h"
#include "modulation/NoxMod2_LfoEngine.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The records must be declared before the engine, which is constructed from them and sees later
// writes to them. The fixed seed lets two rigs produce identical output.
struct ModRig
{
    explicit ModRig (double sampleRate = 48000.0, int blockSize = 512) : block (blockSize)
    {
        records.buildParameterIdLists();
        records.addRoutes (routes);
        engine = std::make_unique<NoxDRAV2_ModEngine> (records);
        engine->setRandomSeed (77);
        engine->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        control.setSize (4, blockSize);
        control.clear();
    }

    void setLfo (int unit, const char* suffix, float v)
    {
        // Units count from 0 in the tests but from 1 in the ids, so unit 2 writes to "mod3".
        ASSERT_TRUE (routes.apply ("mod" + juce::String (unit + 1) + suffix, v));
    }
    // Slot positions 0 to 3 select the kind and 4 to 7 set the smoothing amount.
    void setActive (int unit, int kind) { records.slots.setParameterAt (unit, (float) kind); }
    void setSmoothing (int unit, float v) { records.slots.setParameterAt (4 + unit, v); }

    void render (float ppq = 0.0f, bool playing = false, int n = -1)
    {
        engine->renderSlots (
            { juce::dsp::AudioBlock<float> (control), display.data(), ppq, playing, -1, false, n < 0 ? block : n });
    }

    const float* channel (int unit) const { return control.getReadPointer (unit); }
    // Casting to a reference throws std::bad_cast if kind 0 is not an LFO, so a wrong order of
    // kinds cannot pass unnoticed.
    NoxMod2_LfoEngine& lfoOf (int unit) { return dynamic_cast<NoxMod2_LfoEngine&> (engine->getEngine (unit, 0)); }

    int block;
    ModulatorRecords records;
    ParameterRoutes routes;
    std::unique_ptr<NoxDRAV2_ModEngine> engine;
    juce::AudioBuffer<float> control;
    std::array<ModDisplayValues, 4> display;
};
} // namespace

TEST (ModEngine, FiveDistinctEnginesPerUnitWithTheLfoFirst)
{
    ModRig rig;
    std::set<const NoxMod2_EngineBase*> seen;
    for (int u = 0; u < 4; ++u)
    {
        EXPECT_NE (dynamic_cast<NoxMod2_LfoEngine*> (&rig.engine->getEngine (u, NoxDRAV2_ModEngine::lfoKind)), nullptr);
        for (int k = 0; k < 5; ++k)
            seen.insert (&rig.engine->getEngine (u, k));
    }
    EXPECT_EQ (seen.size(), 20u);
}

TEST (ModEngine, EachUnitRendersIntoItsOwnChannel)
{
    ModRig rig;
    const float phases[] = { 0.1f, 0.3f, 0.5f, 0.7f };
    for (int u = 0; u < 4; ++u)
    {
        rig.setLfo (u, "_lfo_wave", 3.0f); // ramp
        rig.setLfo (u, "_lfo_rate", 0.0f);
        rig.setLfo (u, "_lfo_ph", phases[u]);
    }
    for (int b = 0; b < 3; ++b) // take the slow rate and let its glide end
        rig.render();
    // With the phases back at 0, a ramp outputs its phase offset. At 0.01 Hz a block adds about
    // 0.0001, well inside the tolerance.
    rig.engine->resetLfos();
    rig.render();
    for (int u = 0; u < 4; ++u)
        for (int i = 0; i < rig.block; i += 50)
            EXPECT_NEAR (rig.channel (u)[i], phases[u], 1.0e-3f) << "unit " << u;

    // Display values go to each unit's own record (published every 667 samples).
    rig.render();
    // Two 512-sample blocks since the reset exceed the 667-sample interval, so these levels were
    // published after it.
    for (int u = 0; u < 4; ++u)
        EXPECT_NEAR (rig.display[(size_t) u].level.get(), phases[u], 1.0e-3f);
}

TEST (ModEngine, ReselectingAnEngineClearsTheSmoother)
{
    ModRig rig;
    rig.setLfo (0, "_lfo_offst", 1.0f); // constant 1
    rig.setSmoothing (0, 0.5f);
    for (int b = 0; b < 100; ++b)
        rig.render();
    ASSERT_NEAR (rig.channel (0)[rig.block - 1], 1.0f, 1.0e-3f);
    // The flag must be down before the switch, or the check after setActive() would prove nothing.
    ASSERT_FALSE (rig.records.slots.slots[0].engineChanged.load());

    rig.setActive (0, 0); // a set counts as a switch, even to the same engine
    EXPECT_TRUE (rig.records.slots.slots[0].engineChanged.load());
    rig.render();
    EXPECT_FALSE (rig.records.slots.slots[0].engineChanged.load());
    const auto& s = rig.engine->getSmoother (0);
    // A one-pole filter at 0 with an input of 1 gives exactly its coefficient as the first sample.
    // Had the state been kept, the output would have stayed near 1.
    EXPECT_NEAR (rig.channel (0)[0], s.coefficient, 1.0e-6f); // rising again from 0
    EXPECT_LT (rig.channel (0)[rig.block - 1], 0.5f);

    // Without smoothing the switch is immediate.
    rig.setSmoothing (0, 0.0f);
    rig.setActive (0, 0);
    rig.render();
    EXPECT_EQ (rig.channel (0)[0], 1.0f);
}

TEST (ModEngine, SmoothingAmountOnlySwitchesSmoothingOnAndOff)
{
    // Two units with the same constant input and amounts of 0.2 and 0.9 must agree exactly: any
    // amount above 0 tested here gives the same filter.
    ModRig rig;
    rig.setLfo (0, "_lfo_offst", 1.0f);
    rig.setLfo (1, "_lfo_offst", 1.0f);
    rig.setSmoothing (0, 0.2f);
    rig.setSmoothing (1, 0.9f);
    for (int b = 0; b < 5; ++b)
    {
        rig.render();
        for (int i = 0; i < rig.block; ++i)
            ASSERT_EQ (rig.channel (0)[i], rig.channel (1)[i]);
    }
    EXPECT_LT (rig.channel (0)[0], 1.0f);

    rig.setSmoothing (0, 0.0f);
    rig.render();
    EXPECT_EQ (rig.channel (0)[0], 1.0f);
}

TEST (ModEngine, TransportStartResetsTheLfosOnlyThroughResetLfos)
{
    ModRig rig;
    for (int b = 0; b < 10; ++b)
        rig.render();
    const float phase = rig.lfoOf (2).getMainPhasor().phase;
    ASSERT_GT (phase, 0.0f);

    rig.engine->reset(); // the step LFOs
    // reset() must leave the LFO phase untouched to the bit; resetLfos() is what returns it to 0.
    EXPECT_EQ (rig.lfoOf (2).getMainPhasor().phase, phase);

    rig.engine->resetLfos();
    for (int u = 0; u < 4; ++u)
        EXPECT_EQ (rig.lfoOf (u).getMainPhasor().phase, 0.0f);
}

TEST (ModEngine, InactiveLfoKeepsItsPhase)
{
    ModRig rig;
    rig.setLfo (0, "_lfo_rate", 1.0f);
    for (int b = 0; b < 5; ++b)
        rig.render();
    const float phase = rig.lfoOf (0).getMainPhasor().phase;

    // Each other kind takes over the unit for three blocks. The idle LFO is not advanced
    // meanwhile, so on return its first sample uses the saved phase.
    for (int kind = 1; kind < 5; ++kind)
    {
        rig.setActive (0, kind);
        for (int b = 0; b < 3; ++b)
            rig.render();
    }
    EXPECT_EQ (rig.lfoOf (0).getMainPhasor().phase, phase);

    rig.setActive (0, 0);
    rig.render();
    EXPECT_EQ (rig.lfoOf (0).getMainPhasor().getPhases()[0], phase);
}

TEST (ModEngine, TempoReachesEveryUnit)
{
    ModRig rig;
    for (int u = 0; u < 4; ++u)
    {
        rig.setLfo (u, "_lfo_ratesync", 1.0f);
        rig.setLfo (u, "_lfo_rate", 14.5f / 27.0f); // 1/4
    }
    rig.engine->setBpmAll (120.0f);
    // This render lets the units take the sync and rate settings. The tempo change after it moves
    // the targets at once, with no further render.
    rig.render();
    rig.engine->setBpmAll (90.0f);
    // A quarter note at 90 bpm is 2 * 90 / 120 = 1.5 Hz, times the 1.0001 factor of synced rates.
    for (int u = 0; u < 4; ++u)
        EXPECT_NEAR (rig.lfoOf (u).getMainPhasor().getTargetFrequency(), 1.5f * 1.0001f, 1.0e-5f);

    // The engine's own tempo slot only stores the tempo.
    rig.engine->setBpm (200.0f);
    EXPECT_NEAR (rig.lfoOf (0).getMainPhasor().getTargetFrequency(), 1.5f * 1.0001f, 1.0e-5f);
    EXPECT_EQ (rig.engine->bpm, 200.0);
}

TEST (ModEngine, RendersWhileStopped)
{
    ModRig rig;
    rig.setLfo (0, "_lfo_rate", 1.0f);
    rig.render (0.0f, false);
    // Copied because the second render writes over the same buffer.
    const float first = rig.channel (0)[0];
    rig.render (0.0f, false);
    EXPECT_NE (rig.channel (0)[0], first);
}

TEST (ModEngine, HostileSlotValuesAndShortBuffersAreSafe)
{
    const auto allInUnitRange = [] (const juce::AudioBuffer<float>& buffer, int channels, int n) {
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                if (! (buffer.getSample (c, i) >= 0.0f && buffer.getSample (c, i) <= 1.0f))
                    return false;
        return true;
    };

    // An engine number out of range plays the nearest kind.
    ModRig rig, reference;
    // Stored directly, because setParameterAt() would clamp these numbers before the engine saw
    // them. The engine must then treat 42 as the last kind and -3 as the first.
    rig.records.slots.slots[1].engine.store (42);
    rig.records.slots.slots[2].engine.store (-3);
    reference.records.slots.slots[1].engine.store (NoxDRAV2_ModEngine::sampleAndHoldKind);
    reference.records.slots.slots[2].engine.store (NoxDRAV2_ModEngine::lfoKind);
    rig.render();
    reference.render();
    for (int u = 0; u < 4; ++u)
        for (int i = 0; i < rig.block; ++i)
            ASSERT_EQ (rig.channel (u)[i], reference.channel (u)[i]) << "unit " << u << ", sample " << i;
    EXPECT_TRUE (allInUnitRange (rig.control, 4, rig.block));

    // A length past the buffer renders the whole buffer; without display
    // values nothing is published to the caller's.
    for (auto& unit : rig.display)
        unit.level.publish (-5.0f);
    rig.control.clear();
    // The fill value lies outside 0..1, so a sample the engine did not write fails the range
    // check.
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (rig.control.getWritePointer (c), -1.0f, rig.block);
    rig.engine->renderSlots ({ juce::dsp::AudioBlock<float> (rig.control), nullptr, 0.0f, false, -1, false,
                               10 * rig.block });
    EXPECT_TRUE (allInUnitRange (rig.control, 4, rig.block));
    for (const auto& unit : rig.display)
        EXPECT_EQ (unit.level.get(), -5.0f);

    // A buffer with fewer channels than units renders the units it has.
    juce::AudioBuffer<float> twoChannels (2, 64);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (twoChannels.getWritePointer (c), -1.0f, 64);
    // The transport is playing, with a loop restart at sample 3 of the block and a loop end
    // pending, while two units have no channel to write to.
    rig.engine->renderSlots ({ juce::dsp::AudioBlock<float> (twoChannels), rig.display.data(), 0.0f, true, 3, true, 64 });
    EXPECT_TRUE (allInUnitRange (twoChannels, 2, 64));

    // No samples: the buffer stays as it is.
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (rig.control.getWritePointer (c), -1.0f, rig.block);
    rig.engine->renderSlots ({ juce::dsp::AudioBlock<float> (rig.control), rig.display.data(), 0.0f, true, -1, false, 0 });
    // A render of zero samples must leave each -1 in place.
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < rig.block; ++i)
            ASSERT_EQ (rig.control.getSample (c, i), -1.0f) << "channel " << c << ", sample " << i;
}

TEST (ModSlotParams, IdsAndStoredValues)
{
    ModSlotParams p;
    p.buildParameterIdList();
    EXPECT_EQ (p.parameterIds, juce::StringArray ({ "mod1_activeeng", "mod2_activeeng", "mod3_activeeng", "mod4_activeeng",
                                                    "mod1_smth", "mod2_smth", "mod3_smth", "mod4_smth" }));
    // Fractions are cut off, numbers are held to 0..4, and NaN selects kind 0.
    const struct { float value; int engine; } engines[] = { { 2.9f, 2 }, { 4.0f, 4 }, { 9.0f, 4 }, { -1.0f, 0 }, { std::nanf (""), 0 } };
    for (const auto& e : engines)
    {
        // Lowered before each write, so every row proves that a write raises the flag, even when
        // the kind stays 4 or 0.
        p.slots[3].engineChanged = false;
        p.setParameterAt (3, e.value);
        EXPECT_EQ (p.slots[3].engine.load(), e.engine) << e.value;
        EXPECT_TRUE (p.slots[3].engineChanged.load());
    }
    // Position 5 is 4 + 1, the smoothing amount of the second unit; it is reduced to on for 0.2
    // and off for 0.
    p.setParameterAt (5, 0.2f);
    EXPECT_TRUE (p.slots[1].smoothingOn.load());
    p.setParameterAt (5, 0.0f);
    EXPECT_FALSE (p.slots[1].smoothingOn.load());
}
