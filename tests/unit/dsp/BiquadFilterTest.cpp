/*
 * Checks the biquad, and the Butterworth cascade made of biquads, against closed-form responses.
 * Tone tests set up a filter, prepare it, play a sine through process and compare the level in dB
 * with an analog prototype, taken at a pre-warped frequency where the design is bilinear. Other
 * tests look at state: what a setter, a change of type or another prepare keeps or clears. The
 * last two run filters in one combined pass and one after another, and expect identical samples.
 */
#include <gtest/gtest.h>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/HighOrderFilter.h"
#include "support/ToneMeasurement.h"

#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace
{

using testsupport::toDb;
constexpr double pi = juce::MathConstants<double>::pi;

// Measures through process, the block path. The per-sample path can differ: the matched
// first-order low-pass has its own test for that further down.
double gainOf (tarnoaudio::MixableEffectBase& stage, double fs, double f)
{
    return testsupport::measureToneGainDb ([&] (float* const* ch, int n, int len) { stage.process (ch, n, len); }, fs, f);
}

void prepareFilter (tarnoaudio::MixableEffectBase& filter, double fs)
{
    filter.prepare ({ fs, 512, 2 });
}

// Bilinear designs: the analog prototype at the pre-warped frequency.
double warped (double f, double corner, double fs)
{
    // The ratio is exactly 1 at the corner whatever the rate, so corner rows need no warping. Far
    // above it the warping counts: 10000 Hz over a 200 Hz corner at 48 kHz gives about 58.6
    // instead of 50.
    return std::tan (pi * f / fs) / std::tan (pi * corner / fs);
}

// Magnitudes of the analog prototypes, u = normalised frequency.
double analogSecondOrderHighPass (double u, double q) { return u * u / std::hypot (1.0 - u * u, u / q); }
// At u = 1 the term 1 - u * u vanishes and the magnitude is q itself, for the low-pass and the
// high-pass alike. That is why corner rows expect toDb (q), about -3.01 dB for 0.707.
double analogSecondOrderLowPass (double u, double q)  { return 1.0 / std::hypot (1.0 - u * u, u / q); }
double analogFirstOrderLowPass (double u)             { return 1.0 / std::sqrt (1.0 + u * u); }
double analogFirstOrderHighPass (double u)            { return u / std::sqrt (1.0 + u * u); }

// A boost widens the numerator by v and a cut widens the denominator by 1 / v, so a cut is the
// exact inverse of the boost of the same size and Q. At u = 1 only num / den is left, which is v
// in both cases.
double analogPeak (double u, double gainDb, double q)
{
    const auto v = std::pow (10.0, gainDb / 20.0);
    const auto num = v >= 1.0 ? v / q : 1.0 / q;
    const auto den = v >= 1.0 ? 1.0 / q : 1.0 / (v * q);
    return std::hypot (1.0 - u * u, u * num) / std::hypot (1.0 - u * u, u * den);
}

// The cookbook shelf, with 1/Q read as a bandwidth in octaves.
double analogShelf (double u, double gainDb, double q, bool low)
{
    // Dividing by 40 makes a the square root of the linear gain. The low shelf is then a * a at
    // DC, the full gain, and a at u = 1, half of it in dB: a -6 dB shelf is at -3 dB at its
    // corner, a 10 dB one at 5 dB.
    const auto a = std::pow (10.0, gainDb / 40.0);
    // The hyperbolic sine turns a bandwidth of 1 / q octaves into the reciprocal of an ordinary Q.
    // For q = 0.5 that is two octaves, and 2 * sinh (ln 2) gives 1.5.
    const auto damping = std::sqrt (a) * 2.0 * std::sinh (std::log (2.0) / (2.0 * q));
    const std::complex<double> s (0.0, u);
    const auto lowShelf = a * (s * s + damping * s + a) / (a * s * s + damping * s + 1.0);
    const auto highShelf = a * (a * s * s + damping * s + 1.0) / (s * s + damping * s + a);
    return std::abs (low ? lowShelf : highShelf);
}

struct ToneCase
{
    BiquadFilter::Type type;
    double frequency, q, gainDb;
    double probe;              // measured frequency, Hz (0 for DC, < 0 for Nyquist)
    double expectedDb;
    // Replaced by 0.05 for the types computed in single precision, so their own entries have no
    // effect.
    double toleranceDb;
};

class FilterMagnitude : public testing::TestWithParam<double> {};

TEST_P (FilterMagnitude, SteadySinesMatchTheAnalyticResponse)
{
    const auto fs = GetParam();
    const auto nyquist = fs / 2.0;
    const auto q = 0.707;
    // Only 44.1 kHz is touched by the limit: 0.45 * 44100 is 19845 Hz, while 48 kHz would allow
    // 21600 Hz and keeps the 20 kHz corner.
    const auto topCorner = std::min (20000.0, 0.45 * fs); // corners are designed at 0.45 fs at most

    // Corner, DC and Nyquist rows mostly state the expected level outright, rows in between take
    // it from a prototype. Matched designs are compared at the plain frequency ratio, bilinear
    // ones at the warped ratio. The peak set to -140 dB expects -100 dB, because cuts stop there.
    // Probes at fs / 6 and fs / 3 move with the rate, to 8 and 16 kHz at 48 kHz.
    const std::vector<ToneCase> cases {
        { BiquadFilter::secondOrderHighPass, 70, q, 0, 70, toDb (q), 0.01 },
        { BiquadFilter::secondOrderHighPass, 30, q, 0, 30, toDb (q), 0.01 },
        { BiquadFilter::secondOrderHighPass, 70, q, 0, 35, toDb (analogSecondOrderHighPass (warped (35, 70, fs), q)), 0.01 },
        { BiquadFilter::secondOrderHighPass, 70, q, 0, 5000, 0.0, 0.01 },
        { BiquadFilter::firstOrderHighPass, 69, q, 0, 69, toDb (std::sqrt (0.5)), 0.01 },
        { BiquadFilter::firstOrderHighPass, 69, q, 0, 200, toDb (analogFirstOrderHighPass (warped (200, 69, fs))), 0.01 },
        { BiquadFilter::firstOrderLowPass, 1000, q, 0, 1000, toDb (std::sqrt (0.5)), 0.01 },
        { BiquadFilter::firstOrderLowPass, 1000, q, 0, 3000, toDb (analogFirstOrderLowPass (warped (3000, 1000, fs))), 0.01 },
        { BiquadFilter::matchedPeak, 1900, q, 16, 1900, 16.0, 0.01 },
        { BiquadFilter::matchedPeak, 1900, q, 16, 0, 0.0, 0.01 },
        { BiquadFilter::matchedPeak, 1900, q, 16, 950, toDb (analogPeak (0.5, 16, q)), 0.15 },
        { BiquadFilter::matchedPeak, 220, 1.5, -5, 220, -5.0, 0.01 },
        { BiquadFilter::matchedPeak, 360, 0.8, -7, 360, -7.0, 0.01 },
        { BiquadFilter::matchedPeak, 360, 0.8, -7, 720, toDb (analogPeak (2.0, -7, 0.8)), 0.05 },
        { BiquadFilter::matchedPeak, 1000, q, 0, 3000, 0.0, 0.001 },
        { BiquadFilter::matchedPeak, 1000, q, -100, 1000, -100.0, 0.1 },
        { BiquadFilter::matchedPeak, 1000, q, -140, 1000, -100.0, 0.1 },
        { BiquadFilter::matchedFirstOrderLowPass, 20000, q, 0, 0, 0.0, 0.01 },
        { BiquadFilter::matchedFirstOrderLowPass, 20000, q, 0, -1, toDb (analogFirstOrderLowPass (nyquist / topCorner)), 0.01 },
        { BiquadFilter::matchedFirstOrderLowPass, 1000, q, 0, 1000, toDb (std::sqrt (0.5)), 0.05 },
        { BiquadFilter::matchedSecondOrderLowPass, 4500, q, 0, 4500, toDb (q), 0.05 },
        { BiquadFilter::matchedSecondOrderLowPass, 4500, q, 0, 0, 0.0, 0.01 },
        { BiquadFilter::matchedSecondOrderLowPass, 4500, q, 0, fs / 6, toDb (analogSecondOrderLowPass (fs / 6 / 4500, q)), 0.01 },
        { BiquadFilter::matchedSecondOrderLowPass, 4500, q, 0, fs / 3, toDb (analogSecondOrderLowPass (fs / 3 / 4500, q)), 0.01 },
        { BiquadFilter::lowShelf, 200, q, -6, 0, -6.0, 0.01 },
        { BiquadFilter::lowShelf, 200, q, -6, 200, -3.0, 0.01 },
        { BiquadFilter::lowShelf, 200, q, -6, 10000, toDb (analogShelf (warped (10000, 200, fs), -6, q, true)), 0.01 },
        { BiquadFilter::lowShelf, 450, 0.35, 15, 100, toDb (analogShelf (warped (100, 450, fs), 15, 0.35, true)), 0.01 },
        { BiquadFilter::highShelf, 4300, 0.5, 10, 4300, 5.0, 0.01 },
        { BiquadFilter::highShelf, 4300, 0.5, 10, 0, 0.0, 0.01 },
        { BiquadFilter::highShelf, 4300, 0.5, 10, 1000, toDb (analogShelf (warped (1000, 4300, fs), 10, 0.5, false)), 0.01 },
    };

    // Designs 0, 2 and 3 are computed in single precision, which costs up to a few
    // hundredths of a dB at low corners at high rates.
    const auto isSinglePrecision = [] (BiquadFilter::Type t)
    {
        return t == BiquadFilter::firstOrderLowPass || t == BiquadFilter::firstOrderHighPass || t == BiquadFilter::secondOrderHighPass;
    };

    for (const auto& c : cases)
    {
        // A new filter for each row keeps the history of the last tone out of the next
        // measurement. The settings go in before the rate is known, so prepare has to design for
        // the rate it is given.
        BiquadFilter filter;
        filter.setType (c.type);
        filter.setFrequency ((float) c.frequency);
        filter.setQ (c.q);
        filter.setGainDecibels ((float) c.gainDb);
        prepareFilter (filter, fs);

        // The table's -1 becomes half the rate here, for example 22050 Hz at 44.1 kHz. A probe of
        // 0 is passed on as it is and measures DC.
        const auto probe = c.probe < 0 ? nyquist : c.probe;
        EXPECT_NEAR (gainOf (filter, fs, probe), c.expectedDb, isSinglePrecision (c.type) ? 0.05 : c.toleranceDb)
            << "type " << c.type << " at " << c.frequency << " Hz, probe " << probe << " Hz, fs " << fs;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, FilterMagnitude, testing::Values (44100.0, 48000.0, 96000.0, 192000.0));

// Low corners at high rates: the high-pass must still be 3 dB down at its corner.
TEST (BiquadFilter, LowCornersHoldAtHighRates)
{
    for (auto fs : { 192000.0, 384000.0 })
        for (auto corner : { 5.0, 20.0, 30.0 })
        {
            // No Q is set, so the expected 0.707 also pins the filter's default.
            BiquadFilter filter;
            filter.setType (BiquadFilter::secondOrderHighPass);
            filter.setFrequency ((float) corner);
            prepareFilter (filter, fs);

            const auto measured = testsupport::measureToneGainDb ([&] (float* const* ch, int n, int len) { filter.process (ch, n, len); },
                                                                  fs, corner, 1, 1.0, 2.0);
            // A 5 Hz corner at 384 kHz is 1/76800 of the rate. The poles then lie very close to z
            // = 1, where a small rounding error in a coefficient moves the corner visibly, so the
            // tolerance is tighter than the 0.05 dB this type gets in the table.
            EXPECT_NEAR (measured, toDb (0.707), 0.01) << corner << " Hz at " << fs;
        }
}

// Runs a single 1 followed by zeros through the filter in place, on one channel. It does not clear
// the filter first, so the caller must prepare it, or older history ends up in the response. The
// length must be at least 1.
std::vector<float> impulseResponse (tarnoaudio::MixableEffectBase& filter, int length)
{
    std::vector<float> response ((size_t) length, 0.0f);
    response[0] = 1.0f;
    float* channels[] = { response.data() };
    filter.process (channels, 1, length);
    return response;
}

// A second-order design's feedback must not linger in a first-order one set after it.
TEST (BiquadFilter, FirstOrderDesignsForgetSecondOrderTerms)
{
    const std::pair<BiquadFilter::Type, BiquadFilter::Type> switches[] {
        { BiquadFilter::matchedSecondOrderLowPass, BiquadFilter::matchedFirstOrderLowPass },
        { BiquadFilter::secondOrderHighPass, BiquadFilter::firstOrderHighPass },
        { BiquadFilter::lowShelf, BiquadFilter::firstOrderLowPass },
    };

    for (const auto& [before, after] : switches)
    {
        // Both filters end with the same type, frequency and gain and a cleared history. Whatever
        // still differs between their responses must come from coefficients left over from the
        // earlier design.
        BiquadFilter switched, fresh;
        switched.setType (before);
        switched.setFrequency (3000.0f);
        switched.setGainDecibels (6.0f);
        // Preparing before the switch makes sure the second-order design has really been computed,
        // so there is something to leave behind.
        prepareFilter (switched, 48000.0);
        switched.setType (after);
        switched.updateCoefficients();
        prepareFilter (switched, 48000.0); // clears the history

        fresh.setType (after);
        fresh.setFrequency (3000.0f);
        fresh.setGainDecibels (6.0f);
        prepareFilter (fresh, 48000.0);

        // The comparison is exact: even a tiny leftover feedback term would change some of the 256
        // samples.
        EXPECT_EQ (impulseResponse (switched, 256), impulseResponse (fresh, 256)) << before << " -> " << after;
    }

    // The same through a cascade whose order drops from 2 to 1; and a fresh cascade's
    // unused stages are silent from the start instead of fading out.
    HighOrderFilter dropped, single;
    for (auto* f : { &dropped, &single })
    {
        f->setType (HighOrderFilter::lowPass);
        f->setFrequency (2000.0);
    }

    dropped.setOrder (2);
    // The cascade is prepared at order 2 first, so its stage holds a second-order design when the
    // order drops to 1.
    prepareFilter (dropped, 48000.0);
    dropped.setOrder (1);
    prepareFilter (dropped, 48000.0);
    single.setOrder (1);
    prepareFilter (single, 48000.0);
    EXPECT_EQ (impulseResponse (dropped, 256), impulseResponse (single, 256));
}

// A host's rate and block size are outside input: a bad prepare keeps the last good rate.
TEST (BiquadFilter, BadHostValuesKeepThePreviousRate)
{
    BiquadFilter filter;
    filter.setType (BiquadFilter::matchedSecondOrderLowPass);
    filter.setFrequency (4500.0f);
    filter.prepare ({ 48000.0, 512, 2 });
    filter.prepare ({ 0.0, 0, 2 });
    // NaN needs its own call because comparisons with it are false: a test such as rate <= 0 would
    // let it through.
    filter.prepare ({ std::numeric_limits<double>::quiet_NaN(), 0, 2 });
    // The largest unsigned block size turns into -1 when narrowed to int, which makes it a harder
    // case than the zeros above.
    filter.prepare ({ -44100.0, std::numeric_limits<juce::uint32>::max(), 2 });

    EXPECT_EQ (filter.getSampleRate(), 48000.0);
    // The stored rate alone does not show that the coefficients still belong to it, so the level
    // at the corner is measured too.
    EXPECT_NEAR (gainOf (filter, 48000.0, 4500.0), toDb (0.707), 0.05);
}

TEST (BiquadFilter, NewFilterPassesTheSignalBitForBit)
{
    // The filter is neither set up nor prepared. The values pass through it one after another, so
    // a trace of 3.0 or of any earlier sample in a later result would show up as a difference.
    BiquadFilter filter;

    for (auto x : { 0.1f, -0.7f, 1.0e-30f, 3.0f, -0.0f, 1.0e30f })
        EXPECT_EQ (filter.processSampleMixed (x, 0), x);
}

TEST (BiquadFilter, PerSampleMatchedFirstOrderIsAOnePole)
{
    BiquadFilter filter;
    filter.setType (BiquadFilter::matchedFirstOrderLowPass);
    filter.setFrequency (20000.0f);
    prepareFilter (filter, 48000.0);

    float y = 0.0f;
    // With a constant input of 1 the output settles at the DC gain. The pole lies near -0.09, so
    // 2000 samples are far more than it needs.
    for (int i = 0; i < 2000; ++i)
        y = filter.processSampleMixed (1.0f, 0);

    // The analog one-pole matched at DC and Nyquist: b0 = (v + H) / (v + 1),
    // a1 = (v - 1) / (v + 1); without the b1 term the DC gain is b0 / (1 + a1).
    const auto omega = 2.0 * pi * 20000.0 / 48000.0;
    // This is the magnitude of the analog one-pole at Nyquist. The ratio 2 * pi / omega is fs /
    // corner, here 2.4, so h = 2 / sqrt (5.76 + 4), about 0.640.
    const auto h = 2.0 / std::sqrt (std::pow (2.0 * pi / omega, 2.0) + 4.0);
    const auto r = std::max (std::sqrt (h), std::sqrt (0.5));
    const auto qq = 1.0 - r * r;
    const auto v = std::tan (std::sqrt (qq) * omega / (2.0 * r)) * std::sqrt ((r * r - h * h) * qq) / qq;
    // With v about 1.197, b0 is about 0.836 and a1 about 0.09, which gives 0.768. The block path
    // reaches 0 dB at DC for this type, as the table above expects, so the two paths must not be
    // taken for interchangeable here.
    EXPECT_NEAR (y, ((v + h) / (v + 1.0)) / (1.0 + (v - 1.0) / (v + 1.0)), 1.0e-5);
    EXPECT_NEAR (y, 0.768, 0.001);
}

TEST (BiquadFilter, CornersAboveTheLimitAreDesignedAtFortyFivePercentOfTheRate)
{
    for (auto type : { BiquadFilter::firstOrderLowPass, BiquadFilter::secondOrderHighPass, BiquadFilter::matchedPeak,
                       BiquadFilter::matchedSecondOrderLowPass, BiquadFilter::highShelf })
    {
        BiquadFilter atLimit, beyond;
        for (auto* f : { &atLimit, &beyond })
        {
            f->setType (type);
            f->setGainDecibels (6.0f);
        }

        // At 8 kHz the limit is 3600 Hz. The other corner, 4800 Hz, lies even above Nyquist at
        // 4000 Hz, yet both filters must measure the same at 1 kHz.
        atLimit.setFrequency (0.45f * 8000.0f);
        beyond.setFrequency (0.6f * 8000.0f);
        prepareFilter (atLimit, 8000.0);
        prepareFilter (beyond, 8000.0);

        EXPECT_NEAR (gainOf (atLimit, 8000.0, 1000.0), gainOf (beyond, 8000.0, 1000.0), 1.0e-6) << type;
    }
}

// An overflow and a response that merely rings on are kept apart, so a failure tells which of the
// two happened.
enum class ImpulseVerdict { decays, notFinite, doesNotDecay };

/** Feeds an impulse and follows the response second by second: it decays when a
    second's energy falls below 1e-9 of the total, or (a pole far slower than
    the test, as a -100 dB cut's near-cancelled one) keeps falling second by second. */
ImpulseVerdict impulseVerdict (BiquadFilter& filter, int samplesPerSecond)
{
    // One buffer serves for every second. It holds the impulse the first time and zeros
    // afterwards; the response goes on from chunk to chunk through the filter's own state.
    std::vector<float> chunk ((size_t) samplesPerSecond, 0.0f);
    chunk[0] = 1.0f;
    float* channels[] = { chunk.data() };
    std::vector<double> energies;
    double total = 0.0;

    // After 32 seconds without a verdict the response counts as not decaying. This bounds the
    // work, at 384 kHz to about 12.3 million samples for one filter.
    for (int second = 0; second < 32; ++second)
    {
        filter.process (channels, 1, samplesPerSecond);
        double energy = 0.0;

        for (auto x : chunk)
        {
            // Must come before the sum: a NaN energy makes the comparisons below false, and the
            // filter would be reported as not decaying instead of not finite.
            if (! std::isfinite (x))
                return ImpulseVerdict::notFinite;

            energy += (double) x * x;
        }

        total += energy;
        energies.push_back (energy);
        std::fill (chunk.begin(), chunk.end(), 0.0f);

        // In the first second the energy equals the total, so unless the response is all zeros
        // this can be met from the second one on at the earliest.
        if (energy <= 1.0e-9 * total || total == 0.0)
            return ImpulseVerdict::decays;

        const auto n = energies.size();
        // Needs three drops in a row, so at least four seconds. The comparisons are strict: a
        // steady oscillation with equal energies does not pass as decaying.
        if (n >= 4 && energies[n - 1] < energies[n - 2] && energies[n - 2] < energies[n - 3] && energies[n - 3] < energies[n - 4])
            return ImpulseVerdict::decays;
    }

    return ImpulseVerdict::doesNotDecay;
}

/** Impulse responses over a grid of designs, rates and frequencies up to and beyond
    0.45 fs (and gains at and below -100 dB): every sample finite, and the response decaying. */
TEST (BiquadFilter, EveryImpulseResponseIsFiniteAndDecays)
{
    const BiquadFilter::Type types[] = { BiquadFilter::firstOrderLowPass, BiquadFilter::firstOrderHighPass,
                                         BiquadFilter::secondOrderHighPass, BiquadFilter::matchedPeak,
                                         BiquadFilter::matchedFirstOrderLowPass, BiquadFilter::matchedSecondOrderLowPass,
                                         BiquadFilter::lowShelf, BiquadFilter::highShelf };

    // The shares of the rate include 0 Hz, Nyquist at 0.5 and, with 0.9, a corner of 7200 Hz at 8
    // kHz. Dividing 20 and 200 by the rate keeps those two corners at a fixed frequency.
    for (auto fs : { 8000.0, 44100.0, 96000.0, 384000.0 })
        for (auto type : types)
            for (auto share : { 0.0, 20.0 / fs, 200.0 / fs, 0.05, 0.25, 0.4, 0.45, 0.5, 0.9 })
                for (auto q : { 0.3, 0.707, 5.0 })
                    for (auto gainDb : { -150.0, -100.0, -48.0, 0.0, 24.0 })
                    {
                        // Shelves cut by 100 dB put their poles at a fraction of a hertz,
                        // decaying over minutes: the grid stops them at -48 dB.
                        const auto isShelf = type == BiquadFilter::lowShelf || type == BiquadFilter::highShelf;
                        // Gain is varied for the peak and the shelves only, the other types run
                        // once at 0 dB. The peak therefore gets all five gains, a shelf three and
                        // the rest one.
                        if ((type != BiquadFilter::matchedPeak && ! isShelf && gainDb != 0.0) || (isShelf && gainDb < -48.0))
                            continue;

                        BiquadFilter filter;
                        filter.setType (type);
                        filter.setFrequency ((float) (share * fs));
                        filter.setQ (q);
                        filter.setGainDecibels ((float) gainDb);
                        prepareFilter (filter, fs);

                        const auto verdict = impulseVerdict (filter, (int) fs);
                        const auto finite = verdict != ImpulseVerdict::notFinite;
                        ASSERT_TRUE (finite) << type << " " << share * fs << " Hz at " << fs << " q " << q << " gain " << gainDb;
                        ASSERT_EQ (verdict, ImpulseVerdict::decays) << type << " " << share * fs << " Hz at " << fs << " q " << q << " gain " << gainDb;
                    }
}

TEST (BiquadFilter, SettersNeverClearTheHistory)
{
    BiquadFilter filter;
    filter.setType (BiquadFilter::firstOrderLowPass);
    filter.setFrequency (100.0f);
    prepareFilter (filter, 48000.0);

    std::vector<float> ones (64, 1.0f);
    float* channels[] = { ones.data() };
    // Charges the low-pass: 64 samples at 48 kHz bring a 100 Hz corner to a little over half of
    // its final value.
    filter.process (channels, 1, 64);
    const auto before = ones.back();

    // Setting the same value and setting a slightly different one are both tried, since a setter
    // may treat them differently.
    filter.setFrequency (100.0f);
    filter.setFrequency (101.0f);
    std::vector<float> zeros (1, 0.0f);
    float* zero[] = { zeros.data() };
    // Fed a single zero, a filter with its history intact stays close to its last output, while a
    // cleared one would return 0.
    filter.process (zero, 1, 1);
    EXPECT_GT (zeros[0], 0.5f * before);
}

// -------------------------------------------------------------------------------------------------

class CascadeCorner : public testing::TestWithParam<int> {};

// The Butterworth magnitude of order n: 1 / sqrt (1 + u^2n) for the low-pass, u -> 1/u for the high-pass.
double butterworthDb (double u, int order, bool lowPass)
{
    // At u = 1 the result is -3.01 dB for every order. The slope grows with the order: an octave
    // above the corner, order 12 gives 2 to the power 24 under the root, about -72 dB. A high-pass
    // must not be asked for u = 0, which would divide by zero.
    return toDb (1.0 / std::sqrt (1.0 + std::pow (lowPass ? u : 1.0 / u, 2.0 * order)));
}

TEST_P (CascadeCorner, ButterworthCascadeIsThreeDecibelsDownAtTheCorner)
{
    const auto order = GetParam();

    struct Probe { HighOrderFilter::Type type; double corner, frequency, toleranceDb; };
    const Probe probes[] {
        { HighOrderFilter::highPass, 200.0, 200.0, 0.01 },
        { HighOrderFilter::highPass, 200.0, 150.0, 0.02 },
        { HighOrderFilter::highPass, 200.0, 5000.0, 0.01 },
        { HighOrderFilter::lowPass, 1000.0, 1000.0, 0.05 },
        { HighOrderFilter::lowPass, 1000.0, 0.0, 0.01 },
        { HighOrderFilter::lowPass, 1000.0, 2000.0, 0.1 },
    };

    for (auto fs : { 44100.0, 48000.0, 96000.0 })
        for (const auto& p : probes)
        {
            HighOrderFilter filter;
            filter.setType (p.type);
            filter.setFrequency (p.corner);
            filter.setOrder (order);
            prepareFilter (filter, fs);

            // The high-pass stages are bilinear designs: compare at the pre-warped frequency.
            const auto isLowPass = p.type == HighOrderFilter::lowPass;
            // The low-pass stages are matched designs that follow the analog curve directly, so
            // the plain ratio is right for them, with wider tolerances than the high-pass away
            // from DC.
            const auto u = isLowPass ? p.frequency / p.corner : warped (p.frequency, p.corner, fs);
            EXPECT_NEAR (gainOf (filter, fs, p.frequency), butterworthDb (u, order, isLowPass), p.toleranceDb)
                << (isLowPass ? "low" : "high") << "-pass order " << order << " at " << p.frequency << " Hz, fs " << fs;
        }
}

// Range leaves out its end value, so the + 1 is what brings in the highest order.
INSTANTIATE_TEST_SUITE_P (Orders, CascadeCorner, testing::Range (1, HighOrderFilter::maxOrder + 1));

TEST (HighOrderFilter, StagesFollowTheOrder)
{
    HighOrderFilter filter;
    filter.setType (HighOrderFilter::lowPass);
    filter.setOrder (5);
    prepareFilter (filter, 48000.0);

    // Order 5 puts pole pairs at Q 1.618 and 0.618. The factor 0.7071 * sqrt (2) is about 0.99999
    // and lowers the first value by some 0.00002, which a tolerance of 1e-12 can tell. Stage 1 is
    // expected without that factor.
    EXPECT_NEAR (filter.getStage (0).getQ(), 1.0 / (2.0 * std::sin (pi / 10.0)) * 0.7071 * std::sqrt (2.0), 1.0e-12);
    EXPECT_NEAR (filter.getStage (1).getQ(), 1.0 / (2.0 * std::sin (3.0 * pi / 10.0)), 1.0e-12);
    // The odd order leaves one real pole over, so the third stage is first-order, and the stage
    // after it has to be off.
    EXPECT_EQ (filter.getStage (2).getType(), BiquadFilter::matchedFirstOrderLowPass);
    EXPECT_TRUE (filter.getStage (2).isEnabled());
    EXPECT_FALSE (filter.getStage (3).isEnabled());

    filter.setOrder (4);
    // There is no prepare after the change of order, so setOrder itself has to update the stages.
    // Two second-order stages make up order 4, and stage 2 goes off.
    EXPECT_EQ (filter.getStage (1).getType(), BiquadFilter::matchedSecondOrderLowPass);
    EXPECT_FALSE (filter.getStage (2).isEnabled());
}

TEST (HighOrderFilter, OrdersBeyondTwelveAreClamped)
{
#if ! JUCE_DEBUG // the refusal is an assertion in debug builds
    HighOrderFilter filter;
    filter.setOrder (40);
    EXPECT_EQ (filter.getOrder(), 12);
#endif
}

} // namespace

// Filters run together must give what they give one after another, bit for
// bit: the chain's captures rest on it. Designs of every kind, some filters
// off or still fading, mono and stereo, block sizes around the group size.
TEST (BiquadFilter, InSeriesMatchesOneAfterAnotherBitForBit)
{
    // Positions count: the setup below switches off index 2, the high shelf, and switches index 5,
    // the low shelf, off and on again.
    const std::vector<std::pair<BiquadFilter::Type, float>> designs {
        { BiquadFilter::secondOrderHighPass, 70.0f }, { BiquadFilter::matchedPeak, 220.0f }, { BiquadFilter::highShelf, 4300.0f },
        { BiquadFilter::matchedFirstOrderLowPass, 20000.0f }, { BiquadFilter::firstOrderHighPass, 30.0f },
        { BiquadFilter::lowShelf, 450.0f }, { BiquadFilter::matchedSecondOrderLowPass, 6000.0f },
    };

    for (const auto channels : { 1, 2 })
        for (const auto blockSize : { 1, 3, 64, 500 })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, block " << blockSize);
            // One set for each way of processing. Both receive the same calls, because each filter
            // carries its own history and fade, and sharing them would mix the two runs.
            std::array<std::vector<BiquadFilter>, 2> sets { std::vector<BiquadFilter> (designs.size()), std::vector<BiquadFilter> (designs.size()) };

            for (auto& set : sets)
                for (size_t k = 0; k < designs.size(); ++k)
                {
                    auto& f = set[k];
                    f.setType (designs[k].first);
                    f.setFrequency (designs[k].second);
                    f.setGainDecibels (6.0f);
                    f.prepare ({ 48000.0, 512, 2 });
                    // One switched off and one switched on again: fading while the block runs.
                    f.setEnabled (k != 2);
                    // The prepare between off and on lets the filter settle as off, so the fade in
                    // starts from there.
                    if (k == 5) { f.setEnabled (false); f.prepare ({ 48000.0, 512, 2 }); f.setEnabled (true); }
                }

            // 4800 samples are 100 ms, longer than the base's 35 ms fade, so the run covers the
            // fades as well as the steady state after them.
            juce::AudioBuffer<float> together (channels, 4800), apart (channels, 4800);
            juce::Random random (5);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 4800; ++i)
                    together.setSample (c, i, random.nextFloat() - 0.5f);

            apart.makeCopyOf (together);
            std::vector<BiquadFilter*> pointers;

            // The pointers stay valid because the vectors are not resized after this.
            for (auto& f : sets[0])
                pointers.push_back (&f);

            for (int start = 0; start < 4800; start += blockSize)
            {
                // The last block may be shorter: with 500 samples the tenth one has only 300.
                const auto n = juce::jmin (blockSize, 4800 - start);
                // In mono the second pointer stays null, and the channel count of 1 tells the
                // filters not to use it.
                float* a[2] {}, * b[2] {};

                for (int c = 0; c < channels; ++c)
                {
                    a[c] = together.getWritePointer (c) + start;
                    b[c] = apart.getWritePointer (c) + start;
                }

                BiquadFilter::processInSeries (pointers.data(), pointers.size(), a, channels, n);

                for (auto& f : sets[1])
                    f.process (b, channels, n);
            }

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 4800; ++i)
                    ASSERT_EQ (together.getSample (c, i), apart.getSample (c, i)) << "channel " << c << ", sample " << i;
        }
}

