#include "dsp/blocks/BiquadFilter.h"

#include "dsp/blocks/VectorUnit.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;
    // Keeps the corner below Nyquist: at 48 kHz the highest is 0.45 * 48000 = 21600 Hz, against a
    // Nyquist of 24000 Hz.
    constexpr double highestCornerShare = 0.45;
    constexpr double lowestCornerHz = 1.0;
    constexpr double lowestPeakGainDb = -100.0;

    // Turns away NaN and infinity as well as values practically equal to the stored one, so a
    // setter called repeatedly with one value costs no redesign.
    bool changes (double stored, double candidate) noexcept
    {
        return std::isfinite (candidate) && ! juce::approximatelyEqual (stored, candidate);
    }

    double nonNegativeSqrt (double x) noexcept
    {
        // Rounding can push an exact zero slightly negative at low corners.
        return std::sqrt (std::max (x, 0.0));
    }

    bool isFinite (double a, double b, double c, double d, double e) noexcept
    {
        return std::isfinite (a) && std::isfinite (b) && std::isfinite (c) && std::isfinite (d) && std::isfinite (e);
    }
}

// Stores the request unlimited, since updateCoefficients limits only the copy it designs with. A
// request of 22000 Hz runs at 21600 Hz under 48 kHz, yet gets its full value once prepare brings
// 96 kHz.
void BiquadFilter::setFrequency (float newFrequencyHz) noexcept
{
    if (changes (frequency, (double) newFrequencyHz))
    {
        frequency = (double) newFrequencyHz;
        updateCoefficients();
    }
}

void BiquadFilter::setQ (double newQ) noexcept
{
    if (changes (q, newQ))
    {
        q = newQ;
        updateCoefficients();
    }
}

void BiquadFilter::setGainDecibels (float newGainDb) noexcept
{
    if (changes (gainDb, (double) newGainDb))
    {
        gainDb = (double) newGainDb;
        updateCoefficients();
    }
}

void BiquadFilter::updateCoefficients() noexcept
{
    const auto designFrequency = juce::jlimit (lowestCornerHz, highestCornerShare * designRate, frequency);
    const auto c = design (designFrequency);

    // A design that still fails keeps the last good coefficients rather than poisoning the history.
    jassert (isFinite (c.b0, c.b1, c.b2, c.a1, c.a2));

    if (isFinite (c.b0, c.b1, c.b2, c.a1, c.a2))
        coeffs = c;
}

