#include "dsp/blocks/Compressor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float decibelsToNepers = 0.115129255f; // ln (10) / 20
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

float Compressor::computeGain (float peak) const noexcept
{
    const auto levelDb = peak > 0.0f ? std::max (20.0f * std::log10 (peak), gainFloor) : gainFloor;

    auto g = lowerKneeBound <= levelDb && levelDb <= upperKneeBound
                 ? (levelDb - lowerKneeBound) * inverseKneeWidth * 0.5f * slope * (lowerKneeBound - levelDb)
                 : (threshold - levelDb) * slope;

    g = std::min (g, 0.0f);
    return gainFloor > g ? gainFloor : g;
}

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

    // Peaks safely below the knee give no reduction: skip their logarithm. The margin
    // (1e-4 dB) dwarfs the rounding of the level, so the result is the same.
    const auto quietBelow = kneeWidth >= 0.0f ? std::pow (10.0f, 0.05f * lowerKneeBound) * (1.0f - 1.0e-5f) : 0.0f;

    // A held envelope repeats its level for many samples in a row, and with
    // it the gain: each is computed once per run (the same value either way).
    auto lastPeak = -1.0f, lastGain = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto peak = peaks[(size_t) i];

        if (peak != lastPeak)
        {
            lastPeak = peak;
            lastGain = peak < quietBelow ? 0.0f : computeGain (peak);
        }

        gains[(size_t) i] = lastGain;
    }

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

    auto anySilenced = false;
    auto lastReduction = 0.0f, lastFactor = 1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        auto& g = gains[(size_t) i];
        anySilenced = anySilenced || g <= gainFloor;

        if (g != lastReduction)
        {
            lastReduction = g;
            // e^(g ln10 / 20) is 10^(g / 20) within a few ulp, at half the cost of powf.
            lastFactor = g > gainFloor ? std::exp (decibelsToNepers * g) : 0.0f;
        }

        g = lastFactor;
    }

    if (buffer.hasBeenCleared())
        return;

    // A gain of exactly 1 leaves a sample bit for bit; at the floor the sample is set to 0.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        juce::FloatVectorOperations::multiply (data, gains.data(), numSamples);

        if (anySilenced)
            for (int i = 0; i < numSamples; ++i)
                if (gains[(size_t) i] == 0.0f)
                    data[i] = 0.0f;
    }
}
