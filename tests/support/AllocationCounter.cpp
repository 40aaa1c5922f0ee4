/*
 * Counts heap calls and write() calls on the calling thread while at least one AllocationCounter
 * is alive. Under the address sanitizer, heap calls are counted through its malloc and free hooks.
 * Otherwise the C allocator functions are replaced and forwarded to glibc's __libc_ entry points,
 * and operator new and delete are routed through those replacements so each C++ allocation counts
 * once. write() is always replaced and forwarded to the system call. Totals are thread-local and
 * never reset; each counter keeps a snapshot taken at construction and reports the difference.
 */
#include "support/AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro when the address sanitizer is on.
#define TORVIK_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature instead.
#define TORVIK_COUNT_THROUGH_SANITIZER 1
#endif
#endif

#if TORVIK_COUNT_THROUGH_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

#if ! TORVIK_COUNT_THROUGH_SANITIZER
// glibc's own entry points, which the replacements below call through.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);
#endif

namespace
{
// Plain thread-locals of the executable: initial-exec TLS, which the C
// allocator itself may touch without recursion.
thread_local int armedDepth = 0;
// Running totals for this thread; nested counters share them and each sees every call made while
// it lives.
thread_local long allocations = 0;
thread_local long writes = 0;

// Counts only while armed, so calls made with no counter alive add nothing.
inline void countHeapCall() noexcept
{
    if (armedDepth > 0)
        ++allocations;
}

#if TORVIK_COUNT_THROUGH_SANITIZER
// The address sanitizer owns the allocator: it tells of every heap call
// through its hooks instead of the replacements below.
void mallocHook (const volatile void*, size_t) { countHeapCall(); }
void freeHook (const volatile void* p)
{
    if (p != nullptr)
        countHeapCall();
}

// Installs the hooks during static initialization; the stored result exists only to force the
// call.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook);
#else

// operator new goes through malloc and aligned_alloc below, which count.
void* allocate (std::size_t size)
{
    // A zero-byte request asks for one byte so a successful new never returns null.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment: size 10 at alignment 64
    // gives (10 + 63) / 64 * 64 = 64, and size 0 also gives 64.
    const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;

    if (void* p = std::aligned_alloc (a, rounded))
        return p;

    throw std::bad_alloc();
}
#endif
} // namespace

// The snapshot is taken before arming.
AllocationCounter::AllocationCounter() : start (allocations), writeStart (writes) { ++armedDepth; }
AllocationCounter::~AllocationCounter() { --armedDepth; }
long AllocationCounter::getCount() const { return allocations - start; }
long AllocationCounter::getWriteCount() const { return writes - writeStart; }

extern "C"
{
#if ! TORVIK_COUNT_THROUGH_SANITIZER
    void* malloc (size_t size)
    {
        countHeapCall();
        // Forwarding to glibc's own entry keeps this replacement from calling itself.
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        countHeapCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        countHeapCall();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        // free (nullptr) releases nothing, so it is not counted.
        if (p != nullptr)
            countHeapCall();

        __libc_free (p);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        countHeapCall();
        return __libc_memalign (alignment, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        countHeapCall();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        countHeapCall();
        auto* p = __libc_memalign (alignment, size);

        // Failure is reported through the return value, leaving *result unchanged.
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }
#endif

    ssize_t write (int fd, const void* data, size_t size)
    {
        if (armedDepth > 0)
            ++writes;

        // Calls the system call directly, because the library's write is the function being
        // replaced here.
        return (ssize_t) syscall (SYS_write, fd, data, size);
    }
}

#if ! TORVIK_COUNT_THROUGH_SANITIZER
// Allocation goes through the counting malloc, so it counts once there.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// The nothrow forms turn bad_alloc into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Every delete goes through the counting free.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif
