#include "support/RealtimeGuard.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>

namespace
{
thread_local bool armed = false;
thread_local std::size_t locks = 0;
thread_local std::size_t waits = 0;

#if ! defined (__SANITIZE_THREAD__)
/** The next definition of a function this file interposes, looked up once.
    Constant-initialised, so the first call cannot recurse into a static guard. */
template <typename Fn>
Fn realFunction (std::atomic<Fn>& cache, const char* name) noexcept
{
    auto f = cache.load (std::memory_order_relaxed);

    if (f == nullptr)
    {
        f = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
        cache.store (f, std::memory_order_relaxed);
    }

    return f;
}

using MutexLock = int (*) (pthread_mutex_t*);
using Yield = int (*)();
std::atomic<MutexLock> realLock { nullptr };
std::atomic<Yield> realYield { nullptr };
#endif
} // namespace

#if ! defined (__SANITIZE_THREAD__)   // ThreadSanitizer owns these symbols
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed)
    {
        ++locks;

        // Taken at once unless another thread holds it.
        if (pthread_mutex_trylock (mutex) == 0)
            return 0;

        ++waits;
    }

    return realFunction (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" int sched_yield()
{
    if (armed)
        ++waits;

    return realFunction (realYield, "sched_yield")();
}
#endif

RealtimeGuard::RealtimeGuard() noexcept
{
    locks = 0;
    waits = 0;
    armed = true;
}

RealtimeGuard::~RealtimeGuard() noexcept { armed = false; }

std::size_t RealtimeGuard::getLocks() const noexcept { return locks; }
std::size_t RealtimeGuard::getWaits() const noexcept { return waits; }
