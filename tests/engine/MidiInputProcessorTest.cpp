/*
 * Feeds hand-built MIDI blocks to the input processor and checks the three results it writes for
 * the caller: transpose events, trigger state and snapshot selection. The fixture's run clears the
 * event list and the selection before a block but leaves the trigger state, so the trigger tests
 * can follow it from one block to the next. Settings and the key map are changed between blocks,
 * and the processor takes them up when the next block is processed. The last test works on the
 * settings object alone, through its indexed parameters.
 */
#include "engine/NoxDRAV2_MidiInputProcessor.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct Event
{
    int pos;
    int key;
    int velocity; // 0 gives a note-on with velocity 0; negative a note-off
};

juce::MidiBuffer buffer (std::initializer_list<Event> events)
{
    juce::MidiBuffer m;
    for (const auto& e : events)
    {
        // The sign picks the message type. Velocity 0 stays a note-on message here, so its
        // handling can be tested apart from real note-offs.
        if (e.velocity < 0)
            m.addEvent (juce::MidiMessage::noteOff (1, e.key, (juce::uint8) 64), e.pos);
        else
            m.addEvent (juce::MidiMessage::noteOn (1, e.key, (juce::uint8) e.velocity), e.pos);
    }
    return m;
}

struct MidiInputFixture : ::testing::Test
{
    MidiInputFixture()
    {
        // clearQuick in run keeps this storage, so the caller's list does not have to grow while
        // allocations are counted.
        transposeEvents.ensureStorageAllocated (256);
        settings.buildParameterIdList();
    }

    void run (const juce::MidiBuffer& midi)
    {
        transposeEvents.clearQuick();
        // -1 stays in place when no snapshot key is hit, so a choice from an earlier block cannot
        // pass for a new one.
        selection = { -1, -1 };
        input.process (midi, transposeEvents, trigger, selection);
    }

    // settings and map come before input because its constructor takes both, and members are
    // initialised in the order they are declared.
    MidiInputSettings settings;
    juce::ValueTree map { "MidiMapState" };
    NoxDRAV2_MidiInputProcessor input { settings, map };
    TransposeEvents transposeEvents;
    MidiTriggerState trigger;
    SnapshotSelection selection { -1, -1 };
};
} // namespace

TEST_F (MidiInputFixture, DefaultMapTriggersOn48TransposesFrom60AndHasNoSnapshotKeys)
{
    settings.transposeByMidi = true;
    settings.snapshotByMidi = true;
    // The keys are taken from the map during process, so an empty block runs before the getters
    // are asked.
    run ({});
    EXPECT_EQ (input.getTriggerKey(), 48);
    // The range is half-open: 60 to 84 are 25 keys, giving offsets 0 to 24.
    EXPECT_EQ (input.getTransposeKeys(), juce::Range<int> (60, 85));
    // A start above 127 lies beyond the MIDI key range, so no note can match and the window counts
    // as off.
    EXPECT_TRUE (input.getSnapshotKeys().getStart() > 127);

    // Every key of the window gives its offset; the neighbours do nothing.
    for (int key = 0; key < 128; ++key)
    {
        run (buffer ({ { 7, key, 100 } }));
        if (key >= 60 && key <= 84)
        {
            ASSERT_EQ (transposeEvents.size(), 1) << key;
            // The sample position must come through unchanged beside the offset: key 72 gives (7,
            // 12).
            EXPECT_EQ (transposeEvents[0], std::make_pair (7, key - 60));
        }
        else
            EXPECT_TRUE (transposeEvents.isEmpty()) << key;
        EXPECT_EQ (selection.second, -1) << key;
    }
}

