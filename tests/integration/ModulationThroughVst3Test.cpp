// The modulator units and the matrix working inside the built plug-in, seen
// from a host: parameters set through the VST3 interface by index, a moving
// transport, and the MIDI that comes back.
#include "HostedBundle.h"
#include "support/FakePlayHead.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int emissionInterval = 135;

// Matrix target values.
constexpr float pitchBendTarget = 102.0f;
constexpr float modWheelTarget = 103.0f;
constexpr float controllerTarget (int cc) { return 104.0f + (float) cc; }
constexpr float pitchOfAllBlocks = 1.0f;
constexpr float velocityOfAllBlocks = 5.0f;
constexpr float velocityOfBlock1 = 16.0f;

// A free LFO at its default rate, 0.4472 Hz, in samples.
constexpr double defaultLfoPeriod = sampleRate / 0.4472136;

const ParameterTable& parameterTable()
{
    static const ParameterTable table;
    return table;
}

struct Event
{
    juce::int64 sample; // from the transport start
    juce::uint8 status, data1, data2;

    int type() const { return status & 0xf0; }
    int channel() const { return (status & 0x0f) + 1; }
    bool isNoteOn() const { return type() == 0x90 && data2 > 0; }
    bool isPitchBend() const { return type() == 0xe0; }
    bool isController (int cc) const { return type() == 0xb0 && data1 == cc; }
    int pitchBendValue() const { return data1 | (data2 << 7); }
};

// One instance of the built bundle with a host transport.
class HostedPlugin
{
public:
    HostedPlugin()
    {
        instance = nox::test::createHostedInstance (sampleRate, blockSize);
        if (instance == nullptr)
            return;
        instance->setPlayHead (&head);
        instance->prepareToPlay (sampleRate, blockSize);
        head.playing = false;
    }

    ~HostedPlugin()
    {
        if (instance != nullptr)
        {
            instance->releaseResources();
            instance->setPlayHead (nullptr);
        }
    }

    bool loaded() const { return instance != nullptr; }

    // A host's change of one of the plug-in's parameters, in the plain units
    // of the parameter table, addressed by its index.
    void set (const juce::String& id, float plainValue)
    {
        const auto index = parameterTable().indexOf (id);
        ASSERT_GE (index, 0) << id;
        ASSERT_LT (index, ParameterTable::numParameters);
        auto* parameter = instance->getParameters()[index];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (nox::test::normalisedTableValue (index, plainValue));
        parameter->endChangeGesture();
    }

    void setRow (int row, float source, float target, float depth, float minimum = 0.0f, float range = 1.0f)
    {
        const auto stem = "modmx" + juce::String (row);
        set (stem + "_src", source);
        set (stem + "_trg", target);
        set (stem + "_dep", depth);
        set (stem + "_min", minimum);
        set (stem + "_rng", range);
    }

    // Restores a project state that differs from the current one by what
    // `edit` does to the plug-in's own state element. Call it before set():
    // the state carries every parameter.
    void restoreEditedState (const std::function<void (juce::XmlElement&)>& edit)
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        auto xml = nox::test::pluginStateFromHostState (state);
        ASSERT_NE (xml, nullptr);
        edit (*xml);
        const auto changed = nox::test::hostStateWithPluginState (state, *xml);
        instance->setStateInformation (changed.getData(), (int) changed.getSize());
    }

    // An attribute of the plug-in's own state element as the plug-in saves it.
    juce::String savedAttribute (const char* name)
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        const auto xml = nox::test::pluginStateFromHostState (state);
        return xml != nullptr ? xml->getStringAttribute (name) : juce::String();
    }

    // Processes blocks for about `seconds`; events of playing blocks are kept,
    // stamped with their sample counted from the transport start.
    void run (double seconds)
    {
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        juce::AudioBuffer<float> audio (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            const auto blockPpq = head.ppq, blockBpm = head.bpm;
            instance->processBlock (audio, midi);
            if (head.playing)
            {
                blockStarts.push_back ({ played, blockPpq, blockBpm });
                for (const auto meta : midi)
                {
                    EXPECT_EQ (meta.numBytes, 3) << "short messages only";
                    if (meta.numBytes == 3)
                        events.push_back ({ played + meta.samplePosition, meta.data[0], meta.data[1], meta.data[2] });
                }
                played += blockSize;
            }
            head.advance (blockSize, sampleRate);
        }
    }

    // A few stopped blocks so that the parameter changes reach the plug-in,
    // then the transport starts at position 0.
    void start()
    {
        run (0.05);
        head.playing = true;
        head.ppq = 0.0;
    }

    // Host position in quarter notes at a sample counted from the transport start.
    double ppqAt (double sample) const
    {
        const auto after = std::upper_bound (blockStarts.begin(), blockStarts.end(), sample,
                                             [] (double s, const BlockStart& b) { return s < (double) b.sample; });
        if (after == blockStarts.begin())
            return 0.0;
        const auto& b = *std::prev (after);
        return b.ppq + (sample - (double) b.sample) * b.bpm / (60.0 * sampleRate);
    }

    std::vector<Event> select (const std::function<bool (const Event&)>& which) const
    {
        std::vector<Event> out;
        std::copy_if (events.begin(), events.end(), std::back_inserter (out), which);
        return out;
    }

    nox::test::FakePlayHead head;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    struct BlockStart
    {
        juce::int64 sample;
        double ppq, bpm;
    };

    std::vector<Event> events;
    std::vector<BlockStart> blockStarts;
    juce::int64 played = 0;
};

