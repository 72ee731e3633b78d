#include "support/AllocationGuard.h"

#include <cstdlib>
#include <new>

namespace nox::test
{
std::atomic<bool> AllocationCounter::armed { false };
std::atomic<std::size_t> AllocationCounter::count { 0 };
ThreadAllocationCounter& threadAllocationCounter() noexcept
{
    static thread_local ThreadAllocationCounter counter;
    return counter;
}
} // namespace nox::test

namespace
{
void* countedAlloc (std::size_t size)
{
    if (nox::test::AllocationCounter::armed.load (std::memory_order_relaxed))
        nox::test::AllocationCounter::count.fetch_add (1, std::memory_order_relaxed);
    if (auto& t = nox::test::threadAllocationCounter(); t.armed)
        ++t.count;
    if (size == 0)
        size = 1;
    if (auto* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc (std::size_t size, std::align_val_t align)
{
    if (nox::test::AllocationCounter::armed.load (std::memory_order_relaxed))
        nox::test::AllocationCounter::count.fetch_add (1, std::memory_order_relaxed);
    if (auto& t = nox::test::threadAllocationCounter(); t.armed)
        ++t.count;
    const auto a = static_cast<std::size_t> (align);
    const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (auto* p = std::aligned_alloc (a, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedAlloc (size); }
void* operator new[] (std::size_t size) { return countedAlloc (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAlloc (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAlignedAlloc (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
