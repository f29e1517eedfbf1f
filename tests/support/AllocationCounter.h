#pragma once

#include <cstddef>

/** Counts the heap allocations made on the calling thread while a
    ScopedCount is alive: calls of the global operator new (every form) and,
    outside sanitizer builds, of malloc, calloc, realloc and the aligned
    allocators, through which JUCE's containers allocate. Other threads are
    not counted. Linking it in replaces the global operators and those
    functions. */
namespace AllocationCounter
{
    class ScopedCount
    {
    public:
        ScopedCount() noexcept;
        ~ScopedCount() noexcept;

        /** Allocations on this thread since construction. */
        std::size_t getCount() const noexcept;

        ScopedCount (const ScopedCount&) = delete;
        ScopedCount& operator= (const ScopedCount&) = delete;

    private:
        std::size_t startCount;
        bool wasArmed;
    };

    /** Whether malloc and its kin are counted (not in sanitizer builds). */
    bool countsMalloc() noexcept;
}
