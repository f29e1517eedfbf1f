#include "support/RealtimeGuard.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t locks = 0;

void* allocate (std::size_t size)
{
    if (armed)
        ++allocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

using MutexLock = int (*) (pthread_mutex_t*);

#if ! defined (__SANITIZE_THREAD__)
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

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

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
    allocations = 0;
    locks = 0;
    armed = true;
}

RealtimeGuard::~RealtimeGuard() noexcept { armed = false; }

std::size_t RealtimeGuard::getAllocations() const noexcept { return allocations; }
std::size_t RealtimeGuard::getLocks() const noexcept { return locks; }
