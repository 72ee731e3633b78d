/*
 * Drives Noxdrav2AudioProcessor directly: each test builds its own processor, calls host entry
 * points such as prepareToPlay, processBlock and getStateInformation, and reads the processor's
 * members to see what changed. Timers are fired by hand through timerCallback, so a test decides
 * when deferred work happens, and isTimerRunning shows whether it was asked for. Work that begins
 * on another thread arrives in steps: the housekeeping timer picks up the request, then either
 * does the work itself or starts the timer that does. Parameters are addressed by table index, so
 * literals such as 624, 627 and 763 are tied to the order of the parameter table.
 */
#include "processor/PluginProcessor.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace
{
// Note-ons on channel 3, with keys rising from 40: { 10, 200 } gives key 40 at sample 10 and key
// 41 at sample 200. The MIDI thru test recognises host notes by this channel.
juce::MidiBuffer notesAt (std::initializer_list<int> positions)
{
    juce::MidiBuffer m;
    int note = 40;
    for (int p : positions)
        m.addEvent (juce::MidiMessage::noteOn (3, note++, (juce::uint8) 100), p);
    return m;
}

// Copies the events out as whole messages, so the result stays valid after the buffer is cleared
// or refilled.
std::vector<std::pair<int, juce::MidiMessage>> eventsOf (const juce::MidiBuffer& m)
{
    std::vector<std::pair<int, juce::MidiMessage>> out;
    for (const auto meta : m)
        out.emplace_back (meta.samplePosition, meta.getMessage());
    return out;
}
} // namespace

TEST (Processor, HostCallbacksAnswerFixedValues)
{
    Noxdrav2AudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("NOX-DRAV2"));
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), juce::String());
    // Only infinity passes here; a very long finite tail would fail.
    EXPECT_TRUE (std::isinf (p.getTailLengthSeconds()));
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
}

TEST (Processor, BusLayoutsNeedAStereoOutputAndNoActiveInput)
{
    Noxdrav2AudioProcessor p;
    using L = juce::AudioProcessor::BusesLayout;
    L stereoOut;
    stereoOut.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.isBusesLayoutSupported (stereoOut));

    // A host may list an input bus and leave it switched off. The check therefore has to look at
    // the bus's channel set; counting input buses would refuse this layout.
    L withDisabledInput = stereoOut;
    withDisabledInput.inputBuses.add (juce::AudioChannelSet::disabled());
    EXPECT_TRUE (p.isBusesLayoutSupported (withDisabledInput));

    L withInput = stereoOut;
    withInput.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.isBusesLayoutSupported (withInput));

    L mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (p.isBusesLayoutSupported (mono));

    // With no output bus there is no first element to inspect, and the answer must still be a
    // plain refusal.
    L none;
    EXPECT_FALSE (p.isBusesLayoutSupported (none));
}

TEST (Processor, ParametersAreCreatedInTableOrder)
{
    Noxdrav2AudioProcessor p;
    // The ends are checked by literal id. The loop below compares the rest with parameterTable
    // itself, so a reorder inside the table passes here and shows up only in tests that use fixed
    // indices.
    ASSERT_EQ (p.paramIds.size(), 1373);
    EXPECT_EQ (p.paramIds[0], juce::String ("blk1_seqdir"));
    EXPECT_EQ (p.paramIds[1372], juce::String ("record_leng"));

    const auto& params = p.getParameters();
    // At least, not exactly: the processor may own further parameters as long as the table's 1373
    // come first.
    ASSERT_GE (params.size(), 1373);
    for (int i = 0; i < 1373; ++i)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), p.parameterTable.parameterIds[i]);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FLOAT_EQ (p.getParameterByIndex (i), p.parameterTable.defaultValues[i]) << i;
    }
}

