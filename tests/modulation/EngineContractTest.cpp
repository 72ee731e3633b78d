// What every modulator engine kind promises the modulation engine, run over
// all five kinds: a prepared engine renders every block it is given into the
// unit range without allocating, the same seed gives the same output, a block
// of no samples writes nothing, a block nobody reads runs the state on as a
// rendered one would, and the display values are published only while shown.
#include "support/AllocationGuard.h"

#include "core/ParameterRoutes.h"
#include "modulation/LfoParams.h"
#include "modulation/ModSlotParams.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/NoxMod2_LfoEngine.h"
#include "modulation/NoxMod2_MpeEngine.h"
#include "modulation/NoxMod2_PallikEngine.h"
#include "modulation/NoxMod2_ProbLfoEngine.h"
#include "modulation/NoxMod2_SahEngine.h"
#include "modulation/PallikParams.h"
#include "modulation/ProbLfoParams.h"
#include "modulation/SahParams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Each kind with settings that make its output move within a few blocks, and
// what the kind needs before a block to publish its display values.
struct LfoKind
{
    // Does nothing, so that the typed tests can call displayTick on any kind; here a display value
    // can change only through the block calls.
    static void displayTick (NoxMod2_EngineBase&) {}
    using Params = LfoParams;
    using Engine = NoxMod2_LfoEngine;
    static void configure (ParameterRoutes& routes, Params&)
    {
        routes.apply ("mod1_lfo_rate", 0.8f);
        routes.apply ("mod1_lfo_jit", 0.3f);
    }
};

struct ProbLfoKind
{
    static void displayTick (NoxMod2_EngineBase&) {}
    using Params = ProbLfoParams;
    using Engine = NoxMod2_ProbLfoEngine;
    static void configure (ParameterRoutes& routes, Params&)
    {
        routes.apply ("mod1_plfo_rate", 0.9f);
        routes.apply ("mod1_plfo_raterngonoff", 1.0f);
        routes.apply ("mod1_plfo_raterngmin", 0.6f);
    }
};

struct PallikKind
{
    static void displayTick (NoxMod2_EngineBase&) {}
    using Params = PallikParams;
    using Engine = NoxMod2_PallikEngine;
    static void configure (ParameterRoutes& routes, Params&)
    {
        routes.apply ("mod1_slfo_spd", 1.0f);
        for (int k = 1; k <= 16; ++k)
        {
            routes.apply ("mod1_slfo_w" + juce::String (k), (float) (k % 13));
            routes.apply ("mod1_slfo_vl" + juce::String (k), 0.8f);
        }
    }
};

struct MpeKind
{
    // The envelope publishes its position once per tick of its display timer.
    static void displayTick (NoxMod2_MpeEngine& engine) { engine.timerCallback(); }
    using Params = MpeEnvParams;
    using Engine = NoxMod2_MpeEngine;
    static void configure (ParameterRoutes& routes, Params& params)
    {
        routes.apply ("mod1_corvel_sync", 1.0f);
        routes.apply ("mod1_corvel_srate", 3.0f);
        juce::Array<float> table;
        // A sawtooth of 100 points from 0 to 0.99, repeated over the 1024 points, stays in the
        // unit range yet swings nearly across it.
        for (int k = 0; k < 1024; ++k)
            table.add ((float) (k % 100) / 100.0f);
        // ASSERT_TRUE works only in a function returning void, and a failure leaves configure
        // alone; the constructor that called it runs on.
        ASSERT_TRUE (params.pushTable (table));
    }
};

struct SahKind
{
    static void displayTick (NoxMod2_EngineBase&) {}
    using Params = SahParams;
    using Engine = NoxMod2_SahEngine;
    static void configure (ParameterRoutes& routes, Params&)
    {
        routes.apply ("mod1_sah_srcwave", 7.0f);
        routes.apply ("mod1_sah_srcrate", 0.9f);
        routes.apply ("mod1_sah_dstrate", 1.0f);
    }
};

constexpr double sampleRate = 48000.0;
constexpr int preparedBlock = 512;

