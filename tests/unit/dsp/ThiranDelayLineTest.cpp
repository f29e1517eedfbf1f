/*
 * Runs ThiranDelayLine in lockstep with JUCE's Thiran delay line and demands bit-equal output
 * while the delay moves, then checks that clearing leaves no trace of earlier input. Both tests
 * pop before they push.
 */
#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>

#include "dsp/blocks/ThiranDelayLine.h"

#include <cmath>

namespace
{
using JuceLine = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran>;

/** A delay swept across whole and fractional values, past both ends, and
    held, as the echo's glide moves it. */
float delayAt (int i, int capacity)
{
    if (i % 3000 < 1000)
        return 37.25f;

    // For a capacity of 100 the formula spans -13 to 107, so it leaves the valid range at both
    // ends.
    return (float) capacity * (0.5f + 0.6f * std::sin ((float) i * 0.0007f)) - 3.0f;
}
} // namespace

TEST (ThiranDelayLine, MatchesJuceDelayLineSampleForSample)
{
    for (const auto capacity : { 0, 3, 100, 4801 })
    {
        JuceLine reference;
        reference.setMaximumDelayInSamples (capacity);
        reference.prepare ({ 48000.0, 512, 1 });

        ThiranDelayLine line;
        line.setMaximumDelayInSamples (capacity);
        ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

        juce::Random random (capacity);

        for (int i = 0; i < 20000; ++i)
        {
            // The echo's order: pop with the current delay, then push.
            const auto delay = delayAt (i, capacity);
            // The reference gets a delay already limited to its range, the tested line the raw
            // one, so equal output also shows that the line limits it alike.
            reference.setDelay (juce::jlimit (0.0f, (float) reference.getMaximumDelayInSamples(), delay));
            line.setDelay (delay);

            const auto expected = reference.popSample (0);
            ASSERT_EQ (line.pop(), expected) << "capacity " << capacity << ", sample " << i;

            // Both lines receive the same sample, built from the reference's output.
            const auto x = random.nextFloat() - 0.5f + 0.7f * expected;
            reference.pushSample (0, x);
            line.push (x);
        }
    }
}

TEST (ThiranDelayLine, ClearSilencesTheLineAndKeepsItsSize)
{
    ThiranDelayLine line;
    line.setMaximumDelayInSamples (480);
    line.setDelay (100.5f);

    // 1000 ones exceed the 480-sample capacity.
    for (int i = 0; i < 1000; ++i)
    {
        line.pop();
        line.push (1.0f);
    }

    line.clear();
    EXPECT_EQ (line.getMaximumDelayInSamples(), 480);

    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ (line.pop(), 0.0f) << i;
        line.push (0.0f);
    }
}