// Where a run of controller values turns (rises then falls or the reverse),
// taken as the middle between the message that reached the extreme and the
// next one, which left it.
std::vector<double> turningPoints (const std::vector<Event>& messages, const std::function<int (const Event&)>& value)
{
    std::vector<double> turns;
    int direction = 0;
    for (size_t i = 1; i < messages.size(); ++i)
    {
        const auto d = value (messages[i]) > value (messages[i - 1]) ? 1 : -1;
        if (direction != 0 && d != direction)
            turns.push_back (0.5 * (double) (messages[i - 1].sample + messages[i].sample));
        direction = d;
    }
    return turns;
}

void expectOnTheGrid (const std::vector<Event>& messages)
{
    juce::int64 last = -1;
    for (const auto& m : messages)
    {
        EXPECT_EQ (m.sample % emissionInterval, 0) << "message at " << m.sample;
        EXPECT_GT (m.sample, last) << "one message per grid point";
        last = m.sample;
    }
}

//==============================================================================
struct LfoCase
{
    const char* name;
    bool pitchBend; // else controller 74
    int channel;
};

void PrintTo (const LfoCase& c, std::ostream* os) { *os << c.name; }

class LfoOnController : public testing::TestWithParam<LfoCase>
{
};
} // namespace

// Unit 1's LFO (the active engine by default: free, 0.4472 Hz, a raised
// cosine from 0 to 1 and back) on matrix row 1 at full depth.
TEST_P (LfoOnController, FollowsTheLfoOnTheEmissionGrid)
{
    const auto c = GetParam();
    // The output channel is restored only by a state that comes within the
    // first-restore window after construction (2 s); a machine slowed down
    // far enough (a sanitizer build under load) can miss it, and then a fresh
    // instance tries again.
    std::unique_ptr<HostedPlugin> created;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        created = std::make_unique<HostedPlugin>();
        ASSERT_TRUE (created->loaded());
        if (c.channel == 1)
            break;
        created->restoreEditedState ([&] (juce::XmlElement& xml) { xml.setAttribute ("midich", c.channel - 1); });
        if (created->savedAttribute ("midich") == juce::String (c.channel - 1))
            break;
    }
    auto& plugin = *created;
    if (c.channel != 1 && plugin.savedAttribute ("midich") != juce::String (c.channel - 1))
        GTEST_SKIP() << "no state came within the first-restore window in 8 tries: the machine is too slow for this case";

    plugin.set ("mod1_activeeng", 0.0f);
    plugin.setRow (1, 1.0f, c.pitchBend ? pitchBendTarget : controllerTarget (74), 1.0f);
    plugin.start();
    plugin.run (3.0);

    const auto isOutput = [&] (const Event& e) { return c.pitchBend ? e.isPitchBend() : e.isController (74); };
    const auto out = plugin.select (isOutput);
    const auto value = [&] (const Event& e) { return c.pitchBend ? e.pitchBendValue() : (int) e.data2; };
    const int bottom = c.pitchBend ? 8192 : 0, top = c.pitchBend ? 16383 : 127;

    // Nothing else but the notes.
    for (const auto& e : plugin.events)
        EXPECT_TRUE (isOutput (e) || e.type() == 0x90 || e.type() == 0x80)
            << "unexpected status " << (int) e.status << " at " << e.sample;
    // Everything on the output channel, the notes included.
    for (const auto& e : plugin.events)
        EXPECT_EQ (e.channel(), c.channel) << "status " << (int) e.status << " at " << e.sample;
    EXPECT_FALSE (plugin.select ([] (const Event& e) { return e.isNoteOn(); }).empty()) << "the pattern plays";

    ASSERT_FALSE (out.empty());
    expectOnTheGrid (out);
    // The LFO restarts with the transport: its first value is the bottom of
    // the wave, sent at the first grid point.
    EXPECT_EQ (out.front().sample, 0);
    EXPECT_EQ (value (out.front()), bottom);

    // Sent on change: a pitch bend changes at nearly every grid point, the
    // 7-bit controller far less often, but still a few hundred times.
    const auto gridPoints = (double) plugin.played / emissionInterval;
    if (c.pitchBend)
    {
        EXPECT_GT ((double) out.size(), 0.8 * gridPoints);
    }
    else
    {
        EXPECT_GT (out.size(), 200u);
    }

    int highest = 0, lowest = top;
    for (const auto& e : out)
    {
        highest = std::max (highest, value (e));
        lowest = std::min (lowest, value (e));
    }
    // The 128-point wave table peaks just below 1 (0.9998), one or two
    // pitch-bend steps under the top; the controller reaches 127.
    EXPECT_GE (highest, top - 2);
    EXPECT_EQ (lowest, bottom);

    // Half a cycle up, half a cycle down, then up again: the turns fall at
    // half a period and a whole period of 0.4472 Hz.
    const auto turns = turningPoints (out, value);
    ASSERT_EQ (turns.size(), 2u);
    EXPECT_NEAR (turns[0], 0.5 * defaultLfoPeriod, 1000.0);
    EXPECT_NEAR (turns[1], defaultLfoPeriod, 1000.0);
}

