/*
 * Checks an engine that plays a 1024-value table as a looping modulation signal, and the parameter
 * record that feeds it. Parameter values reach MpeEnvParams through ParameterRoutes, and tables
 * through pushTable or loadTable; both raise a flag, and the engine picks up the change when it
 * renders a block. A phasor supplies the read position, either at a free rate or tied to tempo and
 * host position. Tests therefore render at least one block before they read a rate. The
 * MpeEnvParams tests cover the text form, the limiting of values and the point tree without an
 * engine.
 */
#include "EngineKindsTestHelpers.h"
#include "support/AllocationGuard.h"

#include "core/ParameterRoutes.h"
#include "modulation/MpeEnvParams.h"
#include "modulation/NoxMod2_MpeEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
// The engine is constructed from params, and members are initialised in the order of declaration,
// so params must stay declared before engine.
struct MpeRig
{
    MpeRig()
    {
        // The ids are built before the record is registered, so the routes have ids to match.
        params.buildParameterIdList (0);
        routes.add (params);
    }

    // A failed ASSERT leaves only this helper; the calling test carries on with the parameter
    // unset.
    void set (const juce::String& suffix, float v) { ASSERT_TRUE (routes.apply ("mod1_corvel_" + suffix, v)) << suffix; }

    MpeEnvParams params;
    ParameterRoutes routes;
    NoxMod2_MpeEngine engine { 0, params };
};

// Entry k holds k / 1023, so the table runs from exactly 0 to exactly 1 and the output should
// equal the phase that reads it.
juce::Array<float> rampTable()
{
    juce::Array<float> t;
    for (int k = 0; k < 1024; ++k)
        t.add ((float) k / 1023.0f);
    return t;
}

juce::Array<float> constantTable (float v)
{
    juce::Array<float> t;
    t.insertMultiple (0, v, 1024);
    return t;
}

// JUCE writes the byte count, a dot and then the encoded bytes, so 1024 floats begin with "4096.".
juce::String encode (const std::vector<float>& values)
{
    juce::MemoryBlock block (values.data(), values.size() * sizeof (float));
    return block.toBase64Encoding();
}
} // namespace

// The loop is running at its fastest free rate, so the zeros come from the missing table and not
// from a standing phase.
TEST (MpeEngine, WithoutATableOutputsZero)
{
    MpeRig rig;
    rig.set ("frate", 1.0f);
    nox::test::EngineDriver drive (rig.engine);
    for (auto v : drive.renderSamples (50))
        ASSERT_EQ (v, 0.0f);
}

TEST (MpeEngine, RampTablePlaysThePhase)
{
    MpeRig rig;
    rig.set ("frate", 1.0f); // 10 Hz
    ASSERT_TRUE (rig.params.pushTable (rampTable()));
    nox::test::EngineDriver drive (rig.engine);

    bool sawWrap = false;
    for (int b = 0; b < 40; ++b)
    {
        const float* out = drive.render();
        const float* phases = rig.engine.getPhasor().getPhases();
        for (int i = 0; i < drive.blockSize; ++i)
        {
            ASSERT_NEAR (out[i], phases[i], 1e-5f) << "block " << b << " sample " << i;
            // A fall of more than half the range can only be the loop restarting. It must reach
            // the start within one sample, without sliding down from 1 to 0.
            if (i > 0 && out[i] < out[i - 1] - 0.5f)
            {
                sawWrap = true;
                EXPECT_LT (out[i], 0.01f);
            }
        }
    }
    EXPECT_TRUE (sawWrap);
}

