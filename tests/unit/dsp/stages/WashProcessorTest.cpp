#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "StageTestSupport.h"
#include "unit/chain/ChainTestSupport.h"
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

TEST (WashProcessor, SwitchingTheReverbBackOnBringsBackNoOldTail)
{
    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2));
    wash.setCall (0.0f);
    wash.setWash (3.0f);
    answerPeak (wash, 2);
    wash.setWash (0.1f);
    stagetest::runSilence (wash, 2, (int) (0.1 * sampleRate));
    wash.setWash (3.0f);

    // The voice that rang in the reverb when it went off is long gone: none
    // of it comes back, neither at once nor through the fade.
    juce::AudioBuffer<float> buffer (2, (int) (0.5 * sampleRate));
    buffer.clear();
    stagetest::run (wash, buffer);
    EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f);
}

// Leaving the "Amb Wash" minimum on a steady voice. The reverb starts from
// empty lines and has nothing to return before its shortest line (about
// 30 ms) has come round: whatever comes back in the first 20 ms is the send
// leaking past it.
TEST (WashProcessor, LeavingTheMinimumReturnsOnlyReverberation)
{
    constexpr int block = 256;
    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2, block));
    wash.setCall (0.0f);
    wash.setWash (0.1f);
    stagetest::runSilence (wash, 2, (int) (0.2 * sampleRate));

    const auto before = 40 * block;
    juce::AudioBuffer<float> voice (2, before);
    stagetest::fillSine (voice, sampleRate, 220.0, 0.5f);
    stagetest::run (wash, voice, block);

    wash.setWash (5.0f);
    const auto after = (int) (0.02 * sampleRate);
    juce::AudioBuffer<float> answer (2, after);
    stagetest::fillSine (answer, sampleRate, 220.0, 0.5f, before);
    stagetest::run (wash, answer, block);

    for (int c = 0; c < 2; ++c)
        EXPECT_LT (answer.getMagnitude (c, 0, after), 1.0e-4f) << "channel " << c;
}

struct AutomationCase
{
    float fromSeconds;
    int blocks;
};

void PrintTo (const AutomationCase& c, std::ostream* os)
{
    *os << c.fromSeconds << " s to the minimum in " << c.blocks << " blocks";
}

class WashAutomatedToTheMinimum : public testing::TestWithParam<AutomationCase> {};

// A host moving "Amb Wash" down to its minimum, at once or block by block,
// while the reverb's tail rings: the return follows the level's ramp, never
// stepping between two samples by more than the tail itself moves, and is
// silent once the ramp has ended.
TEST_P (WashAutomatedToTheMinimum, TheTailFadesWithoutSteps)
{
    const auto& c = GetParam();
    constexpr int block = 256;
    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2, block));
    wash.setCall (0.0f);
    wash.setWash (c.fromSeconds);

    // A low tone that fades out smoothly leaves a tail that moves slowly.
    juce::AudioBuffer<float> tone (2, (int) sampleRate);
    stagetest::fillSine (tone, sampleRate, 200.0, 0.5f);
    const auto fade = (int) (0.2 * sampleRate);
    tone.applyGainRamp (tone.getNumSamples() - fade, fade, 1.0f, 0.0f);
    stagetest::run (wash, tone, block);

    juce::AudioBuffer<float> ringing (2, 20 * block);
    ringing.clear();
    stagetest::run (wash, ringing, block);

    const auto atMinimum = (c.blocks - 1) * block;
    juce::AudioBuffer<float> out (2, atMinimum + (int) (0.1 * sampleRate));
    out.clear();

    for (int start = 0, b = 1; start < out.getNumSamples(); start += block, ++b)
    {
        if (b <= c.blocks)
            wash.setWash (c.fromSeconds - (c.fromSeconds - 0.1f) * (float) b / (float) c.blocks);

        float* channels[] { out.getWritePointer (0) + start, out.getWritePointer (1) + start };
        wash.process (channels, 2, juce::jmin (block, out.getNumSamples() - start));
    }

    const auto ramp = (int) (0.02 * sampleRate);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        const auto ownStep = stagetest::largestStep (ringing, ch, 0, ringing.getNumSamples());
        ASSERT_GT (ownStep, 1.0e-4f) << "no tail to fade";
        EXPECT_LE (std::abs (out.getSample (ch, 0) - ringing.getSample (ch, ringing.getNumSamples() - 1)), ownStep);
        EXPECT_LE (stagetest::largestStep (out, ch, 0, out.getNumSamples()), ownStep);
        EXPECT_GT (out.getMagnitude (ch, atMinimum, ramp / 2), 0.0f) << "cut at once";
        EXPECT_EQ (out.getMagnitude (ch, atMinimum + ramp + block, out.getNumSamples() - atMinimum - ramp - block), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, WashAutomatedToTheMinimum,
                          testing::Values (AutomationCase { 1.2f, 1 }, AutomationCase { 5.0f, 1 },
                                           AutomationCase { 2.0f, 16 }, AutomationCase { 5.0f, 32 }));

class WashCallMapping : public testing::TestWithParam<float> {};

