#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <limits>
#include <vector>

namespace tarnoaudio
{

/** The base of every stage of the voice chain: an enabled flag and a dry/wet
    mix, turned into one wet level in dB that ramps linearly over 35 ms so that
    switching a stage or changing its mix never clicks.

    A stage passes through three regimes as its level moves:
    - fully wet (0 dB, not ramping): only processInternal runs, no copy, no mix;
    - mixed (any other level, or a ramp in progress): the block is copied, the
      wet path runs on the block, processDryPath on the copy, and both are mixed;
    - off (disabled or mix 0, level at -100 dB): only preProcess and
      processDryPath run, so the stage's own state stays frozen.

    Call prepare before the first process. After prepare, process allocates
    nothing: every buffer is sized for max (2, channels) channels and the
    announced maximum block, and a longer block is processed in slices of the
    announced size (each slice runs the hooks).

    Everything runs on the audio thread, except isEnabled, which may be read
    from any thread.
*/
class MixableEffectBase
{
public:
    MixableEffectBase() = default;
    virtual ~MixableEffectBase() = default;

    /** Switches the stage on or off; the level ramps to the mix's level or to
        -100 dB. Overrides must call this first. */
    virtual void setEnabled (bool shouldBeEnabled) noexcept;

    /** The flag last given to setEnabled; safe to read from any thread. */
    bool isEnabled() const noexcept        { return enabled.load (std::memory_order_relaxed); }

    /** Stores the wet share in percent (0 to 100) and ramps the level to it. */
    void setMix (double newMixPercent) noexcept;
    double getMix() const noexcept         { return mix; }

    /** Sizes every buffer and smoother, stores the rate and calls prepareInternal.
        A non-positive or non-finite rate keeps the previous one; a maximum
        block of 0 is taken as 512, one above 65536 as 65536. Subclasses
        receive the process spec so corrected. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Processes one block in place. Channels beyond the prepared count are
        left untouched. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Processes one sample of channel 0 or 1 with that channel's own level. */
    float processSampleMixed (float sample, int channel) noexcept;

    /** Whether channel 0 or 1 rests at the wet level (0 dB) or off (-100 dB):
        while it does, processSampleMixed is the wet path alone, or the dry
        path alone, so a per-sample caller may run that path directly. */
    bool restsFullyWet (int channel) const noexcept  { return restsAt (channel, 0.0f); }
    bool restsOff (int channel) const noexcept       { return restsAt (channel, silenceLevelDb); }

    /** Whether the next block runs the dry path alone (off), or the wet path
        alone without a copy or mix (fully wet). */
    bool runsOff() const noexcept;
    bool runsFullyWet() const noexcept;

    /** Whether both channels rest off or rest at a level that no ramp is moving. */
    bool restsOffOnBoth() const noexcept  { return restsOff (0) && restsOff (1); }
    bool levelRests() const noexcept      { return ! (levelSmoothers[0].isSmoothing() || levelSmoothers[1].isSmoothing()); }

    /** Below these the chain counts a stage's state as rung out: a signal
        held in lines and filter histories (1e-12, -240 dBFS, far enough down
        that every gain the chain can add after it leaves it below -120 dBFS),
        one in the ambience's lines (1e-8: only the output gain follows them),
        and a compressor's gain reduction in dB (1e-7 dB, a gain within 2e-8 of 1). */
    static constexpr double historyFloor = 1.0e-12;
    static constexpr float lineFloor = 1.0e-8f;
    static constexpr float reductionFloorDb = 1.0e-7f;

    /** A count of samples in a row written below lineFloor into some memory,
        after a block of numSamples whose largest written magnitude was
        `written`; it saturates instead of wrapping. */
    static int countQuietSamples (int quietSoFar, float written, int numSamples) noexcept
    {
        if (! (written < lineFloor))
            return 0;

        return quietSoFar > std::numeric_limits<int>::max() - numSamples ? std::numeric_limits<int>::max() : quietSoFar + numSamples;
    }

    /** Whether every sample of the block is below lineFloor: only then can a
        memory it feeds be on its way to quiet, so only then is what is
        written worth measuring. */
    static bool isBelowLineFloor (const juce::AudioBuffer<float>& block) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getReadPointer (ch), block.getNumSamples());

            if (! (range.getStart() > -lineFloor && range.getEnd() < lineFloor))
                return false;
        }

        return true;
    }

    /** processSampleMixed for a stage whose only per-sample hook is its wet
        path, offered as a public non-virtual filterSample: while the level
        rests, that path (or nothing) runs inline, without a virtual call. */
    template <typename Stage>
    static float processSampleMixedInline (Stage& stage, float sample, int channel) noexcept
    {
        if (stage.restsOff (channel))
            return sample;

        if (stage.restsFullyWet (channel))
            return stage.filterSample (sample, channel);

        return stage.processSampleMixed (sample, channel);
    }

    /** The longest slice process hands to the hooks: the announced block. */
    int getPreparedBlockSize() const noexcept  { return dryBuffer.getNumSamples(); }

    /** The rate of the last prepare (48 kHz before it). */
    double getSampleRate() const noexcept  { return sampleRate; }

    /** The gain of a level in dB, as the mix uses it: powf (10, dB * 0.05),
        and 0 at or below -100 dB. */
    static float wetGainForLevel (float levelDb) noexcept;

protected:
    virtual void prepareInternal (const juce::dsp::ProcessSpec& spec) = 0;
    /** The wet path: processes the block in place. */
    virtual void processInternal (juce::AudioBuffer<float>& buffer) noexcept = 0;
    /** Applied to the dry copy, or to the whole block while the stage is off. */
    virtual void processDryPath (juce::AudioBuffer<float>&) noexcept {}
    /** Runs first on every block, also while the stage is off. */
    virtual void preProcess (juce::AudioBuffer<float>&) noexcept {}
    /** Runs last on the mixed block; not while the stage is off. */
    virtual void postProcess (juce::AudioBuffer<float>&) noexcept {}

    virtual float processSample (float sample, int) noexcept          { return sample; }
    virtual float processDryPathSample (float sample, int) noexcept   { return sample; }
    virtual float preProcessSample (float sample, int) noexcept       { return sample; }
    virtual float postProcessSample (float sample, int) noexcept      { return sample; }

    /** Where the slice handed to the hooks starts within the block given to
        process; stages that read a second signal (a key) offset it by this. */
    int getSliceStart() const noexcept     { return sliceStart; }

    /** Gives channel 1 the level of channel 0, as a block running fully wet does. */
    void copyFirstLevel() noexcept;

private:
    static constexpr int numSmoothers = 2;
    static constexpr float silenceLevelDb = -100.0f;
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    bool restsAt (int channel, float levelDb) const noexcept
    {
        const auto& smoother = levelSmoothers[channel > 0 ? 1u : 0u];
        return ! smoother.isSmoothing() && smoother.getCurrentValue() == levelDb;
    }

    void processSlice (float* const* channels, int numChannels, int numSamples) noexcept;
    void updateMixGains (int numSamples) noexcept;

    double rampTime = 0.035;
    juce::AudioBuffer<float> dryBuffer;
    std::atomic<bool> enabled { true };
    double mix = 100.0;
    double sampleRate = 48000.0;
    std::array<Smoother, numSmoothers> levelSmoothers {};
    std::vector<float> dryGains, wetGains;
    bool prepared = false;
    int sliceStart = 0;

    JUCE_DECLARE_NON_COPYABLE (MixableEffectBase)
};

} // namespace tarnoaudio
