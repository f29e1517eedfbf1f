#include "dsp/blocks/Compressor.h"

#include "dsp/blocks/VectorMath.h"
#include "dsp/blocks/VectorUnit.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest reduction, in dB.
constexpr float gainFloor = -100.0f;
}

void Compressor::setThreshold (float newThresholdDb) noexcept
{
    threshold = newThresholdDb;
    updateKnee();
}

void Compressor::setKnee (float newKneeWidthDb) noexcept
{
    kneeWidth = newKneeWidthDb;
    updateKnee();
}

void Compressor::updateKnee() noexcept
{
    lowerKneeBound = threshold - kneeWidth / 2.0f;
    upperKneeBound = threshold + kneeWidth / 2.0f;

    if (kneeWidth != 0.0f)
        inverseKneeWidth = 1.0f / kneeWidth;
}

void Compressor::setRatio (float newRatio) noexcept
{
    ratio = newRatio;

    // A ratio below 1 (or 0) would turn the slope negative and silence the signal.
    if (! limiterMode)
        slope = 1.0f - 1.0f / std::max (ratio, 1.0f);
}

void Compressor::setLimiterMode() noexcept
{
    limiterMode = true;
    slope = 1.0f;
}

float Compressor::getGainReduction() const noexcept
{
    return isEnabled() ? gainReduction.load (std::memory_order_relaxed) : 0.0f;
}

bool Compressor::isQuiet() const noexcept
{
    const auto floor = envelopeMode == EnvelopeMode::gain ? reductionFloorDb : (float) historyFloor;
    return restsOffOnBoth() || (levelRests() && std::abs (envelope.getEnvelope()) < floor);
}

void Compressor::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    envelope.prepare (spec);
    peaks.assign (spec.maximumBlockSize, 0.0f);
    gains.assign (spec.maximumBlockSize, 0.0f);
}

void Compressor::detectPeaks (const juce::AudioBuffer<float>& block, int numSamples) noexcept
{
    std::fill (peaks.begin(), peaks.begin() + numSamples, 0.0f);

    const auto& source = key != nullptr ? *key : block;
    const auto offset = key != nullptr ? getSliceStart() : 0;
    const auto available = juce::jlimit (0, numSamples, source.getNumSamples() - offset);

    // A key marked clear is silence; the block does not stand in for it.
    if (source.hasBeenCleared() || available == 0)
        return;

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
    {
        const auto* in = source.getReadPointer (ch) + offset;

        for (int i = 0; i < available; ++i)
            peaks[(size_t) i] = std::max (peaks[(size_t) i], std::abs (in[i]));
    }
}

namespace
{
/** The gain computer's settings, as the kernels take them. */
struct Curve
{
    float threshold, slope, lower, upper, inverseWidth;
};

/** Each peak's gain change in dB: the level in dB (20 log10, floored at
    -100 dB) through the threshold and knee, clamped to 0 .. -100 dB. */
TB_VECTOR_KERNEL void reductionsOfPeaks (const float* peaks, float* reductions, int numSamples, Curve c) noexcept
{
    using tarnoaudio::selectBranchFree;
    constexpr float decibelsPerOctave = 6.02059991f; // 20 log10 (2)

    for (int i = 0; i < numSamples; ++i)
    {
        const auto peak = peaks[i];
        // Below 1e-5 the level is at the floor (and the logarithm of 0 or a
        // denormal would be meaningless).
        const auto level = selectBranchFree (peak > 1.0e-5f, decibelsPerOctave * VectorMath::log2 (peak), gainFloor);
        const auto inKnee = (c.lower <= level) & (level <= c.upper);
        auto g = selectBranchFree (inKnee, (level - c.lower) * c.inverseWidth * 0.5f * c.slope * (c.lower - level),
                                   (c.threshold - level) * c.slope);
        g = selectBranchFree (0.0f < g, 0.0f, g);
        reductions[i] = selectBranchFree (gainFloor > g, gainFloor, g);
    }
}

TB_ON_WIDE_VECTOR_UNIT void reductionsOfPeaksOnWideUnit (const float* peaks, float* reductions, int numSamples, Curve c) noexcept
{
    reductionsOfPeaks (peaks, reductions, numSamples, c);
}

/** Each gain change in dB as a factor, 10^(g / 20), and 0 at the floor. */
TB_VECTOR_KERNEL void factorsOfReductions (float* gains, int numSamples) noexcept
{
    constexpr float decibelsToNepers = 0.115129255f; // ln (10) / 20

    for (int i = 0; i < numSamples; ++i)
        gains[i] = tarnoaudio::selectBranchFree (gains[i] > gainFloor, VectorMath::exp (decibelsToNepers * gains[i]), 0.0f);
}

TB_ON_WIDE_VECTOR_UNIT void factorsOfReductionsOnWideUnit (float* gains, int numSamples) noexcept
{
    factorsOfReductions (gains, numSamples);
}
} // namespace

void Compressor::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0)
        return;

    detectPeaks (buffer, numSamples);

    // The follower steps on a local copy: stores into the work space cannot
    // alias it, so its state stays in registers through the loop.
    auto follower = envelope;

    if (envelopeMode == EnvelopeMode::level)
        for (int i = 0; i < numSamples; ++i)
            peaks[(size_t) i] = follower.processSample (peaks[(size_t) i]);

    const Curve curve { threshold, slope, lowerKneeBound, upperKneeBound, inverseKneeWidth };

    if (VectorUnit::isWide())
        reductionsOfPeaksOnWideUnit (peaks.data(), gains.data(), numSamples, curve);
    else
        reductionsOfPeaks (peaks.data(), gains.data(), numSamples, curve);

    // No reduction anywhere and none left to release (a reverb's limiter
    // most of the time): every gain is 1, the block stays as it is.
    if (envelopeMode == EnvelopeMode::gain && follower.isAtZero()
        && std::all_of (gains.begin(), gains.begin() + numSamples, [] (float g) { return g == 0.0f; }))
    {
        follower.stepZerosAtZero();
        envelope = follower;
        gainReduction.store (0.0f, std::memory_order_relaxed);
        return;
    }

    // The follower sees the reduction as a positive amount: attack while it grows.
    if (envelopeMode == EnvelopeMode::gain)
        for (int i = 0; i < numSamples; ++i)
            gains[(size_t) i] = -follower.processSample (-gains[(size_t) i]);

    envelope = follower;

    gainReduction.store (gains[(size_t) numSamples - 1], std::memory_order_relaxed);

    if (VectorUnit::isWide())
        factorsOfReductionsOnWideUnit (gains.data(), numSamples);
    else
        factorsOfReductions (gains.data(), numSamples);

    if (buffer.hasBeenCleared())
        return;

    // A gain of exactly 1 leaves a sample bit for bit; at the floor the sample is set to 0.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
            data[i] = tarnoaudio::selectBranchFree (gains[(size_t) i] == 0.0f, 0.0f, data[i] * gains[(size_t) i]);
    }
}
