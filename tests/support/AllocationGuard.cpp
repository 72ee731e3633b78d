#include "support/AllocationGuard.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <cstring>

#if defined(_WIN32)
 #include <malloc.h>
#else
 #include <link.h>
 #include <pthread.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define NOX_SANITIZER_BUILD 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define NOX_SANITIZER_BUILD 1
 #endif
#endif
#ifndef NOX_SANITIZER_BUILD
 #define NOX_SANITIZER_BUILD 0
#endif

// On Windows the C runtime's allocator and locks cannot be replaced from an
// executable (each module binds to its runtime's functions directly), so there
// only operator new is counted.
#if defined(_WIN32)
 #define NOX_REPLACES_C_FUNCTIONS 0
#else
 #define NOX_REPLACES_C_FUNCTIONS (! NOX_SANITIZER_BUILD)
#endif

namespace nox::test
{
ThreadAllocationCounter& threadAllocationCounter() noexcept
{
    // Constant-initialised and trivially destructible: reaching it never
    // allocates, so the allocation functions below may use it.
    static thread_local ThreadAllocationCounter counter;
    return counter;
}
} // namespace nox::test

namespace
{
inline void countAllocation() noexcept
{
    auto& c = nox::test::threadAllocationCounter();
    if (c.armedDepth > 0)
        ++c.count;
}

#if NOX_SANITIZER_BUILD
// The sanitizer replaces malloc and its relatives with its own allocator, and
// a second definition here would bypass it (its checks would then see memory it
// never handed out). Its allocation hook sees every allocation instead,
// operator new included, since ours goes through malloc.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                         void (*freeHook) (const volatile void*));

void onSanitizerMalloc (const volatile void*, std::size_t) { countAllocation(); }
void onSanitizerFree (const volatile void*) {}

const bool sanitizerHookInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree) != 0;
constexpr bool cFunctionsCounted = false;
#else
constexpr bool sanitizerHookInstalled = false;
constexpr bool cFunctionsCounted = NOX_REPLACES_C_FUNCTIONS;
#endif

// operator new counts only where nothing below it does.
inline void countNew() noexcept
{
    if (! cFunctionsCounted && ! sanitizerHookInstalled)
        countAllocation();
}

void* countedAlloc (std::size_t size)
{
    countNew();
    if (size == 0)
        size = 1;
    if (auto* p = std::malloc (size))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc (std::size_t size, std::align_val_t align)
{
    countNew();
    const auto a = static_cast<std::size_t> (align);
    const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
#if defined(_WIN32)
    // The Windows C runtime has no aligned_alloc; its aligned blocks need
    // their own free function (see freeAligned).
    if (auto* p = _aligned_malloc (rounded, a))
#else
    if (auto* p = std::aligned_alloc (a, rounded))
#endif
        return p;
    throw std::bad_alloc();
}

void freeAligned (void* p) noexcept
{
#if defined(_WIN32)
    _aligned_free (p);
#else
    std::free (p);
#endif
}
} // namespace

namespace nox::test
{
bool countsCAllocations() noexcept { return cFunctionsCounted || sanitizerHookInstalled; }
bool countsMutexLocks() noexcept { return NOX_REPLACES_C_FUNCTIONS; }

CodeRange codeRangeOfLoadedModule (const char* fileNamePart)
{
#if defined(_WIN32)
    // Only the lock counting uses it, and Windows builds count no locks.
    (void) fileNamePart;
    return {};
#else
    struct Search
    {
        const char* part;
        CodeRange range;
    } search { fileNamePart, {} };

    dl_iterate_phdr (
        [] (dl_phdr_info* info, std::size_t, void* data) -> int
        {
            auto& s = *static_cast<Search*> (data);
            if (info->dlpi_name == nullptr || std::strstr (info->dlpi_name, s.part) == nullptr)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& h = info->dlpi_phdr[i];
                if (h.p_type == PT_LOAD && (h.p_flags & PF_X) != 0)
                {
                    s.range.begin = (std::uintptr_t) (info->dlpi_addr + h.p_vaddr);
                    s.range.end = s.range.begin + (std::uintptr_t) h.p_memsz;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.range;
#endif
}
} // namespace nox::test

#if NOX_REPLACES_C_FUNCTIONS
// The C allocation functions, counted and handed to glibc's allocator, which
// keeps owning every block (free, malloc_usable_size and the others stay
// glibc's own). The test executables export these names, so calls from JUCE,
// libstdc++ and a loaded plug-in module reach them too.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size) noexcept
{
    countAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size) noexcept
{
    countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size) noexcept
{
    countAllocation();
    return __libc_realloc (block, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof (void*) != 0)
        return EINVAL;
    countAllocation();
    if (auto* p = __libc_memalign (alignment, size))
    {
        *result = p;
        return 0;
    }
    return ENOMEM;
}

void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign (alignment, size);
}

// glibc's own lock, under the name older binaries bind to; the default name is
// the one defined below.
int nox_real_pthread_mutex_lock (pthread_mutex_t*);
 #if defined(__x86_64__)
__asm__ (".symver nox_real_pthread_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
 #elif defined(__i386__)
__asm__ (".symver nox_real_pthread_mutex_lock, __pthread_mutex_lock@GLIBC_2.0");
 #else
  #error "name glibc's __pthread_mutex_lock version for this architecture"
 #endif

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    auto& c = nox::test::threadAllocationCounter();
    if (c.lockArmedDepth > 0)
    {
        const auto caller = reinterpret_cast<std::uintptr_t> (__builtin_return_address (0));
        if (c.lockCallerBegin == c.lockCallerEnd || (caller >= c.lockCallerBegin && caller < c.lockCallerEnd))
            ++c.locks;
    }
    return nox_real_pthread_mutex_lock (mutex);
}
}
#endif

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
void operator delete (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { freeAligned (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { freeAligned (p); }