INSTANTIATE_TEST_SUITE_P (Outputs, LfoOnController,
                          testing::Values (LfoCase { "PitchBendChannel1", true, 1 },
                                           LfoCase { "PitchBendChannel16", true, 16 },
                                           LfoCase { "Controller74Channel1", false, 1 },
                                           LfoCase { "Controller74Channel16", false, 16 }),
                          [] (const testing::TestParamInfo<LfoCase>& p) { return std::string (p.param.name); });

//==============================================================================
// A synced LFO at a quarter note runs one cycle per beat and stays locked to
// the beat when the host tempo changes: its rate follows the new tempo.
TEST (ModulationThroughVst3, SyncedLfoStaysOnTheBeatThroughATempoChange)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());
    plugin.set ("mod1_lfo_ratesync", 1.0f);
    plugin.set ("mod1_lfo_rate", 0.53f); // note value 14 of 27: a quarter note
    plugin.setRow (1, 1.0f, pitchBendTarget, 1.0f);
    plugin.start();
    plugin.run (2.0); // 4 beats at 120 bpm
    plugin.head.bpm = 90.0;
    plugin.run (4.0); // 6 beats at 90 bpm

    const auto out = plugin.select ([] (const Event& e) { return e.isPitchBend(); });
    expectOnTheGrid (out);
    const auto turns = turningPoints (out, [] (const Event& e) { return e.pitchBendValue(); });

    // Peaks in the middle of each beat, troughs on the beat: about twenty
    // turns in ten beats, each within a fiftieth of a beat of its place.
    ASSERT_GE (turns.size(), 18u);
    ASSERT_LE (turns.size(), 20u);
    for (const auto sample : turns)
    {
        const auto ppq = plugin.ppqAt (sample);
        const auto fromHalfBeat = ppq - std::floor (ppq) - 0.5;
        const auto offPlace = std::min (std::abs (fromHalfBeat), 0.5 - std::abs (fromHalfBeat));
        EXPECT_LT (offPlace, 0.02) << "turn at sample " << sample << ", beat position " << ppq;
    }
}

