#include "dsp/blocks/VectorUnit.h"

std::atomic<bool> VectorUnit::wide { VectorUnit::machineHasWide() };

bool VectorUnit::machineHasWide() noexcept
{
   #if TB_HAS_WIDE_VECTOR_UNIT
    // Run before main in a static initialiser, so the processor's features
    // must be read first. GCC's and Clang's runtime also check that the
    // system saves the AVX registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
   #else
    return false;
   #endif
}

void VectorUnit::restrictToPlain (bool shouldRestrict) noexcept
{
    wide.store (! shouldRestrict && machineHasWide(), std::memory_order_relaxed);
}
