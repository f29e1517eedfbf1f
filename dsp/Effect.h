/*
 * Offers the whole interface of a processing chain with empty bodies. The class has no data
 * members, so calls may come in any order and none affects a later one.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/** The voice chain's root. Until the stages land it passes audio through
    and its setters only remember nothing. */
class Effect
{
public:
    Effect() = default;

    void prepare (const juce::dsp::ProcessSpec&) {}
    /* Works in place on the caller's channel pointers, so doing nothing leaves the input standing
       as the output. */
    void process (float* const*, int, int) noexcept {}
    void setEnabled (bool) noexcept {}

    void setInputGain (float) noexcept {}
    void setOutputGain (float) noexcept {}
    void setHeat (float) noexcept {}
    void setDrive (float) noexcept {}
    void setSheen (float) noexcept {}
    void setGirth (float) noexcept {}
    void setCup (float) noexcept {}
    void setWash (float) noexcept {}
    void setCall (float) noexcept {}
    void setDuck (float) noexcept {}
    void updateTempo (const juce::AudioPlayHead::PositionInfo&) noexcept {}

    /* For the two levels 0 means silence; for the two reductions, read as decibels, it means none. */
    float getInputLevel (int) const noexcept { return 0.0f; }
    float getOutputLevel (int) const noexcept { return 0.0f; }
    float getGainReduction() const noexcept { return 0.0f; }
    float getDuckingGainReduction() const noexcept { return 0.0f; }
};