// Works out normalised coefficients, with a0 divided out, for a corner already limited by
// updateCoefficients. The lower limit matters here: several cases divide by omega or by the sine
// of its half.
BiquadFilter::Coefficients BiquadFilter::design (double f) const noexcept
{
    const auto omega = f * 2.0 * pi / designRate;
    const auto w = (float) omega;
    Coefficients c;

    switch (type)
    {
        case firstOrderLowPass:
        case firstOrderHighPass:
        {
            // Both types share the pole k, and b0 is scaled for unity gain at DC (low-pass) or
            // Nyquist (high-pass). With the corner at a quarter of the sample rate k is about 0,
            // so the low-pass becomes the mean of two samples: b0 = b1 = 0.5, a1 = 0.
            const auto k = std::cos (w) / (1.0f + std::sin (w));
            const auto b0 = type == firstOrderLowPass ? (1.0f - k) * 0.5f : (1.0f + k) * 0.5f;
            c.b0 = b0;
            c.b1 = type == firstOrderLowPass ? b0 : -b0;
            c.a1 = -k;
            break;
        }

        case secondOrderHighPass:
        {
            // Generic in its argument's type, so one formula serves both precisions. b0 + b1 + b2
            // cancels to zero, which is what blocks DC.
            const auto highPass = [&] (auto wT)
            {
                using T = decltype (wT);
                const auto v = std::sin (wT) * (static_cast<T> (1.0 / q) * T (0.5));
                const auto beta = T (0.5) * (T (1) - v) / (T (1) + v);
                const auto gamma = (T (0.5) + beta) * std::cos (wT);
                const auto sum = T (0.5) + beta + gamma;
                c.b1 = -sum;
                c.b0 = c.b2 = sum * T (0.5);
                c.a1 = T (-2) * gamma;
                c.a2 = T (2) * beta;
            };

            // Below this, cosf cannot resolve the poles' distance from the unit circle:
            // at 384 kHz a 20 Hz corner would be off by most of a dB, 5 Hz unstable.
            constexpr double lowestSinglePrecisionOmega = 0.003;

            // At 48 kHz the switch to double falls at 0.003 * 48000 / 2 pi, about 23 Hz; at higher
            // rates it covers higher corners.
            if (omega < lowestSinglePrecisionOmega)
                highPass (omega);
            else
                highPass (w);

            break;
        }

        case matchedPeak:
        {
            // The floor stops a deep cut from driving v, and with it qPrime, to zero and zeta to
            // infinity. Cuts widen the poles: at -20 dB with q = 1, v = 0.1, qPrime = 0.1 and zeta
            // = 5, which takes an overdamped branch below.
            const auto v = std::pow (10.0, 0.05 * std::max (gainDb, lowestPeakGainDb));
            const auto qPrime = v <= 1.0 ? v * q : q;
            const auto zeta = 1.0 / (2.0 * qPrime);
            const auto decay = zeta * omega;

            if (zeta <= 1.0)
                c.a1 = -2.0 * std::exp (-decay) * std::cos (std::sqrt (1.0 - zeta * zeta) * omega);
            else if (decay < 300.0)
                c.a1 = -2.0 * std::exp (-decay) * std::cosh (std::sqrt (zeta * zeta - 1.0) * omega);
            else // e^-x · cosh y overflows as a product; as a sum of exponentials it does not
                c.a1 = -(std::exp (-decay + std::sqrt (zeta * zeta - 1.0) * omega)
                         + std::exp (-decay - std::sqrt (zeta * zeta - 1.0) * omega));

            c.a2 = std::exp (-2.0 * decay);

            // phi0 and phi1 are the squared cosine and sine of half the angle, in which the
            // squared magnitudes of numerator and denominator are linear combinations. Solving for
            // bigB1 and bigB2 sets three conditions: unity gain at DC, gain v at the centre, and a
            // level slope there so the peak sits on the corner. At 0 dB the numerator comes out
            // equal to the denominator, apart from rounding, and the filter is flat.
            const auto phi1 = std::pow (std::sin (omega / 2.0), 2.0);
            const auto phi0 = 1.0 - phi1;
            const auto bigA0 = std::pow (1.0 + c.a1 + c.a2, 2.0);
            const auto bigA1 = std::pow (1.0 - c.a1 + c.a2, 2.0);
            const auto bigA2 = -4.0 * c.a2;
            const auto r2 = (4.0 * (phi0 - phi1) * bigA2 + (bigA1 - bigA0)) * v * v;
            const auto r1 = (bigA0 * phi0 + bigA1 * phi1 + 4.0 * phi0 * phi1 * bigA2) * v * v;
            const auto bigB2 = (r1 - r2 * phi1 - bigA0) / (4.0 * phi1 * phi1);
            const auto bigB1 = 4.0 * (phi1 - phi0) * bigB2 + r2 + bigA0;
            // Turns squared magnitudes back into coefficients: b0 + b1 + b2 is the root of bigA0
            // and b0 - b1 + b2 the root of bigB1.
            const auto bigW = (std::sqrt (bigA0) + nonNegativeSqrt (bigB1)) / 2.0;
            c.b0 = (bigW + nonNegativeSqrt (bigW * bigW + bigB2)) / 2.0;
            c.b1 = (std::sqrt (bigA0) - nonNegativeSqrt (bigB1)) / 2.0;
            c.b2 = -bigB2 / (4.0 * c.b0);
            break;
        }

        case matchedFirstOrderLowPass:
        {
            // h is the analogue filter's magnitude at Nyquist, which the digital one is made to
            // meet. A corner at a quarter of the sample rate gives 2 / sqrt (16 + 4), about 0.447.
            const auto h = 2.0 / std::sqrt (std::pow (2.0 * pi / omega, 2.0) + 4.0);
            // r is the magnitude at a third matching point, besides DC and Nyquist. It is the
            // half-power point until h passes 0.5, then sqrt (h). As h is below 1, r stays above
            // h, so the root taken for s has a positive argument.
            const auto r = std::max (std::sqrt (h), std::sqrt (0.5));
            const auto qq = 1.0 - r * r;
            const auto t = std::tan (std::sqrt (qq) * omega / (2.0 * r));
            const auto s = std::sqrt ((r * r - h * h) * qq);
            const auto v = t * s / qq;
            c.b0 = (v + h) / (v + 1.0);
            c.b1 = (v - h) / (v + 1.0);
            c.a1 = (v - 1.0) / (v + 1.0);
            break;
        }

        case matchedSecondOrderLowPass:
        {
            const auto zeta = 1.0 / (2.0 * q);

            // From q = 0.5 up the poles are a complex pair or coincide, and the cosine form holds.
            // Below that they are real and zeta * zeta - 1 is positive, so a1 is minus the sum of
            // two decaying exponentials.
            if (q >= 0.5)
            {
                c.a1 = -2.0 * std::exp (-zeta * omega) * std::cos (std::sqrt (1.0 - zeta * zeta) * omega);
            }
            else
            {
                const auto sigma = std::sqrt (zeta * zeta - 1.0);
                c.a1 = -(std::exp (-(sigma + zeta) * omega) + std::exp (-(zeta - sigma) * omega));
            }

            c.a2 = std::exp (-omega / q);

            // The analogue low-pass's magnitude at omegaAt, in radians per sample; omegaSquared
            // must be the square of that same angle.
            const auto analogMagnitude = [&] (double omegaSquared, double omegaAt)
            {
                const auto re = omega * omega - omegaSquared;
                const auto im = (omega / q) * omegaAt;
                return omega * omega / std::hypot (re, im);
            };

            // m1 and m2 are the denominator's magnitudes at pi / 3 and 2 pi / 3, which is 8 and 16
            // kHz at 48 kHz. Multiplied by the analogue magnitudes they give what the numerator
            // must reach there.
            const auto m1 = std::sqrt (1.0 + c.a1 - c.a2 + c.a1 * c.a1 + c.a1 * c.a2 + c.a2 * c.a2);
            const auto m2 = std::sqrt (1.0 - c.a1 - c.a2 + c.a1 * c.a1 - c.a1 * c.a2 + c.a2 * c.a2);
            const auto bigB0 = std::abs (1.0 + c.a1 + c.a2);
            const auto bigB1 = analogMagnitude (1.0966227112321507, pi / 3.0) * m1;
            const auto bigB2 = analogMagnitude (4.386490844928603, 2.0 * pi / 3.0) * m2;
            c.b1 = (bigB0 - nonNegativeSqrt (bigB0 * bigB0 - 2.0 * bigB1 * bigB1 + 2.0 * bigB2 * bigB2)) / 2.0;
            c.b2 = (3.0 * (bigB0 - c.b1)
                    - nonNegativeSqrt (12.0 * bigB1 * bigB1 - 3.0 * bigB0 * bigB0 - 6.0 * bigB0 * c.b1 - 3.0 * c.b1 * c.b1)) / 6.0;
            // Taking b0 as the remainder makes the numerator's sum bigB0, which holds the gain at
            // DC to 1.
            c.b0 = bigB0 - c.b1 - c.b2;
            break;
        }

        case lowShelf:
        case highShelf:
        {
            const auto cosW = std::cos (omega);
            // a is the square root of the shelf's linear gain: +6 dB gives about 1.41, and a * a
            // about 2.
            const auto a = std::pow (10.0, gainDb / 40.0);
            const auto ln2 = (double) std::log (2.0f);
            const auto aSum = a + 1.0 / a;
            // Here q acts as the reciprocal of a bandwidth in octaves. With q = 1 the doubled sinh
            // is about 0.707, and alpha ends up as half the sine of omega times that number.
            const auto invSlope = (std::pow (2.0 * std::sinh (ln2 / (2.0 * q)), 2.0) - 2.0) / aSum + 1.0;
            const auto alpha = 0.5 * std::sin (omega) * std::sqrt (aSum * (invSlope - 1.0) + 2.0);
            const auto e = 2.0 * std::sqrt (a) * alpha;
            // The two shelves mirror each other, so flipping the sign of the cosine terms and of
            // b1 and a1 turns one into the other.
            const auto sign = type == lowShelf ? 1.0 : -1.0;
            const auto a0 = (a + 1.0) + sign * (a - 1.0) * cosW + e;
            c.b0 = a * ((a + 1.0) - sign * (a - 1.0) * cosW + e) / a0;
            c.b1 = sign * 2.0 * a * ((a - 1.0) - sign * (a + 1.0) * cosW) / a0;
            c.b2 = a * ((a + 1.0) - sign * (a - 1.0) * cosW - e) / a0;
            c.a1 = -sign * 2.0 * ((a - 1.0) + sign * (a + 1.0) * cosW) / a0;
            c.a2 = ((a + 1.0) + sign * (a - 1.0) * cosW - e) / a0;
            break;
        }
    }

    return c;
}

