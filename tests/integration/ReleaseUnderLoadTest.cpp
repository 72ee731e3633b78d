// Many instances created, played and released through JUCE's VST3 hosting in
// this process while other threads keep every core busy (our host in child
// processes: ReleaseUnderLoadThroughNoxhostTest.cpp): a host that unloads the
// plug-in always gets control back.
// Nothing here waits a fixed time; every wait ends when its condition holds,
// and only a generous deadline turns a hang into a failure.
#include "HostedBundle.h"
#include "ReleaseUnderLoad.h"
#include "support/FakePlayHead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using namespace nox::test::release;

// Ends the test process with a message when the work it watches does not
// finish before the deadline: a release that never returns cannot be failed
// in the thread that is stuck in it.
class HangWatch
{
public:
    explicit HangWatch (const char* whatIn) : what (whatIn)
    {
        watcher = std::thread ([this] {
            std::unique_lock<std::mutex> lock (mutex);
            if (! finished.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return done; }))
            {
                std::fprintf (stderr, "%s did not return within %d s\n", what, deadlineMs / 1000);
                std::fflush (stderr);
                std::_Exit (1);
            }
        });
    }

    ~HangWatch()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_all();
        watcher.join();
    }

private:
    const char* what;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};
} // namespace

TEST (ReleaseUnderLoad, EveryVst3InstanceIsReleasedWhileTheCoresAreBusy)
{
    const CpuLoad load;
    for (int run = 0; run < hostedRuns; ++run)
    {
        SCOPED_TRACE (run);
        const HangWatch watch ("creating, playing and releasing an instance through JUCE's VST3 hosting");
        auto instance = nox::test::createHostedInstance (48000.0, 512);
        ASSERT_NE (instance, nullptr);

        nox::test::FakePlayHead head;
        instance->setPlayHead (&head);
        instance->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int notes = 0;
        for (int block = 0; block < 200; ++block)
        {
            midi.clear();
            instance->processBlock (buffer, midi);
            for (const auto meta : midi)
                notes += meta.getMessage().isNoteOn() ? 1 : 0;
            head.advance (512, 48000.0);
        }
        EXPECT_GT (notes, 0);
        instance->releaseResources();
        instance->setPlayHead (nullptr);
        instance.reset();
    }
}
