/*
 * Replaces the global `operator new` and `delete` so that a test can count the allocations of one
 * thread. Every form of `new` goes through `allocate` or `allocateAligned`, which count only while
 * the calling thread is armed. A `ScopedCount` arms the thread and reports the growth of a running
 * total.
 */
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{
    thread_local bool armed = false;
    // Never reset: each `ScopedCount` remembers where it started and subtracts.
    thread_local std::size_t allocations = 0;

    void* allocate (std::size_t size)
    {
        if (armed)
            ++allocations;

        // `malloc (0)` may return null, which would look like a failure, while `new` must return a
        // real pointer; so zero bytes become one.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (armed)
            ++allocations;

        // `posix_memalign` rejects alignments below the size of a pointer: with 8-byte pointers, a
        // request for 4 is raised to 8.
        const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
        void* p = nullptr;

        if (posix_memalign (&p, align, size == 0 ? 1 : size) == 0)
            return p;

        throw std::bad_alloc();
    }
}

namespace AllocationCounter
{
    // Saves the armed state before setting it, so counts can nest. If an outer one starts at 10
    // and an inner one at 12, one more allocation gives 3 and 1; the inner destructor then leaves
    // the thread armed for the outer.
    ScopedCount::ScopedCount() noexcept : startCount (allocations), wasArmed (armed)  { armed = true; }
    ScopedCount::~ScopedCount() noexcept                                              { armed = wasArmed; }
    // Reads the calling thread's total, so call it on the thread that constructed the object.
    std::size_t ScopedCount::getCount() const noexcept                                { return allocations - startCount; }
}

void* operator new (std::size_t size)                                    { return allocate (size); }
void* operator new[] (std::size_t size)                                  { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a)                { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)              { return allocateAligned (size, a); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // These forms are `noexcept` and report failure as null, so the exception must be caught here.
    // The attempt still counts.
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

// Memory from `malloc` and `posix_memalign` is both released with `free`, so every form of
// `delete` can do the same. Releases are not counted.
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
