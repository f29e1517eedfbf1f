/*
 * Checks a tempo-synced stereo delay by its answer to a single impulse. The PingPong helper
 * prepares the delay, hands it a tempo through a play head position, runs silence until the times
 * have settled and then returns the echoes, whose peaks the tests compare with positions worked
 * out from the beat. Other tests feed it unusable, very slow or absent tempos and check that the
 * last good tempo, the capacity and the echo hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "StageTestSupport.h"
#include "support/AllocationCounter.h"
#include "dsp/stages/SyncedDelay.h"

namespace
{
juce::AudioPlayHead::PositionInfo positionAt (double bpm)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (bpm);
    return position;
}

/** A delay set up as the ambience block uses it, with its filters opened
    wide so an impulse keeps its shape. */
struct PingPong
{
    explicit PingPong (double rate, int channels = 2) : sampleRate (rate), numChannels (channels)
    {
        delay.setFeedbackFilterFrequency (20000.0f);
        delay.setFeedback (0.5f);
        delay.setLowPassFrequency (20000.0f);
        delay.setRouting (SyncedDelay::pingPong);
        delay.setDivision (SyncedDelay::left, 10);
        delay.setDivision (SyncedDelay::right, 7);
        delay.setWidth (0.75f);
        delay.prepare (stagetest::spec (rate, channels));
    }

    /** Lets the delay times glide to the tempo's, then returns the answer
        to an impulse. */
    juce::AudioBuffer<float> settleAndImpulse (double bpm, double seconds)
    {
        // The order matters: the tempo sets the times to glide to, then four seconds of silence
        // let the lines reach them and earlier sound die down, so the impulse meets a steady
        // delay.
        delay.updateTempo (positionAt (bpm));
        stagetest::runSilence (delay, numChannels, (int) (4.0 * sampleRate));

        juce::AudioBuffer<float> buffer (numChannels, (int) (seconds * sampleRate));
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        stagetest::run (delay, buffer);
        return buffer;
    }

    double sampleRate;
    int numChannels;
    SyncedDelay delay;
};

// Rounds to the nearest sample: 666.67 ms at 44100 Hz gives 29400.
int samplesFor (double ms, double sampleRate) { return (int) std::lround (ms * 0.001 * sampleRate); }
} // namespace

// leftMs is one beat and rightMs half a beat at bpm, matching the divisions 10 and 7 that PingPong
// sets: at 120 bpm, 60000 / 120 = 500 ms and 250 ms.
struct TimingCase
{
    double bpm, sampleRate, leftMs, rightMs;
};

class SyncedDelayTiming : public testing::TestWithParam<TimingCase> {};

TEST_P (SyncedDelayTiming, EchoesArriveOnTheBeatAndPingPong)
{
    const auto c = GetParam();
    PingPong p (c.sampleRate);
    // Long enough for the third echo and its search window: at 120 bpm the buffer lasts 1.6 s and
    // that echo comes at 1.25 s.
    const auto out = p.settleAndImpulse (c.bpm, 2.0 * (c.leftMs + c.rightMs) * 0.001 + 0.1);

    const auto first = samplesFor (c.leftMs, c.sampleRate);
    const auto second = samplesFor (c.leftMs + c.rightMs, c.sampleRate);
    const auto third = samplesFor (2.0 * c.leftMs + c.rightMs, c.sampleRate);
    const auto window = samplesFor (20.0, c.sampleRate);

    // Left line first: three quarters on the left, a quarter on the right.
    const auto a = stagetest::peakIndex (out, 0, first - window, first + window);
    EXPECT_NEAR (a, first, 2);
    // The width of 0.75 splits the echo 0.75 to 0.25, hence 3. Taking a ratio keeps the echo's own
    // level out of the check.
    EXPECT_NEAR (out.getSample (0, a) / out.getSample (1, a), 3.0f, 1.0e-3f);

    // Half a beat later the right line, mirrored.
    const auto b = stagetest::peakIndex (out, 1, second - window, second + window);
    EXPECT_NEAR (b, second, 2);
    EXPECT_NEAR (out.getSample (1, b) / out.getSample (0, b), 3.0f, 1.0e-3f);

    // Then the left again, with the feedback (0.5) applied once and the
    // feedback filter twice more.
    const auto e = stagetest::peakIndex (out, 0, third - window, third + window);
    EXPECT_NEAR (e, third, 2);
    EXPECT_GT (out.getSample (0, e) / out.getSample (0, a), 0.25f);
    EXPECT_LT (out.getSample (0, e) / out.getSample (0, a), 0.5f);

    EXPECT_FLOAT_EQ (p.delay.getDelayTime (SyncedDelay::left), (float) c.leftMs);
}

