#pragma once

#include <atomic>
#include <cstring>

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

#if defined (__GNUC__) || defined (__clang__)
 /** A kernel or math function that a wide wrapper must take in whole, so
     that it is compiled for the wide unit there. JUCE's forcedinline is only
     inline in a debug build, which would leave the wrapper calling the
     plain unit's copy. */
 #define TB_VECTOR_KERNEL inline __attribute__ ((always_inline))
#else
 #define TB_VECTOR_KERNEL forcedinline
#endif

/** Lanes in one register (GCC's and Clang's vector extensions): the chain's
    two channels side by side, or four lines of the reverb. */
using FloatPair = float __attribute__ ((vector_size (8)));
using DoublePair = double __attribute__ ((vector_size (16)));
using Float4 = float __attribute__ ((vector_size (16)));

/** Four floats from anywhere, whatever their alignment. */
TB_VECTOR_KERNEL Float4 load4 (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

TB_VECTOR_KERNEL void store4 (float* p, Float4 v) noexcept
{
    std::memcpy (p, &v, sizeof (v));
}

/** Which vector unit the chain's kernels run on. The default build targets
    the plain unit (SSE2 on x86-64, which every such machine has); a kernel
    that pays for more also comes in a second version compiled for the wide
    unit (AVX2 with FMA), taken when the processor and the system support it.

    A kernel pair looks like this:

        TB_VECTOR_KERNEL void shape (float* x, int n) noexcept { ... }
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
