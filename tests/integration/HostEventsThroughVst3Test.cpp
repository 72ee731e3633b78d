// The host's MIDI events as the module receives them: whatever a host puts in
// its event list (a lone F0 that a JUCE-based host sends with the size
// 0xffffffff, empty and oversized system exclusive data, notes outside the
// MIDI ranges, every status byte) never crashes the module, never reads
// outside the event's data and never leaves a note hanging. With "midithru"
// on, what the module passes back shows what it took.
#include "HostedBundle.h"

#include <gtest/gtest.h>

// The SDK's headers are not written for our warnings; its interfaces have
// no virtual destructors by design (objects are released by reference count).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#pragma GCC diagnostic ignored "-Wshadow"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace
{
namespace Vst = Steinberg::Vst;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// The largest system exclusive payload the module passes on whole.
constexpr Steinberg::uint32 largestSysEx = 65527;

// An event list as a host keeps one. The module's output events are copied as
// they arrive: a data event points into the module's own buffer.
class EventList : public Vst::IEventList
{
public:
    struct Stored
    {
        Vst::Event event {};
        std::vector<Steinberg::uint8> bytes;
    };

    std::vector<Stored> events;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Vst::Event& e) override
    {
        if (index < 0 || (size_t) index >= events.size())
            return Steinberg::kInvalidArgument;
        e = events[(size_t) index].event;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        Stored s { e, {} };
        if (e.type == Vst::Event::kDataEvent && e.data.bytes != nullptr)
            s.bytes.assign (e.data.bytes, e.data.bytes + e.data.size);
        events.push_back (std::move (s));
        return Steinberg::kResultOk;
    }

    void add (const Vst::Event& e) { events.push_back ({ e, {} }); }
};

Vst::Event noteOn (int channel, int pitch, float velocity, int offset)
{
    Vst::Event e {};
    e.type = Vst::Event::kNoteOnEvent;
    e.sampleOffset = offset;
    e.noteOn.channel = (Steinberg::int16) channel;
    e.noteOn.pitch = (Steinberg::int16) pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = -1;
    return e;
}

Vst::Event noteOff (int channel, int pitch, float velocity, int offset)
{
    Vst::Event e {};
    e.type = Vst::Event::kNoteOffEvent;
    e.sampleOffset = offset;
    e.noteOff.channel = (Steinberg::int16) channel;
    e.noteOff.pitch = (Steinberg::int16) pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = -1;
    return e;
}

Vst::Event polyPressure (int channel, int pitch, float pressure)
{
    Vst::Event e {};
    e.type = Vst::Event::kPolyPressureEvent;
    e.sampleOffset = 100;
    e.polyPressure.channel = (Steinberg::int16) channel;
    e.polyPressure.pitch = (Steinberg::int16) pitch;
    e.polyPressure.pressure = pressure;
    e.polyPressure.noteId = -1;
    return e;
}

Vst::Event dataEvent (const Steinberg::uint8* bytes, Steinberg::uint32 size, Steinberg::uint32 type = Vst::DataEvent::kMidiSysEx)
{
    Vst::Event e {};
    e.type = Vst::Event::kDataEvent;
    e.sampleOffset = 100;
    e.data.bytes = bytes;
    e.data.size = size;
    e.data.type = type;
    return e;
}

Vst::Event legacy (int controlNumber, int channel, int value, int value2 = 0)
{
    Vst::Event e {};
    e.type = Vst::Event::kLegacyMIDICCOutEvent;
    e.sampleOffset = 100;
    e.midiCCOut.controlNumber = (Steinberg::uint8) controlNumber;
    e.midiCCOut.channel = (Steinberg::int8) channel;
    e.midiCCOut.value = (Steinberg::int8) value;
    e.midiCCOut.value2 = (Steinberg::int8) value2;
    return e;
}

Vst::Event ofType (Steinberg::uint16 type)
{
    Vst::Event e {};
    e.type = type;
    e.sampleOffset = 100;
    return e;
}

#pragma GCC diagnostic pop

int midiValue (float normalised) { return (int) std::lround (normalised * 127.0f); }