// The window is 25 keys long and is cut off at 127, which itself never transposes. A first key
// outside 0 to 126 gives an empty window instead of being clamped into range.
TEST_F (MidiInputFixture, TransposeWindowFollowsTheFirstKeyAndEndsBefore127)
{
    settings.transposeByMidi = true;
    struct Case
    {
        juce::var first;
        int start, end; // expected active window [start, end), empty when equal
    };
    // First key 102 just fits, as 102 + 25 = 127. First key 110 would end at 135 and is cut to
    // 127, leaving 17 keys. 64.7 is truncated to 64, so its window ends at 89.
    const Case cases[] = {
        { 36, 36, 61 },  { 102, 102, 127 }, { 110, 110, 127 }, { 0, 0, 25 },
        { 127, 0, 0 },   { 128, 0, 0 },     { 129, 0, 0 },     { -5, 0, 0 },
        { 1.0e30, 0, 0 }, { std::numeric_limits<double>::quiet_NaN(), 0, 0 },
        { std::numeric_limits<int>::max(), 0, 0 }, { 64.7, 64, 89 },
    };

    for (const auto& c : cases)
    {
        map.setProperty ("midimap_tp", c.first, nullptr);
        // The start values lie outside the key range, so the first hit replaces both. They are
        // compared only when a window is expected.
        int lowest = 1000, highest = -1, count = 0;
        for (int key = 0; key < 128; ++key)
        {
            run (buffer ({ { 0, key, 90 } }));
            if (! transposeEvents.isEmpty())
            {
                EXPECT_EQ (transposeEvents[0].second, key - c.start) << c.first.toString() << " key " << key;
                lowest = juce::jmin (lowest, key);
                highest = juce::jmax (highest, key);
                ++count;
            }
        }
        // Each key is played once, so the right count together with the right lowest and highest
        // key also rules out gaps in the window.
        EXPECT_EQ (count, c.end - c.start) << c.first.toString();
        if (c.end > c.start)
        {
            EXPECT_EQ (lowest, c.start) << c.first.toString();
            EXPECT_EQ (highest, c.end - 1) << c.first.toString();
        }
    }
}

TEST_F (MidiInputFixture, SnapshotKeysSelectZeroToSevenOnlyWhenSwitchedOn)
{
    map.setProperty ("midimap_bc", 36, nullptr);

    // With the switch on, key 38 would select 38 - 36 = 2, so -1 here comes from the switch alone.
    run (buffer ({ { 3, 38, 100 } }));
    EXPECT_EQ (selection.second, -1) << "snapshot keys are off by default";

    settings.snapshotByMidi = true;
    // The range starts below and ends above the window, so both edges, 36 and 43, are tested along
    // with their neighbours.
    for (int key = 30; key < 50; ++key)
    {
        run (buffer ({ { 3, key, 100 } }));
        EXPECT_EQ (selection.second, (key >= 36 && key <= 43) ? key - 36 : -1) << key;
    }

    // The last key of the block wins; note-offs and velocity 0 select nothing.
    run (buffer ({ { 1, 37, 100 }, { 9, 42, 100 }, { 20, 40, 0 }, { 30, 39, -1 } }));
    // Key 42 gives 42 - 36 = 6. The two later events would have given 4 and 3 had they counted.
    EXPECT_EQ (selection.second, 6);
}

TEST_F (MidiInputFixture, HostileSnapshotKeysSwitchTheWindowOff)
{
    settings.snapshotByMidi = true;
    // These values must not be clamped: -1 pulled up to 0 would make keys 0 to 7 select snapshots.
    // The largest int is here because adding a window length to it would overflow.
    for (const juce::var& v : { juce::var (std::numeric_limits<int>::max()), juce::var (-1), juce::var (128),
                               juce::var (1.0e300), juce::var (std::numeric_limits<double>::infinity()) })
    {
        map.setProperty ("midimap_bc", v, nullptr);
        for (int key = 0; key < 128; ++key)
        {
            run (buffer ({ { 0, key, 100 } }));
            EXPECT_EQ (selection.second, -1) << v.toString() << " key " << key;
        }
    }
}

TEST_F (MidiInputFixture, ToggleModeFlipsRunningWithOffsetTenSamplesEarly)
{
    settings.triggerOn = true;

    // A press reports its position less 10 samples, held at 0: 5 - 10 would be negative, so the
    // offset is 0, while 300 below gives 290.
    run (buffer ({ { 5, 48, 100 } }));
    EXPECT_TRUE (trigger.running);
    EXPECT_EQ (trigger.offset, 0);
    EXPECT_EQ (trigger.mode, 0);

    run (buffer ({ { 300, 48, 100 } }));
    EXPECT_FALSE (trigger.running);
    EXPECT_EQ (trigger.offset, 290);

    // The note-off does nothing in toggle mode; the offset stays.
    run (buffer ({ { 400, 48, -1 } }));
    EXPECT_FALSE (trigger.running);
    EXPECT_EQ (trigger.offset, 290);

    // Two key presses in one block flip twice; the offset is the second's.
    run (buffer ({ { 100, 48, 100 }, { 200, 48, 100 } }));
    // The state was stopped before this block, so two flips lead back to stopped, and 200 - 10 =
    // 190.
    EXPECT_FALSE (trigger.running);
    EXPECT_EQ (trigger.offset, 190);

    run ({});
    EXPECT_EQ (trigger.offset, 190) << "the offset is kept across blocks";
}

