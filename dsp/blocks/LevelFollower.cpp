/*
 * Derives the follower's per-step attack and release shares from its times and the sample rate,
 * again on each prepare.
 */
#include "dsp/blocks/LevelFollower.h"

#include <cmath>

float LevelFollower::coefficientFor (float timeMs, float rate) noexcept
{
    if (juce::approximatelyEqual (timeMs, 0.0f))
        return 1.0f;

    // At 1000 Hz and 10 ms the exponent is -1/10, a share of about 0.095.
    return 1.0f - std::exp (-1.0f / ((rate * 0.001f) * timeMs));
}

void LevelFollower::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    if (spec.sampleRate > 0.0)
        sampleRate = (float) spec.sampleRate;

    // A channel the last prepare did not have starts from 0.
    for (auto ch = (size_t) spec.numChannels; ch < state.size(); ++ch)
        state[ch] = 0.0f;

    updateCoefficients();
}

void LevelFollower::updateCoefficients() noexcept
{
    attackCoefficient = coefficientFor (attackTime, sampleRate);
    releaseCoefficient = coefficientFor (releaseTime, sampleRate);
}
