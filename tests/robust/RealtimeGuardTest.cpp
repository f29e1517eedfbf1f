#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/RealtimeGuard.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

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

// What an audio thread must never do, each counted: wait for a lock another
// thread holds (a mutex, or a spin lock's yields) and allocate with malloc,
// as JUCE's containers do.
TEST (RealtimeGuard, ThreadingSeesWaitsForLocksOtherThreadsHoldAndMalloc)
{
   #if defined (__SANITIZE_THREAD__)
    constexpr bool countsWaits = false;
   #else
    constexpr bool countsWaits = true;
   #endif

    enum class Count { waits, allocations };

    struct Case
    {
        const char* name;
        std::function<void()> hold, release;   // by another thread, around the action; none when empty
        std::function<void()> action;          // on the guard's thread
        Count count;
        bool countedInThisBuild;
    };

    std::mutex mutex;
    juce::SpinLock spinLock;
    volatile const void* escaped = nullptr;   // or the compiler drops an unused malloc and free
    const Case cases[] {
        { "a std::mutex another thread holds", [&] { mutex.lock(); }, [&] { mutex.unlock(); },
          [&] { const std::lock_guard<std::mutex> sl (mutex); }, Count::waits, countsWaits },
        { "a juce::SpinLock another thread holds", [&] { spinLock.enter(); }, [&] { spinLock.exit(); },
          [&] { const juce::SpinLock::ScopedLockType sl (spinLock); }, Count::waits, countsWaits },
        { "a juce::HeapBlock (malloc)", {}, {},
          [&] { const juce::HeapBlock<float> block (64); escaped = block.get(); }, Count::allocations, AllocationCounter::countsMalloc() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::WaitableEvent held;
        std::atomic<bool> taking { false };
        std::thread holder;

        if (c.hold)
        {
            // Let go a while after this thread starts to take it, so it must wait.
            holder = std::thread ([&] {
                c.hold();
                held.signal();

                while (! taking)
                    std::this_thread::yield();

                juce::Thread::sleep (100);
                c.release();
            });

            held.wait();
        }

        std::size_t counted = 0;
        {
            const RealtimeGuard guard;
            taking = true;
            c.action();
            counted = c.count == Count::waits ? guard.getWaits() : guard.getAllocations();
        }

        if (holder.joinable())
            holder.join();

        if (c.countedInThisBuild)
        {
            EXPECT_GE (counted, 1u);
        }
    }
}
