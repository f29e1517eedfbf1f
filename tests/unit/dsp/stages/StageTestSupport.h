/*
 * Feeds test signals through an effect stage and measures what comes back. A test prepares its
 * stage with a ProcessSpec, fills an AudioBuffer with noise, a sine or silence and hands it to
 * run, which processes it in place, so the same buffer then holds the output for the measuring
 * helpers. The stage keeps its state between calls, so a silent run can let its ramps settle
 * first.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

#include "dsp/blocks/MixableEffectBase.h"

namespace stagetest
{
inline juce::dsp::ProcessSpec spec (double sampleRate, int channels, int blockSize = 512)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Runs a whole buffer through a stage in host-sized blocks. */
inline void run (tarnoaudio::MixableEffectBase& stage, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        // There is room for two channels, so a buffer may have at most two; with a mono buffer the
        // second pointer stays null.
        float* channels[2] {};

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channels[c] = buffer.getWritePointer (c) + start;

        // The last block is cut to what is left: 48000 samples make 93 blocks of 512 and one of
        // 384.
        stage.process (channels, buffer.getNumChannels(), juce::jmin (blockSize, buffer.getNumSamples() - start));
    }
}

inline void runSilence (tarnoaudio::MixableEffectBase& stage, int channels, int numSamples)
{
    juce::AudioBuffer<float> silence (channels, numSamples);
    silence.clear();
    run (stage, silence);
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;

    return true;
}

inline void fillNoise (juce::AudioBuffer<float>& buffer, float amplitude, int seed = 1)
{
    juce::Random random (seed);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
}

/** A sine on every channel, its phase counted from sample `offset` on. */
inline void fillSine (juce::AudioBuffer<float>& buffer, double sampleRate, double frequency, float amplitude, int offset = 0)
{
    const auto omega = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (omega * (offset + i)));
}

/** Largest difference between neighbouring samples of a channel within [from, to). */
inline float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    float step = 0.0f;

    // Each sample is compared with the one before it, so sample 0 is skipped, while a `from` above
    // 0 also counts the step into the range.
    for (int i = juce::jmax (1, from); i < juce::jmin (to, buffer.getNumSamples()); ++i)
        step = juce::jmax (step, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

    return step;
}

/** Index of the largest magnitude of a channel within [from, to). */
inline int peakIndex (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    // Ties go to the earliest index. An empty range returns `from` itself; otherwise `from` must
    // be a valid index, since its sample is what the others are compared with.
    auto best = from;

    for (int i = from; i < juce::jmin (to, buffer.getNumSamples()); ++i)
        if (std::abs (buffer.getSample (channel, i)) > std::abs (buffer.getSample (channel, best)))
            best = i;

    return best;
}
} // namespace stagetest