TEST_F (MidiInputFixture, GateModeRunsWhileTheKeyIsHeld)
{
    settings.triggerOn = true;
    // Index 2 is the trigger mode in the parameter list, and 1 selects gate mode.
    settings.setParameterAt (2, 1.0f);

    run (buffer ({ { 40, 48, 100 } }));
    EXPECT_TRUE (trigger.running);
    EXPECT_EQ (trigger.offset, 30);
    EXPECT_EQ (trigger.mode, 1);

    run (buffer ({ { 500, 48, -1 } }));
    EXPECT_FALSE (trigger.running);
    // Only the press is moved 10 samples early; the release keeps its own position, so 500 stays
    // 500.
    EXPECT_EQ (trigger.offset, 500);

    run (buffer ({ { 8, 48, 100 } }));
    EXPECT_TRUE (trigger.running);
    EXPECT_EQ (trigger.offset, 0);

    run (buffer ({ { 77, 48, 0 } }));
    EXPECT_FALSE (trigger.running) << "a note-on with velocity 0 releases the gate";
    EXPECT_EQ (trigger.offset, 77);

    // Other keys do not touch the gate.
    run (buffer ({ { 10, 48, 100 } }));
    run (buffer ({ { 20, 49, -1 }, { 30, 47, 100 } }));
    EXPECT_TRUE (trigger.running);
    EXPECT_EQ (trigger.offset, 0);
}

TEST_F (MidiInputFixture, TriggerOffReportsModeAndOffsetMinusOne)
{
    // triggerOn has not been set here, so this checks the default state.
    run ({});
    EXPECT_EQ (trigger.mode, -1);
    EXPECT_EQ (trigger.offset, -1);
    EXPECT_FALSE (trigger.running);

    run (buffer ({ { 10, 48, 100 } }));
    // A press while triggering is off must not be remembered, or the run flag would turn up once
    // triggering is switched on.
    EXPECT_FALSE (trigger.running);
    EXPECT_FALSE (input.isRunning());

    // Switching triggering on takes the running flag over at the next block.
    settings.triggerOn = true;
    run (buffer ({ { 10, 48, 100 } }));
    EXPECT_TRUE (trigger.running);
    settings.triggerOn = false;
    run ({});
    // Switching off hides the run flag from the caller but does not clear it: the empty block
    // after switching on again reports running without a new press. Only resetRunning clears it.
    EXPECT_FALSE (trigger.running);
    EXPECT_EQ (trigger.mode, -1);
    settings.triggerOn = true;
    run ({});
    EXPECT_TRUE (trigger.running);
    input.resetRunning();
    run ({});
    EXPECT_FALSE (trigger.running);
}

TEST_F (MidiInputFixture, OneKeyCanTransposeTriggerAndSelectASnapshot)
{
    settings.transposeByMidi = true;
    settings.snapshotByMidi = true;
    settings.triggerOn = true;
    // All three windows hold key 62: transpose gives 62 - 60 = 2, the snapshot window from 60
    // gives 2, and the trigger offset is 50 - 10 = 40.
    map.setProperty ("midimap_trig", 62, nullptr);
    map.setProperty ("midimap_bc", 60, nullptr);

    run (buffer ({ { 50, 62, 100 } }));
    ASSERT_EQ (transposeEvents.size(), 1);
    EXPECT_EQ (transposeEvents[0], std::make_pair (50, 2));
    EXPECT_EQ (selection.second, 2);
    EXPECT_TRUE (trigger.running);
    EXPECT_EQ (trigger.offset, 40);
}

TEST_F (MidiInputFixture, MapChangesTakeEffectAtTheNextBlock)
{
    settings.triggerOn = true;
    run ({});
    map.setProperty ("midimap_trig", 50, nullptr);
    EXPECT_EQ (input.getTriggerKey(), 48) << "the audio side keeps its keys until the next block";

    // The new map is read before the block's events are handled, so the old key 48 is already dead
    // in this block.
    run (buffer ({ { 0, 48, 100 } }));
    EXPECT_FALSE (trigger.running);
    run (buffer ({ { 0, 50, 100 } }));
    EXPECT_TRUE (trigger.running);

    // The trigger key off: nothing triggers.
    map.setProperty ("midimap_trig", 128, nullptr);
    // In toggle mode a single matching key would flip the state to stopped, so a flag that is
    // still set shows that none matched.
    for (int key = 0; key < 128; ++key)
        run (buffer ({ { 0, key, 100 } }));
    EXPECT_TRUE (trigger.running);
}

