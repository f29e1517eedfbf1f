/*
 * Sizes the delay line and clears its samples, positions and interpolator state, while the delay
 * last set stays in force.
 */
#include "dsp/blocks/ThiranDelayLine.h"

#include <algorithm>

void ThiranDelayLine::setMaximumDelayInSamples (int maxDelayInSamples)
{
    totalSize = std::max (4, maxDelayInSamples + 1);
    buffer.resize ((size_t) totalSize);
    clear();
}

void ThiranDelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writePos = 0;
    readPos = 0;
    state = 0.0f;
}
