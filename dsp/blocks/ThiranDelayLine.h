#pragma once

#include <cstddef>
#include <vector>

/** One channel of fractional delay with first-order Thiran (all-pass)
    interpolation, computing exactly what juce::dsp::DelayLine with Thiran
    interpolation computes on its channel 0, but inline: a feedback loop that
    pushes and pops every sample pays no call, no modulo and no division per
    sample.

    The delay is set only when it changes (setDelay); pop reads with the last
    one. Only setMaximumDelayInSamples allocates. */
class ThiranDelayLine
{
public:
    ThiranDelayLine() { setMaximumDelayInSamples (0); }

    /** Sizes the line for delays up to the given length and clears it. */
    void setMaximumDelayInSamples (int maxDelayInSamples);
    int getMaximumDelayInSamples() const noexcept  { return totalSize - 1; }

    /** Zeroes the contents, positions and interpolator without reallocating. */
    void clear() noexcept;

    /** The delay in samples, clamped to 0 to the maximum. */
    void setDelay (float newDelayInSamples) noexcept
    {
        const auto upperLimit = (float) getMaximumDelayInSamples();
        const auto delay = newDelayInSamples < 0.0f ? 0.0f : (newDelayInSamples > upperLimit ? upperLimit : newDelayInSamples);
        delayInt = (int) delay;
        delayFrac = delay - (float) delayInt;

        // Keeps the all-pass coefficient away from 1, where it would ring.
        if (delayFrac < 0.618f && delayInt >= 1)
        {
            ++delayFrac;
            --delayInt;
        }

        alpha = (1.0f - delayFrac) / (1.0f + delayFrac);
    }

    /** The whole samples of the delay last set, as the read uses them: a
        sample pushed is popped that many pops later at the earliest. */
    int getWholeDelay() const noexcept  { return delayInt; }

    void push (float sample) noexcept
    {
        buffer[(std::size_t) writePos] = sample;
        writePos = writePos > 0 ? writePos - 1 : totalSize - 1;
    }

    float pop() noexcept
    {
        auto index1 = readPos + delayInt;
        auto index2 = index1 + 1;
        index1 -= index1 >= totalSize ? totalSize : 0;
        index2 -= index2 >= totalSize ? totalSize : 0;

        const auto value1 = buffer[(std::size_t) index1];
        const auto value2 = buffer[(std::size_t) index2];
        const auto output = delayFrac == 0.0f ? value1 : value2 + alpha * (value1 - state);
        state = output;
        readPos = readPos > 0 ? readPos - 1 : totalSize - 1;
        return output;
    }

private:
    std::vector<float> buffer;
    int totalSize = 4;
    int writePos = 0, readPos = 0;
    int delayInt = 0;
    float delayFrac = 0.0f, alpha = 0.0f, state = 0.0f;
};
