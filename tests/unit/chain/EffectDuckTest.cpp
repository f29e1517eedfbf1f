#include "ChainTestSupport.h"

using namespace chaintest;

namespace
{
struct DuckCase
{
    float duck;
    double thresholdDb;
};

void PrintTo (const DuckCase& c, std::ostream* os) { *os << "Amb Pain " << c.duck; }

class EffectDuck : public testing::TestWithParam<DuckCase> {};

// The voice keys the ducker: a steady sine lowers the send by the ducker's
// static curve (ratio 4), held at its deepest between the sine's peaks.
TEST_P (EffectDuck, TheVoiceLowersTheSend)
{
    const auto& c = GetParam();
    auto s = neutral();
    s.wash = 1.2f;
    s.call = 30.0f;
    s.duck = c.duck;

    Effect effect;
    prepare (effect, s);

    constexpr double toneHz = 1000.0, inputDb = -12.0;
    auto audio = sine (2, (int) sampleRate, toneHz, (float) juce::Decibels::decibelsToGain (inputDb));
    run (effect, audio);

    const auto voiceDb = inputDb + design::secondOrderHighPass (70.0).magnitudeDb (toneHz);
    const auto expected = c.duck > 0.0f ? std::min (0.0, (c.thresholdDb - voiceDb) * 0.75) : 0.0;
    EXPECT_NEAR (effect.getDuckingGainReduction(), expected, 0.1);
}

INSTANTIATE_TEST_SUITE_P (Amounts, EffectDuck,
                          testing::Values (DuckCase { 0.0f, 0.0 }, DuckCase { 20.0f, -7.2 },
                                           DuckCase { 50.0f, -18.0 }, DuckCase { 100.0f, -36.0 }));
} // namespace