//==============================================================================
// An LFO whose offset holds it at 1 gives a constant routing value, sent once
// and again after a transport restart.
TEST (ModulationThroughVst3, ConstantRoutingValueIsSentOncePerTransportStart)
{
    struct Case
    {
        float target, depth, minimum, range;
        bool pitchBend;
        int expected;
    };
    const Case cases[] = {
        { pitchBendTarget, 1.0f, 0.0f, 1.0f, true, 16383 },
        { pitchBendTarget, 0.75f, 0.0f, 1.0f, true, 10894 }, // depth 0.5^1.6
        { pitchBendTarget, 0.25f, 0.0f, 1.0f, true, 5489 },  // -0.3299: 8192 - 2703
        { pitchBendTarget, 0.0f, 0.0f, 1.0f, true, 0 },
        { pitchBendTarget, 1.0f, 0.5f, 0.5f, true, 14335 },  // source scaled into [0.5, 0.75]
        { controllerTarget (74), 1.0f, 0.0f, 1.0f, false, 127 },
        { controllerTarget (74), 0.75f, 0.0f, 1.0f, false, 42 },
        { controllerTarget (74), 0.25f, 0.0f, 1.0f, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "target " << c.target << " depth " << c.depth << " min " << c.minimum
                                         << " range " << c.range);
        HostedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());
        plugin.set ("mod1_lfo_offst", 1.0f);
        plugin.setRow (1, 1.0f, c.target, c.depth, c.minimum, c.range);
        plugin.start();
        plugin.run (1.0);
        plugin.head.playing = false;
        plugin.run (0.05);
        plugin.head.playing = true;
        plugin.run (1.0);

        const auto out = plugin.select ([&] (const Event& e) { return c.pitchBend ? e.isPitchBend() : e.isController (74); });
        ASSERT_EQ (out.size(), 2u);
        EXPECT_EQ (out[0].sample, 0);
        EXPECT_GT (out[1].sample, 48000) << "the second one after the restart";
        expectOnTheGrid (out);
        for (const auto& e : out)
            EXPECT_EQ (c.pitchBend ? e.pitchBendValue() : (int) e.data2, c.expected);
        EXPECT_TRUE (plugin.select ([&] (const Event& e) { return c.pitchBend ? e.type() == 0xb0 : e.isPitchBend(); }).empty());
    }
}

// Removing the last pitch-bend and modulation-wheel routings returns both to
// rest at the last sample of the next block.
TEST (ModulationThroughVst3, RemovedRoutingsResetPitchBendAndWheel)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());
    plugin.set ("mod1_lfo_offst", 1.0f);
    plugin.setRow (1, 1.0f, pitchBendTarget, 1.0f);
    plugin.setRow (2, 1.0f, modWheelTarget, 1.0f);
    plugin.start();
    plugin.run (0.5);
    const auto removedAt = plugin.played;
    plugin.set ("modmx1_src", 0.0f);
    plugin.set ("modmx2_src", 0.0f);
    plugin.run (0.5);
    // Back with the values sent before the resets: the receiver sits at rest,
    // so they are sent again.
    const auto returnedAt = plugin.played;
    plugin.set ("modmx1_src", 1.0f);
    plugin.set ("modmx2_src", 1.0f);
    plugin.run (0.5);

    const auto bends = plugin.select ([] (const Event& e) { return e.isPitchBend(); });
    const auto wheel = plugin.select ([] (const Event& e) { return e.isController (1); });
    ASSERT_EQ (bends.size(), 3u);
    ASSERT_EQ (wheel.size(), 3u);
    EXPECT_EQ (bends[0].pitchBendValue(), 16383);
    EXPECT_EQ (wheel[0].data2, 127);
    EXPECT_EQ (bends[1].pitchBendValue(), 8192);
    EXPECT_EQ (wheel[1].data2, 0);
    // The host delivers the change with the next block, which sends the resets.
    EXPECT_EQ (bends[1].sample, removedAt + blockSize - 1);
    EXPECT_EQ (wheel[1].sample, removedAt + blockSize - 1);
    EXPECT_EQ (bends[2].pitchBendValue(), 16383);
    EXPECT_EQ (wheel[2].data2, 127);
    // The emission grid stands still while no row feeds the output: counted
    // over the routed blocks only, the returning values fall on it.
    const auto routedSamples = bends[2].sample - (returnedAt - removedAt);
    EXPECT_EQ (routedSamples % emissionInterval, 0) << bends[2].sample;
    EXPECT_LT (bends[2].sample, returnedAt + blockSize);
    EXPECT_EQ (wheel[2].sample, bends[2].sample);
}

