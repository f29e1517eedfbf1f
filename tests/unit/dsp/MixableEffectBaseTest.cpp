/*
 * Feeds blocks of ones through a stage whose wet path negates them, so each output sample reveals
 * the wet gain w as 1 - 2w: -1 is fully wet, 0 an even mix, 1 fully dry. The expected ramps are
 * straight lines in decibels, 1680 samples long, and must not depend on how the signal is cut into
 * blocks. Call counters on the probe show which hooks ran, which the samples alone cannot tell.
 * The ramps need a prepared stage, and a mix or on/off change made after prepare starts one.
 */
#include <gtest/gtest.h>

#include "dsp/blocks/MixableEffectBase.h"
#include "dsp/blocks/MixableProcessorWrapper.h"

#include <cmath>
#include <vector>

namespace
{

/** A stage whose wet path negates the block, and which counts its calls. */
class NegatingProbe : public tarnoaudio::MixableEffectBase
{
public:
    int wetCalls = 0, postCalls = 0, preCalls = 0, dryCalls = 0;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec&) override {}

    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override
    {
        ++wetCalls;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::negate (buffer.getWritePointer (ch), buffer.getReadPointer (ch), buffer.getNumSamples());
    }

    void preProcess (juce::AudioBuffer<float>&) noexcept override   { ++preCalls; }
    void postProcess (juce::AudioBuffer<float>&) noexcept override  { ++postCalls; }
    void processDryPath (juce::AudioBuffer<float>&) noexcept override { ++dryCalls; }
    // The per-sample path does not go through processInternal, so it needs the same negation for
    // the 1 - 2w law to hold there too.
    float processSample (float x, int) noexcept override            { return -x; }
};

constexpr double rate = 48000.0;
constexpr int rampSamples = 1680; // 35 ms at 48 kHz

/** Processes a stereo signal of ones in blocks and returns channel 0 and 1 of the output. */
std::vector<std::vector<float>> runOnes (tarnoaudio::MixableEffectBase& stage, int totalSamples, int blockSize)
{
    std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) totalSamples, 1.0f));

    // The stage works in place, so the ones are overwritten by the output. The last block may be
    // shorter: 3460 samples in blocks of 64 end with a block of 4.
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        float* channels[] = { out[0].data() + start, out[1].data() + start };
        stage.process (channels, 2, std::min (blockSize, totalSamples - start));
    }

    return out;
}

void prepareStage (tarnoaudio::MixableEffectBase& stage, int blockSize)
{
    stage.prepare ({ rate, (juce::uint32) blockSize, 2 });
}

class MixLaw : public testing::TestWithParam<int> {};

// With a negating wet path and a dry path of ones, the output is 1 - 2 · wet gain.
TEST_P (MixLaw, HalfMixRampsInDecibelsToHalfWetHalfDry)
{
    const auto blockSize = GetParam();
    NegatingProbe probe;
    prepareStage (probe, blockSize);
    probe.setMix (50.0);

    const auto out = runOnes (probe, 2 * rampSamples + 100, blockSize);
    const auto targetDb = 20.0 * std::log10 (0.5);

    for (int n = 1; n <= 2 * rampSamples + 100; ++n)
    {
        // n counts from 1 because the first sample has already moved one step. The target is -6.02
        // dB: at n = 840 the level is -3.01 dB, the gain 0.707 and the output -0.414; from n =
        // 1680 on the gain is 0.5 and the output 0.
        const auto levelDb = targetDb * std::min (n, rampSamples) / rampSamples;
        const auto expected = 1.0 - 2.0 * std::pow (10.0, levelDb / 20.0);
        ASSERT_NEAR (out[0][(size_t) n - 1], expected, 2.0e-5) << "sample " << n - 1;
        ASSERT_EQ (out[1][(size_t) n - 1], out[0][(size_t) n - 1]);
    }
}

TEST_P (MixLaw, SwitchingOffFadesAlongTheDecibelRampThenRunsOnlyTheDryPath)
{
    const auto blockSize = GetParam();
    NegatingProbe probe;
    prepareStage (probe, blockSize);
    probe.setEnabled (false);

    // Rounds up to whole blocks, so that the next block starts after the ramp has ended: blocks of
    // 64 give 27 blocks or 1728 samples, a block of 4096 gives one.
    const auto fadeBlocks = (rampSamples + blockSize - 1) / blockSize;
    const auto out = runOnes (probe, fadeBlocks * blockSize, blockSize);

    for (int n = 1; n <= fadeBlocks * blockSize; ++n)
    {
        // The fade runs down to -100 dB, a factor of 10^-5: halfway, at n = 840, the wet gain is
        // about 0.0032. From the last ramp sample on it is taken as 0.
        const auto wet = n < rampSamples ? std::pow (10.0, -5.0 * n / rampSamples) : 0.0;
        ASSERT_NEAR (out[0][(size_t) n - 1], 1.0 - 2.0 * wet, 2.0e-5) << "sample " << n - 1;
    }

    // From the first block that starts after the ramp the stage is off.
    const auto wetBefore = probe.wetCalls, postBefore = probe.postCalls, dryBefore = probe.dryCalls;
    juce::Random random (42);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = random.nextFloat() * 2.0f - 1.0f;
        right[i] = random.nextFloat() * 2.0f - 1.0f;
    }

    // process overwrites its input, so copies are kept. The comparison is exact: once off, the
    // stage must pass noise through bit for bit.
    const auto leftIn = left, rightIn = right;
    float* channels[] = { left.data(), right.data() };
    probe.process (channels, 2, blockSize);

    EXPECT_EQ (left, leftIn);
    EXPECT_EQ (right, rightIn);
    EXPECT_EQ (probe.wetCalls, wetBefore);
    EXPECT_EQ (probe.postCalls, postBefore);
    EXPECT_EQ (probe.dryCalls, dryBefore + 1);
}

