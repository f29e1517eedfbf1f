/*
 * Checks the compressor against a reference curve computed separately in double precision. Block
 * owns the samples and is processed in place, so tests that need the input afterwards copy it
 * first. Results are read either as the reported gain reduction, in dB and zero or negative, or
 * from the last samples of a run, once the follower has settled. Tests with zero attack see the
 * curve itself; the others compare against the exponential course of a one-pole follower.
 */
#include <gtest/gtest.h>

#include "dsp/blocks/Compressor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

constexpr double rate = 48000.0;
constexpr int rampSamples = 1680; // the base's 35 ms fade at 48 kHz

/** The textbook static curve: gain change in dB for an input level in dB, with a
    knee of width w centred on the threshold; ratio infinity is a limiter. */
double staticCurve (double levelDb, double thresholdDb, double ratio, double kneeDb)
{
    // The share of the overshoot that is removed: 0.75 for a ratio of 4, and 1 for a limiter,
    // which removes all of it.
    const auto slope = std::isinf (ratio) ? 1.0 : 1.0 - 1.0 / ratio;
    const auto over = levelDb - thresholdDb;
    double g = 0.0;

    // Inside the knee the reduction grows as a square. With threshold -10, ratio 2 and knee 10, a
    // level of -12 gives over = -2 and g = -0.5 * 9 / 20 = -0.225 dB. At the upper edge, over = 5,
    // both branches give -2.5 dB, so the curve has no step. The second condition keeps a hard knee
    // exactly at the threshold from dividing zero by zero.
    if (2.0 * std::abs (over) <= kneeDb && kneeDb > 0.0)
        g = -slope * std::pow (over + kneeDb / 2.0, 2.0) / (2.0 * kneeDb);
    else if (over > 0.0)
        g = -slope * over;

    // Reduction stops at -100 dB, a value the first curve test reads as silence.
    return std::max (g, -100.0);
}

struct Block
{
    // The inner vectors must be equally long and there must be at least one, because processWith
    // takes the block length from the first.
    std::vector<std::vector<float>> channels;

    Block (int numChannels, int numSamples, float value = 0.0f)
        : channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples, value)) {}

    // Overwrites the samples with the compressor's output.
    void processWith (Compressor& c)
    {
        std::vector<float*> pointers;
        for (auto& ch : channels)
            pointers.push_back (ch.data());

        c.process (pointers.data(), (int) pointers.size(), (int) channels[0].size());
    }
};

void prepare (Compressor& c, int maxBlock = 4096)
{
    // Announces two channels even for tests that then process a mono Block.
    c.prepare ({ rate, (juce::uint32) maxBlock, 2 });
}

/** A curve whose reduction follows the level at once (ratio infinity: limiter mode). */
void setInstantCurve (Compressor& c, double thresholdDb, double ratio, double kneeDb)
{
    c.setAttack (0.0f);
    c.setRelease (0.0f);
    c.setThreshold ((float) thresholdDb);
    c.setKnee ((float) kneeDb);

    // Limiter mode outlasts a later setRatio, so a compressor set up here with an infinite ratio
    // cannot be reused for a finite one. The callers build a new one per case.
    if (std::isinf (ratio))
        c.setLimiterMode();
    else
        c.setRatio ((float) ratio);
}

struct CurveCase
{
    double thresholdDb, ratio, kneeDb, levelDb;
};

