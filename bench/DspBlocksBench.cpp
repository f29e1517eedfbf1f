#include <benchmark/benchmark.h>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/Compressor.h"
#include "dsp/blocks/EnvelopeFollower.h"
#include "dsp/blocks/HighOrderFilter.h"
#include "dsp/blocks/LevelFollower.h"
#include "dsp/blocks/MixableProcessorWrapper.h"

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);

    return buffer;
}

/** Reports the time per sample frame (one sample of each of the two channels). */
void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter ((double) blockSize,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/** Runs a prepared stage on a stereo block of noise, refreshed each block so
    levels stay realistic. */
void runStage (benchmark::State& state, tarnoaudio::MixableEffectBase& stage)
{
    const juce::ScopedNoDenormals noDenormals;
    stage.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    const auto noise = makeNoise();
    auto buffer = noise;

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, noise, ch, 0, blockSize);

        stage.process (buffer.getArrayOfWritePointers(), numChannels, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerSample (state);
}

void gainStage (benchmark::State& state)
{
    tarnoaudio::MixableProcessorWrapper<juce::dsp::Gain<float>> stage;
    stage.getProcessor().setGainLinear (0.5f);
    runStage (state, stage);
}

// A stage at 50 % mix runs its copy and the mix on every block.
void gainStageMixed (benchmark::State& state)
{
    tarnoaudio::MixableProcessorWrapper<juce::dsp::Gain<float>> stage;
    stage.getProcessor().setGainLinear (0.5f);
    stage.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    stage.setMix (50.0);
    runStage (state, stage);
}

void biquad (benchmark::State& state)
{
    BiquadFilter filter;
    filter.setType (static_cast<BiquadFilter::Type> (state.range (0)));
    filter.setFrequency (1900.0f);
    filter.setGainDecibels (8.0f);
    runStage (state, filter);
}

void highOrderFilter (benchmark::State& state)
{
    HighOrderFilter filter;
    filter.setType (HighOrderFilter::lowPass);
    filter.setFrequency (3000.0);
    filter.setOrder ((int) state.range (0));
    runStage (state, filter);
}

void compressor (benchmark::State& state)
{
    Compressor comp;
    comp.setThreshold ((float) state.range (1));
    comp.setRatio (4.0f);
    comp.setHoldTime (10.0f);
    comp.setEnvelopeMode (state.range (0) == 0 ? Compressor::EnvelopeMode::gain : Compressor::EnvelopeMode::level);
    runStage (state, comp);
}

/** Runs one follower step per sample of each channel of a block of rectified noise. */
template <typename Step>
void runFollower (benchmark::State& state, Step&& step)
{
    const auto noise = makeNoise();

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto* in = noise.getReadPointer (ch);
            float last = 0.0f;
            for (int i = 0; i < blockSize; ++i)
                last = step (std::abs (in[i]), ch);

            benchmark::DoNotOptimize (last);
        }
    }

    reportPerSample (state);
}

// Both channels in one run, as the drive stage steps its squash.
void levelFollower (benchmark::State& state)
{
    LevelFollower follower;
    follower.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    auto rectified = makeNoise();

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::abs (rectified.getWritePointer (ch), rectified.getReadPointer (ch), blockSize);

    auto buffer = rectified;

    for (auto _ : state)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, rectified, ch, 0, blockSize);

        follower.processRun (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportPerSample (state);
}

// One signal, as the compressor uses it; the two passes stand for two channels' cost.
void envelopeFollower (benchmark::State& state)
{
    EnvelopeFollower follower;
    follower.setHoldTime (10.0f);
    follower.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    runFollower (state, [&] (float x, int) { return follower.processSample (x); });
}

} // namespace

BENCHMARK (gainStage);
BENCHMARK (gainStageMixed);
BENCHMARK (biquad)->ArgName ("type")->Arg (BiquadFilter::secondOrderHighPass)->Arg (BiquadFilter::matchedPeak)->Arg (BiquadFilter::lowShelf);
BENCHMARK (highOrderFilter)->ArgName ("order")->Arg (2)->Arg (4)->Arg (12);
// Noise peaking at -12 dBFS: compressed most of the time at -24 dB, never at 0 dB.
BENCHMARK (compressor)->ArgNames ({ "levelMode", "thresholdDb" })->ArgsProduct ({ { 0, 1 }, { -24, 0 } });
BENCHMARK (levelFollower);
BENCHMARK (envelopeFollower);

BENCHMARK_MAIN();
