// Host automation of a block's snapshot parameter while the plug-in plays: the
// block plays the recalled snapshot at once, the step parameters follow on the
// plug-in's message thread, so the host sees the recalled values, and the
// audio thread does no more locking than for any other automated parameter.
#include "HostedBundle.h"
#include "MessagePump.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int snapIndex = 3;       // "blk1_snap"
constexpr int firstPitchIndex = 4; // "blk1_pitch_stp1" .. 8 follow
constexpr int lastRecalledIndex = 67; // the last step parameter a recall of block 1 writes

// Counts the host's notifications of one parameter, from whichever thread the
// plug-in reports on.
struct NotificationCount : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { count.fetch_add (1); }
    void parameterGestureChanged (int, bool) override {}
    std::atomic<int> count { 0 };
};

class BundleSnapshotAutomation : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = nox::test::createHostedInstance (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, blockSize);
        audio.setSize (2, blockSize);
        midi.ensureSize (2048);
        param (lastRecalledIndex).addListener (&lastRecalled);
    }

    void TearDown() override
    {
        if (instance != nullptr)
        {
            param (lastRecalledIndex).removeListener (&lastRecalled);
            instance->releaseResources();
            instance->setPlayHead (nullptr);
        }
    }

    juce::AudioProcessorParameter& param (int index) { return *instance->getParameters()[index]; }

    float plain (int index)
    {
        static const ParameterTable table;
        return table.parameterRanges.getReference (index).convertFrom0to1 (param (index).getValue());
    }

    // A host automation point: the new value reaches the plug-in with the next
    // block, on the thread that processes.
    void automate (int index, float plainValue) { param (index).setValue (nox::test::normalisedTableValue (index, plainValue)); }

    // An edit in the host's own parameter view.
    void edit (int index, float plainValue)
    {
        auto& p = param (index);
        p.beginChangeGesture();
        p.setValueNotifyingHost (nox::test::normalisedTableValue (index, plainValue));
        p.endChangeGesture();
    }

    void processBlock()
    {
        midi.clear();
        instance->processBlock (audio, midi);
        playHead.advance (blockSize, sampleRate);
    }

    // Runs the host's message loop, processing blocks as a playing host does,
    // until the condition holds; false after the deadline.
    bool playUntil (const std::function<bool()>& condition, int maxMilliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maxMilliseconds;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            processBlock();
            nox::host::pumpMessages (5);
        }
        return true;
    }

    // The host's own value of the snapshot changes at once; the plug-in takes
    // the change a little later and then reports every step value it recalled.
    // A step edit made before that goes into the snapshot and is then
    // overwritten by the recall of the values the snapshot held, so the
    // set-up waits for the plug-in's report of the last recalled value.
    bool selectSnapshot (float snapshot)
    {
        const int before = lastRecalled.count.load();
        edit (snapIndex, snapshot);
        return playUntil ([&] { return plain (snapIndex) == snapshot && lastRecalled.count.load() > before; });
    }

    // Edits the block's eight step pitches to first, first + 1, ... The host
    // keeps the new values at once and hands them to the plug-in with the next
    // block it processes; a snapshot change that travels in the same block as
    // the pitches would take them into the next snapshot.
    void editPitches (float first)
    {
        for (int s = 0; s < 8; ++s)
            edit (firstPitchIndex + s, first + (float) s);
        processBlock();
    }

    // Processes blocks and runs the message loop for a while, so that every
    // change on its way between the host and the plug-in arrives.
    void settle()
    {
        for (int i = 0; i < 20; ++i)
        {
            processBlock();
            nox::host::pumpMessages (5);
        }
    }

    bool pitchesAre (float first)
    {
        for (int s = 0; s < 8; ++s)
            if (plain (firstPitchIndex + s) != first + (float) s)
                return false;
        return true;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    nox::test::FakePlayHead playHead;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    NotificationCount lastRecalled;
};
} // namespace

TEST_F (BundleSnapshotAutomation, HostSeesTheRecalledStepValues)
{
    // Snapshot 2 of block 1 gets pitches 3..10, snapshot 0 keeps 0..7.
    ASSERT_TRUE (selectSnapshot (2.0f));
    editPitches (3.0f);
    ASSERT_TRUE (playUntil ([&] { return pitchesAre (3.0f); }));
    ASSERT_TRUE (selectSnapshot (0.0f));
    editPitches (0.0f);
    ASSERT_TRUE (playUntil ([&] { return plain (snapIndex) == 0.0f && pitchesAre (0.0f); }));
    // Let every change of the set-up reach the plug-in and come back.
    settle();
    ASSERT_TRUE (pitchesAre (0.0f));

    // Automation of the snapshot while playing.
    automate (snapIndex, 2.0f);
    processBlock();
    EXPECT_TRUE (playUntil ([&] { return pitchesAre (3.0f); }))
        << "the host's step values are those of the recalled snapshot";
    // The host hands the values it was told back with its next blocks; they
    // reach the plug-in before the next automation point.
    settle();
    EXPECT_TRUE (pitchesAre (3.0f));

    // And back: the recall of snapshot 0 brings its own pitches.
    automate (snapIndex, 0.0f);
    processBlock();
    EXPECT_TRUE (playUntil ([&] { return pitchesAre (0.0f); }));
}

TEST_F (BundleSnapshotAutomation, AudioThreadLocksNoMoreThanForAnyOtherParameter)
{
    if (! nox::test::countsMutexLocks())
        GTEST_SKIP() << "the sanitizer intercepts pthread_mutex_lock in this build, and Windows builds cannot replace it";

    for (int i = 0; i < 20; ++i)
        processBlock();
    // Only what the module does counts, not the host's own locking.
    const auto module = nox::test::codeRangeOfLoadedModule ("NOX-DRAV2.so");
    ASSERT_FALSE (module.isEmpty());

    // The locks of a block that delivers one ordinary automated parameter: the
    // framework's own (the wrapper's callback lock, the parameter listeners).
    std::size_t ordinary = 0;
    for (int round = 0; round < 3; ++round)
    {
        automate (firstPitchIndex + 2, (float) (round + 4));
        midi.clear();
        nox::test::ScopedThreadLockCount locks (module);
        instance->processBlock (audio, midi);
        ordinary = juce::jmax (ordinary, locks.locks());
    }

    for (const float snapshot : { 5.0f, 1.0f, 6.0f })
    {
        automate (snapIndex, snapshot);
        midi.clear();
        std::size_t snapLocks = 0;
        {
            nox::test::ScopedThreadLockCount locks (module);
            instance->processBlock (audio, midi);
            snapLocks = locks.locks();
        }
        EXPECT_LE (snapLocks, ordinary) << "snapshot " << snapshot << " (an ordinary parameter: " << ordinary << ")";
        nox::host::pumpMessages (5);
    }
}
