/*
 * Turns the attack, release and hold times into the coefficients and sample count that
 * processSample steps with; both depend on the rate, so prepare recomputes them after taking a new
 * one.
 */
#include "dsp/blocks/EnvelopeFollower.h"

#include <cmath>

void EnvelopeFollower::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    if (spec.sampleRate > 0.0)
        sampleRate = (float) spec.sampleRate;

    envelope = 0.0f;
    updateCoefficients();
    updateHoldSamples();
}

void EnvelopeFollower::updateCoefficients() noexcept
{
    // At 48000 Hz, 10 ms is 480 samples: exp(-1/480) is about 0.9979, so each step covers about
    // 0.0021 of the distance.
    const auto decayFor = [this] (float timeMs) { return std::exp (-1.0f / ((sampleRate * 0.001f) * timeMs)); };

    attackCoefficient = juce::approximatelyEqual (attackTime, 0.0f) ? 1.0f : 1.0f - decayFor (attackTime);
    releaseCoefficient = juce::approximatelyEqual (releaseTime, 0.0f) ? 1.0f
                                                                      : (float) (1.0 - (double) decayFor (releaseTime));
}

void EnvelopeFollower::updateHoldSamples() noexcept
{
    holdSamples = (int) std::round ((sampleRate * 0.001f) * holdTime);
}
