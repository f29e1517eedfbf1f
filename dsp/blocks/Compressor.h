#pragma once

#include "dsp/blocks/EnvelopeFollower.h"
#include "dsp/blocks/MixableEffectBase.h"

#include <atomic>
#include <vector>

/** A feed-forward downward compressor with linked channels: the peak over all
    channels of the key (or of the block itself) sets one gain for every
    channel. Threshold, ratio and soft knee in dB; a limiter mode removes the
    whole overshoot. One EnvelopeFollower smooths either the detected level or
    the gain reduction (attack while the reduction grows, release while it
    shrinks), with an optional hold.

    A new compressor removes everything above 0 dBFS (slope 1), with a 10 ms
    attack and a 100 ms release on the gain reduction.

    Setters and processing run on the audio thread; getGainReduction may be
    called from any thread (the meters).
*/
class Compressor : public tarnoaudio::MixableEffectBase
{
public:
    enum class EnvelopeMode
    {
        level,   // the follower smooths the detected peak
        gain     // the follower smooths the gain reduction in dB
    };

    Compressor() = default;

    void setThreshold (float newThresholdDb) noexcept;
    /** Width of the soft knee in dB, centred on the threshold; 0 is a hard knee. */
    void setKnee (float newKneeWidthDb) noexcept;
    /** Keeps the slope at 1 while in limiter mode. */
    void setRatio (float newRatio) noexcept;
    /** Removes the whole overshoot from now on, whatever the ratio. */
    void setLimiterMode() noexcept;
    void setAttack (float attackMs) noexcept     { envelope.setAttackTime (attackMs); }
    void setRelease (float releaseMs) noexcept   { envelope.setReleaseTime (releaseMs); }
    void setHoldTime (float holdMs) noexcept     { envelope.setHoldTime (holdMs); }
    void setEnvelopeMode (EnvelopeMode newMode) noexcept { envelopeMode = newMode; }

    /** The key (side-chain) signal for the next process call; null makes the
        block its own key. The key must stay valid during that call and hold as
        many samples as the block; samples it lacks count as silence. A key
        marked clear gives no reduction. */
    void setSidechain (const juce::AudioBuffer<float>* newKey) noexcept { key = newKey; }

    /** The gain change of the last processed sample in dB (0 or below) while
        enabled, else 0. Safe to call from any thread. */
    float getGainReduction() const noexcept;

    /** Whether the compressor rests off, or rests at its level with its
        follower back at rest (no signal level or gain reduction left to
        release), so its gain is 1 for whatever comes next. */
    bool isQuiet() const noexcept;
    /** Sets the reported gain reduction to 0, for a chain at rest. */
    void clearGainReduction() noexcept  { gainReduction.store (0.0f, std::memory_order_relaxed); }

    float getThreshold() const noexcept  { return threshold; }
    float getRatio() const noexcept      { return ratio; }
    float getKnee() const noexcept       { return kneeWidth; }

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    void updateKnee() noexcept;
    void detectPeaks (const juce::AudioBuffer<float>& block, int numSamples) noexcept;

    float threshold = 0.0f;
    float ratio = 4.0f;
    float kneeWidth = 0.0f;
    float inverseKneeWidth = 0.0f;
    float upperKneeBound = 0.0f;
    float lowerKneeBound = 0.0f;
    float slope = 1.0f;
    bool limiterMode = false;
    EnvelopeMode envelopeMode = EnvelopeMode::gain;
    std::atomic<float> gainReduction { 0.0f };
    const juce::AudioBuffer<float>* key = nullptr;
    EnvelopeFollower envelope;

    // Per-sample work space, sized in prepare.
    std::vector<float> peaks, gains;
};
