#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** The levels the meters read: the peak magnitude of channels 0 and 1 at the
    chain's input and at its output. The audio thread raises a level to each
    measured block's peak; a read returns the highest peak since the previous
    read and starts collecting anew, so no peak between two meter ticks is
    lost. When nothing was measured since the previous read (the output while
    the chain is off), a read repeats the previous value: the meter holds.
    A reset forgets both, so a meter that starts reading after a while does
    not show what happened while nobody read.

    Measuring runs on the audio thread; the getters on any thread, without
    locks. Each level has one reader (its meter). */
class MeterSource
{
public:
    MeterSource() = default;
    virtual ~MeterSource() = default;

    /** Peak magnitude of channel 0 or 1 since the last read; 0 for other channels. */
    float getInputLevel (int channel) noexcept   { return input.read (channel); }
    float getOutputLevel (int channel) noexcept  { return output.read (channel); }

    /** Until the next measured block, the level reads 0. */
    void resetInputLevel (int channel) noexcept   { input.reset (channel); }
    void resetOutputLevel (int channel) noexcept  { output.reset (channel); }

protected:
    /** A one-channel block gives both entries channel 0's peak. */
    void measureInput (const juce::AudioBuffer<float>& block) noexcept   { input.measure (block); }
    void measureOutput (const juce::AudioBuffer<float>& block) noexcept  { output.measure (block); }

private:
    class PeakPair
    {
    public:
        void measure (const juce::AudioBuffer<float>& block) noexcept;
        float read (int channel) noexcept;
        void reset (int channel) noexcept;

    private:
        // Marks a level that nothing has raised since its last read.
        static constexpr float unmeasured = -1.0f;

        std::array<std::atomic<float>, 2> peaks { { unmeasured, unmeasured } };
        std::array<std::atomic<float>, 2> lastRead { { 0.0f, 0.0f } };
    };

    PeakPair input, output;

    JUCE_DECLARE_NON_COPYABLE (MeterSource)
};