// A filter and a second one on a copy of its output, in one pass, must give
// what they give one after the other, bit for bit (the chain's key).
TEST (BiquadFilter, WithBranchMatchesFilterCopyFilterBitForBit)
{
    for (const auto channels : { 1, 2 })
    {
        SCOPED_TRACE (channels);
        // Index 0 goes through the combined call, index 1 through separate ones. Both are set up
        // alike.
        BiquadFilter main[2], branch[2];

        for (int k = 0; k < 2; ++k)
        {
            main[k].setType (BiquadFilter::secondOrderHighPass);
            main[k].setFrequency (70.0f);
            branch[k].setType (BiquadFilter::lowShelf);
            branch[k].setFrequency (200.0f);
            branch[k].setGainDecibels (-6.0f);

            for (auto* f : { &main[k], &branch[k] })
                f->prepare ({ 48000.0, 256, 2 });
        }

        juce::AudioBuffer<float> voice (channels, 256), key (channels, 256), voiceApart (channels, 256), keyApart (channels, 256);
        juce::Random random (9);

        // New noise comes with each block while the filters run on, so history carried over the
        // block edges is compared too.
        for (int block = 0; block < 20; ++block)
        {
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 256; ++i)
                    voice.setSample (c, i, random.nextFloat() - 0.5f);

            // The copy has to be taken first, as the combined call overwrites the voice with the
            // main filter's output.
            voiceApart.makeCopyOf (voice);
            ASSERT_TRUE (BiquadFilter::processWithBranch (main[0], branch[0], voice.getArrayOfWritePointers(),
                                                          key.getArrayOfWritePointers(), channels, 256));

            main[1].process (voiceApart.getArrayOfWritePointers(), channels, 256);
            // The branch is fed with the filtered voice, not the raw one, so the order of main
            // filter, copy and branch matters.
            keyApart.makeCopyOf (voiceApart);
            branch[1].process (keyApart.getArrayOfWritePointers(), channels, 256);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_EQ (voice.getSample (c, i), voiceApart.getSample (c, i));
                    ASSERT_EQ (key.getSample (c, i), keyApart.getSample (c, i));
                }
        }

        // Fading, the branch is not run together: nothing is done.
        branch[0].setEnabled (false);
        // A false result leaves it to the caller to run the two filters one after the other.
        EXPECT_FALSE (BiquadFilter::processWithBranch (main[0], branch[0], voice.getArrayOfWritePointers(),
                                                       key.getArrayOfWritePointers(), channels, 256));
    }
}