// The free rate is 0.01 * 1000^value Hz, so 0.5 gives 0.316228. A synced rate follows from the
// note length: a quarter at 120 bpm lasts 0.5 s, which is 2 Hz, and a factor of 1.0001 is applied
// on top.
TEST (MpeEngine, FreeAndSyncedLoopRates)
{
    struct Case
    {
        const char* name;
        bool sync;
        float value;
        float hz;
    };
    const Case cases[] = {
        { "free 0: once in 100 s", false, 0.0f, 0.01f },
        { "free 0.5", false, 0.5f, 0.316228f },
        { "free 1", false, 1.0f, 10.0f },
        { "sync 0: 1/64", true, 0.0f, 32.0f * 1.0001f },
        { "sync 12: 1/4", true, 12.0f, 2.0f * 1.0001f },
        { "sync 15: 1/2", true, 15.0f, 1.0f * 1.0001f },
        { "sync 26: 16 bars", true, 26.0f, 1.0f / 32.0f * 1.0001f },
        { "sync 27: 32 bars", true, 27.0f, 1.0f / 64.0f * 1.0001f },
    };

    for (const auto& c : cases)
    {
        MpeRig rig;
        rig.set ("sync", c.sync ? 1.0f : 0.0f);
        rig.set (c.sync ? "srate" : "frate", c.value);
        nox::test::EngineDriver drive (rig.engine);
        drive.setBpm (120.0);
        // The rate is worked out during rendering, so one block must pass before it is read.
        drive.render();
        // The tolerance is relative because the rates span 0.01 to 32 Hz.
        EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), c.hz, c.hz * 1e-4f) << c.name;
    }
}

TEST (MpeEngine, EverySyncedValueLoopsOverItsNoteLength)
{
    // Loop length in quarter notes for each synced value, shortest first:
    // 1/64, 1/32 triplet, 1/64 dotted, ... 8 bars, 16 bars, then 32 bars.
    const double beats[28] = { 1.0 / 16, 1.0 / 12, 3.0 / 32, 1.0 / 8, 1.0 / 6, 3.0 / 16, 1.0 / 4,
                               1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3,
                               3.0 / 2, 2.0, 8.0 / 3, 3.0, 4.0, 16.0 / 3, 6.0,
                               8.0, 32.0 / 3, 12.0, 16.0, 32.0, 64.0, 128.0 };
    for (int v = 0; v <= 27; ++v)
    {
        MpeRig rig;
        rig.set ("sync", 1.0f);
        rig.set ("srate", (float) v);
        nox::test::EngineDriver drive (rig.engine);
        drive.setBpm (120.0);
        drive.render();
        // For value 12 this is 1.0001 / 0.5 = 2.0002 Hz. The tolerance below is ten times finer
        // than the extra 0.0001, so the factor itself is checked as well.
        const double hz = 1.0001 / (beats[v] * 0.5); // a quarter note lasts 0.5 s at 120 bpm
        EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), hz, hz * 1e-5) << "value " << v;
    }
}

// Counts real loop restarts instead of trusting the reported rate. With four quarters to a bar, 32
// bars are 128 quarters, or 64 s at 120 bpm.
TEST (MpeEngine, LongestSyncedValuePlaysOneCycleInThirtyTwoBars)
{
    for (const auto& c : { std::pair<int, double> { 27, 128.0 }, std::pair<int, double> { 26, 64.0 } })
    {
        MpeRig rig;
        rig.set ("sync", 1.0f);
        rig.set ("srate", (float) c.first);
        ASSERT_TRUE (rig.params.pushTable (rampTable()));
        nox::test::EngineDriver drive (rig.engine, 48000.0, 4096);
        drive.setBpm (120.0);

        // The beat positions at which the ramp falls back, over 40 bars.
        std::vector<double> wraps;
        // Starts below the table's range, so the very first sample cannot look like a wrap.
        float previous = -1.0f;
        while (drive.ppq < 160.0)
        {
            const double start = drive.ppq;
            const float* out = drive.render();
            for (int i = 0; i < drive.blockSize; ++i)
            {
                // At 48 kHz and 120 bpm a quarter note is 24000 samples, which turns the sample
                // index into beats.
                if (previous - out[i] > 0.5f)
                    wraps.push_back (start + i / 24000.0);
                previous = out[i];
            }
        }
        SCOPED_TRACE ("value " + std::to_string (c.first));
        ASSERT_FALSE (wraps.empty());
        // The factor 1.0001 brings the wrap slightly forward, to 128 / 1.0001 = 127.987 beats,
        // within the tolerance.
        EXPECT_NEAR (wraps[0], c.second, 0.05) << "one cycle, from position 0";
        // The cast rounds down to whole cycles: 160 / 128 gives 1 and 160 / 64 gives 2.
        EXPECT_EQ (wraps.size(), (size_t) (160.0 / c.second));
    }
}

