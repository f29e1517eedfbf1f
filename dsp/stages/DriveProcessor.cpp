#include "dsp/stages/DriveProcessor.h"

#include <cmath>

namespace
{
constexpr float presenceThreshold = 0.45f;
constexpr float halfPi = 1.5707964f;
}

DriveProcessor::DriveProcessor()
{
    squashFollower.setAttackTime (0.0f);

    for (auto& g : driveGains)
        g.setCurrentAndTargetValue (1.0f);

    // A flat shelf rather than the filter's own starting design, should a
    // block come before the first drive setting.
    setDrive (0.0f);
}

void DriveProcessor::setDrive (float percent) noexcept
{
    if (! std::isfinite (percent))
        return;

    amount = std::pow (juce::jlimit (0.0f, 100.0f, percent) / 100.0f, 0.4f);

    const auto gain = std::pow (10.0f, 0.05f * 24.0f * amount);

    for (auto& g : driveGains)
        g.setTargetValue (gain);

    squashFollower.setReleaseTime (10.0f - 9.9f * amount);

    presence.setType (BiquadFilter::highShelf);
    presence.setQ (0.4);
    presence.setFrequency (2000.0f);
    presence.setGainDecibels (amount >= presenceThreshold ? (amount - presenceThreshold) * 6.0f / 0.55f : 0.0f);
    presence.setEnabled (amount > presenceThreshold);
}

void DriveProcessor::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    const juce::dsp::ProcessSpec stereo { spec.sampleRate, spec.maximumBlockSize, maxChannels };

    squashFollower.prepare (stereo);

    for (auto& g : driveGains)
    {
        g.reset ((int) std::floor (0.02 * spec.sampleRate));
        g.setCurrentAndTargetValue (g.getTargetValue());
    }

    presence.prepare (stereo);
}

bool DriveProcessor::isQuiet() const noexcept
{
    if (restsOffOnBoth())
        return true;

    if (! (levelRests() && presence.isQuiet()))
        return false;

    // Silence squashes nothing: the follower is fed -1.
    for (int c = 0; c < channelsInUse; ++c)
        if (driveGains[(size_t) c].isSmoothing() || ! squashFollower.holdsAt (-1.0f, c))
            return false;

    return true;
}

void DriveProcessor::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const auto numSamples = buffer.getNumSamples();
    channelsInUse = numChannels;

    // The shelf does not depend on the shaper, so it runs on the whole block
    // first rather than sample by sample inside the loop.
    presence.process (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    const auto d = amount;
    const auto smallest = std::numeric_limits<float>::min();

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        auto& driveGain = driveGains[(size_t) c];
        auto gain = driveGain.getCurrentValue();
        auto makeUp = 1.0f / std::log2 (2.0f * gain);

        for (int i = 0; i < numSamples; ++i)
        {
            if (driveGain.isSmoothing())
            {
                gain = driveGain.getNextValue();
                makeUp = 1.0f / std::log2 (2.0f * gain);
            }

            const auto u = samples[i] * gain;
            const auto y = d * std::sin (halfPi * juce::jlimit (-1.0f, 1.0f, u)) + (1.0f - d) * tanh (u);
            const auto q = juce::jmin (1.0f, juce::jmax (std::abs (y), smallest) / juce::jmax (std::abs (u), smallest));

            // The follower tracks -q, so a growing squash (q falling) is
            // taken at once and its recovery takes the release time.
            const auto s = squashFollower.process (-q, c);
            samples[i] = -s * u * makeUp;
        }
    }
}
