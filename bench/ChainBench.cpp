#include <benchmark/benchmark.h>

#include "dsp/chain/Effect.h"

namespace
{
constexpr double sampleRate = 48000.0;

/** The chain at the parameters' defaults, as the first block leaves it. */
void applyDefaults (Effect& effect)
{
    effect.setEnabled (true);
    effect.setInputGain (0.0f);
    effect.setOutputGain (0.0f);
    effect.setHeat (50.0f);
    effect.setDrive (25.0f);
    effect.setSheen (0.0f);
    effect.setGirth (0.0f);
    effect.setCup (0.0f);
    effect.setWash (1.2f);
    effect.setCall (30.0f);
    effect.setDuck (20.0f);
}

/** Stereo noise at about -8 dBFS through the chain at its defaults, in blocks
    of the given size (argument 0); argument 1 set runs silence after a burst
    instead: the tail the reverb and echo leave, then, once it has rung out,
    the chain at rest. Reports ns per stereo sample. */
void chainAtDefaults (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto silentTail = state.range (1) != 0;

    // As in the plug-in: prepared first, then the first block's settings.
    Effect effect;
    effect.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
    applyDefaults (effect);

    juce::AudioBuffer<float> noise (2, blockSize), block (2, blockSize);
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, 0.4f * (2.0f * random.nextFloat() - 1.0f));

    // One second of signal settles every ramp and fills the tails.
    for (int done = 0; done < (int) sampleRate; done += blockSize)
    {
        block.makeCopyOf (noise, true);
        effect.process (block.getArrayOfWritePointers(), 2, blockSize);
    }

    if (silentTail)
        noise.clear();

    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        block.makeCopyOf (noise, true);
        effect.process (block.getArrayOfWritePointers(), 2, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    state.counters["per_sample"] = benchmark::Counter ((double) blockSize,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (chainAtDefaults)->ArgNames ({ "block", "silentTail" })->ArgsProduct ({ { 64, 256 }, { 0, 1 } });