TEST (Processor, ParameterTreesAreTheOnesTheValueTreeStateWouldMake)
{
    // One "PARAM" child per parameter in the order of their ids, holding the
    // id and then the value, as the value-tree state writes them when it makes
    // them itself; the editor's "uistate" after them.
    Noxdrav2AudioProcessor p;
    // A ValueTree is a handle to shared data, so this reference also sees the write made at the
    // end of the test.
    const auto& state = p.valueTreeState->state;
    // 1373 parameters plus "uistate", which makes 1374 children with "uistate" at index 1373.
    ASSERT_EQ (state.getNumChildren(), 1374);
    EXPECT_TRUE (state.getChild (1373).hasType ("uistate"));
    // Filling in the defaults must leave no undo step, or the user's first undo would take the
    // initial state apart.
    EXPECT_FALSE (p.undoManager.canUndo());

    // A sorted copy: paramIds itself must stay in table order, because indexOf below turns each
    // sorted id back into its table index.
    juce::StringArray ids (p.paramIds);
    std::sort (ids.begin(), ids.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });
    for (int i = 0; i < 1373; ++i)
    {
        const auto child = state.getChild (i);
        juce::ValueTree expected ("PARAM");
        expected.setProperty ("id", ids[i], nullptr);
        expected.setProperty ("value", p.getParameterByIndex (p.paramIds.indexOf (ids[i])), nullptr);
        EXPECT_TRUE (child.isEquivalentTo (expected)) << i << " " << child.toXmlString();
        // Checked apart from the comparison above, because var treats an int 3 and a double 3.0 as
        // equal.
        EXPECT_TRUE (child["value"].isDouble()) << i;
    }

    // The parameters write into the children they were given.
    p.setParameterByIndex (5, 7.0f);
    // Called for its side effect: JUCE writes changed parameter values into the tree lazily, and
    // copyState flushes them first. Without it the child could still hold the old value. The
    // returned copy is not needed.
    p.valueTreeState->copyState();
    EXPECT_EQ ((float) state.getChildWithProperty ("id", p.paramIds[5])["value"], 7.0f);
}

TEST (Processor, SetParameterByIndexSnapsToTheRange)
{
    Noxdrav2AudioProcessor p;
    struct Case { int index; float in; float out; };
    // The last case clamps at the top of a stepped range: 70 becomes 63. The tolerance in the loop
    // leaves room for float rounding when a value passes through the 0..1 form.
    const Case cases[] = {
        { 624, 2.6f, 3.0f },   // stepped 0..4 rounds to the nearest step
        { 36, 1.7f, 1.0f },    // continuous 0..1 clamps
        { 627, -3.0f, 0.0f },  // stepped clamps below
        { 625, 1.37f, 1.37f }, // swing keeps its fraction
        { 761, 70.0f, 63.0f },
    };
    for (const auto& c : cases)
    {
        p.setParameterByIndex (c.index, c.in);
        EXPECT_NEAR (p.getParameterByIndex (c.index), c.out, 1e-5f) << c.index;
    }
    // The same writes must also reach seqGlobals: 1.37 through index 625 and 3 through index 624,
    // where 2.6 was rounded before it was stored.
    EXPECT_NEAR (p.seqGlobals.swing.load(), 1.37f, 1e-5f);
    EXPECT_EQ (p.seqGlobals.octave.load(), 3);

    // Out-of-table indices are ignored.
    p.setParameterByIndex (-1, 1.0f);
    // Valid indices run from 0 to 1372, so 1373 is the first one past the end. Reading it gives 0.
    p.setParameterByIndex (1373, 1.0f);
    EXPECT_EQ (p.getParameterByIndex (1373), 0.0f);
}

TEST (Processor, ResetAllParametersRestoresEveryDefault)
{
    Noxdrav2AudioProcessor p;
    // Since 1372 is 7 × 196, both ends of the table are moved. So is 763, which is 7 × 109 and
    // selects the chainer snapshot. The check afterwards covers all indices, because a reset that
    // changes a selection could disturb parameters this loop never touched.
    for (int i = 0; i < 1373; i += 7)
        p.setParameterByIndex (i, p.parameterTable.parameterRanges.getReference (i).end);
    p.resetAllParameters();
    for (int i = 0; i < 1373; ++i)
        EXPECT_FLOAT_EQ (p.getParameterByIndex (i), p.parameterTable.defaultValues[i]) << i;
}

