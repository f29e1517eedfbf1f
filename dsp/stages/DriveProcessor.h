#pragma once

#include <array>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/LevelFollower.h"
#include "dsp/blocks/MixableEffectBase.h"

/** Saturation that blends a sine clipper with tanh, but applies only how much
    the shaper squashed each sample (smoothed, instant attack) to the boosted
    voice, then makes up for the boost. A presence shelf opens above a
    moderate drive.

    The shaper has no state, so it runs over a stretch of samples at once
    (vectorised); only the squash follower then steps sample by sample, both
    channels together. */
class DriveProcessor : public tarnoaudio::MixableEffectBase
{
public:
    DriveProcessor();

    /** Drive in percent, 0 to 100; sets every drive-dependent value. */
    void setDrive (float percent) noexcept;

    /** Whether it rests off, or rests at its level and drive with a shelf
        that has rung out and a squash follower that silence leaves where it is. */
    bool isQuiet() const noexcept;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    static constexpr int maxChannels = 2;
    static constexpr int stretch = 128;
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Stretch = std::array<float, stretch>;

    /** One channel's boosted samples u and its make-up, over a stretch. */
    void boost (int channel, const float* in, Stretch& boosted, Stretch& makeUp, int numSamples) noexcept;

    float amount = 0.0f;
    // A channel the blocks have not had holds no squash to wait for.
    int channelsInUse = maxChannels;
    LevelFollower squashFollower;
    std::array<Smoother, maxChannels> driveGains;
    BiquadFilter presence;
};
