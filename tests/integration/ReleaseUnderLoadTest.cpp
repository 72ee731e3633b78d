// Many instances created, played and released while other threads keep every
// core busy, in our host in child processes and through JUCE's VST3 hosting in
// this process: a host that unloads the plug-in always gets control back.
// Nothing here waits a fixed time; every wait ends when its condition holds,
// and only a generous deadline turns a hang into a failure.
#include "HostedBundle.h"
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
constexpr int deadlineMs = 120000;

// Busy threads on every core, so that the plug-in's own threads start, run
// and end late and in every order.
class CpuLoad
{
public:
    CpuLoad()
    {
        const auto count = juce::jmax (2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back ([this] {
                volatile double x = 1.0;
                while (! stop.load (std::memory_order_relaxed))
                    for (int k = 0; k < 10000; ++k)
                        x = x * 1.0000001 + 1.0e-9;
            });
    }

    ~CpuLoad()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }

private:
    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};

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

#if JUCE_WINDOWS
// Every child is a Windows program under wine there, which starts slowly.
constexpr int childRuns = 8;
constexpr int hostedRuns = 6;
#elif defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Every instance runs many times slower under a sanitizer.
constexpr int childRuns = 16;
constexpr int hostedRuns = 6;
#else
constexpr int childRuns = 48;
constexpr int hostedRuns = 16;
#endif
constexpr int childrenAtOnce = 8;
} // namespace

TEST (ReleaseUnderLoad, OurHostExitsAfterEveryPlayThroughNoxhost)
{
    const CpuLoad load;
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    struct Child
    {
        std::unique_ptr<juce::ChildProcess> process;
        juce::File output;
        juce::uint32 started = 0;
    };
    std::vector<Child> running;
    int started = 0, finished = 0;
    while (finished < childRuns)
    {
        while (started < childRuns && (int) running.size() < childrenAtOnce)
        {
            Child c;
            c.output = folder.getChildFile ("play-" + juce::String (started) + ".txt");
            c.process = std::make_unique<juce::ChildProcess>();
            const juce::StringArray command { nox::test::hostExecutable().getFullPathName(), "play",
                                              nox::test::builtBundle().getFullPathName(), "--bars", "1",
                                              "--out-txt", c.output.getFullPathName() };
            ASSERT_TRUE (c.process->start (command, 0)) << "cannot start our host";
            c.started = juce::Time::getMillisecondCounter();
            running.push_back (std::move (c));
            ++started;
        }

        // The oldest child first; the others run on meanwhile.
        auto& c = running.front();
        const auto waited = (int) (juce::Time::getMillisecondCounter() - c.started);
        if (! c.process->waitForProcessToFinish (juce::jmax (1, deadlineMs - waited)))
        {
            c.process->kill();
            FAIL() << "our host did not exit within " << deadlineMs / 1000 << " s after play; its output "
                   << (c.output.getSize() > 0 ? "was written" : "was not written");
        }
        EXPECT_EQ (c.process->getExitCode(), 0u);
        EXPECT_GT (c.output.getSize(), 0) << c.output.getFullPathName();
        running.erase (running.begin());
        ++finished;
    }
    folder.deleteRecursively();
}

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