TEST (Processor, StateTreeHasUiStateAndMidiBc)
{
    Noxdrav2AudioProcessor p;
    const auto& state = p.getValueTreeState()->state;
    EXPECT_EQ (state.getType().toString(), juce::String ("NOXDRAV2"));
    const auto ui = state.getChildWithName ("uistate");
    ASSERT_TRUE (ui.isValid());
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ ((double) ui.getProperty ("rndrange" + juce::String (i)), 1.0);
    // Zero-based: 0 here goes with the engine's channel 1.
    EXPECT_EQ ((int) ui.getProperty ("midich"), 0);
    EXPECT_EQ ((int) ui.getProperty ("octlock"), 0);
    EXPECT_EQ ((int) ui.getProperty ("swinglock"), 0);
    // The key is in uiStateKeys at index 15, yet a new tree has no such property, so code reading
    // it must cope with its absence.
    EXPECT_FALSE (ui.hasProperty ("midichlock"));
    EXPECT_EQ (p.midiBcTree.getType().toString(), juce::String ("MidiBc"));
    EXPECT_EQ ((int) p.midiBcTree.getProperty ("midibc"), 0);

    ASSERT_EQ (p.uiStateKeys.size(), 16u);
    // "midich" is listed twice, at index 4 with default 1 and at index 14 with default 0. The new
    // tree above holds 0, the later entry's value, so dropping or reordering either entry can
    // change the initial channel or shift the other keys.
    EXPECT_EQ (p.uiStateKeys[4].key, juce::String ("midich"));
    EXPECT_EQ (p.uiStateKeys[4].defaultValue, 1.0f);
    EXPECT_EQ (p.uiStateKeys[14].key, juce::String ("midich"));
    EXPECT_EQ (p.uiStateKeys[14].defaultValue, 0.0f);
    EXPECT_EQ (p.uiStateKeys[13].key, juce::String ("rndrange6"));
    EXPECT_EQ (p.uiStateKeys[15].key, juce::String ("midichlock"));
}

TEST (Processor, SetMidiChannelReachesEngineAndUiState)
{
    Noxdrav2AudioProcessor p;
    EXPECT_EQ (p.getEngine()->midiChannel.load(), 1);
    p.setMidiChannel (10);
    EXPECT_EQ (p.getEngine()->midiChannel.load(), 10);
    // The engine counts channels from 1 and the tree from 0, so channel 10 is stored as 9.
    EXPECT_EQ ((int) p.getValueTreeState()->state.getChildWithName ("uistate").getProperty ("midich"), 9);
}

TEST (Processor, ZeroSampleBlockLeavesEverythingAlone)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    // prepareToPlay raises the count itself, so the test compares with the value after it.
    const int prepares = p.enginePrepareCount.load();
    juce::AudioBuffer<float> buffer (2, 0);
    auto midi = notesAt ({ 0 });
    // Both passes share one MIDI buffer. With thru off, a normal block would drop the host note;
    // an empty block must leave it there, and the second pass then finds the same single event.
    for (bool thru : { false, true })
    {
        p.midiThru = thru;
        p.processBlock (buffer, midi);
        EXPECT_EQ (eventsOf (midi).size(), 1u);
    }
    EXPECT_EQ (p.enginePrepareCount.load(), prepares);
    // An empty block must not queue work for the message thread either.
    EXPECT_EQ (p.transposeFifo.getNumReady(), 0);
    EXPECT_EQ (p.snapshotFifo.getNumReady(), 0);
}

TEST (Processor, LongerBlockRePreparesOnceAndSmallBlocksNever)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 8);
    EXPECT_EQ (p.enginePrepareCount.load(), 1);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> small (2, 8);
    for (int i = 0; i < 10; ++i)
        p.processBlock (small, midi);
    EXPECT_EQ (p.enginePrepareCount.load(), 1);

    juce::AudioBuffer<float> big (2, 1024);
    p.processBlock (big, midi);
    // 1024 exceeds the prepared 8, so this block prepares the engine again. The next one is equal,
    // not longer, and the count stays at 2.
    EXPECT_EQ (p.enginePrepareCount.load(), 2);
    EXPECT_EQ (p.processSpec.maximumBlockSize, 1024u);
    EXPECT_EQ (p.processSpec.sampleRate, 48000.0);
    p.processBlock (big, midi);
    EXPECT_EQ (p.enginePrepareCount.load(), 2);

    // A smaller announced maximum never shrinks the process spec.
    p.prepareToPlay (44100.0, 256);
    // The block size keeps the larger of 1024 and 256, while the sample rate follows the new call.
    EXPECT_EQ (p.processSpec.maximumBlockSize, 1024u);
    EXPECT_EQ (p.processSpec.sampleRate, 44100.0);
}

