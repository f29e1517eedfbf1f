/*
 * Turns the enabled flag and the mix into one level in dB and blends the wet and dry signals by
 * it, for whole blocks or single samples. setEnabled and setMix only move the smoothers' targets;
 * the smoothers step later, as audio passes through. Block processing steps channel 0's smoother
 * alone and copies it to channel 1, while the per-sample path steps each channel's own, so both
 * work on the same ramp state. process needs prepare first, which sizes the buffers that bound
 * each slice.
 */
#include "dsp/blocks/MixableEffectBase.h"

#include <algorithm>
#include <cmath>

namespace tarnoaudio
{

namespace
{
    constexpr juce::uint32 fallbackBlockSize = 512;
    constexpr juce::uint32 largestBlockSize = 65536;
}

float MixableEffectBase::wetGainForLevel (float levelDb) noexcept
{
    return levelDb > silenceLevelDb ? std::pow (10.0f, levelDb * 0.05f) : 0.0f;
}

void MixableEffectBase::setEnabled (bool shouldBeEnabled) noexcept
{
    enabled.store (shouldBeEnabled, std::memory_order_relaxed);
    // Setting the unchanged mix again retargets the level, since the flag is a factor of the
    // share.
    setMix (mix);
}

void MixableEffectBase::setMix (double newMixPercent) noexcept
{
    mix = newMixPercent;
    const auto share = (isEnabled() ? 1.0 : 0.0) * mix / 100.0;
    // A 50 percent mix gives a share of 0.5 and about -6.02 dB; a share of 0 skips the logarithm,
    // which would be minus infinity, and tiny shares stop at -100 dB.
    const auto level = share > 0.0 ? std::max (20.0 * std::log10 (share), (double) silenceLevelDb)
                                   : (double) silenceLevelDb;

    for (auto& smoother : levelSmoothers)
        smoother.setTargetValue ((float) level);
}

void MixableEffectBase::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto safeSpec = spec;

    if (! (std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0))
        safeSpec.sampleRate = sampleRate;

    // A host's block size is outside input: longer blocks run in slices anyway.
    if (safeSpec.maximumBlockSize == 0)
        safeSpec.maximumBlockSize = fallbackBlockSize;

    safeSpec.maximumBlockSize = std::min (safeSpec.maximumBlockSize, largestBlockSize);

    // Smoothers made by the first prepare start fully wet, whatever was set before.
    if (! prepared)
        levelSmoothers.fill (Smoother());

    prepared = true;

    // reset ends a ramp in progress: the level jumps to its target.
    for (auto& smoother : levelSmoothers)
        smoother.reset (safeSpec.sampleRate, rampTime);

    const auto maxBlock = (int) safeSpec.maximumBlockSize;
    // These dimensions also serve process as its limits on channels and slice length.
    dryBuffer.setSize (std::max (numSmoothers, (int) safeSpec.numChannels), maxBlock);
    dryGains.assign ((size_t) maxBlock, 0.0f);
    wetGains.assign ((size_t) maxBlock, 0.0f);

    sampleRate = safeSpec.sampleRate;
    prepareInternal (safeSpec);
}

void MixableEffectBase::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    jassert (prepared);
    jassert (numChannels <= dryBuffer.getNumChannels());

    if (! prepared || numChannels <= 0)
        return;

    // More than a handful of channels would make the block wrapper allocate.
    constexpr int maxChannels = 16;
    numChannels = std::min ({ numChannels, dryBuffer.getNumChannels(), maxChannels });
    numSamples = std::max (numSamples, 0);
    const auto maxSlice = dryBuffer.getNumSamples();
    sliceStart = 0;

    if (numSamples <= maxSlice)
    {
        processSlice (channels, numChannels, numSamples);
        return;
    }

    // Hosts may send more than they announced: slices keep every buffer at its prepared size.
    do
    {
        std::array<float*, maxChannels> slicePointers {};
        // With 512 prepared, 1200 samples run as slices of 512, 512 and 176.
        const auto sliceLength = std::min (numSamples - sliceStart, maxSlice);

        for (int ch = 0; ch < numChannels; ++ch)
            slicePointers[(size_t) ch] = channels[ch] + sliceStart;

        processSlice (slicePointers.data(), numChannels, sliceLength);
        sliceStart += sliceLength;
    }
    while (sliceStart < numSamples);

    sliceStart = 0;
}