// Past inputs alone would not do: after the input falls silent the outputs kept in y1 and y2 can
// still ring, so all four values of both channels must be small.
bool BiquadFilter::isQuiet() const noexcept
{
    if (restsOffOnBoth())
        return true;

    const auto small = [] (double v) { return std::abs (v) < historyFloor; };
    return levelRests()
        && std::all_of (history.begin(), history.end(), [&] (const History& h) { return small (h.x1) && small (h.x2) && small (h.y1) && small (h.y2); });
}

void BiquadFilter::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    // The rate must be in place before the redesign, which uses it for the corner limit and for
    // omega. The redesign is needed even when no setter was called, as the coefficients depend on
    // the rate.
    designRate = spec.sampleRate;
    updateCoefficients();
    clearHistory();
}

namespace
{
/** The recursion on one value type: a channel (double) or both side by
    side (DoublePair, the left and right channels as one recursion). */
template <typename Value>
struct Recursion
{
    Value b0, b1, b2, a1, a2;
    Value x1, x2, y1, y2;

    TB_VECTOR_KERNEL Value next (Value x) noexcept
    {
        // Everything but the last output's term is summed first, so each
        // output waits on the one before it for a multiply and a subtraction
        // only (one fused step on the wide unit).
        const auto y = (b0 * x + (b1 * x1 + b2 * x2 - a2 * y2)) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A float sample or pair of them as the recursion's value, and back.
TB_VECTOR_KERNEL double widened (float x) noexcept           { return (double) x; }
TB_VECTOR_KERNEL DoublePair widened (FloatPair x) noexcept   { return __builtin_convertvector (x, DoublePair); }
TB_VECTOR_KERNEL float rounded (double y) noexcept           { return (float) y; }
TB_VECTOR_KERNEL FloatPair rounded (DoublePair y) noexcept   { return __builtin_convertvector (y, FloatPair); }

template <typename Value>
using SampleOf = decltype (rounded (Value {}));

// Sample i of channel 0, or of channels 0 and 1 side by side.
TB_VECTOR_KERNEL void load (float& x, float* const* channels, int i) noexcept      { x = channels[0][i]; }
TB_VECTOR_KERNEL void load (FloatPair& x, float* const* channels, int i) noexcept  { x = FloatPair { channels[0][i], channels[1][i] }; }
TB_VECTOR_KERNEL void store (float x, float* const* channels, int i) noexcept      { channels[0][i] = x; }

TB_VECTOR_KERNEL void store (FloatPair x, float* const* channels, int i) noexcept
{
    channels[0][i] = x[0];
    channels[1][i] = x[1];
}

// A history value of channel 0, or of both side by side; the other channel's is left alone.
void fromChannels (double& v, double first, double) noexcept             { v = first; }
void fromChannels (DoublePair& v, double first, double second) noexcept  { v = DoublePair { first, second }; }
void toChannels (double v, double& first, double&) noexcept              { first = v; }

void toChannels (DoublePair v, double& first, double& second) noexcept
{
    first = v[0];
    second = v[1];
}

template <typename Value, size_t numFilters>
using Recursions = std::array<Recursion<Value>, numFilters>;

/** The filters in series, sample by sample, on one channel or both in one
    register. Each output is rounded to float before the next filter takes
    it, as when the filters run one after another through the block; the
    first `split` filters' output stays in the channels and the rest go on
    to `out`. */
template <typename Value, size_t numFilters>
TB_VECTOR_KERNEL void filterRun (Recursions<Value, numFilters>& recursions, float* const* channels, float* const* out,
                                 size_t split, int numSamples) noexcept
{
    // A local copy stays in registers: the stores below cannot alias it.
    auto f = recursions;

    for (int i = 0; i < numSamples; ++i)
    {
        SampleOf<Value> samples;
        load (samples, channels, i);

        for (size_t k = 0; k < numFilters; ++k)
        {
            samples = rounded (f[k].next (widened (samples)));

            if (k + 1 == split)
                store (samples, channels, i);
        }

        store (samples, out, i);
    }

    recursions = f;
}

template <typename Value, size_t numFilters>
TB_ON_WIDE_VECTOR_UNIT void filterRunOnWideUnit (Recursions<Value, numFilters>& recursions, float* const* channels, float* const* out,
                                                 size_t split, int numSamples) noexcept
{
    filterRun<Value, numFilters> (recursions, channels, out, split, numSamples);
}
} // namespace

template <size_t numFilters>
void BiquadFilter::filterTogether (BiquadFilter* const* filters, float* const* channels, int numChannels, int numSamples,
                                   float* const* branch) noexcept
{
    // With a branch, the first filter's output stays in the channels and the
    // rest go on in the branch, as on a copy made after the first.
    const auto split = branch != nullptr ? (size_t) 1 : numFilters;
    auto* const* out = branch != nullptr ? branch : channels;

    const auto run = [&] (auto lanes)
    {
        using Value = decltype (lanes);
        Recursions<Value, numFilters> f;

        for (size_t k = 0; k < numFilters; ++k)
        {
            const auto& c = filters[k]->coeffs;
            const auto& [l, r] = filters[k]->history;
            auto& v = f[k];
            v.b0 = c.b0 + Value {};
            v.b1 = c.b1 + Value {};
            v.b2 = c.b2 + Value {};
            v.a1 = c.a1 + Value {};
            v.a2 = c.a2 + Value {};
            fromChannels (v.x1, l.x1, r.x1);
            fromChannels (v.x2, l.x2, r.x2);
            fromChannels (v.y1, l.y1, r.y1);
            fromChannels (v.y2, l.y2, r.y2);
        }

        if (VectorUnit::isWide())
            filterRunOnWideUnit<Value, numFilters> (f, channels, out, split, numSamples);
        else
            filterRun<Value, numFilters> (f, channels, out, split, numSamples);

        for (size_t k = 0; k < numFilters; ++k)
        {
            auto& [l, r] = filters[k]->history;
            toChannels (f[k].x1, l.x1, r.x1);
            toChannels (f[k].x2, l.x2, r.x2);
            toChannels (f[k].y1, l.y1, r.y1);
            toChannels (f[k].y2, l.y2, r.y2);
        }
    };

    if (numChannels >= 2)
        run (DoublePair {});
    else if (numChannels == 1)
        run (0.0);
}

void BiquadFilter::filterSamples (float* channel0, float* channel1, int numSamples) noexcept
{
    const auto pair = [] (double v) { return DoublePair { v, v }; };
    const auto b0 = pair (coeffs.b0), b1 = pair (coeffs.b1), b2 = pair (coeffs.b2), a1 = pair (coeffs.a1), a2 = pair (coeffs.a2);
    auto& [l, r] = history;
    DoublePair x1 { l.x1, r.x1 }, x2 { l.x2, r.x2 }, y1 { l.y1, r.y1 }, y2 { l.y2, r.y2 };

    // The design is the same for the whole run: one loop for each form.
    const auto run = [&] (auto onePole)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = stepSample (onePole, b0, b1, b2, a1, a2, DoublePair { (double) channel0[i], (double) channel1[i] },
                                       x1, x2, y1, y2);
            channel0[i] = (float) y[0];
            channel1[i] = (float) y[1];
        }
    };