INSTANTIATE_TEST_SUITE_P (Table, SyncedDelayTiming,
                          testing::Values (TimingCase { 120.0, 48000.0, 500.0, 250.0 },
                                           TimingCase { 90.0, 44100.0, 60000.0 / 90.0, 30000.0 / 90.0 },
                                           TimingCase { 140.0, 96000.0, 60000.0 / 140.0, 30000.0 / 140.0 }));

TEST (SyncedDelay, DivisionsAreFractionsOfTheBeat)
{
    // Beat lengths in quarter notes, from a thirty-second triplet up.
    const double beats[] { 1.0 / 12, 1.0 / 8, 3.0 / 16, 1.0 / 6, 1.0 / 4, 3.0 / 8, 1.0 / 3, 1.0 / 2, 3.0 / 4,
                           2.0 / 3, 1.0, 3.0 / 2, 4.0 / 3, 2.0, 3.0, 4.0, 8.0, 16.0 };

    // A beat of 500 ms is 120 bpm, so index 10 gives 500 ms and index 7 gives 250 ms, the times
    // the other tests count on. The table needs an entry for each division index.
    for (int i = 0; i < SyncedDelay::numDivisions; ++i)
        EXPECT_NEAR (SyncedDelay::divisionTime (500.0f, i), 500.0 * beats[i], 1.0e-3) << i;
}

TEST (SyncedDelay, MonoBlocksEcho)
{
    PingPong p (48000.0, 1);
    const auto out = p.settleAndImpulse (120.0, 1.0);

    EXPECT_TRUE (stagetest::allFinite (out));
    // Searching from 1 leaves out the sample the impulse went in on. One beat of 500 ms is 24000
    // samples.
    EXPECT_NEAR (stagetest::peakIndex (out, 0, 1, 30000), 24000, 2);
}

class SyncedDelayBadTempo : public testing::TestWithParam<double> {};

TEST_P (SyncedDelayBadTempo, IsIgnoredAndTheEchoRecovers)
{
    PingPong p (48000.0);
    p.delay.updateTempo (positionAt (120.0));
    const auto capacity = p.delay.getCapacity();

    juce::AudioBuffer<float> noise (2, 48000);
    stagetest::fillNoise (noise, 0.5f);
    const auto bad = positionAt (GetParam());

    {
        const AllocationCounter::ScopedCount allocations;

        // The tempo has to arrive again before each block, which is why this loop stands in for
        // stagetest::run.
        for (int start = 0; start < noise.getNumSamples(); start += 512)
        {
            p.delay.updateTempo (bad);
            float* channels[] { noise.getWritePointer (0) + start, noise.getWritePointer (1) + start };
            p.delay.process (channels, 2, juce::jmin (512, noise.getNumSamples() - start));
        }

        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_TRUE (stagetest::allFinite (noise));
    // The last good tempo stays in force, also against 0.1 and 5000, which are finite and positive
    // but out of range.
    EXPECT_FLOAT_EQ (p.delay.getTempo(), 120.0f);
    EXPECT_EQ (p.delay.getCapacity(), capacity);

    // The same delay goes on without a new prepare, so a NaN left behind in its lines or times
    // would show in this answer.
    const auto out = p.settleAndImpulse (120.0, 0.6);
    EXPECT_NEAR (stagetest::peakIndex (out, 0, 100, out.getNumSamples()), 24000, 2);
}

INSTANTIATE_TEST_SUITE_P (Table, SyncedDelayBadTempo,
                          testing::Values (0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), 0.1, 5000.0));

TEST (SyncedDelay, SlowestTempoFitsWithoutGrowing)
{
    PingPong p (48000.0);
    const auto capacity = p.delay.getCapacity();
    const auto slowest = positionAt (SyncedDelay::minimumTempo);

    {
        const AllocationCounter::ScopedCount allocations;
        p.delay.updateTempo (slowest);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    const auto out = p.settleAndImpulse (SyncedDelay::minimumTempo, 3.2);
    EXPECT_EQ (p.delay.getCapacity(), capacity);
    // The left line is set to one beat, and 3 s is a beat at 20 bpm. The 3.2 s buffer leaves a
    // little room after the echo.
    EXPECT_NEAR (stagetest::peakIndex (out, 0, 100, out.getNumSamples()), 3 * 48000, 2);
}

TEST (SyncedDelay, NoPositionTempoKeepsTheLastOne)
{
    SyncedDelay delay;
    delay.setDivision (SyncedDelay::left, 10);
    delay.updateTempo (positionAt (90.0));
    delay.updateTempo (juce::AudioPlayHead::PositionInfo {});
    EXPECT_FLOAT_EQ (delay.getTempo(), 90.0f);
    // No prepare has run: the delay time follows from tempo and division alone, here 60000 / 90 =
    // 666.67 ms.
    EXPECT_NEAR (delay.getDelayTime (SyncedDelay::left), 60000.0f / 90.0f, 1.0e-3f);
}
