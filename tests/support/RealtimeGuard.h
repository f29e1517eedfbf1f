#pragma once

#include "support/AllocationCounter.h"

#include <cstddef>

/** Counts, on the thread that arms it, heap allocations (through the
    AllocationCounter's replacement allocators), mutex locks (through an
    interposed pthread_mutex_lock) and waits: locks that found their mutex
    held by another thread, and yields (sched_yield, which JUCE's spin locks
    call while they spin). Link RealtimeGuard.cpp and AllocationCounter.cpp
    into a test executable. Under ThreadSanitizer, which owns those symbols,
    only allocations are counted. */
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard() noexcept;

    std::size_t getAllocations() const noexcept { return allocations.getCount(); }
    std::size_t getLocks() const noexcept;
    std::size_t getWaits() const noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

private:
    AllocationCounter::ScopedCount allocations;
};
