#pragma once

namespace tarnoaudio
{
/** What the editor's meters read from the processor. */
class TarnoAudioPluginProcessor
{
public:
    virtual ~TarnoAudioPluginProcessor() = default;

    /** Peak level of channel 0 or 1; 0 for any other channel. */
    virtual float getInputLevel (int channel) = 0;
    virtual float getOutputLevel (int channel) = 0;
    /** Decibels, 0 or below. */
    virtual float getGainReduction() = 0;
    virtual float getDuckingGainReduction() = 0;
};
} // namespace tarnoaudio
