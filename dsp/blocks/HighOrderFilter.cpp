/*
 * Builds a low-pass or high-pass of adjustable order from a chain of biquad stages, each fed by
 * the one before. Setters that change a value go through updateStages, which redesigns the stages
 * the order needs and disables the rest. Blocks run through processInternal or processInSeries;
 * runs of samples go through filterSamples, which visits only the first stagesInUse stages, a
 * count that beginSampleBlock trims and updateStages resets to the full chain.
 */
#include "dsp/blocks/HighOrderFilter.h"

#include <cmath>

void HighOrderFilter::setType (Type newType) noexcept
{
    if (newType != type)
    {
        type = newType;
        updateStages();
    }
}

void HighOrderFilter::setFrequency (double newFrequencyHz) noexcept
{
    // A NaN equals nothing, so without the finite test it would count as a change and be stored.
    if (std::isfinite (newFrequencyHz) && ! juce::approximatelyEqual (newFrequencyHz, frequency))
    {
        frequency = newFrequencyHz;
        updateStages();
    }
}

void HighOrderFilter::setQ (double newQ) noexcept
{
    if (std::isfinite (newQ) && ! juce::approximatelyEqual (newQ, q))
    {
        q = newQ;
        updateStages();
    }
}

void HighOrderFilter::setOrder (int newOrder) noexcept
{
    jassert (newOrder <= maxOrder);
    // Order 0 is valid and turns every stage off.
    newOrder = juce::jlimit (0, maxOrder, newOrder);

    if (newOrder != order)
    {
        order = newOrder;
        updateStages();
    }
}

void HighOrderFilter::updateStages() noexcept
{
    // A stage enabled below, or one starting to fade out, may lie beyond the count last trimmed by
    // beginSampleBlock.
    stagesInUse = maxStages;

    // Order 5 gives 2 + 1 = 3 stages, the last of them first-order.
    const auto numUsed = order / 2 + order % 2;
    const auto isOdd = order % 2 != 0;

    for (int i = 0; i < maxStages; ++i)
    {
        auto& stage = stages[(size_t) i];
        const auto used = i < numUsed;
        stage.setEnabled (used);

        if (! used)
            continue;

        const auto firstOrder = isOdd && i == numUsed - 1;

        if (type == lowPass)
            stage.setType (firstOrder ? BiquadFilter::matchedFirstOrderLowPass : BiquadFilter::matchedSecondOrderLowPass);
        else
            stage.setType (firstOrder ? BiquadFilter::firstOrderHighPass : BiquadFilter::secondOrderHighPass);

        // setType only stores the design and the two setters recompute only on a changed value, so
        // a new type alone would otherwise not take effect.
        stage.updateCoefficients();
        stage.setFrequency ((float) frequency);

        // Butterworth Qs: order 4 gives 1 / (2 sin 22.5°) = 1.307, then 1 / (2 sin 67.5°) = 0.541.
        // Only the first stage is scaled by q, by a factor of 1 at q = 0.7071; at order 2 its Q is
        // q itself.
        auto stageQ = 1.0 / (2.0 * std::sin ((2.0 * (i + 1) - 1.0) * juce::MathConstants<double>::pi / (2.0 * order)));

        if (i == 0)
            stageQ *= q / (1.0 / std::sqrt (2.0));

        stage.setQ (stageQ);
    }
}

void HighOrderFilter::filterSamples (float* samples, int numSamples, int channel) noexcept
{
    if (restsOff (channel))
        return;

    // Ramping, the cascade's own level mixes sample by sample.
    if (! restsFullyWet (channel))
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = processSampleMixed (samples[i], channel);

        return;
    }

    for (size_t s = 0; s < stagesInUse; ++s)
        filterStageSamples (stages[s], samples, numSamples, channel);
}

void HighOrderFilter::filterStageSamples (BiquadFilter& stage, float* samples, int numSamples, int channel) noexcept
{
    if (stage.restsOff (channel))
        return;

    if (stage.restsFullyWet (channel))
        for (int i = 0; i < numSamples; ++i)
            samples[i] = stage.filterSample (samples[i], channel);
    else
        for (int i = 0; i < numSamples; ++i)
            samples[i] = stage.processSampleMixed (samples[i], channel);
}

void HighOrderFilter::filterSamples (float* channel0, float* channel1, int numSamples) noexcept
{
    if (! (restsFullyWet (0) && restsFullyWet (1)))
    {
        filterSamples (channel0, numSamples, 0);
        filterSamples (channel1, numSamples, 1);
        return;
    }

    // Each channel still sees its own steps in the same order.
    for (size_t s = 0; s < stagesInUse; ++s)
    {
        auto& stage = stages[s];

        if (stage.restsFullyWet (0) && stage.restsFullyWet (1))
        {
            stage.filterSamples (channel0, channel1, numSamples);
            continue;
        }

        filterStageSamples (stage, channel0, numSamples, 0);
        filterStageSamples (stage, channel1, numSamples, 1);
    }
}

void HighOrderFilter::beginSampleBlock() noexcept
{
    stagesInUse = maxStages;

    // Stops at the last stage still active on either channel; a resting stage before it stays in
    // the count and is skipped in filterStageSamples.
    while (stagesInUse > 0 && stages[stagesInUse - 1].restsOff (0) && stages[stagesInUse - 1].restsOff (1))
        --stagesInUse;
}

void HighOrderFilter::processInSeries (HighOrderFilter& a, HighOrderFilter& b, float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! (a.runsFullyWet() && b.runsFullyWet()))
    {
        a.process (channels, numChannels, numSamples);
        b.process (channels, numChannels, numSamples);
        return;
    }

    // All of a's stages precede b's, so a group filtered together may span both cascades and still
    // keep the series order.
    std::array<BiquadFilter*, 2 * maxStages> stages {};

    for (size_t i = 0; i < (size_t) maxStages; ++i)
    {
        stages[i] = &a.stages[i];
        stages[i + maxStages] = &b.stages[i];
    }

    // As process does for a stage running fully wet.
    a.copyFirstLevel();
    b.copyFirstLevel();
    BiquadFilter::processInSeries (stages.data(), stages.size(), channels, numChannels, numSamples);
}

void HighOrderFilter::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    for (auto& stage : stages)
        stage.prepare (spec);

    // Needs the rate from the first prepare for its designs, and sets the enabled flags that the
    // second prepare settles on.
    updateStages();

    // A first prepare starts every stage fully wet, so the stages the order leaves out
    // would fade out through their starting design (a 20 Hz low-pass) for 35 ms.
    // Preparing again lands each stage on its level at once.
    for (auto& stage : stages)
        stage.prepare (spec);
}

void HighOrderFilter::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    // A stage resting off would only pass the block through its empty dry path.
    for (auto& stage : stages)
        if (! (stage.restsOff (0) && stage.restsOff (1)))
            stage.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}
