/*
 * Interposes pthread_mutex_lock for the whole executable: a call made while a guard is alive on
 * its thread adds to that thread's count, then goes on to the real lock. ThreadSanitizer builds
 * leave the interposer out, so there getLocks gives 0.
 */
#include "support/RealtimeGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace
{
thread_local bool armed = false;
thread_local std::size_t locks = 0;

#if ! defined (__SANITIZE_THREAD__)
using MutexLock = int (*) (pthread_mutex_t*);

// Constant-initialised, so the first lock cannot recurse into a static guard.
std::atomic<MutexLock> realLock { nullptr };

MutexLock realMutexLock() noexcept
{
    auto f = realLock.load (std::memory_order_relaxed);

    if (f == nullptr)
    {
        f = reinterpret_cast<MutexLock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realLock.store (f, std::memory_order_relaxed);
    }

    return f;
}
#endif
} // namespace

#if ! defined (__SANITIZE_THREAD__)   // ThreadSanitizer owns this symbol
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed)
        ++locks;

    return realMutexLock() (mutex);
}
#endif

RealtimeGuard::RealtimeGuard() noexcept
{
    // Count and flag belong to the thread, not the guard, so keep one guard per thread at a time.
    locks = 0;
    armed = true;
}

RealtimeGuard::~RealtimeGuard() noexcept { armed = false; }

std::size_t RealtimeGuard::getLocks() const noexcept { return locks; }