TEST_F (MidiInputFixture, ManyTransposeKeysInOneBlockKeepTheNewest)
{
    settings.transposeByMidi = true;
    juce::MidiBuffer m;
    for (int i = 0; i < 300; ++i)
        m.addEvent (juce::MidiMessage::noteOn (1, 60 + (i % 25), (juce::uint8) 100), i);
    // One more event after the 300: key 84 at position 400 must end up last in the list, as (400,
    // 24).
    m.addEvent (juce::MidiMessage::noteOn (1, 84, (juce::uint8) 100), 400);

    run (m);
    ASSERT_EQ (transposeEvents.size(), NoxDRAV2_MidiInputProcessor::maxTransposeEventsPerBlock);
    EXPECT_EQ (transposeEvents.getLast(), std::make_pair (400, 24));
    // The first event also stays, so whatever the limit costs is lost from between the first and
    // the newest event.
    EXPECT_EQ (transposeEvents[0], std::make_pair (0, 0));
}

TEST_F (MidiInputFixture, NonNoteMessagesAreIgnored)
{
    settings.transposeByMidi = true;
    settings.snapshotByMidi = true;
    settings.triggerOn = true;
    map.setProperty ("midimap_bc", 40, nullptr);

    juce::MidiBuffer m;
    // The data values match active keys on purpose: 48 is the trigger, 60 and 62 lie in the
    // transpose window and 41 in the snapshot window. Only the message type keeps them from
    // acting.
    m.addEvent (juce::MidiMessage::controllerEvent (1, 48, 100), 1);
    m.addEvent (juce::MidiMessage::controllerEvent (1, 60, 100), 2);
    m.addEvent (juce::MidiMessage::aftertouchChange (1, 48, 100), 3);
    m.addEvent (juce::MidiMessage::aftertouchChange (1, 62, 100), 4);
    m.addEvent (juce::MidiMessage::programChange (1, 41), 5);
    m.addEvent (juce::MidiMessage::pitchWheel (1, 60), 6);
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x48, 0x90, 0x3c, 0xf7 };
    m.addEvent (sysex, (int) sizeof (sysex), 7);
    run (m);
    EXPECT_TRUE (transposeEvents.isEmpty());
    EXPECT_EQ (selection.second, -1);
    EXPECT_FALSE (trigger.running);
}

TEST_F (MidiInputFixture, ProcessAllocatesNothing)
{
    settings.transposeByMidi = true;
    settings.snapshotByMidi = true;
    settings.triggerOn = true;
    map.setProperty ("midimap_bc", 36, nullptr);
    auto m = buffer ({ { 0, 61, 100 }, { 10, 48, 100 }, { 20, 37, 100 }, { 30, 48, -1 } });
    // The block is built and run once before counting starts, so building the buffer and any
    // first-time set-up stay out of the count.
    run (m);

    nox::test::ScopedAllocationCount guard;
    for (int i = 0; i < 100; ++i)
        run (m);
    EXPECT_EQ (guard.allocations(), 0u);
}

TEST (MidiInputSettings, ParametersStoreSwitchesAndAClampedMode)
{
    MidiInputSettings s;
    s.buildParameterIdList();
    EXPECT_EQ (s.parameterIds, juce::StringArray ({ "transp_miditp", "mtrig_onoff", "mtrig_mode" }));

    s.setParameterAt (0, 1.0f);
    s.setParameterAt (1, 0.5f);
    EXPECT_TRUE (s.transposeByMidi.load());
    EXPECT_TRUE (s.triggerOn.load());
    s.setParameterAt (0, 0.0f);
    EXPECT_FALSE (s.transposeByMidi.load());

    // The mode loses its fraction and is held to 0 or 1: 0.9 gives 0, 7 gives 1 and -3 gives 0.
    const std::pair<float, int> modes[] = { { 1.0f, 1 }, { 0.0f, 0 }, { 0.9f, 0 }, { 7.0f, 1 }, { -3.0f, 0 } };
    for (const auto& [v, expected] : modes)
    {
        s.setParameterAt (2, v);
        EXPECT_EQ (s.triggerMode.load(), expected) << v;
    }
    // Mode 1 is stored first so that a NaN turned into 0 would show.
    s.setParameterAt (2, 1.0f);
    s.setParameterAt (2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (s.triggerMode.load(), 1) << "a non-finite value is skipped";
}