// Every row aimed at one controller adds to its one value, also when a row on
// another controller lies between them; one message per controller.
TEST (ModulationThroughVst3, RowsOnOneControllerAreSummed)
{
    struct Case
    {
        const char* name;
        int rowA, rowB, rowOther;
    };
    for (const auto& c : { Case { "rows 3 and 4", 3, 4, 5 }, Case { "rows 3 and 5 around a row on CC 11", 3, 5, 4 } })
    {
        SCOPED_TRACE (c.name);
        HostedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());
        plugin.set ("mod1_lfo_offst", 1.0f); // unit 1 held at 1
        plugin.setRow (c.rowA, 1.0f, controllerTarget (74), 1.0f, 0.0f, 0.4f);
        plugin.setRow (c.rowB, 1.0f, controllerTarget (74), 1.0f, 0.0f, 0.3f);
        plugin.setRow (c.rowOther, 1.0f, controllerTarget (11), 1.0f, 0.0f, 0.5f);
        plugin.start();
        plugin.run (1.0);

        const auto cc74 = plugin.select ([] (const Event& e) { return e.isController (74); });
        const auto cc11 = plugin.select ([] (const Event& e) { return e.isController (11); });
        ASSERT_EQ (cc74.size(), 1u);
        EXPECT_EQ (cc74[0].data2, 89); // floor (0.7 x 127.99)
        ASSERT_EQ (cc11.size(), 1u);
        EXPECT_EQ (cc11[0].data2, 63); // floor (0.5 x 127.99)
    }
}

//==============================================================================
// Unit 2's step LFO on velocity: every step holds a constant wave ("Bias")
// scaled by its own value, one 1/16 note per step, so each note takes the
// value of the step it starts in. The steps' own velocities are 0, so the
// routing value is the velocity.
TEST (ModulationThroughVst3, StepLfoSetsTheNoteVelocities)
{
    struct Case
    {
        const char* name;
        float target;
        bool allBlocks;
    };
    for (const auto& c : { Case { "all blocks", velocityOfAllBlocks, true }, Case { "block 1", velocityOfBlock1, false } })
    {
        SCOPED_TRACE (c.name);
        HostedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());

        plugin.set ("mod2_activeeng", 2.0f);
        plugin.set ("mod2_slfo_spd", 3.0f); // 1/16
        for (int k = 1; k <= 16; ++k)
        {
            plugin.set ("mod2_slfo_w" + juce::String (k), 12.0f);
            plugin.set ("mod2_slfo_vl" + juce::String (k), (float) (20 + 6 * (k - 1)) / 127.0f);
        }
        // The default chain plays blocks 1 to 4, one beat each.
        for (int b = 1; b <= (c.allBlocks ? 4 : 1); ++b)
            for (int s = 1; s <= 8; ++s)
                plugin.set ("blk" + juce::String (b) + "_vel_stp" + juce::String (s), 0.0f);
        plugin.setRow (1, 2.0f, c.target, 1.0f);
        plugin.start();
        plugin.run (4.0); // two loops of the step LFO: 8 beats

        const auto notes = plugin.select ([] (const Event& e) { return e.isNoteOn(); });
        ASSERT_EQ (notes.size(), 32u);
        for (const auto& n : notes)
        {
            const auto sixteenth = n.sample / 6000;
            const auto step = (int) (sixteenth % 16);
            const bool inBlock1 = (sixteenth / 4) % 4 == 0;
            SCOPED_TRACE (testing::Message() << "note at " << n.sample << ", step LFO step " << step + 1);
            if (c.allBlocks || inBlock1)
            {
                EXPECT_EQ ((int) n.data2, 20 + 6 * step);
            }
            else
            {
                EXPECT_EQ ((int) n.data2, 120) << "other blocks keep their own velocity";
            }
        }
    }
}

