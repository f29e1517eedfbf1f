#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/blocks/BranchFree.h"

#include <array>

/** Smooths one control value per channel (channels 0 and 1): each step moves
    the value towards its input by the attack share while the input is above
    it, by the release share otherwise.

    Times are in ms; a time of 0 follows the input at once. Until the first
    coefficient computation (a setter, prepare or updateCoefficients) the
    follower does not move. Owners that do not prepare (the meters) set the
    step rate with setSampleRate. Belongs to one thread; allocates nothing.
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
    /** Steps per second. */
    void setSampleRate (float newSampleRate) noexcept;

    float getAttackTime() const noexcept   { return attackTime; }
    float getReleaseTime() const noexcept  { return releaseTime; }
    float getSampleRate() const noexcept   { return sampleRate; }

    void updateCoefficients() noexcept;

    /** One step of channel 0 or 1; returns the new value. */
    float process (float input, int channel) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, (int) state.size()));
        auto& s = state[channel > 0 ? 1u : 0u];
        s = step (s, input, attackCoefficient, releaseCoefficient);
        return s;
    }

    /** process on every sample of a run of channel 0 and, when given, of
        channel 1, replacing each input by the new value. The two channels'
        steps interleave, so each waits only on its own last step, and the
        states stay in registers (the runs cannot alias them). */
    void processRun (float* channel0, float* channel1, int numSamples) noexcept
    {
        auto s0 = state[0], s1 = state[1];
        const auto attack = attackCoefficient, release = releaseCoefficient;

        if (channel1 == nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
                channel0[i] = s0 = step (s0, channel0[i], attack, release);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                channel0[i] = s0 = step (s0, channel0[i], attack, release);
                channel1[i] = s1 = step (s1, channel1[i], attack, release);
            }
        }

        state = { s0, s1 };
    }

    void reset() noexcept                  { state.fill (0.0f); }

    /** Whether a step with this input would leave channel 0 or 1 where it is. */
    bool holdsAt (float input, int channel) const noexcept
    {
        const auto s = state[channel > 0 ? 1u : 0u];
        return step (s, input, attackCoefficient, releaseCoefficient) == s;
    }

    /** The share of the distance covered per step for a time in ms at a rate. */
    static float coefficientFor (float timeMs, float rate) noexcept;

private:
    static float step (float s, float input, float attack, float release) noexcept
    {
        // Rising or falling follows the signal: a select, not a jump.
        return s + (input - s) * tarnoaudio::selectBranchFree (input > s, attack, release);
    }

    std::array<float, 2> state {};
    float attackTime = 10.0f;
    float releaseTime = 100.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float sampleRate = 12345.0f;
};
