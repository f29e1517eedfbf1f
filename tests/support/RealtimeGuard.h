#pragma once

#include "support/AllocationCounter.h"

#include <cstddef>

/** Counts, on the thread that arms it, heap allocations (through the
    AllocationCounter's replacement allocators) and blocking mutex locks
    (through an interposed pthread_mutex_lock) while it lives. Link
    RealtimeGuard.cpp and AllocationCounter.cpp into a test executable. */
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard() noexcept;

    std::size_t getAllocations() const noexcept { return allocations.getCount(); }
    std::size_t getLocks() const noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;

private:
    AllocationCounter::ScopedCount allocations;
};