// 1 and 7 divide the 1680-sample ramp evenly, 64 does not, 1680 matches it exactly and 4096 holds
// all of it in one block.
INSTANTIATE_TEST_SUITE_P (BlockSizes, MixLaw, testing::Values (1, 7, 64, 1680, 4096));

TEST (MixableEffectBase, IsFullyWetAfterFirstPrepareWhateverWasSetBefore)
{
    NegatingProbe probe;
    probe.setEnabled (false);
    prepareStage (probe, 64);

    const auto out = runOnes (probe, 64, 64);
    // The very first sample is already -1, so prepare jumps to fully wet instead of ramping there.
    for (auto x : out[0])
        ASSERT_EQ (x, -1.0f);
}

TEST (MixableEffectBase, SettingTheSameMixTwiceStartsNoNewRamp)
{
    NegatingProbe probe;
    prepareStage (probe, 4096);
    probe.setMix (50.0);
    runOnes (probe, 1000, 1000);
    probe.setMix (50.0);

    const auto out = runOnes (probe, 1000, 1000);
    // After 2000 samples in total the first ramp is over and the output is 0. Had the second
    // setMix begun a fresh 1680-sample ramp from the level reached, about -3.6 dB, the output
    // would still be near -0.12.
    const auto levelDb = 20.0 * std::log10 (0.5) * std::min (2000, rampSamples) / rampSamples;
    EXPECT_NEAR (out[0].back(), 1.0 - 2.0 * std::pow (10.0, levelDb / 20.0), 2.0e-5);
}

TEST (MixableEffectBase, EmptyBlockStillRunsTheHooks)
{
    NegatingProbe probe;
    prepareStage (probe, 64);
    float sample = 1.0f;
    float* channels[] = { &sample };
    probe.process (channels, 1, 0);

    EXPECT_EQ (probe.preCalls, 1);
    EXPECT_EQ (probe.wetCalls, 1);
    EXPECT_EQ (probe.postCalls, 1);
    EXPECT_EQ (sample, 1.0f);
}

// A block longer than announced is processed in slices and gives what
// announced-size blocks would have given.
TEST (MixableEffectBase, LongerBlockThanAnnouncedMatchesAnnouncedBlocks)
{
    NegatingProbe sliced, reference;
    prepareStage (sliced, 64);
    prepareStage (reference, 64);
    sliced.setMix (30.0);
    reference.setMix (30.0);

    const auto a = runOnes (sliced, 4096, 4096);
    const auto b = runOnes (reference, 4096, 64);
    // The mix ramp runs across the slice borders, so exact equality also shows that its state
    // carries over from slice to slice.
    EXPECT_EQ (a, b);
    // 64 wet calls for 4096 samples: the wet path is called once per announced-size slice, not
    // once for the whole block.
    EXPECT_EQ (sliced.wetCalls, 4096 / 64);
}

TEST (MixableEffectBase, PerSamplePathFollowsEachChannelsOwnLevel)
{
    NegatingProbe probe;
    prepareStage (probe, 64);
    // Channel 1 is asked before the switch-off and must be fully wet; after that only channel 0 is
    // stepped, and its ramp alone must take the full 1680 calls.
    EXPECT_EQ (probe.processSampleMixed (0.25f, 1), -0.25f);

    probe.setEnabled (false);
    float last = 0.0f;
    for (int n = 1; n <= rampSamples; ++n)
    {
        last = probe.processSampleMixed (1.0f, 0);
        const auto wet = n < rampSamples ? std::pow (10.0, -5.0 * n / rampSamples) : 0.0;
        ASSERT_NEAR (last, 1.0 - 2.0 * wet, 2.0e-5) << n;
    }

    EXPECT_EQ (probe.processSampleMixed (0.5f, 0), 0.5f);
}

TEST (MixableProcessorWrapper, GainStageIsSilentUntilItsGainIsSetThenRampsToIt)
{
    tarnoaudio::MixableProcessorWrapper<juce::dsp::Gain<float>> stage;
    prepareStage (stage, 256);

    auto out = runOnes (stage, 256, 256);
    for (auto x : out[0])
        ASSERT_EQ (x, 0.0f);

    // Without a ramp the new gain holds from the first sample, which the exact comparison with
    // 0.25 below depends on.
    stage.getProcessor().setRampDurationSeconds (0.0);
    stage.getProcessor().setGainLinear (0.25f);
    out = runOnes (stage, 256, 256);
    for (auto x : out[1])
        ASSERT_EQ (x, 0.25f);
}

} // namespace
