#pragma once

#include <juce_core/juce_core.h>

#include "dsp/blocks/BranchFree.h"
#include "dsp/blocks/VectorUnit.h"

#include <cmath>
#include <cstdint>
#include <cstring>

/** Exponential, logarithm, sine and tanh in single precision, written
    without branches or calls so that a loop over a block vectorises (four
    samples at once on SSE2, eight with AVX2). Each stays within a few ulp
    of the exact value over the range it serves; the polynomials are our own
    minimax fits (relative error) for these ranges. Choices are bit masks:
    GCC will not vectorise a conditional whose arms compute.

    Every function is force-inlined: a kernel compiled for a wider vector
    unit (see VectorUnit) then vectorises them for that unit too. */
struct VectorMath
{
    /** e^x. Inputs are clamped to -87 .. 88, so below -87 the result is
        e^-87 (about 1.6e-38) and it never overflows; NaN stays NaN. */
    static TB_VECTOR_KERNEL float exp (float x) noexcept
    {
        // e^x = 2^n e^r with n the integer nearest x / ln 2 and |r| <= ln 2 / 2;
        // ln 2 in two parts whose first times n is exact, so r is exact too.
        constexpr float log2OfE = 1.44269504f;
        constexpr float ln2High = 0.693145752f;
        constexpr float ln2Low = 1.42860677e-6f;
        // Adding 1.5 * 2^23 rounds to an integer, which lands in the low bits.
        constexpr float roundingShift = 12582912.0f;

        using tarnoaudio::selectBranchFree;
        const auto clamped = selectBranchFree (88.0f < x, 88.0f, selectBranchFree (x < -87.0f, -87.0f, x));
        const auto shifted = clamped * log2OfE + roundingShift;
        const auto n = shifted - roundingShift;
        const auto r = (clamped - n * ln2High) - n * ln2Low;
        const auto p = 1.0f + r + r * r * (4.999999404e-1f + r * (1.666652113e-1f + r * (4.166838899e-2f
                                                                   + r * (8.368710056e-3f + r * 1.381461276e-3f))));

        // 2^n, built in the exponent bits (n is within -126 .. 127).
        const auto scale = fromBits ((toBits (shifted) - toBits (roundingShift) + 127u) << 23);
        return p * scale;
    }

    /** log2 x for positive normal x (anything else gives a meaningless value). */
    static TB_VECTOR_KERNEL float log2 (float x) noexcept
    {
        // x = 2^e m with m in [sqrt 1/2, sqrt 2): the bits of sqrt 1/2 taken
        // off before the exponent is read put m there. Then, with
        // s = (m - 1) / (m + 1), log2 m = 2 atanh (s) / ln 2, odd in s.
        constexpr std::uint32_t bitsOfRootHalf = 0x3f3504f3u;

        const auto bits = toBits (x);
        const auto e = (std::int32_t) (bits - bitsOfRootHalf) >> 23;
        const auto m = fromBits (bits - ((std::uint32_t) e << 23));
        const auto s = (m - 1.0f) / (m + 1.0f);
        const auto t = s * s;
        return (float) e + s * (2.885390043f + t * (9.617988467e-1f + t * (5.767143965e-1f + t * 4.317358732e-1f)));
    }

    /** sin (pi/2 x) for x in -1 .. 1: the quarter wave a sine clipper needs. */
    static TB_VECTOR_KERNEL float sinHalfPi (float x) noexcept
    {
        const auto t = x * x;
        return x * (1.570796371f + t * (-6.459637284e-1f + t * (7.968968153e-2f + t * (-4.673766438e-3f + t * 1.514851319e-4f))));
    }

    /** tanh x within 1e-6 of the exact value, relative: an odd polynomial
        near 0, where 1 - 2 / (e^2x + 1) would cancel, and that form beyond.
        Saturates to exactly +-1 and keeps NaN. */
    static TB_VECTOR_KERNEL float tanh (float x) noexcept
    {
        const auto magnitude = std::abs (x);
        const auto t = x * x;
        const auto nearZero = x + x * t * (-3.333329260e-1f + t * (1.333154142e-1f + t * (-5.373862386e-2f
                                                                   + t * (2.061599679e-2f + t * -5.664775148e-3f))));

        // e^40 already gives exactly 1; a NaN passes the clamp.
        const auto e = exp (2.0f * tarnoaudio::selectBranchFree (20.0f < magnitude, 20.0f, magnitude));
        const auto beyond = std::copysign (1.0f - 2.0f / (e + 1.0f), x);
        return tarnoaudio::selectBranchFree (magnitude < 0.625f, nearZero, beyond);
    }

private:
    static TB_VECTOR_KERNEL std::uint32_t toBits (float x) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    static TB_VECTOR_KERNEL float fromBits (std::uint32_t bits) noexcept
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        return x;
    }
};
