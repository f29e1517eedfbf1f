#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/blocks/BranchFree.h"
#include "dsp/blocks/VectorUnit.h"

#include <array>

/** Smooths one control value per channel (channels 0 and 1): each step moves
    the value towards its input by the attack share while the input is above
    it, by the release share otherwise.

    Times are in ms; a time of 0 follows the input at once. Until the first
    coefficient computation (a setter, prepare or updateCoefficients) the
    follower does not move. Belongs to one thread; allocates nothing.
*/
class LevelFollower
{
public:
    LevelFollower() = default;

    /** Takes the rate, zeroes channels beyond the process spec's count and
        recomputes the coefficients. A non-positive rate keeps the previous one. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    void setAttackTime (float newAttackMs) noexcept    { attackTime = newAttackMs; updateCoefficients(); }
    void setReleaseTime (float newReleaseMs) noexcept  { releaseTime = newReleaseMs; updateCoefficients(); }

    float getAttackTime() const noexcept   { return attackTime; }
    float getReleaseTime() const noexcept  { return releaseTime; }
    float getSampleRate() const noexcept   { return sampleRate; }

    void updateCoefficients() noexcept;

    /** Steps every sample of a run of channel 0 and, when given, of
        channel 1, replacing each input by the new value. Both channels step
        in one register, each waiting only on its own last step, and rising
        or falling is a select in that register rather than a jump. */
    void processRun (float* channel0, float* channel1, int numSamples) noexcept
    {
        const FloatPair attack { attackCoefficient, attackCoefficient }, release { releaseCoefficient, releaseCoefficient };
        // A lone channel 0 runs in both lanes, which then step alike and
        // write the same value; channel 1 keeps its state.
        auto* second = channel1 != nullptr ? channel1 : channel0;
        FloatPair s { state[0], channel1 != nullptr ? state[1] : state[0] };

        for (int i = 0; i < numSamples; ++i)
        {
            const FloatPair input { channel0[i], second[i] };
            s = s + (input - s) * (input > s ? attack : release);
            channel0[i] = s[0];
            second[i] = s[1];
        }

        state[0] = s[0];

        if (channel1 != nullptr)
            state[1] = s[1];
    }

    void reset() noexcept                  { state.fill (0.0f); }

    /** Whether a step with this input would leave channel 0 or 1 where it is. */
    bool holdsAt (float input, int channel) const noexcept
    {
        const auto s = state[channel > 0 ? 1u : 0u];
        return step (s, input) == s;
    }

    /** The share of the distance covered per step for a time in ms at a rate. */
    static float coefficientFor (float timeMs, float rate) noexcept;

private:
    float step (float s, float input) const noexcept
    {
        // Rising or falling follows the signal: a select, not a jump.
        return s + (input - s) * tarnoaudio::selectBranchFree (input > s, attackCoefficient, releaseCoefficient);
    }

    std::array<float, 2> state {};
    float attackTime = 10.0f;
    float releaseTime = 100.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float sampleRate = 12345.0f;
};
