#include "dsp/blocks/AllPassDelay.h"

#include <cmath>
#include <limits>

void AllPassDelay::setMaximumLength (int samples) noexcept
{
    maximumLength = juce::jmax (1, samples);
}

void AllPassDelay::setDelay (int samples) noexcept
{
    delay = juce::jmax (0, samples);
}

void AllPassDelay::setCoefficient (float newG) noexcept
{
    g = newG;
}

void AllPassDelay::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    const auto channels = juce::jmin (maxChannels, (int) spec.numChannels);

    if (lines.getNumSamples() != maximumLength || lines.getNumChannels() != channels)
        lines.setSize (channels, maximumLength);

    reset();
}

void AllPassDelay::reset() noexcept
{
    lines.clear();
    writePositions.fill (0);
    quietSamples = std::numeric_limits<int>::max();
}

void AllPassDelay::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto length = lines.getNumSamples();
    const auto channels = juce::jmin (buffer.getNumChannels(), lines.getNumChannels());

    if (length == 0)
        return;

    // A delay set beyond the line (or before prepare sized it) reads the
    // oldest sample instead of outside the buffer.
    const auto d = juce::jmin (delay, length - 1);
    auto written = 0.0f;

    for (int c = 0; c < channels; ++c)
    {
        auto* line = lines.getWritePointer (c);
        auto* samples = buffer.getWritePointer (c);
        auto w = writePositions[(size_t) c];

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            auto r = w - d;

            if (r < 0)
                r += length;

            const auto b = line[r];
            const auto v = g * b + samples[i];
            line[w] = v;
            written = juce::jmax (written, std::abs (v));
            samples[i] = b - g * v;

            if (++w == length)
                w = 0;
        }

        writePositions[(size_t) c] = w;
    }

    quietSamples = countQuietSamples (quietSamples, written, buffer.getNumSamples());
}