void MixableEffectBase::processSlice (float* const* channels, int numChannels, int numSamples) noexcept
{
    juce::AudioBuffer<float> block (channels, numChannels, numSamples);
    preProcess (block);

    if (runsOff())
    {
        processDryPath (block);
        return;
    }

    if (runsFullyWet())
    {
        // The level rests at 0 dB: no gains to compute, the channels' levels are the first's.
        copyFirstLevel();
        processInternal (block);
    }
    else
    {
        updateMixGains (numSamples);

        // The copy must precede processInternal, which overwrites the block in place.
        for (int ch = 0; ch < numChannels; ++ch)
            dryBuffer.copyFrom (ch, 0, channels[ch], numSamples);

        juce::AudioBuffer<float> dry (dryBuffer.getArrayOfWritePointers(), numChannels, numSamples);

        processInternal (block);
        processDryPath (dry);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = block.getWritePointer (ch);
            juce::FloatVectorOperations::multiply (out, wetGains.data(), numSamples);
            juce::FloatVectorOperations::addWithMultiply (out, dry.getReadPointer (ch), dryGains.data(), numSamples);
        }
    }

    postProcess (block);
}

bool MixableEffectBase::runsOff() const noexcept
{
    // Both sides are truncated to whole dB, so a ramp at -99.4 counts as -99 and the stage keeps
    // running until the level reaches -100.
    return (! isEnabled() || mix == 0.0) && (int) levelSmoothers[0].getCurrentValue() == (int) silenceLevelDb;
}

bool MixableEffectBase::runsFullyWet() const noexcept
{
    const auto& first = levelSmoothers[0];
    // Just after a new target is set the level still reads 0 dB, so isSmoothing is what reveals
    // the ramp.
    return (isEnabled() ? mix : 0.0) == 100.0 && first.getCurrentValue() == 0.0f && ! first.isSmoothing();
}

void MixableEffectBase::updateMixGains (int numSamples) noexcept
{
    auto& first = levelSmoothers[0];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto wet = wetGainForLevel (first.getNextValue());
        const auto dry = (float) (1.0 - (double) wet);
        const auto index = (size_t) i;

        // Tested after the step: once the ramp has ended, this value holds for the rest of the
        // block, so it fills both arrays and the smoother needs no more steps.
        if (first.isSmoothing())
        {
            wetGains[index] = wet;
            dryGains[index] = dry;
            continue;
        }

        std::fill (wetGains.begin() + (std::ptrdiff_t) i, wetGains.begin() + numSamples, wet);
        std::fill (dryGains.begin() + (std::ptrdiff_t) i, dryGains.begin() + numSamples, dry);
        break;
    }

    copyFirstLevel();
}

void MixableEffectBase::copyFirstLevel() noexcept
{
    for (size_t ch = 1; ch < levelSmoothers.size(); ++ch)
        levelSmoothers[ch] = levelSmoothers[0];
}

float MixableEffectBase::processSampleMixed (float sample, int channel) noexcept
{
    jassert (juce::isPositiveAndBelow (channel, numSmoothers));
    channel = juce::jlimit (0, numSmoothers - 1, channel);
    auto& smoother = levelSmoothers[(size_t) channel];

    sample = preProcessSample (sample, channel);

    // Exact comparisons work here because a resting smoother holds its target exactly, and a full
    // mix gives 20 * log10 (1), which is exactly 0.
    if (! smoother.isSmoothing())
    {
        if (smoother.getCurrentValue() == silenceLevelDb)
            return processDryPathSample (sample, channel);

        if (smoother.getCurrentValue() == 0.0f)
            return processSample (sample, channel);
    }

    // Both paths run during a ramp or at a partial mix, and the smoother advances one step per
    // call, so a channel's ramp keeps its length only with one call per sample.
    const auto wet = processSample (sample, channel);
    const auto dry = processDryPathSample (sample, channel);
    const auto gain = wetGainForLevel (smoother.getNextValue());
    return postProcessSample (gain * wet + (1.0f - gain) * dry, channel);
}

} // namespace tarnoaudio
