#pragma once

#include <cstddef>

/** Counts calls of the global operator new (every form) made on the calling
    thread while a ScopedCount is alive; other threads are not counted.
    Linked into the unit tests, which replaces the global operators. */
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
}
