#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace testsupport
{

/** Runs a steady cosine of frequency f through a processor (in blocks) and
    returns its gain in dB, measured on the settled part with a Hann-windowed
    projection onto the tone, so leakage from partial cycles stays negligible. */
inline double measureToneGainDb (const std::function<void (float* const*, int, int)>& process,
                                 double sampleRate, double frequency, int numChannels = 2,
                                 double settleSeconds = 0.5, double measureSeconds = 0.5)
{
    const auto settle = (int) (settleSeconds * sampleRate);
    const auto measure = (int) (measureSeconds * sampleRate);
    const auto total = settle + measure;
    const auto omega = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;

    juce::AudioBuffer<float> buffer (numChannels, total);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < total; ++i)
            buffer.setSample (ch, i, (float) (0.5 * std::cos (omega * i + 0.3)));

    const std::vector<float> input (buffer.getReadPointer (0), buffer.getReadPointer (0) + total);

    constexpr int blockSize = 512;
    for (int start = 0; start < total; start += blockSize)
    {
        std::vector<float*> pointers;
        for (int ch = 0; ch < numChannels; ++ch)
            pointers.push_back (buffer.getWritePointer (ch) + start);

        process (pointers.data(), numChannels, std::min (blockSize, total - start));
    }

    std::complex<double> in, out;
    for (int i = 0; i < measure; ++i)
    {
        const auto window = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / measure);
        const auto phasor = std::polar (window, -omega * (settle + i));
        in += (double) input[(size_t) (settle + i)] * phasor;
        out += (double) buffer.getSample (0, settle + i) * phasor;
    }

    return 20.0 * std::log10 (std::abs (out) / std::abs (in));
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

} // namespace testsupport