// srate is never set here, so the rate comes from the record's initial value. 2 Hz is a quarter
// note at 120 bpm.
TEST (MpeEngine, FreshRecordSyncsToTheDefaultQuarterNote)
{
    MpeRig rig;
    rig.set ("sync", 1.0f);
    nox::test::EngineDriver drive (rig.engine);
    drive.render();
    EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), 2.0f * 1.0001f, 1e-5f);
}

TEST (MpeEngine, TempoIsFlooredAndZeroMeans120)
{
    MpeRig rig;
    rig.set ("sync", 1.0f);
    rig.set ("srate", 12.0f);
    nox::test::EngineDriver drive (rig.engine);
    // Lets the engine take over the sync setting first; the setBpm calls below are then checked
    // without another block.
    drive.render();

    // Zero stands for an unknown tempo and becomes 120, while a small positive tempo is raised to
    // 10. At 10 bpm a quarter lasts 6 s, hence 2 / 12 Hz.
    rig.engine.setBpm (0.0f);
    EXPECT_EQ (rig.engine.getPhasor().bpm, 120.0f);
    rig.engine.setBpm (5.0f);
    EXPECT_EQ (rig.engine.getPhasor().bpm, 10.0f);
    // Synced: the rate follows the tempo at once.
    EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), 2.0f / 12.0f * 1.0001f, 1e-5f);
    rig.engine.setBpm (150.0f);
    EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), 2.5f * 1.0001f, 1e-5f);
}

TEST (MpeEngine, TableHandedOverWhilePlayingIsTakenInTheNextBlock)
{
    MpeRig rig;
    nox::test::EngineDriver drive (rig.engine);
    drive.renderSamples (4);

    // Two hand-offs before the engine renders: the second one plays.
    ASSERT_TRUE (rig.params.pushTable (constantTable (0.25f)));
    ASSERT_TRUE (rig.params.pushTable (constantTable (0.75f)));
    const float* out = drive.render();
    for (int i = 0; i < drive.blockSize; ++i)
        ASSERT_EQ (out[i], 0.75f);
    EXPECT_FALSE (rig.params.tableChanged.load());
    // Index 1024 lies one past the 1024 table values: the playback copy has an extra entry, which
    // must be renewed together with the rest.
    EXPECT_EQ (rig.engine.getPlaybackEntry (1024), 0.75f);
}

// The lock is held by a second thread because a JUCE CriticalSection can be entered again by its
// owner, so holding it here would not keep the engine out.
TEST (MpeEngine, BusyTableLockDefersTheHandOffToALaterBlock)
{
    MpeRig rig;
    nox::test::EngineDriver drive (rig.engine);
    ASSERT_TRUE (rig.params.pushTable (constantTable (0.5f)));

    std::atomic<bool> locked { false }, release { false };
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (rig.params.tableLock);
        locked = true;
        while (! release)
            std::this_thread::yield();
    });
    while (! locked)
        std::this_thread::yield();

    // The lock is released only after this call, so an engine that waited for it would hang the
    // test. It has to skip the hand-off and play on with what it has, which is no table yet.
    const float* out = drive.render();
    EXPECT_EQ (out[0], 0.0f);
    EXPECT_TRUE (rig.params.tableChanged.load()); // still waiting

    release = true;
    // Joining guarantees that the lock is free again before the next block.
    holder.join();
    out = drive.render();
    EXPECT_EQ (out[0], 0.5f);
    EXPECT_FALSE (rig.params.tableChanged.load());
}

TEST (MpeEngine, PublishesThePositionOncePerDisplayTick)
{
    MpeRig rig;
    rig.set ("frate", 1.0f);
    nox::test::EngineDriver drive (rig.engine);
    drive.renderSamples (3);

    // -1 lies outside the range of a phase, so it shows whether a block has written a position.
    drive.display.position.publish (-1.0f);
    drive.render();
    EXPECT_EQ (drive.display.position.get(), -1.0f);

    // Stands in for one display tick. It allows a single publication, which carries the phase at
    // the first sample of the block; the block after it must leave the marker alone.
    rig.engine.timerCallback();
    drive.render();
    const float published = drive.display.position.get();
    EXPECT_EQ (published, rig.engine.getPhasor().getPhases()[0]);

    drive.display.position.publish (-1.0f);
    drive.render();
    EXPECT_EQ (drive.display.position.get(), -1.0f);
}

