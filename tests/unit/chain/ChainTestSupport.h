/*
 * Supplies the chain tests with a prepared effect, block-wise playback, test tones and the
 * expected filter responses. Tests set up an Effect with prepare, pass audio through it in place
 * with run, and compare levels with decibel figures worked out from the design functions. Tones
 * and designs share the fixed sampleRate, so the expected values hold only for an effect prepared
 * at that rate.
 */
#pragma once

#include <gtest/gtest.h>

#include "dsp/chain/Effect.h"
#include "support/ChainSettings.h"

#include <cmath>
#include <complex>

namespace chaintest
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// A test that gives run a block longer than blockSize must raise maxBlock to match.
inline void prepare (Effect& effect, const Settings& s, int channels = 2, int maxBlock = blockSize)
{
    effect.prepare ({ sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels });
    apply (effect, s);
}

/** Runs a whole buffer through the chain in blocks. */
inline void run (Effect& effect, juce::AudioBuffer<float>& buffer, int block = blockSize)
{
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        // Room for two pointers only: the buffer may have one or two channels.
        float* channels[2] {};

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channels[c] = buffer.getWritePointer (c) + start;

        effect.process (channels, buffer.getNumChannels(), juce::jmin (block, buffer.getNumSamples() - start));
    }
}

inline juce::AudioBuffer<float> sine (int channels, int numSamples, double frequency, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));

    return buffer;
}

inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    const auto range = buffer.findMinMax (channel, start, length);
    return juce::jmax (-range.getStart(), range.getEnd());
}

//==============================================================================
/** Biquad coefficients (a0 = 1) and their magnitude response, designed here
    from the filter formulas, independently of the chain's filter code. */
struct Coefficients
{
    // The defaults pass the signal unchanged, 0 dB at every frequency.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    double magnitudeDb (double frequency) const
    {
        // z1 is a one-sample delay at this frequency, so numerator and denominator are evaluated
        // on the unit circle.
        const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
        const auto z2 = z1 * z1;
        return 20.0 * std::log10 (std::abs (b0 + b1 * z1 + b2 * z2) / std::abs (1.0 + a1 * z1 + a2 * z2));
    }
};

