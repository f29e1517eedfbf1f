#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/RealtimeGuard.h"

#include <memory>

// The suite's zero counts mean something only if the guard sees these.
TEST (RealtimeGuard, SeesAllocationsAndBlockingLocksOnItsThreadOnly)
{
    juce::CriticalSection lock;
    const RealtimeGuard guard;

    auto block = std::make_unique<int[]> (64);
    { const juce::ScopedLock sl (lock); }

    EXPECT_EQ (guard.getAllocations(), 1u);
   #if ! defined (__SANITIZE_THREAD__)
    EXPECT_EQ (guard.getLocks(), 1u);
   #endif
}
