/*
 * Generates repeatable test input, plays it block by block through a callback and looks for bad
 * output samples. play builds the whole input first, then for each block copies a slice, changes
 * parameters when due, runs the callback in place and scans the result. Fixed seeds make the noise
 * and the random choices repeat from run to run.
 */
#include "support/TestSignals.h"

#include <cmath>

namespace testsignals
{
std::vector<float> makeSignal (Signal signal, double sampleRate, int numSamples, int channel)
{
    std::vector<float> out (static_cast<size_t> (numSamples));

    if (signal == Signal::noise)
    {
        // Each channel gets its own seed, so channels differ yet repeat; the vowel ignores the
        // channel and is identical in all of them.
        juce::Random random (1234 + channel);

        for (auto& x : out)
            x = 0.25f * (2.0f * random.nextFloat() - 1.0f);

        return out;
    }

    constexpr double formants[] = { 700.0, 1220.0, 2600.0 };
    double phase = 0.0;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto t = n / sampleRate;
        const auto f0 = 140.0 * (1.0 + 0.02 * std::sin (2.0 * juce::MathConstants<double>::pi * 5.0 * t));
        // Phase is summed in cycles rather than computed from t, so the vibrato bends the pitch
        // without jumps.
        phase += f0 / sampleRate;
        double y = 0.0;

        // Harmonics stop below 5 kHz or 45% of the sample rate, which prevents aliasing: at 48 kHz
        // and 140 Hz the last is the 35th, at 4900 Hz.
        for (int h = 1; h * f0 < juce::jmin (5000.0, 0.45 * sampleRate); ++h)
        {
            double weight = 0.0;

            // Each formant adds 1 at its centre and half that 120 Hz away.
            for (auto f : formants)
                weight += 1.0 / (1.0 + std::pow ((h * f0 - f) / 120.0, 2.0));

            y += weight / h * std::sin (2.0 * juce::MathConstants<double>::pi * h * phase);
        }

        const auto gate = std::fmod (t, 0.5) < 0.35 ? 1.0 : 0.0;   // syllables and pauses
        out[static_cast<size_t> (n)] = static_cast<float> (0.12 * gate * y);
    }

    return out;
}

int findBadSample (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < numSamples; ++n)
        {
            const auto x = buffer.getSample (ch, n);

            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                return n;
        }

    return -1;
}

void automateRandomParameter (juce::AudioProcessor& processor, juce::Random& random)
{
    const auto& parameters = processor.getParameters();
    parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
}

int play (juce::AudioProcessor& processor, Signal signal, double rate, int blockSize, double seconds, int seed,
          int automationInterval, const std::function<void (juce::AudioBuffer<float>&)>& processBlock)
{
    const auto numChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const auto numSamples = static_cast<int> (seconds * rate);
    std::vector<std::vector<float>> input;

    for (int ch = 0; ch < numChannels; ++ch)
        input.push_back (makeSignal (signal, rate, numSamples, ch));

    juce::AudioBuffer<float> buffer (numChannels, juce::jmax (1, blockSize));
    juce::Random random (seed);
    int badBlock = -1;
    int untilAutomation = 0;

    for (int start = 0, block = 0; start < numSamples; start += blockSize, ++block)
    {
        const auto n = juce::jmin (blockSize, numSamples - start);
        // The last block may be shorter: 1000 samples in blocks of 480 give 480, 480 and 40. The
        // storage allocated above is reused.
        buffer.setSize (numChannels, n, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input[static_cast<size_t> (ch)].data() + start, n);

        // The remainder carries over between blocks: with an interval of 32 and blocks of 48, the
        // first block gets two changes and the second one.
        if (automationInterval > 0)
            for (untilAutomation -= n; untilAutomation < 0; untilAutomation += automationInterval)
                automateRandomParameter (processor, random);

        processBlock (buffer);

        // Keeps the first bad block's index, while playback continues to the end.
        if (badBlock < 0 && findBadSample (buffer, n) >= 0)
            badBlock = block;
    }

    return badBlock;
}
} // namespace testsignals