namespace design
{
constexpr double pi = juce::MathConstants<double>::pi;

inline double omega (double f) { return f * 2.0 * pi / sampleRate; }

inline Coefficients firstOrderHighPass (double f)
{
    const auto w = (float) omega (f);
    const auto k = std::cos (w) / (1.0f + std::sin (w));
    // Halving 1 + k makes the gain exactly 1 at Nyquist, where the numerator is 2 * b0 and the
    // denominator 1 + k.
    const auto b0 = (1.0f + k) * 0.5f;
    return { b0, -b0, 0.0, -k, 0.0 };
}

inline Coefficients secondOrderHighPass (double f, double q = 0.707)
{
    const auto w = (float) omega (f);
    // v is the cookbook's alpha, sin(w) / (2q). The gain at f equals q, so the default 0.707 puts
    // f at -3 dB.
    const auto v = std::sin (w) * ((float) (1.0 / q) * 0.5f);
    const auto beta = 0.5f * (1.0f - v) / (1.0f + v);
    const auto gamma = (0.5f + beta) * std::cos (w);
    const auto b0 = (0.5f + beta + gamma) * 0.5f;
    return { b0, -(0.5f + beta + gamma), b0, -2.0f * gamma, 2.0f * beta };
}

/** Matches the analog peaking filter's magnitude at 0 Hz, at f and at Nyquist. */
inline Coefficients matchedPeak (double f, double q, double gainDb)
{
    const auto w = omega (f);
    const auto v = std::pow (10.0, 0.05 * gainDb);
    // A cut divides the damping by v as well, which makes the analog cut the mirror image of the
    // boost with the same q.
    const auto zeta = 1.0 / (2.0 * (v <= 1.0 ? v * q : q));
    // Above a damping of 1 the poles are real and the square root's argument changes sign, hence
    // cosh in place of cos.
    const auto a1 = zeta <= 1.0 ? -2.0 * std::exp (-zeta * w) * std::cos (std::sqrt (1.0 - zeta * zeta) * w)
                                : -2.0 * std::exp (-zeta * w) * std::cosh (std::sqrt (zeta * zeta - 1.0) * w);
    const auto a2 = std::exp (-2.0 * zeta * w);
    const auto p1 = std::pow (std::sin (w / 2.0), 2.0), p0 = 1.0 - p1;
    const auto A0 = std::pow (1.0 + a1 + a2, 2.0), A1 = std::pow (1.0 - a1 + a2, 2.0), A2 = -4.0 * a2;
    // Squared magnitudes are written as A0 * p0 + A1 * p1 + A2 * 4 * p0 * p1. R1 sets the gain v
    // at f and R2 a zero slope there, so the peak sits on f; taking A0 for the numerator too keeps
    // 0 Hz at 0 dB. The gain at Nyquist follows from these three conditions. At 0 dB, B1 and B2
    // come out as A1 and A2, and the response is flat.
    const auto R2 = (4.0 * (p0 - p1) * A2 + (A1 - A0)) * v * v;
    const auto R1 = (A0 * p0 + A1 * p1 + 4.0 * p0 * p1 * A2) * v * v;
    const auto B2 = (R1 - R2 * p1 - A0) / (4.0 * p1 * p1);
    const auto B1 = 4.0 * (p1 - p0) * B2 + R2 + A0;
    const auto W = (std::sqrt (A0) + std::sqrt (B1)) / 2.0;
    const auto b0 = (W + std::sqrt (W * W + B2)) / 2.0;
    return { b0, (std::sqrt (A0) - std::sqrt (B1)) / 2.0, -B2 / (4.0 * b0), a1, a2 };
}

/** Matches the analog one-pole low-pass at 0 Hz and at Nyquist. */
inline Coefficients matchedFirstOrderLowPass (double f)
{
    const auto w = omega (f);
    // h is the analog gain at Nyquist, 0.707 for f = 24 kHz; f must be above 0.
    const auto h = 2.0 / std::sqrt (std::pow (2.0 * pi / w, 2.0) + 4.0);
    // r is the gain at a third matched point. Below about 13.9 kHz h is under 0.5, so r is 0.707
    // and that point is f itself; higher cutoffs move it below f.
    const auto r = std::max (std::sqrt (h), std::sqrt (0.5));
    const auto q = 1.0 - r * r;
    const auto v = std::tan (std::sqrt (q) * w / (2.0 * r)) * std::sqrt ((r * r - h * h) * q) / q;
    return { (v + h) / (v + 1.0), (v - h) / (v + 1.0), 0.0, (v - 1.0) / (v + 1.0), 0.0 };
}

/** Matches the analog two-pole low-pass at 0 Hz, fs/6 and fs/3. */
inline Coefficients matchedSecondOrderLowPass (double f, double q = 0.707)
{
    const auto w = omega (f);
    const auto zeta = 1.0 / (2.0 * q);
    // Needs q of at least 0.5: a smaller one makes zeta exceed 1 and the square root NaN.
    const auto a1 = -2.0 * std::exp (-zeta * w) * std::cos (std::sqrt (1.0 - zeta * zeta) * w);
    const auto a2 = std::exp (-w / q);
    auto analog = [w, q] (double bigOmega) {
        return std::abs (w * w / std::complex<double> (w * w - bigOmega * bigOmega, w / q * bigOmega));
    };
    // m1 and m2 are the denominator's magnitudes at fs/6 and fs/3; times the analog gain they give
    // what the numerator must reach there.
    const auto m1 = std::sqrt (1.0 + a1 - a2 + a1 * a1 + a1 * a2 + a2 * a2);
    const auto m2 = std::sqrt (1.0 - a1 - a2 + a1 * a1 - a1 * a2 + a2 * a2);
    const auto B0 = std::abs (1.0 + a1 + a2), B1 = analog (pi / 3.0) * m1, B2 = analog (2.0 * pi / 3.0) * m2;
    // B1 and B2 squared differ by 2 * b1 * (B0 - b1), a quadratic in b1 whose smaller root is
    // taken. The three coefficients then add up to B0, which gives 0 dB at 0 Hz.
    const auto b1 = (B0 - std::sqrt (B0 * B0 - 2.0 * B1 * B1 + 2.0 * B2 * B2)) / 2.0;
    const auto b2 = (3.0 * (B0 - b1) - std::sqrt (12.0 * B1 * B1 - 3.0 * B0 * B0 - 6.0 * B0 * b1 - 3.0 * b1 * b1)) / 6.0;
    return { B0 - b1 - b2, b1, b2, a1, a2 };
}

/** Audio EQ Cookbook shelves, with a bandwidth of 1/Q octaves. */
inline Coefficients shelf (bool high, double f, double q, double gainDb)
{
    const auto w = omega (f);
    // A is the square root of the linear gain, because the shelf's flat end reaches A squared: -6
    // dB gives A = 0.708 and a gain of 0.501.
    const auto A = std::pow (10.0, gainDb / 40.0), c = std::cos (w);
    const auto e = 2.0 * std::sqrt (A) * std::sin (w) * std::sinh (std::log (2.0) / (2.0 * q));
    // The sign s mirrors the low shelf into the high one by flipping each cosine term and both
    // middle coefficients.
    const auto s = high ? -1.0 : 1.0;
    const auto a0 = (A + 1.0) + s * (A - 1.0) * c + e;
    return { A * ((A + 1.0) - s * (A - 1.0) * c + e) / a0,
             s * 2.0 * A * ((A - 1.0) - s * (A + 1.0) * c) / a0,
             A * ((A + 1.0) - s * (A - 1.0) * c - e) / a0,
             -s * 2.0 * ((A - 1.0) + s * (A + 1.0) * c) / a0,
             ((A + 1.0) + s * (A - 1.0) * c - e) / a0 };
}
} // namespace design

/** The fixed filters every wet block passes: 70 Hz and 30 Hz low cuts. */
inline double fixedFiltersDb (double frequency)
{
    return design::secondOrderHighPass (70.0).magnitudeDb (frequency) + design::secondOrderHighPass (30.0).magnitudeDb (frequency);
}

/** The soft clipper's gain for small signals: 10^(-0.0005). */
inline double clipperGainDb() { return 20.0 * -0.0005; }

/** A tone's share of the proportion v on an octave scale from a to b. */
inline double octaveScale (double a, double b, double v) { return a * std::pow (b / a, v); }
} // namespace chaintest
