#pragma once

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/MixableEffectBase.h"
#include "dsp/blocks/MixableProcessorWrapper.h"
#include "dsp/stages/PowerReverb.h"
#include "dsp/stages/SyncedDelay.h"

/** The ambience send: a tempo-synced ping-pong echo and a reverb side by
    side on a copy of the voice; returns their sum (wet only). */
class WashProcessor : public tarnoaudio::MixableEffectBase
{
public:
    WashProcessor();

    /** "Amb Call", percent: echo feedback, width, level and tone. */
    void setCall (float percent) noexcept;
    /** "Amb Wash", seconds (0.1 to 5): reverb decay and level; the minimum
        switches the reverb off. */
    void setWash (float seconds) noexcept;

    /** How long the ambience rings on after its input has stopped, until it
        has fallen by 60 dB, at these settings and the echo's tempo: an upper
        bound, in seconds. Safe to call from any thread. */
    double getTailSeconds (float callPercent, float washSeconds) const noexcept;

    /** Silences the echo and the reverb tail without reallocating. */
    void reset() noexcept;

    /** Whether it rests off, or the echo, its filters and (while it runs)
        the reverb have rung out and no level glides. */
    bool isQuiet() const noexcept;

    /** For a chain at rest: moves the echo's time glide on (see SyncedDelay). */
    void advanceAtRest (int numSamples) noexcept
    {
        if (! restsOffOnBoth())
            delay.advanceAtRest (numSamples);
    }

    void setReverbLevel (float gain) noexcept;
    void setDelayLevel (float gain) noexcept;

    /** Where the processor hands over the host tempo. */
    SyncedDelay& getDelay() noexcept { return delay; }
    bool isReverbActive() const noexcept { return reverbActive; }

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    using Level = tarnoaudio::MixableProcessorWrapper<juce::dsp::Gain<float>>;

    static void copyInto (juce::AudioBuffer<float>& copy, const juce::AudioBuffer<float>& send) noexcept;

    juce::AudioBuffer<float> delayCopy;
    juce::AudioBuffer<float> reverbCopy;
    SyncedDelay delay;
    BiquadFilter lowShelf;
    BiquadFilter highShelf;
    PowerReverb reverb;
    Level reverbLevel;
    Level delayLevel;
    bool reverbActive = true;
    bool reverbHoldsTail = false;
};
