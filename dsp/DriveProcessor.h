#pragma once

#include <array>

#include "dsp/BiquadFilter.h"
#include "dsp/LevelFollower.h"
#include "dsp/MixableEffectBase.h"

/** Saturation that blends a sine clipper with tanh, but applies only how much
    the shaper squashed each sample (smoothed, instant attack) to the boosted
    voice, then makes up for the boost. A presence shelf opens above a
    moderate drive. */
class DriveProcessor : public tarnoaudio::MixableEffectBase
{
public:
    DriveProcessor();

    /** Drive in percent, 0 to 100; sets every drive-dependent value. */
    void setDrive (float percent) noexcept;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    static constexpr int maxChannels = 2;
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    float amount = 0.0f;
    LevelFollower squashFollower;
    std::array<Smoother, maxChannels> driveGains;
    BiquadFilter presence;
};