// One output event as text, the sample offset first; system exclusive data by
// its size and a checksum of its bytes.
juce::String describe (const EventList::Stored& s)
{
    const auto& e = s.event;
    const auto at = juce::String (e.sampleOffset) + " ";
    switch (e.type)
    {
        case Vst::Event::kNoteOnEvent:
            return at + "on " + juce::String (e.noteOn.channel) + " " + juce::String (e.noteOn.pitch) + " "
                   + juce::String (midiValue (e.noteOn.velocity));
        case Vst::Event::kNoteOffEvent:
            return at + "off " + juce::String (e.noteOff.channel) + " " + juce::String (e.noteOff.pitch) + " "
                   + juce::String (midiValue (e.noteOff.velocity));
        case Vst::Event::kPolyPressureEvent:
            return at + "pressure " + juce::String (e.polyPressure.channel) + " " + juce::String (e.polyPressure.pitch);
        case Vst::Event::kDataEvent:
        {
            juce::uint32 sum = 0;
            for (auto b : s.bytes)
                sum = sum * 31 + b;
            return at + "sysex " + juce::String ((juce::int64) e.data.size) + " " + juce::String::toHexString ((int) sum);
        }
        case Vst::Event::kLegacyMIDICCOutEvent:
            return at + "legacy " + juce::String (e.midiCCOut.controlNumber) + " " + juce::String (e.midiCCOut.channel) + " "
                   + juce::String (e.midiCCOut.value) + " " + juce::String (e.midiCCOut.value2);
        default:
            return at + "type " + juce::String (e.type);
    }
}

juce::String sysExText (const std::vector<Steinberg::uint8>& bytes)
{
    EventList::Stored s;
    s.event = dataEvent (bytes.data(), (Steinberg::uint32) bytes.size());
    s.bytes = bytes;
    return describe (s);
}

// Notes still sounding after the events, per channel and pitch.
std::map<std::pair<int, int>, int> heldNotes (const juce::MidiBuffer& midi, std::map<std::pair<int, int>, int> held = {})
{
    for (const auto meta : midi)
    {
        const auto m = meta.getMessage();
        if (m.isNoteOn())
            ++held[{ m.getChannel(), m.getNoteNumber() }];
        else if (m.isNoteOff())
            held.erase ({ m.getChannel(), m.getNoteNumber() });
    }
    return held;
}

class HostEvents : public testing::Test
{
protected:
    void SetUp() override
    {
        instance = nox::test::createHostedInstance (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        ASSERT_TRUE (setMidiThru());
    }

    void TearDown() override
    {
        if (processor != nullptr)
            processor->release();
        if (instance != nullptr)
            instance->releaseResources();
    }

    // "midithru" on through a state the host loads, so the module hands back
    // every host event it took.
    bool setMidiThru()
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        auto xml = nox::test::pluginStateFromHostState (state);
        if (xml == nullptr)
            return false;
        xml->setAttribute ("midithru", 1);
        const auto changed = nox::test::hostStateWithPluginState (state, *xml);
        instance->setStateInformation (changed.getData(), (int) changed.getSize());
        return true;
    }

    // The module's audio processor, for blocks whose event list the test
    // writes itself (the framework's host only makes well-formed ones).
    Vst::IAudioProcessor* audioProcessor()
    {
        if (processor == nullptr)
        {
            auto* component = static_cast<Vst::IComponent*> (nox::test::moduleComponent (*instance));
            if (component != nullptr)
                component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));
            if (component != nullptr)
            {
                inputBuses = component->getBusCount (Vst::kAudio, Vst::kInput);
                outputBuses = component->getBusCount (Vst::kAudio, Vst::kOutput);
            }
        }
        return processor;
    }

    // One stopped block with these host events; what the module sent back.
    std::vector<EventList::Stored> processRaw (const std::vector<Vst::Event>& events)
    {
        auto* p = audioProcessor();
        if (p == nullptr)
        {
            ADD_FAILURE() << "the module has no audio processor interface";
            return {};
        }
        EventList in, out;
        for (const auto& e : events)
            in.add (e);

        std::vector<float> samples (2 * blockSize, 0.0f);
        float* channels[2] = { samples.data(), samples.data() + blockSize };
        std::vector<Vst::AudioBusBuffers> outputs ((size_t) juce::jmax (outputBuses, 1));
        outputs[0].numChannels = 2;
        outputs[0].channelBuffers32 = channels;
        std::vector<Vst::AudioBusBuffers> inputs ((size_t) juce::jmax (inputBuses, 1));

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = inputBuses;
        data.inputs = inputBuses > 0 ? inputs.data() : nullptr;
        data.numOutputs = outputBuses;
        data.outputs = outputs.data();
        data.inputEvents = &in;
        data.outputEvents = &out;
        EXPECT_EQ (p->process (data), Steinberg::kResultOk);
        return out.events;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    Vst::IAudioProcessor* processor = nullptr;
    Steinberg::int32 inputBuses = 0, outputBuses = 0;
};
} // namespace