// The text keeps the raw float bytes, so the values must come back exactly equal, not merely
// close. A record without a table saves an empty string.
TEST (MpeEnvParams, TableTextRoundTrips)
{
    MpeEnvParams a, b;
    a.buildParameterIdList (0);
    b.buildParameterIdList (0);
    EXPECT_EQ (a.saveTable(), juce::String());

    juce::Array<float> values;
    for (int k = 0; k < 1024; ++k)
        values.add (std::fmod ((float) k * 0.377f, 1.0f));
    ASSERT_TRUE (a.pushTable (values));

    const auto text = a.saveTable();
    EXPECT_TRUE (text.startsWith ("4096."));
    // 4096 bytes at six bits a character need 5462 characters, after the five of "4096.".
    EXPECT_EQ (text.length(), 5 + 5462);

    ASSERT_TRUE (b.loadTable (text));
    EXPECT_TRUE (b.tableChanged.load());
    for (int k = 0; k < 1024; ++k)
        ASSERT_EQ (b.savedTable[(size_t) k], values[k]) << k;
    EXPECT_EQ (b.saveTable(), text);
}

// Finite values are cut to 0 to 1, but NaN and infinity both become 0. Infinity must not end up as
// 1, which limiting alone would give.
TEST (MpeEnvParams, LoadedValuesAreLimitedToTheUnitRange)
{
    std::vector<float> v (1024, 0.5f);
    v[0] = 1.5f;
    v[1] = -0.2f;
    v[2] = std::numeric_limits<float>::quiet_NaN();
    v[3] = std::numeric_limits<float>::infinity();

    MpeEnvParams p;
    ASSERT_TRUE (p.loadTable (encode (v)));
    EXPECT_EQ (p.engineTable[0], 1.0f);
    EXPECT_EQ (p.engineTable[1], 0.0f);
    EXPECT_EQ (p.engineTable[2], 0.0f);
    EXPECT_EQ (p.engineTable[3], 0.0f);
    EXPECT_EQ (p.engineTable[4], 0.5f);
}

// The form has to be checked before any decoding starts: "2000000000.A" announces a size that a
// decoder would reserve before it reads the data.
TEST (MpeEnvParams, TextsNotInTheExactFormLeaveTheTableAndAllocateNothing)
{
    const auto valid = encode (std::vector<float> (1024, 0.25f));
    ASSERT_TRUE (MpeEnvParams::isExactTableText (valid));

    auto foreignCharacter = valid;
    // Keeps the length intact, so only the character check can reject this text. The changed
    // prefix below does the same for the size check.
    foreignCharacter = foreignCharacter.replaceSection (100, 1, "*");
    auto otherPrefix = "4097" + valid.substring (4);

    const juce::String texts[] = {
        "",
        "10.AAAA",
        "2000000000.A",
        "-1.A",
        "4096.",
        valid.dropLastCharacters (1),
        valid.substring (0, 2000),
        valid + "A",
        foreignCharacter,
        otherPrefix,
        " " + valid.substring (1),
        encode (std::vector<float> (1023, 0.5f)),
    };

    MpeEnvParams p;
    p.buildParameterIdList (1);
    ASSERT_TRUE (p.pushTable (constantTable (0.6f)));
    const auto before = p.saveTable();
    // pushTable has raised the flag; it is lowered so that a rejected text raising it again would
    // be noticed.
    p.tableChanged = false;

    for (const auto& text : texts)
    {
        // Starts as true, so the false expected below must come from loadTable.
        bool accepted = true;
        {
            // Counts only around loadTable; the scope closes before the later checks, where
            // saveTable builds strings.
            nox::test::ScopedAllocationCount guard;
            accepted = p.loadTable (text);
            EXPECT_EQ (guard.allocations(), 0u) << text.substring (0, 20);
        }
        EXPECT_FALSE (accepted) << text.substring (0, 20);
        EXPECT_FALSE (p.tableChanged.load());
        EXPECT_EQ (p.engineTable[10], 0.6f);
        EXPECT_EQ (p.saveTable(), before);
    }
}

