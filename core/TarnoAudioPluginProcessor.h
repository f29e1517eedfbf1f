#pragma once

namespace tarnoaudio
{
/** What the editor's meters read from the processor, on the message thread
    while the audio thread measures: every value crossing is an atomic. */
class TarnoAudioPluginProcessor
{
public:
    virtual ~TarnoAudioPluginProcessor() = default;

    /** Peak level of channel 0 or 1; 0 for any other channel. */
    virtual float getInputLevel (int channel) = 0;
    virtual float getOutputLevel (int channel) = 0;
    /** A level holds its peaks until read: a meter that starts reading resets
        its level first, so it does not show what happened while no one read. */
    virtual void resetInputLevel (int channel) = 0;
    virtual void resetOutputLevel (int channel) = 0;
    /** Decibels, 0 or below. */
    virtual float getGainReduction() = 0;
    virtual float getDuckingGainReduction() = 0;
};
} // namespace tarnoaudio