    if (type == matchedFirstOrderLowPass)
        run (std::true_type {});
    else
        run (std::false_type {});

    l = { x1[0], x2[0], y1[0], y2[0] };
    r = { x1[1], x2[1], y1[1], y2[1] };
}

// Gathers neighbouring fully wet filters into shared loops while keeping the order of the series.
// Five of them run as three together, then two.
void BiquadFilter::processInSeries (BiquadFilter* const* filters, size_t count, float* const* channels, int numChannels, int numSamples) noexcept
{
    // Raising this takes a matching case in flush; a larger group would otherwise reach the
    // default and be dropped unprocessed.
    constexpr size_t mostTogether = 3;
    std::array<BiquadFilter*, mostTogether> group {};
    size_t grouped = 0;

    const auto flush = [&] {
        switch (grouped)
        {
            case 1:  group[0]->process (channels, numChannels, numSamples); break;
            case 2:  filterTogether<2> (group.data(), channels, numChannels, numSamples); break;
            case 3:  filterTogether<3> (group.data(), channels, numChannels, numSamples); break;
            default: break;
        }

        grouped = 0;
    };

    for (size_t k = 0; k < count; ++k)
    {
        auto* filter = filters[k];

        // Off, a filter's process only passes the block (it has no dry path of its own).
        if (filter == nullptr || filter->runsOff())
            continue;

        // Together only within one slice of the prepared size, as process would run it.
        if (filter->runsFullyWet() && numSamples <= filter->getPreparedBlockSize() && numChannels <= 2)
        {
            // As process does for a stage running fully wet.
            filter->copyFirstLevel();
            group[grouped++] = filter;

            if (grouped == mostTogether)
                flush();

            continue;
        }

        // Whatever was gathered comes earlier in the series, so it has to run before this filter
        // does.
        flush();
        filter->process (channels, numChannels, numSamples);
    }

    // Runs a last group of one or two that never filled up.
    flush();
}

// Leaves main's output in channels and writes that output, filtered again by branch, to
// branchChannels, whose earlier contents are overwritten. On false neither audio nor history has
// been touched, and the caller has to run the two filters itself.
bool BiquadFilter::processWithBranch (BiquadFilter& main, BiquadFilter& branch, float* const* channels, float* const* branchChannels,
                                      int numChannels, int numSamples) noexcept
{
    const auto fits = [&] (const BiquadFilter& f) {
        return f.runsFullyWet() && numSamples <= f.getPreparedBlockSize() && numChannels <= 2;
    };

    if (! (fits (main) && fits (branch)))
        return false;

    // As process does for a stage running fully wet.
    main.copyFirstLevel();
    branch.copyFirstLevel();
    BiquadFilter* both[] { &main, &branch };
    filterTogether<2> (both, channels, numChannels, numSamples, branchChannels);
    return true;
}

void BiquadFilter::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    jassert (buffer.getNumChannels() <= (int) history.size());
    BiquadFilter* self[] { this };
    filterTogether<1> (self, buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}
