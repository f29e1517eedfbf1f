#include "ChainTestSupport.h"

#include "support/ToneMeasurement.h"

using namespace chaintest;

namespace
{
constexpr double toneHz = 1000.0;
constexpr double inputDb = -12.0;
// The output gain keeps the clipper linear, so levels add up in dB.
constexpr float outGainDb = -24.0f;

struct HeatCase
{
    float heat;
    double thresholdDb, makeUpDb, limiterDb;
};

void PrintTo (const HeatCase& c, std::ostream* os) { *os << "Heat " << c.heat; }

class EffectHeat : public testing::TestWithParam<HeatCase>
{
protected:
    void SetUp() override
    {
        auto s = neutral();
        s.heat = GetParam().heat;
        s.outGain = outGainDb;
        prepare (effect, s);
    }

    Effect effect;
};

// A steady sine: the compressor, keyed by the voice through a -6 dB low
// shelf at 200 Hz, follows its static curve (hard knee, ratio 12); the
// limiter, 10 dB above its threshold, stays idle.
TEST_P (EffectHeat, SteadySineFollowsTheStaticCurve)
{
    const auto& c = GetParam();
    const auto lowCutDb = design::secondOrderHighPass (70.0).magnitudeDb (toneHz);
    const auto keyDb = inputDb + lowCutDb + design::shelf (false, 200.0, 0.707, -6.0).magnitudeDb (toneHz);
    const auto reductionDb = c.heat > 0.0f ? std::min (0.0, (c.thresholdDb - keyDb) * 11.0 / 12.0) : 0.0;
    ASSERT_LT (inputDb + lowCutDb + reductionDb, c.limiterDb - 3.0) << "the limiter would take part";

    const auto scale = (float) juce::Decibels::decibelsToGain (inputDb) / 0.5f;
    auto atLevel = [this, scale] (float* const* channels, int numChannels, int numSamples) {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], scale, numSamples);

        effect.process (channels, numChannels, numSamples);
    };

    const auto measured = testsupport::measureToneGainDb (atLevel, sampleRate, toneHz) - testsupport::toDb (scale);
    const auto expected = lowCutDb + reductionDb + c.makeUpDb + outGainDb
                        + design::secondOrderHighPass (30.0).magnitudeDb (toneHz) + clipperGainDb();

    EXPECT_NEAR (measured, expected, 0.05);
    EXPECT_NEAR (effect.getGainReduction(), reductionDb, 0.05);
}

// A full-scale burst out of silence: while the compressor's 1 ms attack
// lets the onset through, the limiter holds it at its threshold.
TEST_P (EffectHeat, LimiterCatchesTheOnset)
{
    const auto& c = GetParam();
    auto audio = sine (2, (int) sampleRate, toneHz, 1.0f);
    audio.clear (0, (int) sampleRate / 2);
    run (effect, audio);

    const auto onsetPeakDb = juce::Decibels::gainToDecibels ((double) peak (audio, 0, (int) sampleRate / 2, 4800));
    const auto limited = c.heat > 0.0f;
    const auto limitDb = (limited ? c.limiterDb : 0.0) + c.makeUpDb + outGainDb;
    // Unlimited, the 70 Hz low cut's overshoot at the onset shows in full.
    const auto marginDb = limited ? 0.3 : 1.0;

    EXPECT_LT (onsetPeakDb, limitDb + marginDb);
    EXPECT_GT (onsetPeakDb, limitDb - 1.0);
}

INSTANTIATE_TEST_SUITE_P (Amounts, EffectHeat,
                          testing::Values (HeatCase { 0.0f, 0.0, 0.0, 0.0 },
                                           HeatCase { 50.0f, -18.0, 11.7, -8.0 },
                                           HeatCase { 100.0f, -36.0, 23.4, -26.0 }));

TEST (EffectHeatOff, ReportsNoGainReductionWhateverTheSignal)
{
    Effect effect;
    auto s = neutral();
    s.heat = 100.0f;
    prepare (effect, s);

    auto loud = sine (2, 24000, 300.0, 0.9f);
    run (effect, loud);
    ASSERT_LT (effect.getGainReduction(), -10.0f);

    effect.setHeat (0.0f);
    loud = sine (2, 24000, 300.0, 0.9f);
    run (effect, loud);
    EXPECT_EQ (effect.getGainReduction(), 0.0f);
}
} // namespace
