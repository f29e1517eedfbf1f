#pragma once

#include <juce_dsp/juce_dsp.h>

#include <limits>

/** Smooths one control signal with separate attack and release, and a hold
    stage that keeps the envelope from falling for a set time after the input
    drops below it: a drop is held for (hold samples - 1) samples and the
    release begins on the next one. A rise to the envelope ends the hold.

    Times are in ms; a time of 0 follows the input at once. Coefficients and
    hold lengths computed before prepare use a placeholder rate of 12345 Hz.
    Belongs to the audio thread; allocates nothing.
*/
class EnvelopeFollower
{
public:
    EnvelopeFollower() = default;

    /** Takes the rate, clears the envelope and recomputes coefficients and hold
        length (the hold counter is kept). A non-positive rate keeps the previous one. */
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    void setAttackTime (float newAttackMs) noexcept    { attackTime = newAttackMs; updateCoefficients(); }
    void setReleaseTime (float newReleaseMs) noexcept  { releaseTime = newReleaseMs; updateCoefficients(); }
    void setHoldTime (float newHoldMs) noexcept        { holdTime = newHoldMs; updateHoldSamples(); }

    float getAttackTime() const noexcept   { return attackTime; }
    float getReleaseTime() const noexcept  { return releaseTime; }
    float getHoldTime() const noexcept     { return holdTime; }
    int getHoldSamples() const noexcept    { return holdSamples; }
    float getSampleRate() const noexcept   { return sampleRate; }
    float getEnvelope() const noexcept     { return envelope; }

    void updateCoefficients() noexcept;
    void updateHoldSamples() noexcept;

    /** Whether the envelope is at 0, where steps with an input of 0 keep it. */
    bool isAtZero() const noexcept  { return envelope == 0.0f; }

    /** What numSamples steps with an input of 0 do to an envelope at 0. */
    void stepZerosAtZero() noexcept
    {
        envelope = 0.0f;
        holdCounter = holdSamples > 0 ? 0 : holdCounter;
    }

    /** One step; returns the new envelope. */
    float processSample (float input) noexcept
    {
        if (holdSamples > 0)
        {
            if (envelope > input)
            {
                // Saturates, so hours of silence cannot wrap it round into a new hold.
                holdCounter += holdCounter < std::numeric_limits<int>::max() ? 1 : 0;

                if (holdCounter < holdSamples)
                    input = envelope;
            }
            else
            {
                holdCounter = 0;
            }
        }

        envelope += (input - envelope) * (input > envelope ? attackCoefficient : releaseCoefficient);
        return envelope;
    }

private:
    float envelope = 0.0f;
    float attackTime = 10.0f;
    float releaseTime = 100.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 1.0f;
    float sampleRate = 12345.0f;
    int holdSamples = 0;
    float holdTime = 0.0f;
    int holdCounter = 0;
};
