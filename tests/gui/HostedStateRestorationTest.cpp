// A validator's state-restoration sequence with the editor of the real VST3
// module open (JUCE's VST3 hosting in this process): the plug-in then runs on
// the host's message thread. Every parameter is set to a random value from a
// thread that is not the message thread, the state saved, every parameter
// randomised again, the state restored; every parameter then reads what it
// read right after the save, whatever snapshot recalls and chainer pushes the
// randomisations had set on their way.
#include "gui/GuiTestSupport.h"
#include "MessagePump.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int deadlineMs = 30000;

std::unique_ptr<juce::AudioPluginInstance> loadModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, juce::File (NOX_VST3_MODULE).getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    juce::String error;
    return manager.createPluginInstance (*types.getFirst(), 48000.0, 512, error);
}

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

float tolerance (const ParameterTable& table, int index)
{
    const auto& range = table.parameterRanges.getReference (index);
    if (range.interval > 0.0f)
        return 0.5f * range.interval / (range.end - range.start) + 1.0e-5f;
    return 1.0e-4f;
}
} // namespace

TEST (HostedStateRestoration, ValuesReadAfterTheSaveComeBackWithTheEditorOpen)
{
    NOX_REQUIRE_DISPLAY();
    const ParameterTable table;
    for (const juce::int64 seed : { 1, 2, 3, 7, 2024 })
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        auto instance = loadModule();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> hostView (instance->createEditorIfNeeded());
        ASSERT_NE (hostView, nullptr);
        hostView->setTopLeftPosition (40, 40);
        hostView->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        hostView->setVisible (true);
        nox::host::pumpMessages (200);

        const auto& all = instance->getParameters();
        std::vector<juce::AudioProcessorParameter*> params (all.begin(), all.begin() + ParameterTable::numParameters);
        juce::Random random (seed);
        auto randomiseAll = [&] {
            for (auto* p : params)
                p->setValue (random.nextFloat());
        };

        runBesideTheMessageLoop ([&] {
            juce::AudioBuffer<float> audio (2, 512);
            juce::MidiBuffer midi;
            for (int i = 0; i < 4; ++i)
            {
                midi.clear();
                instance->processBlock (audio, midi);
            }
            randomiseAll();
        });

        juce::MemoryBlock saved;
        instance->getStateInformation (saved);
        std::vector<float> expected;
        for (auto* p : params)
            expected.push_back (p->getValue());

        runBesideTheMessageLoop (randomiseAll);
        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        nox::host::pumpMessages (400);

        int wrong = 0;
        for (size_t i = 0; i < params.size(); ++i)
        {
            const float actual = params[i]->getValue();
            if (std::abs (actual - expected[i]) > tolerance (table, (int) i) && ++wrong <= 5)
                ADD_FAILURE() << table.parameterIds[(int) i] << " (index " << i << ") not restored: expected "
                              << expected[i] << ", actual " << actual;
        }
        EXPECT_EQ (wrong, 0) << "parameters not restored";

        hostView.reset();
        instance->releaseResources();
    }
}
