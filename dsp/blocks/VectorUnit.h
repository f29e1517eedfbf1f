#pragma once

#include <atomic>

#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
 /** x86 with GCC or Clang: kernels also come compiled for AVX2 with FMA,
     chosen at run time. */
 #define TB_HAS_WIDE_VECTOR_UNIT 1
 /** Compiles a function for the wide unit. Only call it where
     VectorUnit::isWide() says the machine has one. */
 #define TB_ON_WIDE_VECTOR_UNIT __attribute__ ((target ("avx2,fma")))
#else
 #define TB_HAS_WIDE_VECTOR_UNIT 0
 #define TB_ON_WIDE_VECTOR_UNIT
#endif

/** Which vector unit the chain's kernels run on. The default build targets
    the plain unit (SSE2 on x86-64, which every such machine has); a kernel
    that pays for more also comes in a second version compiled for the wide
    unit (AVX2 with FMA), taken when the processor and the system support it.

    A kernel pair looks like this:

        forcedinline void shape (float* x, int n) noexcept { ... }
        TB_ON_WIDE_VECTOR_UNIT void shapeOnWideUnit (float* x, int n) noexcept { shape (x, n); }
        ...
        VectorUnit::isWide() ? shapeOnWideUnit (x, n) : shape (x, n);

    The two units round differently (the wide one fuses multiplies and
    adds), within a few ulp per operation. */
class VectorUnit
{
public:
    /** Whether kernels run on the wide unit now; safe from any thread. */
    static bool isWide() noexcept  { return wide.load (std::memory_order_relaxed); }

    /** Whether this machine's processor and system can run the wide unit. */
    static bool machineHasWide() noexcept;

    /** For tools and tests: true runs every kernel on the plain unit, false
        (the default) on the widest this machine has. Not for the audio
        thread's owners to switch while it processes. */
    static void restrictToPlain (bool shouldRestrict) noexcept;

private:
    static std::atomic<bool> wide;
};