TEST_F (HostEvents, EveryStatusByteFromTheFrameworksHostLeavesNoNoteHanging)
{
    // Each block: one message of each status byte, with as many data bytes
    // as that status takes (a note-on with velocity 0, so it starts no note),
    // then a note the host plays and ends. The F0 block sends the lone F0,
    // which JUCE's host passes on as system exclusive data of the size
    // 0xffffffff, and an empty F0 F7. (Shorter messages are not sent: JUCE's
    // host reads their missing data bytes from outside the message.)
    std::map<std::pair<int, int>, int> held;
    int notesPassed = 0;
    for (int status = 0x80; status <= 0xff; ++status)
    {
        SCOPED_TRACE (juce::String::toHexString (status));
        juce::AudioBuffer<float> audio (2, blockSize);
        audio.clear();
        juce::MidiBuffer midi;
        const auto note = 20 + (status & 0x3f);
        const juce::uint8 message[] = { (juce::uint8) status, 0x40, 0x00 };
        const int length = status == 0xf0 ? 1 : juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) status);
        midi.addEvent (message, length, 10);
        if (status == 0xf0)
        {
            const juce::uint8 empty[] = { 0xf0, 0xf7 };
            midi.addEvent (empty, 2, 20);
        }
        midi.addEvent (juce::MidiMessage::noteOn (6, note, (juce::uint8) 90), 100);
        midi.addEvent (juce::MidiMessage::noteOff (6, note), 400);

        instance->processBlock (audio, midi);

        bool noteCameBack = false;
        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();
            noteCameBack = noteCameBack || (m.isNoteOn() && m.getChannel() == 6 && m.getNoteNumber() == note);
            EXPECT_TRUE (juce::isPositiveAndBelow (meta.samplePosition, blockSize));
        }
        notesPassed += noteCameBack ? 1 : 0;
        held = heldNotes (midi, held);
    }
    EXPECT_EQ (notesPassed, 0x80) << "every block's note came through";
    juce::String sounding;
    for (const auto& [key, count] : held)
        sounding << " " << key.first << "/" << key.second;
    EXPECT_TRUE (held.empty()) << "left sounding (channel/note):" << sounding;
}

