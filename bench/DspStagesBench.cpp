/*
 * Measures a drive, a reverb, a delay and a wash stage, each alone on a repeating block of stereo
 * noise. Each benchmark function sets up and prepares its own stage before handing it to the
 * shared loop, which does not prepare it.
 */
#include <benchmark/benchmark.h>

#include "dsp/stages/DriveProcessor.h"
#include "dsp/stages/PowerReverb.h"
#include "dsp/stages/SyncedDelay.h"
#include "dsp/stages/WashProcessor.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Processes stereo noise blocks; reports ns per stereo sample frame. */
void runStage (benchmark::State& state, tarnoaudio::MixableEffectBase& stage)
{
    juce::AudioBuffer<float> noise (2, blockSize), block (2, blockSize);
    // The fixed seed gives every stage the same noise.
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            noise.setSample (c, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    // There is no warm-up: the first blocks, with nothing yet in a stage's tail, are timed too.
    for (auto _ : state)
    {
        // The stage works in place, so without this copy it would be fed its own output.
        block.makeCopyOf (noise, true);
        stage.process (block.getArrayOfWritePointers(), 2, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    // Blocks times 512 over the elapsed time, inverted: a block that takes 5.12 microseconds reads
    // as 10 ns.
    state.counters["per_sample"] = benchmark::Counter ((double) blockSize,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const juce::dsp::ProcessSpec stereo { sampleRate, (juce::uint32) blockSize, 2 };

void driveStage (benchmark::State& state)
{
    DriveProcessor drive;
    drive.setDrive (60.0f);
    drive.prepare (stereo);
    runStage (state, drive);
}

void reverbStage (benchmark::State& state)
{
    PowerReverb reverb;
    reverb.prepare (stereo);
    reverb.setLowPassFrequency (12000.0f);
    reverb.setDampingFrequency (8000.0f);
    reverb.setHighPassFrequency (150.0f);
    reverb.setSize (50.0f);
    reverb.setDecayTime (2000.0f);
    runStage (state, reverb);
}

void delayStage (benchmark::State& state)
{
    SyncedDelay delay;
    delay.setRouting (SyncedDelay::pingPong);
    delay.setDivision (SyncedDelay::left, 10);
    delay.setDivision (SyncedDelay::right, 7);
    delay.setFeedback (0.5f);
    delay.prepare (stereo);
    runStage (state, delay);
}

void washStage (benchmark::State& state)
{
    WashProcessor wash;
    wash.prepare (stereo);
    wash.setWash (1.2f);
    wash.setCall (30.0f);
    runStage (state, wash);
}
} // namespace

BENCHMARK (driveStage);
BENCHMARK (reverbStage);
BENCHMARK (delayStage);
BENCHMARK (washStage);
