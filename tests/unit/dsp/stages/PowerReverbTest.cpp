/*
 * Checks the reverb on two levels. Line lengths and gains read from its getters are compared with
 * formulas restated here, and rendered audio is checked for decay time, channel separation and
 * bounded output. The two are linked: a line's gain follows from its length and the decay time,
 * and the rendered tail must then fall by 60 dB in that time. Most tests prepare first and set
 * parameters afterwards; the last one reverses that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "StageTestSupport.h"
#include "dsp/stages/PowerReverb.h"

namespace
{
// Line lengths in ms: left lines 0 to 7, right lines 8 to 15.
constexpr double lineMs[] { 29.7, 37.27, 41.11, 43.49, 49.93, 53.87, 61.63, 67.81,
                            31.37, 33.59, 39.1, 47.7, 51.9, 51.1, 57.1, 69.3 };
// Milliseconds become samples through single-precision 0.001.
const double msFactor = (double) 0.001f;

double expectedLineDelay (int line, double sampleRate, double sizePercent)
{
    // The scale runs from 0.25 at 0 % to 1.75 at 100 %.
    const auto scale = 1.5 * sizePercent / 100.0 + 0.25;
    return (float) (std::floor (sampleRate * msFactor * lineMs[line]) * scale + line / 16.0);
}

double expectedLineGain (double delaySamples, double sampleRate, double decayMs)
{
    const auto decaySamples = std::ceil (decayMs * sampleRate * msFactor);
    return std::pow (0.001, delaySamples / decaySamples);
}

/** The reverb as the ambience block sets it up. */
void configure (PowerReverb& reverb, double sampleRate, int channels, float decayMs)
{
    reverb.prepare (stagetest::spec (sampleRate, channels));
    reverb.setLowPassFrequency (12000.0f);
    reverb.setDampingFrequency (8000.0f);
    reverb.setHighPassFrequency (150.0f);
    reverb.setSize (50.0f);
    reverb.setDecayTime (decayMs);
}
} // namespace

struct LineCase
{
    double sampleRate, sizePercent, decayMs;
    int line;
};

class PowerReverbLines : public testing::TestWithParam<LineCase> {};

TEST_P (PowerReverbLines, LengthsAndGainsFollowTheDecay)
{
    const auto c = GetParam();
    PowerReverb reverb;
    reverb.prepare (stagetest::spec (c.sampleRate, 2));
    reverb.setSize ((float) c.sizePercent);
    reverb.setDecayTime ((float) c.decayMs);

    const auto d = expectedLineDelay (c.line, c.sampleRate, c.sizePercent);
    EXPECT_FLOAT_EQ (reverb.getLineDelay (c.line), (float) d);
    EXPECT_NEAR (reverb.getLineGain (c.line), expectedLineGain (d, c.sampleRate, c.decayMs), 1.0e-6);
}

// The rows reach both ends of the size range and lines of both sides. The fifth has floor(2087.52)
// * 0.25 + 3/16 = 521.9375 samples.
INSTANTIATE_TEST_SUITE_P (Table, PowerReverbLines,
                          testing::Values (LineCase { 48000.0, 50.0, 2000.0, 0 },
                                           LineCase { 48000.0, 50.0, 2000.0, 8 },
                                           LineCase { 48000.0, 50.0, 2000.0, 15 },
                                           LineCase { 44100.0, 50.0, 1200.0, 5 },
                                           LineCase { 48000.0, 0.0, 100.0, 3 },
                                           LineCase { 96000.0, 100.0, 5000.0, 15 }));

TEST (PowerReverb, KnownLineZeroAtTwoSeconds)
{
    PowerReverb reverb;
    configure (reverb, 48000.0, 2, 2000.0f);
    // These values are written out instead of taken from the helpers above, so a mistake shared by
    // helper and reverb would still show.
    EXPECT_FLOAT_EQ (reverb.getLineDelay (0), 1425.0f);
    EXPECT_NEAR (reverb.getLineGain (0), 0.902546, 1.0e-6);
    EXPECT_EQ (reverb.getDiffuserDelay (0), 75);
    EXPECT_EQ (reverb.getDiffuserDelay (1), 120);
    EXPECT_EQ (reverb.getDiffuserDelay (2), 140);
}

