/*
 * Replaces the global operator new and delete and, where TB_COUNT_MALLOC is 1, glibc's allocation
 * functions, so that allocations pass through countOne. An operator new goes to allocate or
 * allocateAligned, from there to malloc or posix_memalign, and is counted once on the way.
 * Counting happens only while the thread's armed flag is set, which a ScopedCount does for its
 * lifetime. Flag and counter are thread-local, so no locks or atomics are needed.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>

// JUCE's own containers (HeapBlock, so Array, Path, AudioBuffer) allocate with
// malloc and realloc, not operator new: those are counted too, by replacing
// glibc's entry points. A sanitizer's allocator owns these symbols, so its
// builds count operator new alone.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TB_COUNT_MALLOC 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  // The macros above are GCC's way to announce a sanitizer, __has_feature is Clang's. If neither
  // reports one, TB_COUNT_MALLOC is still undefined after this block and becomes 1 below.
  #define TB_COUNT_MALLOC 0
 #endif
#endif

#ifndef TB_COUNT_MALLOC
 #define TB_COUNT_MALLOC 1
#endif

namespace
{
    thread_local bool armed = false;
    // Only ever grows; each ScopedCount takes a difference, so nothing has to reset it.
    thread_local std::size_t allocations = 0;

    void countOne() noexcept
    {
        if (armed)
            ++allocations;
    }

    void* allocate (std::size_t size)
    {
        // With malloc replaced, the std::malloc below does the counting; counting here as well
        // would make every new count twice.
        if (! TB_COUNT_MALLOC)
            countOne();

        // operator new must return a non-null pointer even for size 0, while malloc (0) may return
        // null, which would look like a failure here.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (! TB_COUNT_MALLOC)
            countOne();

        // posix_memalign refuses alignments below the size of a pointer, so with 8-byte pointers a
        // request for 4 is raised to 8.
        const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
        void* p = nullptr;

        if (posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
            return p;

        throw std::bad_alloc();
    }
}

#if TB_COUNT_MALLOC
// The __libc_ names reach glibc's allocator directly; calling malloc from within its own
// replacement would recurse without end. free is not replaced, since the memory still comes from
// glibc's heap.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size) noexcept                       { countOne(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size) noexcept    { countOne(); return __libc_calloc (count, size); }
    // Counts every call, even one that shrinks the block or leaves it in place.
    void* realloc (void* p, std::size_t size) noexcept             { countOne(); return __libc_realloc (p, size); }
    void* memalign (std::size_t align, std::size_t size) noexcept  { countOne(); return __libc_memalign (align, size); }
    void* aligned_alloc (std::size_t align, std::size_t size) noexcept { countOne(); return __libc_memalign (align, size); }

    int posix_memalign (void** result, std::size_t align, std::size_t size) noexcept
    {
        // The alignment must be a multiple of the pointer size and a power of two: 24 & 23 is 16,
        // so 24 is refused, while 16 & 15 is 0 and passes. A refused call is not counted.
        if (align % sizeof (void*) != 0 || (align & (align - 1)) != 0)
            return EINVAL;

        countOne();

        if (auto* p = __libc_memalign (align, size))
        {
            *result = p;
            return 0;
        }

        // Errors are returned, not set in errno, and *result stays untouched. The failed attempt
        // has been counted.
        return ENOMEM;
    }
}
#endif

namespace AllocationCounter
{
    // Remembers the earlier flag before setting it, so scopes can nest: when an inner one ends,
    // the outer goes on counting, and its total includes the inner one's allocations. Create, read
    // and destroy a scope on one thread, as the state behind it is thread-local.
    ScopedCount::ScopedCount() noexcept : startCount (allocations), wasArmed (armed)  { armed = true; }
    ScopedCount::~ScopedCount() noexcept                                              { armed = wasArmed; }
    std::size_t ScopedCount::getCount() const noexcept                                { return allocations - startCount; }
    bool countsMalloc() noexcept                                                      { return TB_COUNT_MALLOC != 0; }
}

void* operator new (std::size_t size)                                    { return allocate (size); }
void* operator new[] (std::size_t size)                                  { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a)                { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)              { return allocateAligned (size, a); }

// The nothrow forms count like the others but must turn bad_alloc into null; an exception leaving
// a noexcept function would end the program.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

// Every form of new above ends in malloc or posix_memalign, and free releases memory from both, so
// size and alignment can be ignored. Frees are not counted.
void operator delete (void* p) noexcept                                          { std::free (p); }
void operator delete[] (void* p) noexcept                                        { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                             { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                           { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                        { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                      { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept           { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept         { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept                   { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept                 { std::free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free (p); }
