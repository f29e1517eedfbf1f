#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/Compressor.h"
#include "dsp/stages/DriveProcessor.h"
#include "dsp/chain/MeterSource.h"
#include "dsp/blocks/MixableEffectBase.h"
#include "dsp/blocks/MixableProcessorWrapper.h"
#include "dsp/stages/WashProcessor.h"

/** The voice chain. Per block: input gain and input meter; then the wet path
    (70 Hz low cut, keyed "Heat" compressor, limiter and make-up, drive, the
    Sheen, Girth and Cup tone shapers, and the ambience send, ducked by the
    voice, added back); then output gain, 30 Hz low cut, soft clipper and
    output meter.

    Switching the chain off fades the wet path out over 35 ms; after that a
    block leaves exactly as it came in, and only the input meter moves. When
    the wet path comes back, the filters, followers and the drive start from
    a cleared state, not from what they held when it stopped, and the
    ambience brings back no echo or reverb tail of what came before.

    An input sample that is NaN, infinite or beyond any real level is played
    as silence, also while the chain is off, so the output is always finite.

    Once its input has been digital silence long enough for every tail to
    ring out (the echo, the reverb, the filters and the followers far below
    -120 dBFS, see MixableEffectBase's floors) and no ramp moves, the chain
    rests: a silent block costs a check, comes out as exact silence and the
    meters read what processing would show (0, the output's held value while
    off). It picks up from where it was at the first block with a sound in
    it or at any setter call, so what it plays stays within those floors of
    what processing every block would have played.

    The setters take the parameters' plain values. prepare sizes everything,
    so processing allocates nothing; blocks longer than announced run in
    slices. Everything runs on the audio thread except the meter getters. */
class Effect : public tarnoaudio::MixableEffectBase,
               public MeterSource
{
public:
    Effect();

    /** Processes one block in place, or lets a silent block pass while the
        chain rests (see above). */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Whether the chain rested through the last block. */
    bool isResting() const noexcept  { return resting; }

    /** Also switches the input and output gain stages. */
    void setEnabled (bool shouldBeEnabled) noexcept override;

    void setInputGain (float decibels) noexcept;
    void setOutputGain (float decibels) noexcept;
    /** Percent: compressor threshold 0 to -36 dB, make-up 0 to +23.4 dB, limiter 10 dB above the threshold. */
    void setHeat (float percent) noexcept;
    /** Percent: the drive's amount and its wet share. */
    void setDrive (float percent) noexcept;
    void setSheen (float percent) noexcept;
    void setGirth (float percent) noexcept;
    void setCup (float percent) noexcept;
    /** Seconds: reverb decay and level of the ambience. */
    void setWash (float seconds) noexcept;
    /** Percent: feedback, width, level and tone of the ambience's echo. */
    void setCall (float percent) noexcept;
    /** Percent: how deep the voice ducks the ambience (threshold 0 to -36 dB); 0 is off. */
    void setDuck (float percent) noexcept;

    /** The host's play-head position, for the echo's tempo. */
    void updateTempo (const juce::AudioPlayHead::PositionInfo& position) noexcept;

    /** How long the chain rings on after its input has stopped, at these
        "Amb Call" and "Amb Wash" values (see WashProcessor); safe from any
        thread. */
    double getTailSeconds (float callPercent, float washSeconds) const noexcept;

    /** Heat compressor plus limiter, in dB (0 or below); safe from any thread. */
    float getGainReduction() const noexcept;
    float getDuckingGainReduction() const noexcept;

    /** A range from start to end on a logarithmic (octave) scale: 0.5 maps to
        the geometric mean. */
    static juce::NormalisableRange<float> generateFreqRange (float start, float end);

    /** The soft clipper at the chain's end: rounder for negative swings,
        peaking just below full scale and folding back beyond, to 0 for
        infinite input. */
    static float softClip (float x) noexcept;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;
    void preProcess (juce::AudioBuffer<float>& buffer) noexcept override;
    void postProcess (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    using GainStage = tarnoaudio::MixableProcessorWrapper<juce::dsp::Gain<float>>;

    static void runStage (tarnoaudio::MixableEffectBase& stage, juce::AudioBuffer<float>& buffer) noexcept;
    static bool gainRests (const GainStage& stage) noexcept;
    bool isQuiet() const noexcept;
    void rest (float* const* channels, int numChannels, int numSamples) noexcept;
    void wake() noexcept  { restAllowed = false; }
    void clearFrozenState() noexcept;

    GainStage inputGain;
    GainStage outputGain;
    BiquadFilter lowCut;

    float sheenAmount = 0.0f;
    BiquadFilter sheenLowCut;
    BiquadFilter sheenDip;
    BiquadFilter sheenAir;
    BiquadFilter sheenTop;

    float girthAmount = 0.0f;
    BiquadFilter girthLowCut;
    BiquadFilter girthShelf;
    BiquadFilter girthDip;

    float cupAmount = 0.0f;
    BiquadFilter cupLowCut;
    BiquadFilter cupPeak;
    BiquadFilter cupTop;
    GainStage cupCompensation;

    juce::AudioBuffer<float> keyBuffer;
    BiquadFilter keyFilter;
    Compressor heatCompressor;
    Compressor limiter;
    GainStage makeUpGain;

    DriveProcessor drive;

    juce::AudioBuffer<float> sendBuffer;
    WashProcessor ambience;
    BiquadFilter finalLowCut;
    Compressor ducker;

    float limiterOffset = 10.0f;

    // The wet path's state froze when a block passed without it.
    juce::dsp::ProcessSpec preparedSpec {};
    bool wetPathPending = false;
    bool wetPathFrozen = false;

    // Resting: whether the last processed block's input was silence and left
    // the chain quiet (so the next silent block may rest), whether the block
    // being processed has been silent so far, and whether the last block rested.
    bool restAllowed = false;
    bool inputSilent = false;
    bool resting = false;

    JUCE_DECLARE_NON_COPYABLE (Effect)
};
