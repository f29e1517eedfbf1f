#include <gtest/gtest.h>

#include <cmath>

#include "StageTestSupport.h"
#include "dsp/stages/DriveProcessor.h"
#include "dsp/stages/WashProcessor.h"
#include "support/AllocationCounter.h"

namespace
{
constexpr double sampleRate = 48000.0;

/** Peak of the send's answer to a burst of noise, after the ramps settled. */
float answerPeak (WashProcessor& wash, int channels)
{
    stagetest::runSilence (wash, channels, (int) (0.2 * sampleRate));

    juce::AudioBuffer<float> buffer (channels, (int) sampleRate);
    buffer.clear();
    juce::AudioBuffer<float> noise (channels, 2400);
    stagetest::fillNoise (noise, 0.5f);

    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, noise, c, 0, noise.getNumSamples());

    stagetest::run (wash, buffer);
    EXPECT_TRUE (stagetest::allFinite (buffer));
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
} // namespace

class WashMinimum : public testing::TestWithParam<float> {};

TEST_P (WashMinimum, SwitchesTheReverbOff)
{
    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2));
    wash.setCall (0.0f);
    wash.setWash (GetParam());

    EXPECT_FALSE (wash.isReverbActive());
    EXPECT_EQ (answerPeak (wash, 2), 0.0f);
}

// The minimum as a float, and as it arrives after a round trip through a
// double-precision normalised host value.
INSTANTIATE_TEST_SUITE_P (Table, WashMinimum,
                          testing::Values (0.1f, std::nextafter (0.1f, 1.0f), (float) (0.1 + 4.9 * 1.0e-7)));

TEST (WashProcessor, ReverbAndEchoAnswerAboveTheMinimum)
{
    WashProcessor reverbOnly;
    reverbOnly.prepare (stagetest::spec (sampleRate, 2));
    reverbOnly.setCall (0.0f);
    reverbOnly.setWash (2.0f);
    EXPECT_TRUE (reverbOnly.isReverbActive());
    EXPECT_GT (answerPeak (reverbOnly, 2), 0.001f);

    WashProcessor echoOnly;
    echoOnly.prepare (stagetest::spec (sampleRate, 2));
    echoOnly.setCall (100.0f);
    echoOnly.setWash (0.1f);
    EXPECT_GT (answerPeak (echoOnly, 2), 0.01f);
}

TEST (WashProcessor, SwitchingTheReverbBackOnFadesIn)
{
    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2));
    wash.setCall (0.0f);
    wash.setWash (3.0f);
    answerPeak (wash, 2);
    wash.setWash (0.1f);
    stagetest::runSilence (wash, 2, (int) (0.1 * sampleRate));
    wash.setWash (3.0f);

    // The frozen tail comes back through the fade, not at once.
    juce::AudioBuffer<float> buffer (2, 48);
    buffer.clear();
    stagetest::run (wash, buffer);
    EXPECT_LT (buffer.getMagnitude (0, 0, 48), 0.001f);
}

class WashLayouts : public testing::TestWithParam<int> {};

TEST_P (WashLayouts, SettersBeforePrepareAndLongRunsAreSafe)
{
    const auto channels = GetParam();
    WashProcessor wash;
    wash.setWash (5.0f);
    wash.setCall (100.0f);
    wash.getDelay().updateTempo ({});
    wash.prepare (stagetest::spec (sampleRate, channels));

    juce::AudioBuffer<float> buffer (channels, (int) (3.0 * sampleRate));
    stagetest::fillNoise (buffer, 1.0f);
    stagetest::run (wash, buffer);
    EXPECT_TRUE (stagetest::allFinite (buffer));
}

INSTANTIATE_TEST_SUITE_P (MonoAndStereo, WashLayouts, testing::Values (1, 2));

TEST_P (WashLayouts, ProcessingAndSettersAllocateNothing)
{
    const auto channels = GetParam();
    WashProcessor wash;
    DriveProcessor drive;
    wash.prepare (stagetest::spec (sampleRate, channels));
    drive.prepare (stagetest::spec (sampleRate, channels));

    juce::AudioBuffer<float> buffer (channels, 512);
    const AllocationCounter::ScopedCount allocations;

    for (int block = 0; block < 200; ++block)
    {
        // Parameter changes arrive at the start of a block.
        wash.setWash (block % 2 == 0 ? 0.1f : 3.0f);
        wash.setCall ((float) (block % 100));
        drive.setDrive ((float) (block % 100));
        wash.getDelay().updateTempo ({});
        stagetest::fillNoise (buffer, 0.5f, block);
        stagetest::run (drive, buffer);
        stagetest::run (wash, buffer);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_TRUE (stagetest::allFinite (buffer));
}
