#pragma once

#include <cstddef>

/** Counts, on the thread that arms it, heap allocations (through a
    replacement global operator new) and blocking mutex locks (through an
    interposed pthread_mutex_lock) while it is armed. Link
    RealtimeGuard.cpp into a test executable to use it. */
class RealtimeGuard
{
public:
    RealtimeGuard() noexcept;
    ~RealtimeGuard() noexcept;

    std::size_t getAllocations() const noexcept;
    std::size_t getLocks() const noexcept;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};
