// A validator's state-restoration sequence through the VST3 boundary: every
// parameter set to a random value from a thread that is not the message
// thread while the message thread runs, the state saved, every parameter
// randomised again, the state restored. Without an editor the plug-in runs a
// message thread of its own beside the host's, so a load from the host's
// thread meets the recalls and pushes the randomisation set on their way.
// Once the message loop has run, every parameter reads what the host read
// after the save.
#include "HostedBundle.h"
#include "MessagePump.h"
#include "support/FakePlayHead.h"
#include "support/StateRestoration.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using nox::test::runBesideTheMessageLoop;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
} // namespace

TEST (BundleStateRestoration, ValuesSavedAfterRandomisationOffTheMessageThreadComeBack)
{
    const ParameterTable table;
    for (const juce::int64 seed : { 1, 2, 3, 5, 8, 13, 29, 2024 })
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        auto instance = nox::test::createHostedInstance (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        // A validator's transport stands: with it playing, the wrapper takes
        // parameter values from the processed blocks only.
        nox::test::FakePlayHead playHead;
        playHead.playing = false;
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, blockSize);

        ASSERT_GE (instance->getParameters().size(), ParameterTable::numParameters);
        nox::test::TableParameters params (*instance, seed);
        auto randomiseAll = [&] { params.randomiseAll(); };

        // A validator processes on its own thread, then randomises there.
        runBesideTheMessageLoop ([&] {
            juce::AudioBuffer<float> audio (2, blockSize);
            juce::MidiBuffer midi;
            for (int i = 0; i < 4; ++i)
            {
                midi.clear();
                instance->processBlock (audio, midi);
                playHead.advance (blockSize, sampleRate);
            }
            randomiseAll();
        });

        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        // What the host reads once the plug-in's reports of the saved values
        // have reached it.
        const auto expected = nox::test::settledValues (params);

        runBesideTheMessageLoop (randomiseAll);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        nox::test::pumpUntilRestored (params, table, expected);

        EXPECT_EQ (params.countNotRestored (table, expected, 10), 0) << "parameters not restored";

        instance->releaseResources();
        instance->setPlayHead (nullptr);
    }
}