// A table of the wrong length is refused outright, neither padded nor cut, and leaves flag and
// state untouched. Accepted tables pass through the same limiting as loaded text.
TEST (MpeEnvParams, HandOffAcceptsExactlyATableOf1024Values)
{
    MpeEnvParams p;
    juce::Array<float> shortTable;
    shortTable.insertMultiple (0, 0.5f, 1000);
    EXPECT_FALSE (p.pushTable (shortTable));
    EXPECT_FALSE (p.tableChanged.load());
    EXPECT_FALSE (p.hasTable());

    auto t = constantTable (0.5f);
    t.set (0, 2.0f);
    t.set (1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (p.pushTable (t));
    EXPECT_TRUE (p.hasTable());
    EXPECT_EQ (p.engineTable[0], 1.0f);
    EXPECT_EQ (p.engineTable[1], 0.0f);
}

TEST (MpeEnvParams, ParametersAndPointTree)
{
    MpeEnvParams p;
    p.buildParameterIdList (3);
    ParameterRoutes routes;
    routes.add (p);
    EXPECT_EQ (p.parameterIds, juce::StringArray ({ "mod4_corvel_frate", "mod4_corvel_srate", "mod4_corvel_sync" }));
    EXPECT_TRUE (p.pointTree.hasType ("mpe4"));

    // An id of another unit finds no route and must not mark the rate as changed.
    EXPECT_FALSE (routes.apply ("mod1_corvel_sync", 1.0f));
    EXPECT_FALSE (p.rateChanged.load());
    // The synced rate is stored scaled to 0 to 1: 27 / 27 = 1.
    EXPECT_TRUE (routes.apply ("mod4_corvel_srate", 27.0f));
    EXPECT_EQ (p.syncRate.load(), 1.0f);
    EXPECT_TRUE (p.rateChanged.load());

    juce::ValueTree child ("mpe4");
    child.setProperty ("x", 3, nullptr);
    EXPECT_TRUE (p.restorePointTree (child));
    EXPECT_EQ ((int) p.pointTree.getProperty ("x"), 3);
    // A juce::ValueTree is a handle to shared data and == compares that identity, so this shows
    // that later edits to child cannot reach the record.
    EXPECT_FALSE (p.pointTree == child); // a copy, not the same object

    // A tree of another unit's type and an invalid tree are both refused, and the stored one keeps
    // its property.
    EXPECT_FALSE (p.restorePointTree (juce::ValueTree ("mpe1")));
    EXPECT_FALSE (p.restorePointTree (juce::ValueTree()));
    EXPECT_EQ ((int) p.pointTree.getProperty ("x"), 3);

    const auto saved = p.copyPointTreeForState();
    EXPECT_TRUE (saved.isEquivalentTo (p.pointTree));
}

// Switching sync on must not make the phase jump in the block that notices it; only the following
// block aligns to the host.
TEST (MpeEngine, SyncSwitchedOnWhilePlayingTakesTheHostPositionFromTheNextBlock)
{
    MpeRig rig;
    rig.set ("srate", 12.0f); // 1/4: 2 Hz at 120 bpm
    nox::test::EngineDriver drive (rig.engine);
    // Starts away from a whole beat, so that a phase following the host differs from one counted
    // from zero.
    drive.ppq = 10.3;
    drive.renderSamples (3);

    // The block that sees the switch changes the rate; the phase runs on.
    const float phaseBefore = rig.engine.getPhasor().phase;
    rig.set ("sync", 1.0f);
    drive.render();
    EXPECT_NEAR (rig.engine.getPhasor().getPhases()[0], phaseBefore, 1e-6f);
    EXPECT_NEAR (rig.engine.getPhasor().getTargetFrequency(), 2.0f * 1.0001f, 1e-5f);

    // From then on the phase follows the host position.
    const double ppq = drive.ppq;
    // ppq is read before this call because rendering moves the driver's position on.
    drive.render();
    // Beats times 0.5 s times 2.0002 Hz gives the cycles since position 0, and the fraction is the
    // phase: ppq 10.3 would give 10.30103, so 0.30103.
    const double expected = ppq * 0.5 * 2.0 * 1.0001;
    EXPECT_NEAR (rig.engine.getPhasor().getPhases()[0], expected - std::floor (expected), 1e-4);
}
