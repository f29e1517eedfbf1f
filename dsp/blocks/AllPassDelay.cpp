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

    // Signal in: the lines are not going quiet, nothing to measure.
    const auto measure = isBelowLineFloor (buffer);

    // A delay set beyond the line (or before prepare sized it) reads the
    // oldest sample instead of outside the buffer.
    const auto d = juce::jmin (delay, length - 1);
    auto written = measure ? 0.0f : lineFloor;

    for (int c = 0; c < channels; ++c)
    {
        auto* line = lines.getWritePointer (c);
        auto* samples = buffer.getWritePointer (c);
        auto w = writePositions[(size_t) c];

        // In runs where neither the read nor the write position wraps, the
        // loop has no branch and the compiler vectorises it.
        for (int i = 0; i < buffer.getNumSamples();)
        {
            const auto r = w >= d ? w - d : w - d + length;
            const auto run = juce::jmin (buffer.getNumSamples() - i, length - w, length - r);
            const auto* in = line + r;
            auto* out = line + w;
            auto* x = samples + i;

            for (int j = 0; j < run; ++j)
            {
                const auto b = in[j];
                const auto v = g * b + x[j];
                out[j] = v;
                x[j] = b - g * v;
            }

            if (measure)
                for (int j = 0; j < run; ++j)
                    written = juce::jmax (written, std::abs (out[j]));

            i += run;
            w = w + run == length ? 0 : w + run;
        }

        writePositions[(size_t) c] = w;
    }

    quietSamples = countQuietSamples (quietSamples, written, buffer.getNumSamples());
}
