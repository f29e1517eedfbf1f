#pragma once

#include <cstdint>
#include <cstring>

namespace tarnoaudio
{

/** condition ? a : b for floats, as bit masks rather than a jump, for
    choices that follow the signal and so would be mispredicted about as
    often as not. Bit for bit the same value as the conditional. */
inline float selectBranchFree (bool condition, float a, float b) noexcept
{
    std::uint32_t bitsA, bitsB;
    std::memcpy (&bitsA, &a, sizeof (float));
    std::memcpy (&bitsB, &b, sizeof (float));
    const auto mask = 0u - (std::uint32_t) condition;
    const auto bits = (bitsA & mask) | (bitsB & ~mask);
    float result;
    std::memcpy (&result, &bits, sizeof (float));
    return result;
}

} // namespace tarnoaudio
