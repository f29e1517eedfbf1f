/*
 * Hands block peaks from the measuring thread to a meter through two atomics per channel:
 * measuring raises a pending peak, and reading takes it and keeps a copy to repeat. Relaxed order
 * suffices because no other data depends on these values.
 */
#include "dsp/chain/MeterSource.h"

void MeterSource::PeakPair::measure (const juce::AudioBuffer<float>& block) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();

    if (numChannels <= 0)
        return;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* data = block.getReadPointer (juce::jmin (ch, numChannels - 1));
        const auto range = juce::FloatVectorOperations::findMinAndMax (data, numSamples);
        // Samples from -0.8 to 0.3 give 0.8. The 0 floor keeps even silence above the -1 marker,
        // so it counts as measured.
        const auto peak = juce::jmax (-range.getStart(), range.getEnd(), 0.0f);

        // A max that the reader's exchange may interrupt: retry until stored or beaten.
        auto& level = peaks[(size_t) ch];
        auto current = level.load (std::memory_order_relaxed);

        while (peak > current && ! level.compare_exchange_weak (current, peak, std::memory_order_relaxed))
        {
        }
    }
}

float MeterSource::PeakPair::read (int channel) noexcept
{
    if (! juce::isPositiveAndBelow (channel, 2))
        return 0.0f;

    const auto index = (size_t) channel;
    // Taking and marking in one step loses no peak stored in between.
    const auto peak = peaks[index].exchange (unmeasured, std::memory_order_relaxed);

    if (peak == unmeasured)
        return lastRead[index].load (std::memory_order_relaxed);

    lastRead[index].store (peak, std::memory_order_relaxed);
    return peak;
}

void MeterSource::PeakPair::reset (int channel) noexcept
{
    if (! juce::isPositiveAndBelow (channel, 2))
        return;

    const auto index = (size_t) channel;
    peaks[index].store (unmeasured, std::memory_order_relaxed);
    lastRead[index].store (0.0f, std::memory_order_relaxed);
}
