#pragma once

#include <array>

#include "dsp/blocks/MixableEffectBase.h"

/** A Schroeder all-pass: smears transients in time without colouring the
    spectrum, so the reverb's lines are fed a denser signal. */
class AllPassDelay : public tarnoaudio::MixableEffectBase
{
public:
    AllPassDelay() = default;

    /** Takes effect at the next prepare (which allocates). */
    void setMaximumLength (int samples) noexcept;
    void setDelay (int samples) noexcept;
    void setCoefficient (float newG) noexcept;

    int getDelay() const noexcept { return delay; }

    /** Silences the lines without reallocating them. */
    void reset() noexcept;

    /** Whether it rests off, or everything its lines hold is below lineFloor. */
    bool isQuiet() const noexcept  { return restsOffOnBoth() || (levelRests() && quietSamples >= lines.getNumSamples()); }

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    static constexpr int maxChannels = 2;

    int maximumLength = 1;
    int delay = 100;
    juce::AudioBuffer<float> lines;
    float g = 0.7f;
    std::array<int, maxChannels> writePositions {};
    // How many samples in a row were written below lineFloor (saturating).
    int quietSamples = 0;
};
