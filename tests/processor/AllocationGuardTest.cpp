// The allocation guard itself: it must see the growth of the framework's
// containers, which reach the C allocator directly, and only on its own thread.
#include "support/AllocationGuard.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <memory>

#include <mutex>
#include <thread>

TEST (AllocationGuard, SeesArrayAndMidiBufferGrowth)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows builds cannot replace the C allocator, so they count operator new only";
#endif
    ASSERT_TRUE (nox::test::countsCAllocations()) << "this build counts only operator new";

    juce::Array<int> array;
    {
        nox::test::ScopedThreadAllocationCount guard;
        for (int i = 0; i < 1000; ++i)
            array.add (i);
        EXPECT_GE (guard.allocations(), 1u) << "juce::Array grows through realloc";
    }

    juce::MidiBuffer midi;
    midi.ensureSize (64);
    {
        nox::test::ScopedThreadAllocationCount guard;
        for (int i = 0; i < 200; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
        EXPECT_GE (guard.allocations(), 1u) << "a MidiBuffer past its reserve grows";
    }

    // Reserved storage is used without a new allocation.
    juce::MidiBuffer reserved;
    reserved.ensureSize (200 * 16);
    {
        nox::test::ScopedThreadAllocationCount guard;
        for (int i = 0; i < 200; ++i)
            reserved.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), i);
        EXPECT_EQ (guard.allocations(), 0u);
    }
}

namespace
{
char* volatile allocationSink = nullptr;
} // namespace

TEST (AllocationGuard, CountsOnlyItsOwnThreadAndNests)
{
    // One allocation the guard sees in this build: a HeapBlock is one malloc
    // where the C functions are counted, otherwise an array new stands in.
    // The block's address escapes, so the compiler cannot drop the pair.
    const auto allocateOnce = [] {
        if (nox::test::countsCAllocations())
        {
            juce::HeapBlock<char> block (4096);
            allocationSink = block.get();
        }
        else
        {
            auto block = std::make_unique<char[]> (4096);
            allocationSink = block.get();
        }
    };

    nox::test::ScopedThreadAllocationCount outer;
    std::thread other (allocateOnce);
    other.join();
    const auto afterOther = outer.allocations();

    {
        nox::test::ScopedThreadAllocationCount inner;
        allocateOnce();
        EXPECT_EQ (inner.allocations(), 1u) << "one allocation";
    }
    EXPECT_EQ (outer.allocations(), afterOther + 1);
}

TEST (AllocationGuard, CountsMutexLocksButNotTryLocks)
{
    if (! nox::test::countsMutexLocks())
        GTEST_SKIP() << "the sanitizer intercepts pthread_mutex_lock in this build, and Windows builds cannot replace it";

    juce::CriticalSection section;
    std::mutex mutex;
    nox::test::ScopedThreadLockCount guard;
    {
        const juce::ScopedLock sl (section);
    }
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    EXPECT_EQ (guard.locks(), 2u);
    {
        const juce::ScopedTryLock tl (section);
        EXPECT_TRUE (tl.isLocked());
    }
    EXPECT_EQ (guard.locks(), 2u);
}
