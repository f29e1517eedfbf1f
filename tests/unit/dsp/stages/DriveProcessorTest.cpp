#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StageTestSupport.h"
#include "dsp/stages/DriveProcessor.h"

namespace
{
constexpr double sampleRate = 48000.0;

double driveAmount (double percent) { return std::pow (percent / 100.0, 0.4); }
double driveGain (double percent)   { return std::pow (10.0, 24.0 * driveAmount (percent) / 20.0); }

/** The shaper's settled response to a steady level x: the boosted sample
    scaled by how much a sine/tanh blend squashes it, then made up. */
double staticCurve (double percent, double x)
{
    const auto d = driveAmount (percent);
    const auto G = driveGain (percent);
    const auto u = x * G;
    const auto y = d * std::sin (juce::MathConstants<double>::halfPi * juce::jlimit (-1.0, 1.0, u)) + (1.0 - d) * std::tanh (u);
    const auto q = std::min (1.0, std::abs (y) / std::abs (u));
    return q * u / std::log2 (2.0 * G);
}

float settledOutput (float percent, float level)
{
    DriveProcessor drive;
    drive.setDrive (percent);
    drive.prepare (stagetest::spec (sampleRate, 1));

    juce::AudioBuffer<float> buffer (1, (int) (0.25 * sampleRate));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, level);

    stagetest::run (drive, buffer);
    return buffer.getSample (0, buffer.getNumSamples() - 1);
}

/** Gain in dB of a small sine through a prepared drive. */
double smallSineGainDb (float percent, double frequency)
{
    DriveProcessor drive;
    drive.setDrive (percent);
    drive.prepare (stagetest::spec (sampleRate, 1));

    const int settle = (int) (0.25 * sampleRate);
    const int measure = 4800; // whole periods of every tone used here
    juce::AudioBuffer<float> buffer (1, settle + measure);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, 0.001f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));

    const auto inputRms = buffer.getRMSLevel (0, settle, measure);
    stagetest::run (drive, buffer);
    return 20.0 * std::log10 (buffer.getRMSLevel (0, settle, measure) / inputRms);
}
} // namespace

struct StaticPoint
{
    float percent, level;
};

class DriveStaticCurve : public testing::TestWithParam<StaticPoint> {};

TEST_P (DriveStaticCurve, SettledOutputFollowsTheCurve)
{
    const auto [percent, level] = GetParam();
    const auto expected = staticCurve (percent, level);
    EXPECT_NEAR (settledOutput (percent, level), expected, 1.0e-4 * std::abs (expected) + 1.0e-7);
}

INSTANTIATE_TEST_SUITE_P (Table, DriveStaticCurve,
                          testing::Values (StaticPoint { 0.0f, 0.1f }, StaticPoint { 0.0f, 0.9f },
                                           StaticPoint { 25.0f, 0.5f }, StaticPoint { 50.0f, 0.05f },
                                           StaticPoint { 50.0f, 1.0f }, StaticPoint { 100.0f, 0.01f },
                                           StaticPoint { 100.0f, 0.5f }, StaticPoint { 100.0f, -0.8f }));

class DriveCurveSweep : public testing::TestWithParam<float> {};

// Every level from -120 to +30 dBFS in quarter decibels, both signs, each
// held until the presence shelf's step and the squash's release have
// settled: the output stays within 0.01 dB of the curve everywhere. Rising
// levels only squash more, which the follower takes at once.
TEST_P (DriveCurveSweep, SettledOutputStaysWithinAHundredthOfADecibelOfTheCurve)
{
    const auto percent = GetParam();
    constexpr int hold = 4800;
    constexpr int steps = 600;

    for (const auto sign : { 1.0f, -1.0f })
    {
        DriveProcessor drive;
        drive.setDrive (percent);
        drive.prepare (stagetest::spec (sampleRate, 1, hold));
        juce::AudioBuffer<float> buffer (1, hold);
        auto worstDb = 0.0, worstLevelDb = 0.0;

        // The first level twice: a new stage fades in over its release time.
        for (int step = -1; step <= steps; ++step)
        {
            const auto levelDb = -120.0 + 0.25 * juce::jmax (0, step);
            const auto level = sign * (float) std::pow (10.0, levelDb / 20.0);
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), level, hold);
            stagetest::run (drive, buffer, hold);

            const auto errorDb = std::abs (20.0 * std::log10 (buffer.getSample (0, hold - 1) / staticCurve (percent, level)));

            if (! (errorDb <= worstDb))
            {
                worstDb = errorDb;
                worstLevelDb = levelDb;
            }
        }

        EXPECT_LE (worstDb, 0.01) << "drive " << percent << " %, sign " << sign << ", worst at " << worstLevelDb << " dBFS";
    }
}

INSTANTIATE_TEST_SUITE_P (Drives, DriveCurveSweep, testing::Values (0.0f, 10.0f, 25.0f, 50.0f, 75.0f, 100.0f));