// One engine of a kind, prepared and driven block by block as the modulation
// engine drives it, with a host position that moves on by the block.
template <typename Kind>
struct Unit
{
    Unit()
    {
        // The ids are built before the routes are added, and the routes are there before configure
        // applies values by id. Index 0 belongs to the ids that start with mod1. The seed comes
        // ahead of prepare and reset, so that whatever random values those draw are repeatable.
        params.buildParameterIdList (0);
        routes.add (params);
        Kind::configure (routes, params);
        engine.setRandomSeed (99);
        engine.prepare ({ sampleRate, (juce::uint32) preparedBlock, 1 });
        engine.setBpm (120.0f);
        engine.reset();
        smoother.prepare (sampleRate);
        buffer.setSize (1, preparedBlock);
        buffer.clear();
    }

    // Gives the engine a view of the first n samples of the buffer, not a copy, so n must not
    // exceed preparedBlock. A loopRestartSample of -1 means no restart in the block; otherwise it
    // is a sample index within it.
    ModRenderContext contextFor (int n, int loopRestartSample = -1, bool loopEndPending = false)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        return { block.getSubBlock (0, (size_t) n), display, smoother, false, (float) ppq, true,
                 loopRestartSample, loopEndPending, n, shown };
    }

    void render (int n = preparedBlock, int loopRestartSample = -1, bool loopEndPending = false)
    {
        engine.renderBlock (contextFor (n, loopRestartSample, loopEndPending));
        // Moved on after the call, so the context carries the block's starting position: 512
        // samples at 120 BPM add 0.0213 beats. The sum is kept in double and narrowed to float per
        // block, so float rounding does not build up.
        ppq += n * 120.0 / (60.0 * sampleRate);
    }

    void advanceUnread (int n = preparedBlock)
    {
        engine.advanceUnread (contextFor (n));
        ppq += n * 120.0 / (60.0 * sampleRate);
    }

    const float* out() const { return buffer.getReadPointer (0); }

    // Declared before engine, which is constructed from params: members are built in declaration
    // order.
    typename Kind::Params params;
    ParameterRoutes routes;
    typename Kind::Engine engine { 0, params };
    ModDisplayValues display;
    OnePoleSmoother smoother;
    juce::AudioBuffer<float> buffer;
    double ppq = 0.0;
    bool shown = true;
};

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// Blocks of the prepared length and shorter ones, a host loop jump back and
// a pending loop end: every path a block can take while playing.
template <typename Kind>
void renderMixedBlocks (Unit<Kind>& unit, int numBlocks, const std::function<void (int n)>& check)
{
    for (int b = 0; b < numBlocks; ++b)
    {
        const int n = b % 7 == 3 ? 37 : preparedBlock;
        // Block 19 of each 50 announces the loop end and block 20 restarts at its middle, sample
        // 256. In longer runs the cases also meet: block 220 has 37 samples and restarts at sample
        // 18.
        if (b % 50 == 20)
            unit.render (n, n / 2, false);
        else
            unit.render (n, -1, b % 50 == 19);
        // Runs before the next block overwrites the buffer.
        check (n);
    }
}

template <typename Kind>
class EngineContract : public ::testing::Test
{
};

using EngineKinds = ::testing::Types<LfoKind, ProbLfoKind, PallikKind, MpeKind, SahKind>;

// Gives the test instances readable names in place of numbers. Sah is what remains after the other
// checks, so a new kind needs its own line or it would be named Sah too.
struct KindNames
{
    template <typename Kind>
    static std::string GetName (int)
    {
        if (std::is_same<Kind, LfoKind>()) return "Lfo";
        if (std::is_same<Kind, ProbLfoKind>()) return "ProbLfo";
        if (std::is_same<Kind, PallikKind>()) return "Pallik";
        if (std::is_same<Kind, MpeKind>()) return "Mpe";
        return "Sah";
    }
};
} // namespace

TYPED_TEST_SUITE (EngineContract, EngineKinds, KindNames);

TYPED_TEST (EngineContract, RendersEveryBlockIntoTheUnitRangeAndMoves)
{
    Unit<TypeParam> unit;
    float lowest = 1.0f, highest = 0.0f;
    renderMixedBlocks (unit, 300, [&] (int n) {
        for (int i = 0; i < n; ++i)
        {
            const float v = unit.out()[i];
            // A failed ASSERT returns from the lambda, not from the test, so later blocks still
            // run and report.
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "sample " << i << " is " << v;
            lowest = juce::jmin (lowest, v);
            highest = juce::jmax (highest, v);
        }
    });
    EXPECT_GT (highest - lowest, 0.1f) << "the output moves";
}

