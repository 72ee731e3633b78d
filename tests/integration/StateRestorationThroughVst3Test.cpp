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

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int deadlineMs = 30000;

// Runs the job on a thread of its own while this (the message) thread runs
// the message loop; returns once the job has finished.
void runBesideTheMessageLoop (const std::function<void()>& job)
{
    std::atomic<bool> finished { false };
    std::thread worker ([&] {
        job();
        finished.store (true);
    });
    const bool done = nox::host::pumpUntil ([&] { return finished.load(); }, deadlineMs);
    worker.join();
    EXPECT_TRUE (done) << "the background job took too long";
}

// Half a step of the parameter's normalised range (a little for continuous
// ones): the host keeps the value it set, the plug-in the value snapped to
// its step, and a restored state shows the plug-in's.
float tolerance (const ParameterTable& table, int index)
{
    const auto& range = table.parameterRanges.getReference (index);
    if (range.interval > 0.0f)
        return 0.5f * range.interval / (range.end - range.start) + 1.0e-5f;
    return 1.0e-4f;
}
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

        const auto& all = instance->getParameters();
        ASSERT_GE (all.size(), ParameterTable::numParameters);
        std::vector<juce::AudioProcessorParameter*> params (all.begin(), all.begin() + ParameterTable::numParameters);

        juce::Random random (seed);
        auto randomiseAll = [&] {
            for (auto* p : params)
                p->setValue (random.nextFloat());
        };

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
        nox::host::pumpMessages (400);
        std::vector<float> expected;
        for (auto* p : params)
            expected.push_back (p->getValue());

        runBesideTheMessageLoop (randomiseAll);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        // Long enough for every timer of plug-in and host to have run several
        // times.
        nox::host::pumpMessages (400);

        int wrong = 0;
        for (size_t i = 0; i < params.size(); ++i)
        {
            const float actual = params[i]->getValue();
            if (std::abs (actual - expected[i]) > tolerance (table, (int) i) && ++wrong <= 10)
                ADD_FAILURE() << table.parameterIds[(int) i] << " (index " << i << ") not restored: expected "
                              << expected[i] << ", actual " << actual;
        }
        EXPECT_EQ (wrong, 0) << "parameters not restored";

        instance->releaseResources();
        instance->setPlayHead (nullptr);
    }
}
