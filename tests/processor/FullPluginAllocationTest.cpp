// The whole plug-in on the audio thread under its heaviest load (full pattern,
// four modulator units, eight routed matrix rows, recording on) allocates
// nothing once warmed up, also while parameters change as host automation
// delivers them: on the audio thread, inside the block.
#include "FullLoadTestSetup.h"
#include "support/AllocationGuard.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
namespace fl = nox::test::fullload;

constexpr double sampleRate = 48000.0;

struct Counts
{
    std::size_t allocations = 0;
    int noteOns = 0;
    int pitchBends = 0;
    std::array<int, 128> controllers {};
    int blocksRecording = 0;
};

class FullPlugin
{
public:
    explicit FullPlugin (int size) : blockSize (size)
    {
        processor.setPlayHead (&head);
        processor.prepareToPlay (sampleRate, blockSize);
        if (auto* engine = processor.getEngine())
            engine->seedRandomGenerators (4242);
        audio.setSize (2, blockSize);
        midi.ensureSize (2048); // what JUCE's VST3 wrapper reserves for the plug-in
        processor.midiThru = true;
        head.playing = false;
    }

    ~FullPlugin() { processor.setPlayHead (nullptr); }

    // A host change of a parameter, in plain units, delivered the way a VST3
    // host's automation reaches the plug-in: on the thread that processes.
    void automate (const juce::String& id, float plainValue)
    {
        pending.push_back ({ fl::indexOf (id), plainValue });
    }

    // Runs blocks; everything from the delivery of the pending changes to the
    // end of each processBlock is counted once `counting` is set.
    void run (double seconds, Counts& counts, bool counting)
    {
        const auto blocks = (int) std::ceil (seconds * sampleRate / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            {
                nox::test::ScopedThreadAllocationCount guard;
                for (const auto& change : pending)
                {
                    auto* parameter = processor.getParameterForIndex (change.first);
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (change.second));
                }
                processor.processBlock (audio, midi);
                if (counting)
                    counts.allocations += guard.allocations();
            }
            pending.clear();

            for (const auto meta : midi)
            {
                const auto* d = meta.data;
                if ((d[0] & 0xf0) == 0x90 && d[2] > 0)
                    ++counts.noteOns;
                else if ((d[0] & 0xf0) == 0xe0)
                    ++counts.pitchBends;
                else if ((d[0] & 0xf0) == 0xb0)
                    ++counts.controllers[(size_t) d[1]];
            }
            if (processor.getEngine()->getRecorder().isRecording())
                ++counts.blocksRecording;
            head.advance (blockSize, sampleRate);
        }
    }

    const int blockSize;
    Noxdrav2AudioProcessor processor;
    nox::test::FakePlayHead head;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    std::vector<std::pair<int, float>> pending;
};

// A host calls processBlock on its own audio thread. The test thread is JUCE's
// message thread here, where the processor may start its timers at once, so
// the counted blocks run on a thread of their own, and only that thread's
// allocations count.
void onAudioThread (const std::function<void()>& body)
{
    std::thread audioThread (body);
    audioThread.join();
}

void prepareFullLoad (FullPlugin& plugin)
{
    fl::setFullPattern (plugin.processor);
    fl::setFourLfos (plugin.processor);
    fl::setEightRows (plugin.processor);
    // 0 bars records 128 bars: the take stays open for the whole test.
    plugin.processor.setParameterByIndex (ParameterTable::recordLengthIndex, 0.0f);
    plugin.processor.midiRecData.armed = true;
}

void expectEveryOutputKind (const Counts& counts)
{
    EXPECT_GT (counts.noteOns, 50);
    EXPECT_GT (counts.pitchBends, 50);
    EXPECT_GT (counts.controllers[1], 0) << "modulation wheel";
    EXPECT_GT (counts.controllers[74], 0);
    EXPECT_GT (counts.controllers[11], 0);
}

class FullPluginAllocation : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (FullPluginAllocation, FourLfosEightRowsAndRecordingAllocateNothing)
{
    FullPlugin plugin (GetParam());
    prepareFullLoad (plugin);