// With instant attack and release the reduction is the static curve itself.
TEST (Compressor, StaticCurveMatchesTheTextbookCurve)
{
    const auto limiter = std::numeric_limits<double>::infinity();
    // For example, the first case is 12 dB over at ratio 4, so 9 dB are removed. The cases also
    // cover a level exactly on the threshold, both sides of the knee, and the -100 dB floor.
    const CurveCase cases[] {
        { -20, 4, 0, -8 },   { -20, 4, 0, -30 },  { -20, 4, 0, -20 },  { -18, 12, 0, -6 },
        { -10, 2, 10, -16 }, { -10, 2, 10, -12 }, { -10, 2, 10, -10 }, { -10, 2, 10, -5 },
        { -10, 2, 10, 0 },   { 0, limiter, 6, -3 }, { 0, limiter, 6, 0 }, { 0, limiter, 6, 3 },
        { 0, limiter, 6, 9 }, { -30, 4, 0, 0 },   { 0, limiter, 0, 150 }, { -36, 4, 0, -60 },
    };

    for (const auto& c : cases)
    {
        Compressor comp;
        setInstantCurve (comp, c.thresholdDb, c.ratio, c.kneeDb);
        prepare (comp);

        const auto amplitude = (float) std::pow (10.0, c.levelDb / 20.0);
        Block block (2, 64, amplitude);
        block.processWith (comp);

        const auto expectedDb = staticCurve (c.levelDb, c.thresholdDb, c.ratio, c.kneeDb);
        // At the floor the expected output is exactly zero, not 0.00001: 150 dB into a limiter at
        // 0 dB asks for -150, is clamped to -100, and must come out silent.
        const auto expectedGain = expectedDb > -100.0 ? std::pow (10.0, expectedDb / 20.0) : 0.0;
        EXPECT_NEAR (comp.getGainReduction(), expectedDb, 1.0e-3)
            << "threshold " << c.thresholdDb << " ratio " << c.ratio << " knee " << c.kneeDb << " level " << c.levelDb;
        // The tolerance scales with the amplitude, since the inputs run from 0.001 to about 31.6
        // million.
        EXPECT_NEAR (block.channels[1].back(), amplitude * expectedGain, 1.0e-4 * amplitude);
    }
}

struct CurveSetting
{
    const char* name;
    double thresholdDb, ratio, kneeDb;
};

// The chain's compressors at the ends and middle of their ranges (Heat,
// its limiter, the ducker) and the reverb's limiter: every level from -120
// to +30 dBFS in steps of 0.05 dB comes out within 0.01 dB of the curve.
TEST (Compressor, StaticCurveHoldsOverTheWholeInputRange)
{
    const auto limiter = std::numeric_limits<double>::infinity();
    const CurveSetting settings[] {
        { "Heat 10 %", -3.6, 12, 0 },     { "Heat 50 %", -18, 12, 0 },    { "Heat 100 %", -36, 12, 0 },
        { "limiter at 0 dB", 0, limiter, 6 }, { "limiter at Heat 50 %", -8, limiter, 6 },
        { "limiter at Heat 100 %", -26, limiter, 6 }, { "ducker 20 %", -7.2, 4, 0 }, { "ducker 100 %", -36, 4, 0 },
        { "reverb's limiter", 0, limiter, 0 },
    };

    constexpr int steps = 3000;
    constexpr int length = 8;

    for (const auto& setting : settings)
    {
        Compressor comp;
        setInstantCurve (comp, setting.thresholdDb, setting.ratio, setting.kneeDb);
        // Announces the full 24000 samples, so the long block is not cut into slices.
        prepare (comp, steps * length);

        // One run of a few samples per level, the levels one after another.
        Block block (2, steps * length);

        for (int step = 0; step < steps; ++step)
            for (auto& ch : block.channels)
                std::fill_n (ch.begin() + step * length, length, (float) std::pow (10.0, (-120.0 + 0.05 * step) / 20.0));

        // One channel is enough as reference, because both were filled with the same values.
        const auto input = block.channels[0];
        block.processWith (comp);

        auto worstDb = 0.0, worstLevelDb = 0.0;

        for (int step = 0; step < steps; ++step)
        {
            const auto levelDb = -120.0 + 0.05 * step;
            // The last of the eight samples in the run, which leaves the compressor seven samples
            // to settle after the level change.
            const auto index = (size_t) (step * length + length - 1);
            // The logarithm stays finite: the deepest reduction here, about 60.5 dB for threshold
            // -36 and ratio 12 at the top level, is far from the floor where the output becomes
            // zero.
            const auto gainDb = 20.0 * std::log10 ((double) block.channels[1][index] / (double) input[index]);
            const auto errorDb = std::abs (gainDb - staticCurve (levelDb, setting.thresholdDb, setting.ratio, setting.kneeDb));

            if (! (errorDb <= worstDb))
            {
                worstDb = errorDb;
                worstLevelDb = levelDb;
            }
        }

        EXPECT_LE (worstDb, 0.01) << setting.name << ", worst at " << worstLevelDb << " dBFS";
    }
}