TEST (Processor, OutputIsClearedEveryBlock)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    // The buffer goes in filled with 0.5, so a block that left the audio untouched would fail.
    // This getMagnitude overload takes a start and a length and covers both channels.
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (Processor, MidiThruKeepsOrDropsHostEvents)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);

    p.midiThru = false;
    auto dropped = notesAt ({ 10, 200 });
    p.processBlock (buffer, dropped);
    // Only channel 3 note-ons count as host notes, since the processor returns its own events in
    // the same buffer.
    for (const auto& [pos, msg] : eventsOf (dropped))
        EXPECT_FALSE (msg.getChannel() == 3 && msg.isNoteOn()) << "host note kept at " << pos;

    p.midiThru = true;
    auto kept = notesAt ({ 10, 200 });
    p.processBlock (buffer, kept);
    int hostNotes = 0;
    // Starts below zero so that an event at sample 0 passes. Equal positions are allowed; going
    // backwards is not.
    int last = -1;
    for (const auto& [pos, msg] : eventsOf (kept))
    {
        EXPECT_GE (pos, last);
        last = pos;
        if (msg.getChannel() == 3 && msg.isNoteOn())
            ++hostNotes;
    }
    EXPECT_EQ (hostNotes, 2);
}

TEST (Processor, TransposeHandOffAppliesOnlyTheNewestKey)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    struct Case { std::vector<int> offsets; float param; int display; };
    // The newest offset wins: 3, 20, 7 leaves 7, and the display shows 60 + 7 = 67. The last case
    // comes after 24, so it proves that an offset of 0 is applied as a real request and not taken
    // for "nothing new".
    const Case cases[] = {
        { { 3, 20, 7 }, 7.0f, 67 },
        { { 24 }, 24.0f, 84 },
        { { 0 }, 0.0f, 60 },
    };
    for (const auto& c : cases)
    {
        for (int o : c.offsets)
            p.transposeEvents.add ({ 5, o });
        // The block empties transposeEvents and passes the result through transposeFifo. The
        // parameter and the display change only when the timer callback drains that queue.
        p.processBlock (buffer, midi);
        EXPECT_TRUE (p.transposeEvents.isEmpty());
        p.timerCallback (Noxdrav2AudioProcessor::transposeTimer);
        EXPECT_EQ (p.getParameterByIndex (627), c.param);
        EXPECT_EQ ((int) p.transposerDisplay.getValue(), c.display);
        EXPECT_EQ (p.transposeFifo.getNumReady(), 0);
    }
}

TEST (Processor, ChainerSnapshotSelectionPushesItsValuesIntoTheParameters)
{
    Noxdrav2AudioProcessor p;
    auto& snap = p.blockChainerData.snapshots[4];
    for (int k = 0; k < 64; ++k)
    {
        // The two patterns repeat after 10 and 9 steps, so swapped or shifted arrays give wrong
        // values: step 4 holds 2 in one and 4 in the other.
        snap.stepBlock[(size_t) k] = (k * 3) % 10;
        snap.stepSnapshot[(size_t) k] = k % 9;
    }
    snap.direction = 4;
    snap.sizeMinus1 = 30;
    snap.speed = 5;

    // Selecting sets the current and the requested snapshot at once; the step parameters follow in
    // the timer callback. Steps sit at 632..695 and 696..759, then direction, size and speed at
    // 760..762.
    p.setParameterByIndex (763, 4.0f);
    EXPECT_EQ (p.blockChainerData.currentSnapshot.load(), 4);
    EXPECT_EQ (p.requestedChainerSnapshot.load(), 4);
    p.timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);
    EXPECT_EQ (p.pushedChainerSnapshot, 4);
    for (int k = 0; k < 64; ++k)
    {
        EXPECT_EQ (p.getParameterByIndex (632 + k), (float) ((k * 3) % 10)) << k;
        EXPECT_EQ (p.getParameterByIndex (696 + k), (float) (k % 9)) << k;
    }
    EXPECT_EQ (p.getParameterByIndex (760), 4.0f);
    EXPECT_EQ (p.getParameterByIndex (761), 30.0f);
    EXPECT_EQ (p.getParameterByIndex (762), 5.0f);

    // The pushed values were stored back into snapshot 4, unchanged; no other
    // snapshot was touched.
    EXPECT_EQ (snap.stepBlock[5].load(), 5);
    // Pushed parameters are stored into the current snapshot. Had the selection still been 0
    // during the push, this step would now hold 5.
    EXPECT_EQ (p.blockChainerData.snapshots[0].stepBlock[5].load(), 1);

    // Nothing is pushed again while the selection is unchanged.
    p.setParameterByIndex (632, 9.0f);
    // pushedChainerSnapshot already equals the request, so this callback does nothing. Pushing
    // again would replace the edited 9 with the stored 0.
    p.timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);
    EXPECT_EQ (p.getParameterByIndex (632), 9.0f);
}