TYPED_TEST (EngineContract, RendersWithoutAllocatingOncePrepared)
{
    Unit<TypeParam> unit;
    // The warm-up ends with block 19, before the loop jump, so the first restart and the first
    // unread block happen while allocations are counted.
    renderMixedBlocks (unit, 20, [] (int) {});

    nox::test::ScopedAllocationCount guard;
    renderMixedBlocks (unit, 200, [] (int) {});
    unit.engine.setBpm (137.0f);
    renderMixedBlocks (unit, 50, [] (int) {});
    unit.engine.reset();
    for (int b = 0; b < 20; ++b)
        unit.advanceUnread();
    renderMixedBlocks (unit, 50, [] (int) {});
    EXPECT_EQ (guard.allocations(), 0u);
}

TYPED_TEST (EngineContract, TheSameSeedGivesTheSameOutput)
{
    Unit<TypeParam> first, second;
    std::vector<float> firstOut;
    renderMixedBlocks (first, 200, [&] (int n) { firstOut.insert (firstOut.end(), first.out(), first.out() + n); });
    size_t k = 0;
    renderMixedBlocks (second, 200, [&] (int n) {
        // k runs on across blocks of mixed length and indexes the first unit's samples in the
        // order they were stored.
        for (int i = 0; i < n; ++i, ++k)
            ASSERT_TRUE (sameBits (second.out()[i], firstOut[k])) << "sample " << k;
    });
    EXPECT_EQ (k, firstOut.size());
}

TYPED_TEST (EngineContract, ABlockOfNoSamplesWritesNothing)
{
    Unit<TypeParam> unit;
    renderMixedBlocks (unit, 10, [] (int) {});
    // -1 lies outside the unit range, so a sample written by the engine would stand out.
    juce::FloatVectorOperations::fill (unit.buffer.getWritePointer (0), -1.0f, preparedBlock);
    unit.render (0);
    unit.advanceUnread (0);
    for (int i = 0; i < preparedBlock; ++i)
        ASSERT_EQ (unit.out()[i], -1.0f) << "sample " << i;
}

TYPED_TEST (EngineContract, AnUnreadBlockRunsTheStateOnAsARenderedOne)
{
    Unit<TypeParam> always, sometimes;
    // A seed of its own keeps the mix of read and unread blocks the same in every run; about a
    // third of the 400 blocks are rendered in both units.
    juce::Random pattern (5);
    int compared = 0;
    for (int k = 0; k < 400; ++k)
    {
        const bool read = pattern.nextInt (3) == 0;
        always.render();
        if (read)
            sometimes.render();
        else
            sometimes.advanceUnread();

        // Compared for unread blocks as well, since both calls have to leave the same display
        // values.
        ASSERT_TRUE (sameBits (always.display.level.get(), sometimes.display.level.get())) << "block " << k;
        ASSERT_TRUE (sameBits (always.display.position.get(), sometimes.display.position.get())) << "block " << k;
        // An unread block has no output to compare; the next rendered one shows whether the state
        // kept up.
        if (! read)
            continue;
        ++compared;
        for (int i = 0; i < preparedBlock; ++i)
            ASSERT_TRUE (sameBits (always.out()[i], sometimes.out()[i])) << "block " << k << ", sample " << i;
    }
    EXPECT_GT (compared, 50);
}

TYPED_TEST (EngineContract, DisplayValuesArePublishedOnlyWhileShown)
{
    Unit<TypeParam> unit;
    // -5 is a marker that has to survive the hidden run and be replaced in the shown one.
    unit.display.level.publish (-5.0f);
    unit.display.position.publish (-5.0f);
    const auto tick = [&unit] (int) { TypeParam::displayTick (unit.engine); };
    unit.shown = false;
    renderMixedBlocks (unit, 100, tick);
    EXPECT_EQ (unit.display.level.get(), -5.0f);
    EXPECT_EQ (unit.display.position.get(), -5.0f);

    unit.shown = true;
    renderMixedBlocks (unit, 100, tick);
    // One changed value is enough, because the test does not require a kind to publish both.
    EXPECT_TRUE (unit.display.level.get() != -5.0f || unit.display.position.get() != -5.0f)
        << "a shown display receives its unit's values";
}
