#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations made while armed. The test binaries replace the global
// operator new so that a test can prove the audio thread allocates nothing.
namespace nox::test
{
struct AllocationCounter
{
    static std::atomic<bool> armed;
    static std::atomic<std::size_t> count;
};

// The same for the calling thread alone. Reached through a function so every
// translation unit uses the one thread-local object defined beside operator new.
struct ThreadAllocationCounter
{
    bool armed = false;
    std::size_t count = 0;
};
ThreadAllocationCounter& threadAllocationCounter() noexcept;

class ScopedAllocationCount
{
public:
    ScopedAllocationCount() noexcept
    {
        AllocationCounter::count.store (0);
        AllocationCounter::armed.store (true);
    }
    ~ScopedAllocationCount() noexcept { AllocationCounter::armed.store (false); }

    std::size_t allocations() const noexcept { return AllocationCounter::count.load(); }

    ScopedAllocationCount (const ScopedAllocationCount&) = delete;
    ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;
};
// Counts only the allocations of the thread that creates it, so a test can
// watch the audio thread while the message thread allocates freely.
class ScopedThreadAllocationCount
{
public:
    ScopedThreadAllocationCount() noexcept
    {
        auto& c = threadAllocationCounter();
        c.count = 0;
        c.armed = true;
    }
    ~ScopedThreadAllocationCount() noexcept { threadAllocationCounter().armed = false; }

    std::size_t allocations() const noexcept { return threadAllocationCounter().count; }

    ScopedThreadAllocationCount (const ScopedThreadAllocationCount&) = delete;
    ScopedThreadAllocationCount& operator= (const ScopedThreadAllocationCount&) = delete;
};
} // namespace nox::test