// A save on the host's thread holds the load lock while it collects the state;
// a chainer push that meets it runs once the save is over.
TEST (Processor, ChainerPushThatMeetsASaveOnAnotherThreadRunsAfterIt)
{
    Noxdrav2AudioProcessor p;
    p.timerCallback (Noxdrav2AudioProcessor::housekeepingTimer); // this is the message thread
    p.blockChainerData.snapshots[4].stepBlock[0] = 7;
    p.setParameterByIndex (763, 4.0f);

    std::atomic<bool> held { false }, release { false };
    // The lock needs a second thread as its owner: a juce::CriticalSection is re-entrant, so
    // holding it on this thread would not keep the push out.
    std::thread save ([&] {
        const juce::ScopedLock lock (p.stateLoadLock);
        held.store (true);
        while (! release.load())
            std::this_thread::yield();
    });
    while (! held.load())
        std::this_thread::yield();
    // Must return without waiting for the lock. The other thread lets go only after release is set
    // below, so a blocking push would hang here.
    p.timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);
    EXPECT_EQ (p.getParameterByIndex (632), 0.0f) << "nothing is pushed while the save runs";
    release.store (true);
    save.join();

    // The housekeeping callback starts the push timer again for the request that could not be
    // served.
    p.timerCallback (Noxdrav2AudioProcessor::housekeepingTimer);
    ASSERT_TRUE (p.isTimerRunning (Noxdrav2AudioProcessor::chainerPushTimer)) << "the push was dropped";
    p.timerCallback (Noxdrav2AudioProcessor::chainerPushTimer);
    EXPECT_EQ (p.getParameterByIndex (632), 7.0f);
}

TEST (Processor, ParameterChangesMarkThePresetModified)
{
    Noxdrav2AudioProcessor p;
    EXPECT_EQ (p.presetName.toString(), juce::String ("Preset"));
    p.setParameterByIndex (624, 1.0f);
    EXPECT_TRUE (p.isTimerRunning (Noxdrav2AudioProcessor::modifiedMarkTimer));
    p.timerCallback (Noxdrav2AudioProcessor::modifiedMarkTimer);
    EXPECT_FALSE (p.isTimerRunning (Noxdrav2AudioProcessor::modifiedMarkTimer));
    EXPECT_EQ (p.presetName.toString(), juce::String ("Preset*"));

    // A change while a state loads stores the value but starts no mark.
    p.stopTimer (Noxdrav2AudioProcessor::modifiedMarkTimer);
    p.stateLoading = true;
    p.setParameterByIndex (624, 3.0f);
    p.stateLoading = false;
    EXPECT_FALSE (p.isTimerRunning (Noxdrav2AudioProcessor::modifiedMarkTimer));
    EXPECT_EQ (p.seqGlobals.octave.load(), 3);
}