    Counts counts, warmUp;
    onAudioThread ([&] {
        plugin.run (0.2, warmUp, false); // stopped
        plugin.head.playing = true;      // transport start: the take begins
        plugin.run (2.0, warmUp, false);
        plugin.run (12.0, counts, true);
    });

    EXPECT_EQ (counts.allocations, 0u);
    expectEveryOutputKind (counts);
    const auto blocks = (int) std::ceil (12.0 * sampleRate / plugin.blockSize);
    EXPECT_EQ (counts.blocksRecording, blocks) << "the recorder captures in every counted block";
}

TEST_P (FullPluginAllocation, EveryEngineKindWithChangesWhilePlayingAllocatesNothing)
{
    FullPlugin plugin (GetParam());
    prepareFullLoad (plugin);
    fl::setOtherEngineKinds (plugin.processor);

    juce::Array<float> ramp;
    for (int k = 0; k < MpeEnvParams::tableSize; ++k)
        ramp.add ((float) k / (float) (MpeEnvParams::tableSize - 1));

    // Ids made up front: building a juce::String allocates, a host's
    // automation does not.
    const juce::String unit1Engine ("mod1_activeeng"), stepSwing ("mod2_slfo_swg"), stepSpeed ("mod2_slfo_spd"),
        rateMode ("mod2_slfo_stepratemode"), row6Target ("modmx6_trg"), row2Source ("modmx2_src");
    plugin.pending.reserve (16);

    Counts counts, warmUp;
    bool handedOver = false;
    onAudioThread ([&] {
        plugin.run (0.2, warmUp, false);
        plugin.head.playing = true;
        plugin.run (2.0, warmUp, false);

        plugin.run (2.0, counts, true);
        // Step-LFO swing while playing, both ways, then speed and rate mode.
        plugin.automate (stepSwing, 0.95f);
        plugin.run (1.0, counts, true);
        plugin.automate (stepSwing, 0.1f);
        plugin.automate (stepSpeed, 0.0f);
        plugin.run (1.0, counts, true);
        plugin.automate (rateMode, 1.0f);
        plugin.automate (stepSwing, 0.5f);
        plugin.run (1.0, counts, true);

        // Unit 1 through every kind while it is routed to pitch bend and CC 11.
        for (const float kind : { 0.0f, 2.0f, 3.0f, 4.0f, 1.0f })
        {
            plugin.automate (unit1Engine, kind);
            plugin.run (0.5, counts, true);
        }

        // Routings that come and go: pitch of block 1 instead of its swing,
        // the modulation-wheel row without a source and back (its reset).
        plugin.automate (row6Target, 12.0f);
        plugin.automate (row2Source, 0.0f);
        plugin.run (0.5, counts, true);
        plugin.automate (row2Source, 2.0f);
        plugin.run (0.5, counts, true);

        // A new envelope table from the editor (the hand-off itself is the
        // editor's work, on the message thread); the engine takes it in a block.
        plugin.processor.mpeEnvParams[2].pushTable (ramp);
        plugin.run (1.0, counts, true);

        // Tempo change, then a host loop over two bars.
        plugin.head.bpm = 97.0;
        plugin.run (1.0, counts, true);
        plugin.head.looping = true;
        plugin.head.loopStart = plugin.head.ppq;
        plugin.head.loopEnd = plugin.head.ppq + 8.0;
        plugin.run (6.0, counts, true);
        plugin.head.looping = false;

        // Stop (the take is handed over), re-arm, restart.
        plugin.head.playing = false;
        plugin.run (0.3, counts, true);
        handedOver = plugin.processor.midiRecData.hasRecording.load();
        plugin.processor.midiRecData.armed = true;
        plugin.head.playing = true;
        plugin.run (2.0, counts, true);
    });

    EXPECT_EQ (counts.allocations, 0u);
    expectEveryOutputKind (counts);
    EXPECT_TRUE (handedOver) << "the stop handed the take over";
    EXPECT_GT (counts.blocksRecording, 0) << "the re-armed take records";
    EXPECT_FALSE (plugin.processor.mpeEnvParams[2].tableChanged.load()) << "the envelope took the new table";
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, FullPluginAllocation, testing::Values (64, 512, 4096),
                          [] (const testing::TestParamInfo<int>& p) { return "block" + std::to_string (p.param); });
