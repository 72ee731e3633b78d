// What the release-under-load tests share: threads that keep every core busy,
// the deadline and how many instances each run creates.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>
#include <vector>

namespace nox::test::release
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
} // namespace nox::test::release