TEST (Processor, FirstRestoreWindowClosesOnTimerSix)
{
    Noxdrav2AudioProcessor p;
    EXPECT_TRUE (p.firstRestorePending.load());
    EXPECT_TRUE (p.isTimerRunning (Noxdrav2AudioProcessor::firstRestoreTimer));
    // One-shot: the callback clears the flag and stops its own timer.
    p.timerCallback (Noxdrav2AudioProcessor::firstRestoreTimer);
    EXPECT_FALSE (p.firstRestorePending.load());
    EXPECT_FALSE (p.isTimerRunning (Noxdrav2AudioProcessor::firstRestoreTimer));
}

TEST (Processor, TimersRequestedFromTheAudioThreadStartOnTheMessageThread)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    // Both requests are made off the main thread: a parameter change and a transpose event taken
    // up by processBlock. The join below comes before any check, so nothing is read while that
    // thread still runs.
    std::thread audio ([&p] {
        p.setParameterByIndex (624, 4.0f); // automation arriving on the audio thread
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        p.transposeEvents.add ({ 0, 5 });
        p.processBlock (buffer, midi);
    });
    audio.join();
    // The other thread may only leave a request; starting a timer is left to the housekeeping
    // callback.
    EXPECT_FALSE (p.isTimerRunning (Noxdrav2AudioProcessor::modifiedMarkTimer));
    EXPECT_FALSE (p.isTimerRunning (Noxdrav2AudioProcessor::transposeTimer));
    p.timerCallback (Noxdrav2AudioProcessor::housekeepingTimer);
    EXPECT_TRUE (p.isTimerRunning (Noxdrav2AudioProcessor::modifiedMarkTimer));
    EXPECT_TRUE (p.isTimerRunning (Noxdrav2AudioProcessor::transposeTimer));
    p.timerCallback (Noxdrav2AudioProcessor::transposeTimer);
    EXPECT_EQ (p.getParameterByIndex (627), 5.0f);
}

// A host saving from its own thread while our message thread is half-way
// through a recall: the recall read the snapshot before the host's newest value
// for a step reached it, and writes the older value back after. The save must
// hold what the block holds once the recall is done, or the project reopens
// with a value the host was never told of.
TEST (Processor, SaveFromTheHostsThreadWaitsForARecallUnderWay)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    constexpr int block = 2;
    const int snap = Noxdrav2AudioProcessor::blockSnapParam (block);
    const int firstWritten = ParameterLayout::blockBase (block); // the recall writes the direction first
    const int laterStep = Noxdrav2AudioProcessor::blockFirstStepParam (block) + 1;

    // Set from another thread so that the recall is deferred. On this thread it would run at once,
    // before the listener below is in place.
    std::thread automation ([&] { p.setParameterByIndex (snap, 6.0f); });
    automation.join();

    // JUCE calls parameter listeners synchronously, so the callback runs inside the recall,
    // between its first write and its later ones.
    struct MidRecall final : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> onFirstWrite;
        void parameterValueChanged (int, float) override
        {
            // Emptied before the call, so it runs once. A second run would assign to a std::thread
            // that is still joinable, which ends the program.
            if (auto f = std::exchange (onFirstWrite, nullptr))
                f();
        }
        void parameterGestureChanged (int, bool) override {}
    } midRecall;

    juce::MemoryBlock saved;
    // Lets the wait inside the callback end early if the save gets through. When the save waits as
    // it should, the loop runs its full 100 × 10 ms and gives up. It has to be bounded, because
    // the recall cannot finish until the callback returns.
    std::atomic<bool> saveDone { false };
    // Declared outside the callback because the save is still waiting when the callback returns.
    std::thread save;
    midRecall.onFirstWrite = [&] {
        // The host's value for a later step arrives, then the host saves.
        std::thread host ([&] { p.setParameterByIndex (laterStep, 7.0f); });
        // Joined inside the recall, so the 7 has surely arrived before the save starts. This also
        // requires that a parameter write never waits for the recall to end.
        host.join();
        save = std::thread ([&] {
            p.getStateInformation (saved);
            saveDone.store (true);
        });
        // Given the time to finish, a save that does not wait for the recall
        // would take the half-recalled block.
        for (int waited = 0; waited < 1000 && ! saveDone.load(); waited += 10)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    };
    auto* param = p.getParameters()[firstWritten];
    param->addListener (&midRecall);
    p.timerCallback (Noxdrav2AudioProcessor::housekeepingTimer);
    // The listener is destroyed before the processor, so it must be taken off the parameter first.
    param->removeListener (&midRecall);
    ASSERT_TRUE (save.joinable()) << "the recall did not run";
    // Joined before the next ASSERT: a failing ASSERT returns from the test, and destroying a
    // joinable thread ends the program.
    save.join();

    // The recall read 0, the host wrote 7, and the recall wrote 0 back. A save taken in the middle
    // would hold 7, so the restored processor is compared with the live one after the recall.
    ASSERT_EQ (p.getParameterByIndex (laterStep), 0.0f) << "the recall wrote back the value it read";
    Noxdrav2AudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.getParameterByIndex (laterStep), p.getParameterByIndex (laterStep));
    EXPECT_TRUE (restored.seqBlockData[block].snapshots[6].equals (p.seqBlockData[block].snapshots[6]));
}