TEST (DriveProcessor, SmallSignalGainIsTheBoostOverItsMakeUp)
{
    // Far below clipping the blend is steeper than the identity, so nothing
    // is squashed and only boost and make-up remain.
    for (const auto percent : { 0.0f, 50.0f, 100.0f })
    {
        const auto G = driveGain (percent);
        EXPECT_NEAR (settledOutput (percent, 0.001f), 0.001 * G / std::log2 (2.0 * G), 1.0e-6) << percent;
    }

    EXPECT_NEAR (settledOutput (100.0f, 0.001f) / 0.001f, 15.848932 / 4.986266, 1.0e-3);
}

/** Runs a steady level through a drive, one sample per entry, and returns
    each output over the small-signal answer u / log2 (2 G) at drive G. */
std::vector<double> shareOfTheSmallSignalAnswer (DriveProcessor& drive, float level, int numSamples, double G)
{
    juce::AudioBuffer<float> buffer (1, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), level, numSamples);
    stagetest::run (drive, buffer);

    std::vector<double> shares;

    for (int i = 0; i < numSamples; ++i)
        shares.push_back (buffer.getSample (0, i) / (level * G / std::log2 (2.0 * G)));

    return shares;
}

class DriveRelease : public testing::TestWithParam<float> {};

// After a loud stretch the squash lets go with the release time, 10 ms at
// 0 % down to 0.1 ms at 100 % (10 - 9.9 d ms): once a small signal follows,
// what is left of the squash falls by 1/e per release time.
TEST_P (DriveRelease, TheSquashRecoversWithTheDrivesReleaseTime)
{
    const auto percent = GetParam();
    const auto releaseMs = 10.0 - 9.9 * driveAmount (percent);
    DriveProcessor drive;
    drive.setDrive (percent);
    drive.prepare (stagetest::spec (sampleRate, 1));

    juce::AudioBuffer<float> loud (1, 4800);
    juce::FloatVectorOperations::fill (loud.getWritePointer (0), 4.0f, loud.getNumSamples());
    stagetest::run (drive, loud);

    const auto shares = shareOfTheSmallSignalAnswer (drive, 0.001f, 4800, driveGain (percent));

    // From 1 ms on: past the presence shelf's answer to the step down.
    const auto from = 48, span = (int) std::lround (releaseMs * 0.001 * sampleRate);
    const auto left = [&] (int i) { return 1.0 - shares[(size_t) i]; };
    ASSERT_GT (left (from + span), 1.0e-3) << "nothing left to measure";

    const auto measuredMs = -span / std::log (left (from + span) / left (from)) / (0.001 * sampleRate);
    EXPECT_NEAR (measuredMs, releaseMs, 0.02 * releaseMs);
    EXPECT_NEAR (shares.back(), 1.0, 1.0e-4) << "recovered";
}

INSTANTIATE_TEST_SUITE_P (Drives, DriveRelease, testing::Values (0.0f, 10.0f, 50.0f, 75.0f));

// A drive change glides the boost linearly over 20 ms: from 25 % to 100 %,
// 10^(24 * 0.5743 / 20) = 4.889 up to 15.85, a step of 1/960 of the way per
// sample at 48 kHz. A small steady signal shows it sample by sample.
TEST (DriveProcessor, ABoostChangeRampsOverTwentyMilliseconds)
{
    DriveProcessor drive;
    drive.setDrive (25.0f);
    drive.prepare (stagetest::spec (sampleRate, 1));
    shareOfTheSmallSignalAnswer (drive, 0.001f, 4800, driveGain (25.0f));

    drive.setDrive (100.0f);
    juce::AudioBuffer<float> buffer (1, 1200);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.001f, buffer.getNumSamples());
    stagetest::run (drive, buffer);

    const auto from = driveGain (25.0f), to = driveGain (100.0f);
    EXPECT_NEAR (from, 4.889, 1.0e-3);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto G = from + (to - from) * std::min (1.0, (i + 1) / 960.0);
        const auto expected = 0.001 * G / std::log2 (2.0 * G);
        ASSERT_NEAR (buffer.getSample (0, i), expected, 1.0e-4 * expected) << "sample " << i;
    }
}

TEST (DriveProcessor, SilenceStaysSilent)
{
    for (const auto percent : { 0.0f, 25.0f, 100.0f })
    {
        DriveProcessor drive;
        drive.setDrive (percent);
        drive.prepare (stagetest::spec (sampleRate, 2));

        juce::AudioBuffer<float> buffer (2, 4800);
        buffer.clear();
        stagetest::run (drive, buffer);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.0f);
    }
}

TEST (DriveProcessor, PresenceShelfOpensAboveItsThreshold)
{
    // Shelf plateau: +6 dB at full drive, rising linearly in the drive amount
    // from a threshold of 0.45; measured at 20 kHz against a 100 Hz tone.
    for (const auto percent : { 10.0f, 50.0f, 100.0f })
    {
        const auto d = driveAmount (percent);
        const auto plateau = d > 0.45 ? (d - 0.45) * 6.0 / 0.55 : 0.0;
        const auto tilt = smallSineGainDb (percent, 20000.0) - smallSineGainDb (percent, 100.0);
        EXPECT_NEAR (tilt, plateau, 0.05) << percent;
    }
}