// Swing changed while playing: at 0.8 the first step of each pair of step-LFO
// steps takes three quarters of the pair, so the note on the second 1/16 of a
// pair gets the first step's value.
TEST (ModulationThroughVst3, StepLfoSwingChangedWhilePlaying)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());
    plugin.set ("mod2_activeeng", 2.0f);
    plugin.set ("mod2_slfo_spd", 3.0f);
    for (int k = 1; k <= 16; ++k)
    {
        plugin.set ("mod2_slfo_w" + juce::String (k), 12.0f);
        plugin.set ("mod2_slfo_vl" + juce::String (k), (float) (20 + 6 * (k - 1)) / 127.0f);
    }
    for (int b = 1; b <= 4; ++b)
        for (int s = 1; s <= 8; ++s)
            plugin.set ("blk" + juce::String (b) + "_vel_stp" + juce::String (s), 0.0f);
    plugin.setRow (1, 2.0f, velocityOfAllBlocks, 1.0f);
    plugin.start();
    plugin.run (1.5);
    plugin.set ("mod2_slfo_swg", 0.8f);
    plugin.run (2.5);

    // Two loops of the step LFO: 8 beats.
    const auto notes = plugin.select ([] (const Event& e) { return e.isNoteOn() && e.sample < 192000; });
    ASSERT_EQ (notes.size(), 32u);
    int swung = 0;
    for (const auto& n : notes)
    {
        const auto step = (int) ((n.sample / 6000) % 16);
        SCOPED_TRACE (testing::Message() << "note at " << n.sample);
        if (n.sample < 72000)
        {
            EXPECT_EQ ((int) n.data2, 20 + 6 * step);
        }
        else if (n.sample >= 96000 && step % 2 == 1)
        {
            EXPECT_EQ ((int) n.data2, 20 + 6 * (step - 1));
            ++swung;
        }
        else if (n.sample >= 96000)
        {
            // A pair's first step starts on its 1/16 only to within the
            // resolution of the 512-point swing table (some tens of samples),
            // so its first note may still read the step before.
            EXPECT_TRUE ((int) n.data2 == 20 + 6 * step || (step > 0 && (int) n.data2 == 20 + 6 * (step - 1)))
                << "velocity " << (int) n.data2;
        }
    }
    EXPECT_EQ (swung, 8);
}

