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
} // namespace nox::test
