// Block processing through the VST3 boundary: the audio output is cleared and
// host MIDI is dropped or passed on by the "midithru" switch.
#include "HostedBundle.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One rate and block size serve the hosted instance, prepareToPlay, each audio buffer and the play
// head, so valid event positions run from 0 to 511.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// One host MIDI message with its sample offset inside a block.
struct Event
{
    int sample;
    juce::MidiMessage message;
};

// Host notes that no pattern of the plug-in produces (channel 16, odd velocities).
std::vector<Event> hostNotes()
{
    // Every note-on has its note-off in the same block, so no note hangs over into the next one.
    // The offsets rise, and 511 is the last sample of a block, which covers the upper edge.
    return { { 17, juce::MidiMessage::noteOn (16, 1, (juce::uint8) 77) },
             { 200, juce::MidiMessage::noteOn (16, 3, (juce::uint8) 55) },
             { 300, juce::MidiMessage::noteOff (16, 1) },
             { 511, juce::MidiMessage::noteOff (16, 3) } };
}

// True only when position, length and every raw byte agree, so a host note that is moved by one
// sample or has another velocity counts as a different event. The sizes are compared first because
// memcmp reads b's length from both messages.
bool sameEvent (const Event& a, const juce::MidiMessageMetadata& b)
{
    const auto m = b.getMessage();
    return a.sample == b.samplePosition && a.message.getRawDataSize() == m.getRawDataSize()
           && std::memcmp (a.message.getRawData(), m.getRawData(), (size_t) m.getRawDataSize()) == 0;
}

// Gives each test its own prepared instance with a play head attached. The play head is declared
// before the instance and therefore destroyed after it, so the pointer the instance holds stays
// valid throughout.
class BundleProcessing : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = nox::test::createHostedInstance (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        // TearDown also runs after the assertion in SetUp has failed, and then there is no
        // instance to release.
        if (instance != nullptr)
        {
            instance->releaseResources();
            instance->setPlayHead (nullptr);
        }
    }

    // Processes one block holding the host notes; returns what came back.
    juce::MidiBuffer processWithHostNotes()
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        juce::MidiBuffer midi;
        for (const auto& e : hostNotes())
            midi.addEvent (e.message, e.sample);
        // The buffer is both input and output: the host notes go in, and whatever the plug-in
        // leaves there is the result.
        instance->processBlock (audio, midi);
        // Moves the transport on by exactly the block just played, so consecutive calls look like
        // continuous playback.
        playHead.advance (blockSize, sampleRate);
        return midi;
    }

    // Turns "midithru" on or off through a state the host loads; false when
    // the plug-in's state does not carry the switch.
    bool setMidiThruThroughState (bool on)
    {
        // Starts from the instance's current state and changes a single attribute, so the other
        // plug-in settings go back in as they came out. If the switch is absent, the function
        // returns before anything is loaded.
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        auto xml = nox::test::pluginStateFromHostState (state);
        if (xml == nullptr || ! xml->hasAttribute ("midithru"))
            return false;
        xml->setAttribute ("midithru", on ? 1 : 0);
        const auto changed = nox::test::hostStateWithPluginState (state, *xml);
        instance->setStateInformation (changed.getData(), (int) changed.getSize());
        return true;
    }

    nox::test::FakePlayHead playHead;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (BundleProcessing, AudioOutputIsClearedEveryBlock)
{
    // A fixed seed makes a failing block repeatable.
    juce::Random random (7);
    for (int block = 0; block < 50; ++block)
    {
        juce::AudioBuffer<float> audio (2, blockSize);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        juce::MidiBuffer midi;
        instance->processBlock (audio, midi);
        playHead.advance (blockSize, sampleRate);

        // The minimum and maximum are both 0 only if no sample in the channel differs from 0.
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            ASSERT_EQ (audio.findMinMax (ch, 0, blockSize), juce::Range<float> (0.0f, 0.0f))
                << "block " << block << " channel " << ch;
    }
}

TEST_F (BundleProcessing, HostNotesAreDroppedWithMidiThruOff)
{
    // Off is the default; when the state carries the switch, set it off
    // explicitly too, so a changed default cannot hide a fault.
    for (const bool throughState : { false, true })
    {
        // Without the switch only this second pass is left out; the pass on the default state has
        // already been checked.
        if (throughState && ! setMidiThruThroughState (false))
            continue;
        for (int block = 0; block < 8; ++block)
        {
            const auto out = processWithHostNotes();
            // The plug-in may emit notes of its own, so the output need not be empty; it just must
            // not hold an exact copy of a host event.
            for (const auto meta : out)
                for (const auto& e : hostNotes())
                    EXPECT_FALSE (sameEvent (e, meta)) << "host event came back at sample " << meta.samplePosition
                                                       << ": " << meta.getMessage().getDescription();
        }
    }
}

TEST_F (BundleProcessing, HostNotesPassWithMidiThruOn)
{
    if (! setMidiThruThroughState (true))
        GTEST_SKIP() << "the plug-in's state does not carry \"midithru\" yet, so a host cannot switch it";

    for (int block = 0; block < 8; ++block)
    {
        const auto out = processWithHostNotes();
        for (const auto& e : hostNotes())
        {
            // A search rather than a comparison by index, because the plug-in's own events may lie
            // between the host's.
            const auto found = std::any_of (out.begin(), out.end(), [&] (const auto& meta) { return sameEvent (e, meta); });
            EXPECT_TRUE (found) << "block " << block << ": missing " << e.message.getDescription() << " at " << e.sample;
        }
        // Starting at -1 lets an event at sample 0 pass, and equal positions are allowed: 17, 17,
        // 200 is in order, 200, 17 is not.
        int last = -1;
        for (const auto meta : out)
        {
            EXPECT_GE (meta.samplePosition, last) << "events in sample order";
            last = meta.samplePosition;
        }
    }

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const auto xml = nox::test::pluginStateFromHostState (saved);
    ASSERT_NE (xml, nullptr);
    // The fallback of -1 makes a missing attribute fail just as a 0 does.
    EXPECT_EQ (xml->getIntAttribute ("midithru", -1), 1) << "the switch stays in the saved state";
}