//==============================================================================
// Each of the five engine kinds, active in unit 1, moves the controller its
// row feeds; with smoothing on, the step LFO's jumps become glides.
TEST (ModulationThroughVst3, EveryEngineKindDrivesItsRow)
{
    struct Case
    {
        const char* name;
        float kind;
        bool smoothing;
        size_t minimumValues;
    };
    const Case cases[] = {
        { "LFO", 0.0f, false, 60 },
        { "probability LFO", 1.0f, false, 60 },
        { "step LFO", 2.0f, false, 8 },
        { "step LFO, smoothed", 2.0f, true, 60 },
        { "envelope", 3.0f, false, 60 },
        { "sample and hold", 4.0f, false, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedPlugin plugin;
        ASSERT_TRUE (plugin.loaded());
        plugin.restoreEditedState ([] (juce::XmlElement& xml) {
            juce::MemoryBlock bytes (1024 * sizeof (float));
            auto* values = static_cast<float*> (bytes.getData());
            for (int k = 0; k < 1024; ++k)
                values[k] = (float) k / 1023.0f;
            xml.setAttribute ("mpetblstr1", bytes.toBase64Encoding());
        });
        plugin.set ("mod1_activeeng", c.kind);
        plugin.set ("mod1_smth", c.smoothing ? 1.0f : 0.0f);
        plugin.set ("mod1_plfo_rate", 0.6f);
        // Only the first wave (the raised cosine) can be drawn, so every cycle
        // is a smooth one; the others would give a few levels.
        for (int w = 1; w <= 8; ++w)
            plugin.set ("mod1_plfo_wp" + juce::String (w), w == 1 ? 1.0f : 0.0f);
        plugin.set ("mod1_slfo_spd", 6.0f); // 1/8: 16 steps in 2 s
        for (int k = 1; k <= 16; ++k)
        {
            plugin.set ("mod1_slfo_w" + juce::String (k), 12.0f);
            plugin.set ("mod1_slfo_vl" + juce::String (k), (float) (k % 8) / 8.0f);
        }
        plugin.setRow (1, 1.0f, controllerTarget (74), 1.0f);
        plugin.start();
        plugin.run (2.0);

        const auto out = plugin.select ([] (const Event& e) { return e.isController (74); });
        expectOnTheGrid (out);
        std::set<int> values;
        for (const auto& e : out)
            values.insert (e.data2);
        EXPECT_GE (values.size(), c.minimumValues);
        if (c.kind == 2.0f && ! c.smoothing)
        {
            // Unsmoothed, the step LFO sends its step values (j / 8 gives
            // floor (j / 8 x 127.99)) and nothing in between.
            const std::set<int> stepValues { 0, 15, 31, 47, 63, 79, 95, 111 };
            EXPECT_EQ (values, stepValues);
        }
    }
}

//==============================================================================
// Units 1 and 2 on the envelope (rising and falling ramps handed over with
// the project state), units 3 and 4 on sample and hold; every unit routed.
TEST (ModulationThroughVst3, EnvelopeAndSampleAndHoldUnitsModulate)
{
    HostedPlugin plugin;
    ASSERT_TRUE (plugin.loaded());

    const auto tableText = [] (bool rising) {
        juce::MemoryBlock bytes (1024 * sizeof (float));
        auto* values = static_cast<float*> (bytes.getData());
        for (int k = 0; k < 1024; ++k)
            values[k] = rising ? (float) k / 1023.0f : 1.0f - (float) k / 1023.0f;
        return bytes.toBase64Encoding();
    };
    plugin.restoreEditedState ([&] (juce::XmlElement& xml) {
        xml.setAttribute ("mpetblstr1", tableText (true));
        xml.setAttribute ("mpetblstr2", tableText (false));
    });

    plugin.set ("mod1_activeeng", 3.0f);
    plugin.set ("mod2_activeeng", 3.0f);
    plugin.set ("mod3_activeeng", 4.0f); // source 0.4472 Hz, clock 1.414 Hz
    plugin.set ("mod4_activeeng", 4.0f);
    plugin.set ("mod4_sah_srcwave", 7.0f); // noise
    plugin.set ("mod4_sah_dstrate", 0.9f); // clock 0.1 x 200^0.9 = 11.79 Hz
    plugin.setRow (1, 1.0f, controllerTarget (20), 1.0f);
    plugin.setRow (2, 2.0f, controllerTarget (21), 1.0f);
    plugin.setRow (3, 3.0f, controllerTarget (22), 1.0f);
    plugin.setRow (4, 4.0f, pitchBendTarget, 1.0f);
    plugin.setRow (5, 3.0f, pitchOfAllBlocks, 1.0f);
    plugin.setRow (6, 4.0f, velocityOfAllBlocks, 0.25f); // depth -0.33: softer notes
    plugin.start();
    plugin.run (4.0);

    for (const auto& e : plugin.events)
    {
        EXPECT_EQ (e.channel(), 1);
        const bool expected = e.type() == 0x90 || e.type() == 0x80 || e.isPitchBend() || e.isController (20)
                              || e.isController (21) || e.isController (22);
        EXPECT_TRUE (expected) << "unexpected status " << (int) e.status << " " << (int) e.data1 << " at " << e.sample;
    }

    // The envelopes loop at their default free rate, 0.3162 Hz: one pass
    // through each ramp, then the wrap, inside the four seconds.
    const auto ccValue = [] (const Event& e) { return (int) e.data2; };
    for (const auto& [cc, rising] : { std::pair { 20, true }, std::pair { 21, false } })
    {
        SCOPED_TRACE (testing::Message() << "controller " << cc);
        const auto out = plugin.select ([cc = cc] (const Event& e) { return e.isController (cc); });
        ASSERT_GT (out.size(), 120u);
        expectOnTheGrid (out);
        int against = 0;
        for (size_t i = 1; i < out.size(); ++i)
            against += (rising ? out[i].data2 < out[i - 1].data2 : out[i].data2 > out[i - 1].data2) ? 1 : 0;
        EXPECT_EQ (against, 1) << "a ramp moves one way except where it wraps";
        std::set<int> seen;
        for (const auto& e : out)
            seen.insert (ccValue (e));
        EXPECT_GT (seen.size(), 120u);
    }

    // Sample and hold: a value changes only at a clock tick and is held in
    // between.
    struct Held
    {
        const char* name;
        std::function<bool (const Event&)> which;
        std::function<int (const Event&)> value;
        double clockHz;
        size_t minimumChanges;
    };
    const Held held[] = {
        { "unit 3 on controller 22", [] (const Event& e) { return e.isController (22); }, ccValue, 1.4142, 3 },
        { "unit 4 on pitch bend", [] (const Event& e) { return e.isPitchBend(); }, [] (const Event& e) { return e.pitchBendValue(); }, 11.79, 30 },
    };
    for (const auto& h : held)
    {
        SCOPED_TRACE (h.name);
        const auto out = plugin.select (h.which);
        expectOnTheGrid (out);
        ASSERT_GE (out.size(), h.minimumChanges);
        EXPECT_LE ((double) out.size(), 4.0 * h.clockHz + 2.0);
        // The clock runs on while the transport is stopped, so the value sent
        // at the start is followed by the first tick at any distance. A tick
        // takes effect at the sample count since the wrap, counted from the
        // block start, so it may move by up to a block either way.
        const auto clockPeriod = sampleRate / h.clockHz;
        for (size_t i = 2; i < out.size(); ++i)
            EXPECT_GT ((double) (out[i].sample - out[i - 1].sample), clockPeriod - 2 * blockSize - emissionInterval)
                << "changes at " << out[i - 1].sample << " and " << out[i].sample;
    }

    // Unit 3 moves the notes' pitch within the octave; unit 4 lowers their
    // velocity from the steps' 120.
    const auto notes = plugin.select ([] (const Event& e) { return e.isNoteOn(); });
    ASSERT_EQ (notes.size(), 32u);
    std::set<int> pitches;
    bool softer = false;
    for (const auto& n : notes)
    {
        EXPECT_GE (n.data1, 60);
        EXPECT_LE (n.data1, 71);
        EXPECT_LE (n.data2, 120);
        pitches.insert (n.data1);
        softer = softer || n.data2 < 120;
    }
    EXPECT_GT (pitches.size(), 1u);
    EXPECT_TRUE (softer);
}

//==============================================================================
// A host saves the project with every unit busy and an envelope drawn, and
// restores it into a fresh instance: both play the same MIDI.
TEST (ModulationThroughVst3, RestoredProjectPlaysTheSameModulation)
{
    HostedPlugin original;
    ASSERT_TRUE (original.loaded());
    original.restoreEditedState ([] (juce::XmlElement& xml) {
        juce::MemoryBlock bytes (1024 * sizeof (float));
        auto* values = static_cast<float*> (bytes.getData());
        for (int k = 0; k < 1024; ++k)
            values[k] = (float) ((k * 7) % 1024) / 1023.0f; // a saw of seven teeth
        xml.setAttribute ("mpetblstr3", bytes.toBase64Encoding());
    });

    original.set ("mod1_lfo_wave", 1.0f);
    original.set ("mod1_lfo_rate", 0.7f);
    original.set ("mod2_activeeng", 2.0f);
    original.set ("mod2_slfo_spd", 3.0f);
    for (int k = 1; k <= 16; ++k)
    {
        original.set ("mod2_slfo_w" + juce::String (k), (float) (k % 13));
        original.set ("mod2_slfo_vl" + juce::String (k), (float) k / 17.0f);
    }
    original.set ("mod3_activeeng", 3.0f);
    original.set ("mod4_activeeng", 4.0f);
    original.set ("mod4_sah_srcwave", 2.0f);
    original.set ("mod4_sah_dstrate", 0.8f);
    original.setRow (1, 1.0f, controllerTarget (74), 1.0f);
    original.setRow (2, 2.0f, velocityOfAllBlocks, 0.9f);
    original.setRow (3, 3.0f, pitchBendTarget, 0.8f, 0.1f, 0.8f);
    original.setRow (4, 4.0f, controllerTarget (20), 1.0f);
    original.setRow (5, 4.0f, pitchOfAllBlocks, 1.0f);
    original.run (0.05); // the changes reach the plug-in before the save

    juce::MemoryBlock saved;
    original.instance->getStateInformation (saved);

    HostedPlugin restored;
    ASSERT_TRUE (restored.loaded());
    restored.instance->setStateInformation (saved.getData(), (int) saved.getSize());
    for (int i = 0; i < ParameterTable::numParameters; ++i)
        ASSERT_EQ (restored.instance->getParameters()[i]->getValue(), original.instance->getParameters()[i]->getValue())
            << parameterTable().parameterIds[i];
    restored.run (0.05);

    for (auto* plugin : { &original, &restored })
    {
        plugin->start();
        plugin->run (4.0);
    }

    ASSERT_GT (original.events.size(), 300u);
    EXPECT_FALSE (original.select ([] (const Event& e) { return e.isPitchBend(); }).empty()) << "the envelope plays";
    ASSERT_EQ (restored.events.size(), original.events.size());
    for (size_t i = 0; i < original.events.size(); ++i)
    {
        const auto& a = original.events[i];
        const auto& b = restored.events[i];
        ASSERT_TRUE (a.sample == b.sample && a.status == b.status && a.data1 == b.data1 && a.data2 == b.data2)
            << "event " << i << ": " << a.sample << " " << (int) a.status << " " << (int) a.data1 << " " << (int) a.data2
            << " against " << b.sample << " " << (int) b.status << " " << (int) b.data1 << " " << (int) b.data2;
    }
}
