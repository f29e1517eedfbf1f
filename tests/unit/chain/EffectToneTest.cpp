/*
 * Checks the chain's tone and its fixed curves against analytic figures. Each tone case pairs
 * settings with a function that gives the expected gain in dB at a frequency. The parameterised
 * test prepares a fresh Effect with those settings, measures it at ten frequencies and adds the
 * terms all cases share before comparing. The remaining tests call the clipper and the frequency
 * mapping directly, so they need no prepared effect.
 */
#include "ChainTestSupport.h"

#include "support/ToneMeasurement.h"

#include <functional>
#include <limits>
#include <vector>

using namespace chaintest;

namespace
{
struct ToneCase
{
    // GoogleTest takes this as the test's name suffix, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    Settings settings;
    std::function<double (double)> expectedDb;   // beyond the fixed filters and the clipper
};

void PrintTo (const ToneCase& c, std::ostream* os) { *os << c.name; }

// Starts from the neutral settings, so a case differs from neutral only in what its change sets.
Settings with (std::function<void (Settings&)> change)
{
    auto s = neutral();
    change (s);
    return s;
}

double sheenDb (double amount, double f)
{
    // Filters in series multiply their gains, so their decibels add. The amount is the setting
    // divided by 100: at 0.5 the peak is designed for -2.5 dB and the shelf for +5 dB.
    return design::firstOrderHighPass (octaveScale (20.0, 70.0, amount)).magnitudeDb (f)
         + design::matchedPeak (220.0, 1.5, -5.0 * amount).magnitudeDb (f)
         + design::shelf (true, 4300.0, 0.5, 10.0 * amount).magnitudeDb (f)
         + design::matchedFirstOrderLowPass (20000.0).magnitudeDb (f);
}

double girthDb (double amount, double f)
{
    // The casts widen float constants, so these designs get 0.35 and 0.8 with float rounding, not
    // the nearest doubles.
    return design::firstOrderHighPass (octaveScale (20.0, 37.0, amount)).magnitudeDb (f)
         + design::shelf (false, 450.0, (double) 0.35f, 15.0 * amount).magnitudeDb (f)
         + design::matchedPeak (360.0, (double) 0.8f, -7.0 * amount).magnitudeDb (f);
}

double cupDb (double amount, double f)
{
    // The low-pass takes 1.0 - amount, so it moves through its range the opposite way to the
    // high-pass. The last term is a level drop equal at all frequencies: at full amount, the +16
    // dB peak less 8 dB leaves +8 dB at 1900 Hz before the two pass filters.
    return design::secondOrderHighPass (octaveScale (20.0, 325.0, amount)).magnitudeDb (f)
         + design::matchedPeak (1900.0, 0.707, 16.0 * amount).magnitudeDb (f)
         + design::matchedSecondOrderLowPass (octaveScale (4500.0, 20000.0, 1.0 - amount)).magnitudeDb (f)
         - 8.0 * amount;
}

const std::vector<ToneCase> toneCases {
    { "neutral", neutral(), [] (double) { return 0.0; } },
    { "sheen50", with ([] (Settings& s) { s.sheen = 50.0f; }), [] (double f) { return sheenDb (0.5, f); } },
    { "sheen100", with ([] (Settings& s) { s.sheen = 100.0f; }), [] (double f) { return sheenDb (1.0, f); } },
    { "girth50", with ([] (Settings& s) { s.girth = 50.0f; }), [] (double f) { return girthDb (0.5, f); } },
    { "girth100", with ([] (Settings& s) { s.girth = 100.0f; }), [] (double f) { return girthDb (1.0, f); } },
    { "cup50", with ([] (Settings& s) { s.cup = 50.0f; }), [] (double f) { return cupDb (0.5, f); } },
    { "cup100", with ([] (Settings& s) { s.cup = 100.0f; }), [] (double f) { return cupDb (1.0, f); } },
};

class EffectTone : public testing::TestWithParam<ToneCase> {};

// Sines well below the clipper's bend, so the chain is linear and each
// shaper's response shows against its filters' analytic magnitude.
TEST_P (EffectTone, ResponseMatchesTheFilterDesigns)
{
    const auto& c = GetParam();
    Effect effect;
    prepare (effect, c.settings);

    constexpr float scale = 0.005f;
    // Divides the level by 200 on the way in and multiplies it by 200 on the way out, so the two
    // cancel and the measured gain is the chain's own.
    auto quiet = [&effect] (float* const* channels, int numChannels, int numSamples) {
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], scale, numSamples);

        effect.process (channels, numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (channels[ch], 1.0f / scale, numSamples);
    };

    for (const auto f : { 50.0, 100.0, 220.0, 360.0, 450.0, 1000.0, 1900.0, 4300.0, 9000.0, 15000.0 })
    {
        const auto expected = c.expectedDb (f) + fixedFiltersDb (f) + clipperGainDb();
        // 0.02 dB is about 0.23 % in amplitude.
        EXPECT_NEAR (testsupport::measureToneGainDb (quiet, sampleRate, f), expected, 0.02) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Shapers, EffectTone, testing::ValuesIn (toneCases),
                          [] (const auto& tone) { return std::string (tone.param.name); });

TEST (EffectClipper, FoldsBackBeyondItsPeaks)
{
    struct Case { float in, out; };
    // The curve is not symmetrical: 1 gives 0.90372 but -1 gives -0.79908. An input of 3 comes out
    // lower than an input of 1, which shows the fold.
    const Case cases[] { { 0.0f, 0.0f }, { 1.0f, 0.90372f }, { -1.0f, -0.79908f }, { -2.0f, -0.99885f }, { 3.0f, 0.31455f } };

    for (const auto& c : cases)
        EXPECT_NEAR (Effect::softClip (c.in), c.out, 1.0e-5f) << c.in;
}

// Far beyond its peaks the curve has folded back to silence, infinities
// included (x / x^4 there would be inf / inf).
TEST (EffectClipper, HugeAndInfiniteInputsFoldBackToSilence)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto largest = std::numeric_limits<float>::max();

    // 1.0e12 is finite, but its fourth power, 1.0e48, exceeds the float maximum of about 3.4e38,
    // so overflow inside a formula is covered as well as infinite input.
    for (const auto x : { 1.0e12f, -1.0e12f, largest, -largest, inf, -inf })
    {
        const auto y = Effect::softClip (x);
        EXPECT_TRUE (std::isfinite (y)) << x;
        EXPECT_LT (std::abs (y), 1.0e-6f) << x;
    }
}

TEST (EffectFrequencyRange, MapsOnAnOctaveScale)
{
    // Halfway is the geometric mean, sqrt (1400) or about 37.4 Hz, not the arithmetic 45 Hz.
    // Proportions above 1 and values above the range end at 70.
    const auto range = Effect::generateFreqRange (20.0f, 70.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.5f), std::sqrt (20.0f * 70.0f));
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 70.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (2.0f), 70.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (std::sqrt (20.0f * 70.0f)), 0.5f);
    EXPECT_FLOAT_EQ (range.snapToLegalValue (500.0f), 70.0f);
}
} // namespace
