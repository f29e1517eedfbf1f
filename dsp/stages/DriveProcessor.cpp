#include "dsp/stages/DriveProcessor.h"

#include "dsp/blocks/VectorMath.h"
#include "dsp/blocks/VectorUnit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float presenceThreshold = 0.45f;

/** The shaper's squash factor q of each boosted sample u, negated, as the
    squash follower takes it: with y the blend of a sine clipper and tanh at
    drive d, q = min (1, |y| / |u|), both kept above the smallest normal. */
TB_VECTOR_KERNEL void negatedSquash (const float* boosted, float* negated, int numSamples, float d) noexcept
{
    using tarnoaudio::selectBranchFree;
    const auto smallest = std::numeric_limits<float>::min();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto u = boosted[i];
        const auto clipped = selectBranchFree (u < -1.0f, -1.0f, selectBranchFree (1.0f < u, 1.0f, u));
        const auto y = d * VectorMath::sinHalfPi (clipped) + (1.0f - d) * VectorMath::tanh (u);
        const auto shaped = std::abs (y), input = std::abs (u);
        const auto ratio = selectBranchFree (shaped < smallest, smallest, shaped) / selectBranchFree (input < smallest, smallest, input);
        negated[i] = -selectBranchFree (1.0f < ratio, 1.0f, ratio);
    }
}

TB_ON_WIDE_VECTOR_UNIT void negatedSquashOnWideUnit (const float* boosted, float* negated, int numSamples, float d) noexcept
{
    negatedSquash (boosted, negated, numSamples, d);
}
} // namespace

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

void DriveProcessor::boost (int channel, const float* in, Stretch& boosted, Stretch& makeUp, int numSamples) noexcept
{
    auto& driveGain = driveGains[(size_t) channel];

    if (! driveGain.isSmoothing())
    {
        const auto gain = driveGain.getCurrentValue();

        for (int i = 0; i < numSamples; ++i)
            boosted[(size_t) i] = in[i] * gain;

        std::fill (makeUp.begin(), makeUp.begin() + numSamples, 1.0f / std::log2 (2.0f * gain));
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = driveGain.getNextValue();
        boosted[(size_t) i] = in[i] * gain;
        makeUp[(size_t) i] = 1.0f / std::log2 (2.0f * gain);
    }
}

void DriveProcessor::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), maxChannels);
    const auto numSamples = buffer.getNumSamples();
    channelsInUse = numChannels;

    // The shelf does not depend on the shaper, so it runs on the whole block
    // first rather than sample by sample inside the loop.
    presence.process (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    for (int start = 0; start < numSamples; start += stretch)
    {
        const auto n = juce::jmin (stretch, numSamples - start);
        std::array<Stretch, maxChannels> boosted, squash, makeUp;

        for (int c = 0; c < numChannels; ++c)
        {
            boost (c, buffer.getReadPointer (c, start), boosted[(size_t) c], makeUp[(size_t) c], n);

            if (VectorUnit::isWide())
                negatedSquashOnWideUnit (boosted[(size_t) c].data(), squash[(size_t) c].data(), n, amount);
            else
                negatedSquash (boosted[(size_t) c].data(), squash[(size_t) c].data(), n, amount);
        }

        // The follower tracks -q, so a growing squash (q falling) is taken
        // at once and its recovery takes the release time.
        squashFollower.processRun (squash[0].data(), numChannels > 1 ? squash[1].data() : nullptr, n);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = buffer.getWritePointer (c, start);
            const auto& s = squash[(size_t) c];
            const auto& u = boosted[(size_t) c];
            const auto& m = makeUp[(size_t) c];

            for (size_t i = 0; i < (size_t) n; ++i)
                samples[i] = -s[i] * u[i] * m[i];
        }
    }
}
