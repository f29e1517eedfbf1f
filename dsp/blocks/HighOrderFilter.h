#pragma once

#include "dsp/blocks/BiquadFilter.h"

#include <algorithm>
#include <array>

/** A Butterworth-style low-pass or high-pass of order 1 to 12, cascading up
    to six BiquadFilter stages. Each stage fades in or out over 35 ms when a
    change of order switches it, like any chain stage.

    Setters store their value and, when it changed, reconfigure the stages
    (updateStages). Orders above 12 are refused by assertion and clamped; an
    order of 0 passes the signal. After prepare the stages the order leaves
    out are already off; later order changes fade stages in and out.
*/
class HighOrderFilter : public tarnoaudio::MixableEffectBase
{
public:
    enum Type : int
    {
        lowPass  = 0,
        highPass = 1
    };

    static constexpr int maxStages = 6;
    static constexpr int maxOrder = 2 * maxStages;

    HighOrderFilter() = default;

    void setType (Type newType) noexcept;
    void setFrequency (double newFrequencyHz) noexcept;
    /** Scales the first stage's Q relative to 1/sqrt(2). */
    void setQ (double newQ) noexcept;
    void setOrder (int newOrder) noexcept;

    Type getType() const noexcept         { return type; }
    double getFrequency() const noexcept  { return frequency; }
    double getQ() const noexcept          { return q; }
    int getOrder() const noexcept         { return order; }

    /** Enables the stages the order needs and gives them their designs,
        frequency and Butterworth Qs; disables the rest. */
    void updateStages() noexcept;

    /** Passes one sample of channel 0 or 1 through the cascade (the wet path
        of processSampleMixed); stages resting off cost a test each, except
        those that beginSampleBlock found resting off after the last one used. */
    float filterSample (float sample, int channel) noexcept
    {
        for (size_t i = 0; i < stagesInUse; ++i)
            sample = processSampleMixedInline (stages[i], sample, channel);

        return sample;
    }

    /** filterSample on each of a run of channel 0 and one of channel 1,
        stage after stage through the runs (each stage's own steps stay in
        order, so the result is the same); stages resting on both channels
        run both at once. */
    void filterSamples (float* channel0, float* channel1, int numSamples) noexcept;

    /** Call before a block of filterSample calls: the stages after the last
        one that is not resting off are left out until the next change of
        settings (their level cannot move before it). */
    void beginSampleBlock() noexcept;

    /** Whether every stage is quiet (see BiquadFilter::isQuiet). */
    bool isQuiet() const noexcept
    {
        return restsOffOnBoth()
            || (levelRests() && std::all_of (stages.begin(), stages.end(), [] (const BiquadFilter& s) { return s.isQuiet(); }));
    }

    /** a then b on a block, as their own process calls would run them; both
        running fully wet, their stages go through the block together (see
        BiquadFilter::processInSeries). */
    static void processInSeries (HighOrderFilter& a, HighOrderFilter& b, float* const* channels, int numChannels, int numSamples) noexcept;

    /** Forgets the signal so far in every stage; allocates nothing. */
    void clearHistory() noexcept
    {
        for (auto& stage : stages)
            stage.clearHistory();
    }

    /** A stage of the cascade, 0 to 5; for inspection. */
    const BiquadFilter& getStage (int index) const noexcept { return stages[(size_t) index]; }

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;
    float processSample (float sample, int channel) noexcept override  { return filterSample (sample, channel); }

private:
    /** The pair's run on one channel alone. */
    void filterSamples (float* samples, int numSamples, int channel) noexcept;
    static void filterStageSamples (BiquadFilter& stage, float* samples, int numSamples, int channel) noexcept;

    Type type = highPass;
    double frequency = 1000.0;
    double q = 0.7071;
    int order = 1;
    std::array<BiquadFilter, maxStages> stages;
    size_t stagesInUse = maxStages;
};