TEST (Processor, ProcessBlockAllocatesNothingAfterWarmUp)
{
    Noxdrav2AudioProcessor p;
    nox::test::FakePlayHead head;
    p.setPlayHead (&head);
    p.setNonRealtime (false);
    for (int blockSize : { 64, 512 })
    {
        p.prepareToPlay (48000.0, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (2048); // what JUCE's VST3 wrapper reserves for the plug-in
        for (int i = 0; i < 400; ++i) // warm-up: several bars
        {
            // Output events land in this buffer. Left there, they would come back as input to the
            // next block and pile up beyond the reserved size. Clearing keeps the storage.
            midi.clear();
            p.processBlock (buffer, midi);
            head.advance (blockSize, 48000.0);
        }
        // Counting starts after the warm-up, so buffers created above and first-use allocations
        // are left out. The 2000 blocks then cover about 2.7 s of transport at 64 samples and
        // about 21 s at 512.
        nox::test::ScopedAllocationCount guard;
        for (int i = 0; i < 2000; ++i)
        {
            midi.clear();
            p.processBlock (buffer, midi);
            head.advance (blockSize, 48000.0);
        }
        EXPECT_EQ (guard.allocations(), 0u) << "block size " << blockSize;
    }
    // The play head is destroyed before the processor, which must not keep a pointer to it.
    p.setPlayHead (nullptr);
}

TEST (Processor, SnapshotAutomationOnTheAudioThreadRecallsOnTheMessageThread)
{
    Noxdrav2AudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    // Blocks are numbered from 0 in code, so index 2 is block 3.
    auto& block3 = p.seqBlockData[2];
    const int snap = Noxdrav2AudioProcessor::blockSnapParam (2);
    const int pitch1 = Noxdrav2AudioProcessor::blockFirstStepParam (2);

    // Snapshot 6 of block 3 holds pitch 9 in step 1; the parameters show snapshot 0.
    block3.snapshots[6].pitch[0].store (9);
    // Makes sure the 9 seen later can come only from the recall.
    ASSERT_EQ (p.getParameterByIndex (pitch1), 0.0f);

    // Automation on the audio thread: the block plays snapshot 6 at once, the
    // parameters wait for the message thread.
    std::thread audio ([&] { p.setParameterByIndex (snap, 6.0f); });
    audio.join();
    EXPECT_EQ (block3.currentSnapshotIndex(), 6);
    EXPECT_EQ (block3.current().pitch[0].load(), 9);
    EXPECT_EQ (p.getParameterByIndex (pitch1), 0.0f);

    p.timerCallback (Noxdrav2AudioProcessor::housekeepingTimer);
    EXPECT_EQ (p.getParameterByIndex (pitch1), 9.0f);
    EXPECT_EQ (block3.snapshots[6].pitch[0].load(), 9) << "the recall's writes store the same values back";
    EXPECT_EQ (block3.snapshots[0].pitch[0].load(), 0) << "and leave the old snapshot alone";

    // On the message thread (an edit) the recall is immediate, as before.
    p.setParameterByIndex (snap, 0.0f);
    // The value went from 9 to 0 with no timer callback in between.
    EXPECT_EQ (p.getParameterByIndex (pitch1), 0.0f);
}