TEST (Compressor, NewCompressorRemovesEverythingAboveFullScaleWithItsTimeConstants)
{
    // No setter is called, so the defaults are under test. One second is 100 attack times, long
    // enough for the full 6.02 dB.
    Compressor comp;
    prepare (comp);

    Block block (1, 48000, 2.0f); // +6.02 dB
    block.processWith (comp);
    EXPECT_NEAR (comp.getGainReduction(), -20.0 * std::log10 (2.0), 1.0e-3);

    // A 10 ms attack on the reduction covers 1 - 1/e of it after 480 samples.
    Compressor fresh;
    prepare (fresh);
    Block step (1, 480, 2.0f);
    step.processWith (fresh);
    // About 63 % of 6.02 dB, so -3.81 dB: by default the smoothing acts on the reduction in dB.
    EXPECT_NEAR (fresh.getGainReduction(), -20.0 * std::log10 (2.0) * (1.0 - std::exp (-1.0)), 2.0e-3);
}

TEST (Compressor, LevelModeSmoothsTheDetectedPeak)
{
    Compressor comp;
    comp.setEnvelopeMode (Compressor::EnvelopeMode::level);
    prepare (comp);

    Block step (1, 480, 2.0f);
    step.processWith (comp);
    // Here the smoothing acts on the linear peak before the curve. After 480 samples it stands at
    // 1.264, which gives -2.04 dB, where the default mode gives -3.81 dB for the same step.
    const auto smoothedPeak = 2.0 * (1.0 - std::exp (-1.0));
    EXPECT_NEAR (comp.getGainReduction(), -20.0 * std::log10 (smoothedPeak), 2.0e-3);
}

TEST (Compressor, SignalBelowThresholdPassesBitForBit)
{
    Compressor comp;
    comp.setThreshold (-6.0f);
    comp.setRatio (4.0f);
    prepare (comp);

    juce::Random random (7);
    Block block (2, 4096);
    // Peaks stay below 0.49, about -6.2 dB, just under the threshold of -6 dB. Comparing for
    // equality rules out even a gain that is off by rounding.
    for (auto& ch : block.channels)
        for (auto& x : ch)
            x = (random.nextFloat() * 2.0f - 1.0f) * 0.49f;

    const auto input = block.channels;
    block.processWith (comp);
    EXPECT_EQ (block.channels, input);
    EXPECT_EQ (comp.getGainReduction(), 0.0f);
}

TEST (Compressor, ChannelsAreLinked)
{
    Compressor comp;
    comp.setAttack (0.0f);
    comp.setThreshold (-20.0f);
    comp.setRatio (4.0f);
    prepare (comp);

    Block block (2, 256);
    for (size_t i = 0; i < 256; ++i)
    {
        block.channels[0][i] = 0.5f;                        // loud left
        block.channels[1][i] = i % 2 == 0 ? 0.01f : -0.01f; // quiet right
    }

    block.processWith (comp);
    // The left channel is 13.98 dB over, so 10.48 dB are removed and the gain is about 0.299. The
    // right channel at -40 dB would pass unchanged by itself, but must take the same gain and end
    // near 0.00299.
    const auto gain = std::pow (10.0, staticCurve (20.0 * std::log10 (0.5), -20, 4, 0) / 20.0);
    EXPECT_NEAR (block.channels[0].back(), 0.5 * gain, 1.0e-5);
    EXPECT_NEAR (std::abs (block.channels[1].back()), 0.01 * gain, 1.0e-6);
}

