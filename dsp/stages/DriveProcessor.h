#pragma once

#include <array>
#include <cmath>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/LevelFollower.h"
#include "dsp/blocks/MixableEffectBase.h"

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

    /** tanh in single precision within 1e-6 of the library's, relative, at a
        fraction of its cost: an odd polynomial near 0, where 1 - 2 / (e^2x + 1)
        would cancel, and that form beyond. */
    static float tanh (float x) noexcept
    {
        const auto magnitude = std::abs (x);

        if (magnitude < 0.625f)
        {
            const auto z = x * x;
            const auto p = (((-5.70498872745e-3f * z + 2.06390887954e-2f) * z - 5.37397155531e-2f) * z
                            + 1.33314422036e-1f) * z - 3.33332819422e-1f;
            return x + x * z * p;
        }

        return std::copysign (1.0f - 2.0f / (std::exp (2.0f * magnitude) + 1.0f), x);
    }

    /** Whether it rests off, or rests at its level and drive with a shelf
        that has rung out and a squash follower that silence leaves where it is. */
    bool isQuiet() const noexcept;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    static constexpr int maxChannels = 2;
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    float amount = 0.0f;
    // A channel the blocks have not had holds no squash to wait for.
    int channelsInUse = maxChannels;
    LevelFollower squashFollower;
    std::array<Smoother, maxChannels> driveGains;
    BiquadFilter presence;
};