TEST_F (HostEvents, DamagedEventsAreDroppedAndEveryOtherEventPasses)
{
    const Steinberg::uint8 oneByte[] = { 0xf0 };
    const Steinberg::uint8 three[] = { 0x7d, 0x01, 0x02 };
    std::vector<Steinberg::uint8> largest (largestSysEx, 0x11);
    std::vector<Steinberg::uint8> tooLarge (largestSysEx + 3, 0x22);
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = (Steinberg::uint8) (i % 127);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        Vst::Event event;
        juce::String passesAs; // empty: dropped
    };
    const Case cases[] = {
        { "lone F0 (size 0xffffffff)", dataEvent (oneByte, 0xffffffffu), {} },
        { "size 0x80000000", dataEvent (oneByte, 0x80000000u), {} },
        { "size 0x7fffffff", dataEvent (oneByte, 0x7fffffffu), {} },
        { "zero-length data", dataEvent (oneByte, 0), {} },
        { "no data, no size", dataEvent (nullptr, 0), {} },
        { "no data, a size", dataEvent (nullptr, 16), {} },
        { "larger than a MIDI buffer event holds", dataEvent (largest.data(), largestSysEx + 1), {} },
        { "far larger", dataEvent (tooLarge.data(), (Steinberg::uint32) tooLarge.size()), {} },
        { "not system exclusive", dataEvent (three, 3, 7), {} },
        { "short system exclusive", dataEvent (three, 3), sysExText ({ 0x7d, 0x01, 0x02 }) },
        { "largest system exclusive", dataEvent (largest.data(), largestSysEx), sysExText (largest) },
        { "note-on pitch -1", noteOn (5, -1, 0.5f, 100), {} },
        { "note-on pitch 128", noteOn (5, 128, 0.5f, 100), {} },
        { "note-on pitch 300", noteOn (5, 300, 0.5f, 100), {} },
        { "note-on channel -1", noteOn (-1, 61, 0.5f, 100), {} },
        { "note-on channel 16", noteOn (16, 61, 0.5f, 100), {} },
        { "note-on velocity NaN", noteOn (5, 61, nan, 100), {} },
        { "note-on velocity infinite", noteOn (5, 61, inf, 100), {} },
        { "note-off pitch 128", noteOff (5, 128, 0.0f, 100), {} },
        { "note-off channel 16", noteOff (16, 61, 0.0f, 100), {} },
        { "poly pressure pitch 200", polyPressure (5, 200, 0.5f), {} },
        { "poly pressure channel 40", polyPressure (40, 61, 0.5f), {} },
        { "poly pressure NaN", polyPressure (5, 61, nan), {} },
        { "controller channel -1", legacy (7, -1, 64), {} },
        { "controller channel 16", legacy (7, 16, 64), {} },
        { "controller value -1", legacy (7, 5, -1), {} },
        { "pitch bend second value -1", legacy (Vst::kPitchBend, 5, 0, -1), {} },
        { "poly pressure controller value -1", legacy (Vst::kCtrlPolyPressure, 5, 61, -1), {} },
        { "controller number 133", legacy (133, 5, 1), {} },
        { "controller number 255", legacy (255, 5, 1), {} },
        { "note expression", ofType (Vst::Event::kNoteExpressionValueEvent), {} },
        { "unknown event kind", ofType (99), {} },
        { "controller", legacy (7, 5, 100), "100 legacy 7 5 100 0" },
        { "quarter frame", legacy (Vst::kCtrlQuarterFrame, 0, 0x35), "100 legacy 132 0 5 0" },
        { "note-on velocity above 1", noteOn (5, 61, 2.0f, 100), "100 on 5 61 127" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A valid note around the damaged event shows that the rest of the
        // block still arrives.
        const auto out = processRaw ({ noteOn (5, 40, 0.75f, 0), c.event, noteOff (5, 40, 0.0f, blockSize - 1) });
        juce::StringArray expected { "0 on 5 40 95" };
        if (c.passesAs.isNotEmpty())
            expected.add (c.passesAs);
        expected.add ("511 off 5 40 0");

        juce::StringArray got;
        for (const auto& e : out)
            got.add (describe (e));
        EXPECT_EQ (got.joinIntoString (" | "), expected.joinIntoString (" | "));
    }
}

TEST_F (HostEvents, NotesOutsideTheBlockOrWithDamagedVelocityStillEnd)
{
    // A note-on before the block and a note-off far behind it land on the
    // block's first and last sample; a note-off whose velocity is not a number
    // still ends its note.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto out = processRaw ({ noteOn (2, 50, 0.5f, -40), noteOn (2, 51, 0.5f, 10), noteOff (2, 51, nan, 20),
                                   noteOff (2, 50, 0.5f, 100000) });
    juce::StringArray got;
    for (const auto& e : out)
        got.add (describe (e));
    EXPECT_EQ (got.joinIntoString (" | "), "0 on 2 50 64 | 10 on 2 51 64 | 20 off 2 51 0 | 511 off 2 50 64");
}
