#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Counts heap allocations made by one thread while a guard on that thread is
// armed, so a test can prove the audio thread allocates nothing while other
// threads allocate freely. The test binaries replace the global operator new
// and, outside sanitizer builds, interpose the C allocation functions (malloc,
// calloc, realloc, posix_memalign, aligned_alloc, memalign), so growth of
// juce::Array, MidiBuffer, AudioBuffer or HeapBlock counts as well. Under
// AddressSanitizer or ThreadSanitizer the sanitizer owns the C allocator; there
// the sanitizer's allocation hook does the counting of every allocation.
//
// The same file counts the mutex locks (pthread_mutex_lock) a thread takes
// while armed, outside sanitizer builds, which intercept that function too.
namespace nox::test
{
// True when this binary counts C-level allocations (malloc and relatives).
bool countsCAllocations() noexcept;
// True when this binary counts pthread mutex locks.
bool countsMutexLocks() noexcept;

struct ThreadAllocationCounter
{
    int armedDepth = 0;
    std::size_t count = 0;
    int lockArmedDepth = 0;
    std::size_t locks = 0;
    // When set, only locks called from code in [lockCallerBegin, lockCallerEnd).
    std::uintptr_t lockCallerBegin = 0, lockCallerEnd = 0;
};
// Reached through a function so every translation unit uses the one
// thread-local object defined beside the replaced allocation functions.
ThreadAllocationCounter& threadAllocationCounter() noexcept;

// Counts only the allocations of the thread that creates it. Guards nest.
class ScopedThreadAllocationCount
{
public:
    ScopedThreadAllocationCount() noexcept
    {
        auto& c = threadAllocationCounter();
        start = c.count;
        ++c.armedDepth;
    }
    ~ScopedThreadAllocationCount() noexcept { --threadAllocationCounter().armedDepth; }

    std::size_t allocations() const noexcept { return threadAllocationCounter().count - start; }

    ScopedThreadAllocationCount (const ScopedThreadAllocationCount&) = delete;
    ScopedThreadAllocationCount& operator= (const ScopedThreadAllocationCount&) = delete;

private:
    std::size_t start = 0;
};

// The allocations of the creating thread (the thread that processes in the
// tests that use it).
using ScopedAllocationCount = ScopedThreadAllocationCount;

// The address range of a loaded module's code, found by a part of its file
// name; empty when no such module is loaded.
struct CodeRange
{
    std::uintptr_t begin = 0, end = 0;
    bool isEmpty() const noexcept { return begin == end; }
};
CodeRange codeRangeOfLoadedModule (const char* fileNamePart);

// Counts the pthread mutex locks the creating thread takes (try-locks are not
// counted: the design allows short try-locks on the audio thread); given a
// code range, only the locks that code takes itself.
class ScopedThreadLockCount
{
public:
    explicit ScopedThreadLockCount (CodeRange callers = {}) noexcept
    {
        auto& c = threadAllocationCounter();
        start = c.locks;
        c.lockCallerBegin = callers.begin;
        c.lockCallerEnd = callers.end;
        ++c.lockArmedDepth;
    }
    ~ScopedThreadLockCount() noexcept
    {
        auto& c = threadAllocationCounter();
        --c.lockArmedDepth;
        c.lockCallerBegin = c.lockCallerEnd = 0;
    }

    std::size_t locks() const noexcept { return threadAllocationCounter().locks - start; }

    ScopedThreadLockCount (const ScopedThreadLockCount&) = delete;
    ScopedThreadLockCount& operator= (const ScopedThreadLockCount&) = delete;

private:
    std::size_t start = 0;
};
} // namespace nox::test