TEST (Compressor, KeyDrivesTheReductionAndAClearKeyGivesNone)
{
    Compressor comp;
    comp.setAttack (0.0f);
    comp.setThreshold (-20.0f);
    comp.setRatio (4.0f);
    prepare (comp);

    juce::AudioBuffer<float> key (2, 256);
    key.clear();
    Block loud (2, 256, 0.9f);
    // The compressor reads this buffer while it processes, so the key has to outlive the process
    // calls that use it.
    comp.setSidechain (&key);
    loud.processWith (comp);
    EXPECT_EQ (comp.getGainReduction(), 0.0f);
    EXPECT_EQ (loud.channels[0].back(), 0.9f);

    // A loud key over a quiet block reduces it by the key's amount.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (key.getWritePointer (ch), 0.5f, 256);

    // The key was refilled in place and setSidechain is not called again; the new contents must be
    // picked up through the pointer set earlier.
    Block quiet (2, 256, 0.01f);
    quiet.processWith (comp);
    const auto expectedDb = staticCurve (20.0 * std::log10 (0.5), -20, 4, 0);
    EXPECT_NEAR (comp.getGainReduction(), expectedDb, 1.0e-3);
    EXPECT_NEAR (quiet.channels[0].back(), 0.01 * std::pow (10.0, expectedDb / 20.0), 1.0e-6);
}

// A block longer than announced is cut into slices; each slice must read its own part of the key.
TEST (Compressor, KeyStaysAlignedWhenALongBlockIsSliced)
{
    Compressor comp;
    comp.setAttack (0.0f);
    comp.setRelease (0.0f);
    comp.setThreshold (-20.0f);
    comp.setLimiterMode();
    prepare (comp, 64);

    juce::AudioBuffer<float> key (1, 256);
    key.clear();
    // Only the last of the four 64-sample slices has a loud key. A slice that read the key from
    // its start would find silence there and leave sample 192 unreduced.
    juce::FloatVectorOperations::fill (key.getWritePointer (0, 192), 1.0f, 64);
    comp.setSidechain (&key);

    Block block (1, 256, 0.05f);
    block.processWith (comp);

    EXPECT_EQ (block.channels[0][191], 0.05f);
    // A key at 0 dB over a threshold of -20 dB removes 20 dB, so 0.05 becomes 0.005, from the
    // first loud sample on because the attack is zero.
    EXPECT_NEAR (block.channels[0][192], 0.005, 1.0e-6);
    EXPECT_NEAR (block.channels[0][255], 0.005, 1.0e-6);
}

TEST (Compressor, ReportsNoReductionWhileDisabled)
{
    Compressor comp;
    comp.setThreshold (-20.0f);
    prepare (comp);

    // 100 ms at full scale is ten attack times, which brings the reduction close to -20 dB.
    Block loud (2, 4800, 1.0f);
    loud.processWith (comp);
    const auto active = comp.getGainReduction();
    ASSERT_LT (active, -10.0f);

    comp.setEnabled (false);
    // The reading must drop to zero at once, before another block has run the fade.
    EXPECT_EQ (comp.getGainReduction(), 0.0f);

    // After the fade the block passes unchanged, and the follower keeps its state.
    Block fade (2, rampSamples, 1.0f);
    fade.processWith (comp);
    Block off (2, 512, 1.0f);
    off.processWith (comp);
    EXPECT_EQ (off.channels[0].back(), 1.0f);
    EXPECT_EQ (comp.getGainReduction(), 0.0f);

    comp.setEnabled (true);
    // Checked before any further block, so the value can only come from state kept while disabled.
    EXPECT_LT (comp.getGainReduction(), -10.0f);
}

TEST (Compressor, LimiterModeSurvivesALaterRatio)
{
    Compressor comp;
    comp.setAttack (0.0f);
    comp.setLimiterMode();
    comp.setRatio (2.0f);
    prepare (comp);

    Block block (1, 16, 4.0f);
    block.processWith (comp);
    // The limiter removes all 12.04 dB above full scale; a ratio of 2 would remove only 6.02 dB.
    EXPECT_NEAR (comp.getGainReduction(), -20.0 * std::log10 (4.0), 1.0e-3);
}

} // namespace
