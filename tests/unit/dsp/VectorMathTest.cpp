#include <gtest/gtest.h>

#include "dsp/blocks/VectorMath.h"
#include "dsp/blocks/VectorUnit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
enum class Function { exp, log2, sinHalfPi, tanh };

TB_VECTOR_KERNEL void evaluate (Function f, const float* x, float* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        switch (f)
        {
            case Function::exp:       y[i] = VectorMath::exp (x[i]); break;
            case Function::log2:      y[i] = VectorMath::log2 (x[i]); break;
            case Function::sinHalfPi: y[i] = VectorMath::sinHalfPi (x[i]); break;
            case Function::tanh:      y[i] = VectorMath::tanh (x[i]); break;
        }
    }
}

TB_ON_WIDE_VECTOR_UNIT void evaluateOnWideUnit (Function f, const float* x, float* y, int n) noexcept
{
    evaluate (f, x, y, n);
}

/** The function on both units this machine has: the plain one, and the
    wide one (whose fused multiply-adds round differently) where present. */
std::vector<std::vector<float>> onEveryUnit (Function f, const std::vector<float>& x)
{
    std::vector<std::vector<float>> results (1, std::vector<float> (x.size()));
    evaluate (f, x.data(), results[0].data(), (int) x.size());

    if (VectorUnit::machineHasWide())
    {
        results.emplace_back (x.size());
        evaluateOnWideUnit (f, x.data(), results[1].data(), (int) x.size());
    }

    return results;
}

float fromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

std::uint32_t toBits (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** Every 1009th float from `from` to `to` (of one sign), both ends included. */
std::vector<float> floatsBetween (float from, float to)
{
    std::vector<float> x;

    for (auto bits = toBits (from); bits < toBits (to); bits += 1009)
        x.push_back (fromBits (bits));

    x.push_back (to);
    return x;
}

/** How many units in the last place of the exact value's float a result lies from it. */
double ulpsFrom (float result, double exact)
{
    const auto nearest = std::abs ((float) exact);
    const auto ulp = (double) std::nextafter (nearest, std::numeric_limits<float>::infinity()) - (double) nearest;
    return std::abs ((double) result - exact) / ulp;
}

struct AccuracyCase
{
    const char* name;
    Function function;
    float from, to;
    double (*exact) (double);
    double mostUlps;
};

double exactSinHalfPi (double x) { return std::sin (juce::MathConstants<double>::halfPi * x); }
double exactExp (double x) { return std::exp (x); }
double exactLog2 (double x) { return std::log2 (x); }
double exactTanh (double x) { return std::tanh (x); }

// Over the ranges the chain uses, both signs where the function takes them:
// the compressors' gains (e^x down to -11.5) and levels (log2 from the
// smallest normal up), the drive's sine clipper and tanh, whose exponential
// serves beyond 0.625.
const AccuracyCase accuracyCases[] {
    { "exp", Function::exp, 1.0e-30f, 88.0f, exactExp, 2.0 },
    { "log2", Function::log2, std::numeric_limits<float>::min(), 1.0e30f, exactLog2, 3.0 },
    { "sinHalfPi", Function::sinHalfPi, 1.0e-30f, 1.0f, exactSinHalfPi, 4.0 },
    { "tanh", Function::tanh, 1.0e-30f, 30.0f, exactTanh, 2.0 },
};
} // namespace

TEST (VectorMath, StaysWithinAFewUlpOnEveryUnit)
{
    for (const auto& c : accuracyCases)
    {
        auto x = floatsBetween (c.from, c.to);

        if (c.function != Function::log2)
            for (size_t i = 0, n = x.size(); i < n; ++i)
                x.push_back (-x[i]);

        // exp down to -87 only: below, it holds the smallest result.
        if (c.function == Function::exp)
            x.erase (std::remove_if (x.begin(), x.end(), [] (float v) { return v < -87.0f; }), x.end());

        const auto results = onEveryUnit (c.function, x);

        for (size_t unit = 0; unit < results.size(); ++unit)
        {
            auto worst = 0.0;
            auto worstAt = 0.0f;

            for (size_t i = 0; i < x.size(); ++i)
            {
                const auto ulps = ulpsFrom (results[unit][i], c.exact ((double) x[i]));

                if (! (ulps <= worst))
                {
                    worst = ulps;
                    worstAt = x[i];
                }
            }

            EXPECT_LE (worst, c.mostUlps) << c.name << (unit == 0 ? " on the plain unit" : " on the wide unit") << ", worst at " << worstAt;
        }
    }
}

TEST (VectorMath, ExactWhereTheChainNeedsIt)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // A gain of 0 dB leaves a sample bit for bit; powers of two have whole logarithms.
    const std::vector<float> expArguments { 0.0f, -1000.0f, 1000.0f, nan };
    const std::vector<float> log2Arguments { 1.0f, 2.0f, 0.5f, 1024.0f, std::numeric_limits<float>::min() };
    const std::vector<float> sineArguments { 0.0f, 1.0f, -1.0f };
    const std::vector<float> tanhArguments { 0.0f, infinity, -infinity, 30.0f, nan };

    for (const auto& e : onEveryUnit (Function::exp, expArguments))
    {
        EXPECT_EQ (e[0], 1.0f);
        EXPECT_NEAR (e[1], std::exp (-87.0), 1.0e-44);
        EXPECT_TRUE (std::isfinite (e[2]));
        EXPECT_TRUE (std::isnan (e[3]));
    }

    for (const auto& l : onEveryUnit (Function::log2, log2Arguments))
        EXPECT_EQ (l, (std::vector<float> { 0.0f, 1.0f, -1.0f, 10.0f, -126.0f }));

    for (const auto& s : onEveryUnit (Function::sinHalfPi, sineArguments))
    {
        EXPECT_EQ (s[0], 0.0f);
        EXPECT_LE (s[1], 1.0f);
        EXPECT_GE (s[1], 1.0f - 2.0f * std::numeric_limits<float>::epsilon());
        EXPECT_EQ (s[2], -s[1]);
    }

    for (const auto& t : onEveryUnit (Function::tanh, tanhArguments))
    {
        EXPECT_EQ (t[0], 0.0f);
        EXPECT_EQ (t[1], 1.0f);
        EXPECT_EQ (t[2], -1.0f);
        EXPECT_EQ (t[3], 1.0f);
        EXPECT_TRUE (std::isnan (t[4]));
    }
}