// "Amb Call" x (0 to 1) sets the echo: feedback 0.85 x, width from 0.5 (up
// to x = 0.2) to 0.75 (from x = 0.65), level x^2 / 2 and its output
// low-pass at 10000 - 6000 x^2 Hz. Measured on the return (the reverb off)
// from an impulse on the left: each arrival's magnitude at a frequency,
// against these and the analytic responses of the filters on the way.
TEST_P (WashCallMapping, FeedbackWidthLevelAndToneAtTheOutputs)
{
    namespace design = chaintest::design;
    const auto x = GetParam() / 100.0;
    const auto feedback = 0.85 * x;
    const auto width = 0.5 + 0.25 * juce::jlimit (0.0, 1.0, (x - 0.2) / 0.45);
    const auto level = x * x / 2.0;
    const auto corner = 10000.0 - 6000.0 * x * x;

    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2));
    wash.setWash (0.1f);
    wash.setCall (GetParam());
    stagetest::runSilence (wash, 2, (int) (4.0 * sampleRate));   // the times glide to 500 and 250 ms

    juce::AudioBuffer<float> out (2, (int) (1.5 * sampleRate));
    out.clear();
    out.setSample (0, 0, 1.0f);
    stagetest::run (wash, out);

    // An arrival's magnitude at f: the answer within 0.1 s of it, projected on the tone.
    auto arrival = [&out] (int channel, int at, double f) {
        std::complex<double> sum;

        for (int i = at - 4800; i < at + 4800; ++i)
            sum += (double) out.getSample (channel, i) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * f * i / sampleRate);

        return std::abs (sum);
    };

    // The loop's one-pole (7 kHz) runs without its b1 term; the shelves and
    // the output low-pass are as designed.
    const auto loopFilter = design::matchedFirstOrderLowPass (7000.0);
    const chaintest::Coefficients loop { loopFilter.b0, 0.0, 0.0, loopFilter.a1, 0.0 };
    auto gain = [] (const chaintest::Coefficients& c, double f) { return std::pow (10.0, c.magnitudeDb (f) / 20.0); };

    const auto leftLine = (int) (0.5 * sampleRate), leftAgain = (int) (1.25 * sampleRate);

    for (const auto f : { 1000.0, 8000.0 })
    {
        SCOPED_TRACE ("at " + juce::String (f) + " Hz");
        const auto path = gain (loop, f) * gain (design::matchedSecondOrderLowPass (corner), f)
                        * gain (design::shelf (false, 182.0, 0.4, -23.0), f) * gain (design::shelf (true, 6200.0, 0.4, -11.2), f);

        EXPECT_NEAR (arrival (0, leftLine, f), level * width * path, 0.001 * level * width * path);
        EXPECT_NEAR (arrival (1, leftLine, f), level * (1.0 - width) * path, 0.001 * level * (1.0 - width) * path);

        // Round again through both lines: the feedback once, the loop filter twice more.
        const auto round = feedback * std::pow (gain (loop, f), 2.0);
        EXPECT_NEAR (arrival (0, leftAgain, f) / arrival (0, leftLine, f), round, 0.001 * round);
    }
}

INSTANTIATE_TEST_SUITE_P (Percents, WashCallMapping, testing::Values (10.0f, 20.0f, 40.0f, 65.0f, 100.0f));

class WashReverbMapping : public testing::TestWithParam<float> {};

// "Amb Wash" s (0.1 to 5 s) is the reverb's decay time, and its return's
// level is x^2 with x = (s - 0.1) / 4.9: sample for sample, the return is
// x^2 times the answer of a reverb set up as the ambience sets it up, with
// that decay.
TEST_P (WashReverbMapping, DecayAndLevelAtTheOutput)
{
    const auto seconds = GetParam();
    const auto x = (seconds - 0.1) / 4.9;

    WashProcessor wash;
    wash.prepare (stagetest::spec (sampleRate, 2));
    wash.setCall (0.0f);
    wash.setWash (seconds);

    PowerReverb reference;
    reference.prepare (stagetest::spec (sampleRate, 2));
    reference.setLowPassFrequency (12000.0f);
    reference.setDampingFrequency (8000.0f);
    reference.setHighPassFrequency (150.0f);
    reference.setSize (50.0f);
    reference.setDecayTime (seconds * 1000.0f);

    // Past the levels' glides from where they started.
    stagetest::runSilence (wash, 2, (int) (0.1 * sampleRate));
    stagetest::runSilence (reference, 2, (int) (0.1 * sampleRate));

    juce::AudioBuffer<float> returned (2, (int) (1.6 * sampleRate));
    returned.clear();
    juce::AudioBuffer<float> burst (2, (int) (0.1 * sampleRate));
    stagetest::fillNoise (burst, 0.5f);

    for (int c = 0; c < 2; ++c)
        returned.copyFrom (c, 0, burst, c, 0, burst.getNumSamples());

    auto answered = returned;
    stagetest::run (wash, returned);
    stagetest::run (reference, answered);
    ASSERT_GT (answered.getMagnitude (0, answered.getNumSamples()), 0.01f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < returned.getNumSamples(); ++i)
            ASSERT_NEAR (returned.getSample (c, i), x * x * answered.getSample (c, i), 1.0e-6 + 1.0e-5 * std::abs (answered.getSample (c, i)))
                << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Seconds, WashReverbMapping, testing::Values (0.5f, 1.2f, 2.5f, 5.0f));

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