TEST (PowerReverb, LowFrequencyEnergyDecaysInTheSetTime)
{
    constexpr double sampleRate = 48000.0;
    constexpr float decayMs = 2000.0f;
    PowerReverb reverb;
    configure (reverb, sampleRate, 2, decayMs);

    juce::AudioBuffer<float> buffer (2, (int) (2.5 * sampleRate));
    buffer.clear();
    buffer.setSample (0, 0, 0.05f);
    buffer.setSample (1, 0, 0.05f);
    stagetest::run (reverb, buffer);

    // Below 2 kHz only: a fourth-order Butterworth low-pass.
    juce::dsp::IIR::Filter<float> lowPassA, lowPassB;
    // Order four comes back as two second-order sections, which have to run in series.
    const auto coefficients = juce::dsp::FilterDesign<float>::designIIRLowpassHighOrderButterworthMethod (2000.0f, sampleRate, 4);
    lowPassA.coefficients = coefficients[0];
    lowPassB.coefficients = coefficients[1];

    std::vector<double> energy ((size_t) buffer.getNumSamples());

    for (size_t i = 0; i < energy.size(); ++i)
    {
        const auto y = lowPassB.processSample (lowPassA.processSample (buffer.getSample (0, (int) i)));
        energy[i] = (double) y * y;
    }

    // Schroeder's backward integral; the decay rate fitted from -5 to -25 dB.
    for (size_t i = energy.size() - 1; i-- > 0;)
        energy[i] += energy[i + 1];

    // Levels are relative to the total energy, so the curve starts at 0 dB and cannot rise.
    std::vector<double> level;
    for (auto e : energy)
        level.push_back (10.0 * std::log10 (e / energy[0]));

    double sumT = 0, sumL = 0, sumTT = 0, sumTL = 0;
    int n = 0;

    for (size_t i = 0; i < level.size(); ++i)
    {
        // Leaving out the first 5 dB skips the onset, and stopping at -25 dB stays clear of the
        // end, where the integral is cut short by the buffer.
        if (level[i] <= -5.0 && level[i] >= -25.0)
        {
            const auto t = (double) i / sampleRate;
            sumT += t; sumL += level[i]; sumTT += t * t; sumTL += t * level[i];
            ++n;
        }
    }

    // At 30 dB per second the 20 dB window lasts about 0.67 s or 32000 samples; too few points
    // would make the fit meaningless.
    ASSERT_GT (n, 1000);
    // Least-squares slope in dB per second: -30 gives -60 / -30 = 2 s, with 5 % or 0.1 s allowed.
    const auto slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);
    EXPECT_NEAR (-60.0 / slope, decayMs / 1000.0, 0.05 * decayMs / 1000.0);
}

TEST (PowerReverb, KeepsTheSidesApart)
{
    for (const auto side : { 0, 1 })
    {
        PowerReverb reverb;
        configure (reverb, 48000.0, 2, 3000.0f);

        juce::AudioBuffer<float> buffer (2, 48000);
        buffer.clear();
        juce::AudioBuffer<float> noise (1, 4800);
        stagetest::fillNoise (noise, 0.5f);
        buffer.copyFrom (side, 0, noise, 0, 0, noise.getNumSamples());
        stagetest::run (reverb, buffer);

        // The fed side must sound, or the silence demanded of the other side would prove nothing.
        EXPECT_GT (buffer.getMagnitude (side, 0, buffer.getNumSamples()), 0.01f);
        EXPECT_EQ (buffer.getMagnitude (1 - side, 0, buffer.getNumSamples()), 0.0f);
    }
}

class PowerReverbRates : public testing::TestWithParam<std::tuple<double, int>> {};

TEST_P (PowerReverbRates, StaysFiniteAndBoundedForTenSeconds)
{
    const auto [sampleRate, channels] = GetParam();
    PowerReverb reverb;
    configure (reverb, sampleRate, channels, 5000.0f);

    juce::AudioBuffer<float> buffer (channels, (int) (10.0 * sampleRate));
    stagetest::fillNoise (buffer, 1.0f);
    stagetest::run (reverb, buffer);

    EXPECT_TRUE (stagetest::allFinite (buffer));
    // Noise is fed in to the very end, and ten seconds are twice the decay time, so the last
    // second shows the built-up level on all channels.
    EXPECT_LT (buffer.getMagnitude (0, buffer.getNumSamples() - (int) sampleRate, (int) sampleRate), 8.0f);
}

// At 8 kHz half the sample rate is 4 kHz, so the 12 kHz low-pass and 8 kHz damping set by
// configure lie above it.
INSTANTIATE_TEST_SUITE_P (Table, PowerReverbRates,
                          testing::Combine (testing::Values (8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0),
                                            testing::Values (1, 2)));

TEST (PowerReverb, SettersBeforePrepareAreSafe)
{
    PowerReverb reverb;
    // No sample rate has been given yet. Only finite output is asked for here, not that the values
    // set survive prepare.
    reverb.setDecayTime (3000.0f);
    reverb.setSize (100.0f);
    reverb.setDampingFrequency (8000.0f);
    reverb.setHighPassFrequency (150.0f);
    reverb.setLowPassFrequency (12000.0f);
    reverb.prepare (stagetest::spec (44100.0, 2));

    juce::AudioBuffer<float> buffer (2, 4410);
    stagetest::fillNoise (buffer, 0.5f);
    stagetest::run (reverb, buffer);
    EXPECT_TRUE (stagetest::allFinite (buffer));
}
