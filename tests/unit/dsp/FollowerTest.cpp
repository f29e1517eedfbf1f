/*
 * Drives the two envelope followers sample by sample and compares them with closed-form
 * exponentials. Times become sample counts through the sample rate, so one time constant of N
 * samples leaves exp(-1) of the distance to the target. Since each call depends on the state left
 * by the one before, every test builds its own follower, and the order of calls within a test is
 * part of what it checks. The edge cases are zero times, a very long hold count, missing
 * coefficients and a channel beyond the prepared count.
 */
#include <gtest/gtest.h>

#include "dsp/blocks/EnvelopeFollower.h"
#include "dsp/blocks/LevelFollower.h"

#include <cmath>

namespace
{

constexpr double rate = 48000.0;
const juce::dsp::ProcessSpec spec48k { rate, 512, 2 };

// A one-pole follower covers 1 - 1/e of a step after one time constant.
TEST (EnvelopeFollower, StepReachesOneMinusOneOverEAfterTheAttackTime)
{
    for (auto attackMs : { 1.0f, 10.0f, 50.0f })
    {
        EnvelopeFollower follower;
        follower.setAttackTime (attackMs);
        follower.prepare (spec48k);

        // At 48 kHz the three times give 48, 480 and 2400 samples; each must end at about 0.632.
        const auto steps = (int) std::lround (rate * attackMs / 1000.0);
        float value = 0.0f;
        for (int i = 0; i < steps; ++i)
            value = follower.processSample (1.0f);

        EXPECT_NEAR (value, 1.0 - std::exp (-1.0), 1.0e-4) << attackMs;
    }
}

TEST (EnvelopeFollower, HoldsThenReleasesWithTheReleaseTime)
{
    EnvelopeFollower follower;
    follower.setAttackTime (10.0f);
    follower.setReleaseTime (100.0f);
    follower.setHoldTime (10.0f);
    follower.prepare (spec48k);
    ASSERT_EQ (follower.getHoldSamples(), 480);

    // The 10 ms attack is 480 samples, so 4800 samples are ten time constants and the peak stops
    // about 4.5e-5 short of 1.
    const auto attackShare = 1.0 - std::exp (-1.0 / 480.0);
    float peak = 0.0f;
    for (int i = 0; i < 4800; ++i)
        peak = follower.processSample (1.0f);

    EXPECT_NEAR (peak, 1.0 - std::pow (1.0 - attackShare, 4800.0), 1.0e-4);

    // A drop is held for 479 samples; the release starts on the 480th.
    for (int i = 0; i < 479; ++i)
        ASSERT_EQ (follower.processSample (0.0f), peak) << i;

    // 4800 samples are 100 ms, one release time, so about 0.368 of the peak is left.
    const auto releaseSteps = 4800;
    float value = 0.0f;
    for (int i = 0; i < releaseSteps; ++i)
        value = follower.processSample (0.0f);

    EXPECT_NEAR (value, peak * std::exp (-1.0 * releaseSteps / 4800.0), 1.0e-4);
}

TEST (EnvelopeFollower, ZeroTimesFollowTheInputAtOnce)
{
    EnvelopeFollower follower;
    follower.setAttackTime (0.0f);
    follower.setReleaseTime (0.0f);
    follower.prepare (spec48k);

    // The -2 has to come back as -2: the follower tracks the signed value and does not rectify it.
    for (auto x : { 0.3f, 1.0f, -2.0f, 0.0f })
        EXPECT_EQ (follower.processSample (x), x);
}

// Hours of silence after a peak: the hold counter must not wrap round into a new hold.
TEST (EnvelopeFollower, HoldCounterSaturatesInsteadOfWrapping)
{
    EnvelopeFollower follower;
    follower.setAttackTime (0.0f);
    follower.setReleaseTime (0.0f);
    follower.setHoldTime (10.0f);
    follower.prepare (spec48k);

    follower.processSample (1.0f);
    for (int i = 0; i < 479; ++i)
        ASSERT_EQ (follower.processSample (-1.0f), 1.0f);

    // An envelope that cannot fall (release share 0) counts every sample below it.
    follower.setReleaseTime (1.0e30f);
    // 2^31 samples are more than a signed 32-bit counter can hold, about 12.4 hours at 48 kHz, so
    // the loop itself counts in 64 bits.
    for (long long i = 0; i < (1ll << 31) + 10; ++i)
        follower.processSample (-1.0f);

    // Still past the hold: an instant release reaches the input at once.
    follower.setReleaseTime (0.0f);
    EXPECT_EQ (follower.processSample (-1.0f), -1.0f);
}

TEST (LevelFollower, FollowsEachChannelWithItsOwnState)
{
    LevelFollower follower;
    // At 60 calls per second, 250 ms are 15 steps, so each step keeps exp(-1/15), about 0.936, of
    // the level.
    follower.setSampleRate (60.0f);
    follower.setAttackTime (0.0f);
    follower.setReleaseTime (250.0f);

    EXPECT_EQ (follower.process (1.0f, 0), 1.0f);
    EXPECT_EQ (follower.process (0.5f, 1), 0.5f);
    EXPECT_NEAR (follower.process (0.0f, 0), std::exp (-1.0 / 15.0), 1.0e-6);
    EXPECT_NEAR (follower.process (0.0f, 0), std::exp (-2.0 / 15.0), 1.0e-6);
    // Channel 0 has fallen twice since channel 1 was last fed; with shared state this would not be
    // exactly 0.5.
    EXPECT_EQ (follower.process (0.5f, 1), 0.5f);
}

TEST (LevelFollower, DoesNotMoveBeforeItsCoefficientsAreComputed)
{
    LevelFollower follower;
    EXPECT_EQ (follower.process (1.0f, 0), 0.0f);
    EXPECT_EQ (follower.process (1.0f, 1), 0.0f);
}

TEST (LevelFollower, MonoPrepareStillServesChannelOne)
{
    LevelFollower follower;
    follower.setAttackTime (0.0f);
    follower.prepare ({ rate, 512, 1 });
    EXPECT_EQ (follower.process (0.75f, 1), 0.75f);
}

} // namespace
