#include "dsp/stages/WashProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minimumWashSeconds = 0.1f;
constexpr float washRangeSeconds = 4.9f;
// "Amb Wash" within a millisecond of its minimum counts as off, whatever
// precision the host value went through.
constexpr float washOffTolerance = 0.001f / washRangeSeconds;
// Both returns' levels glide to a new value instead of stepping per block.
constexpr double levelRampSeconds = 0.02;
// The echo: a quarter note on the left line, an eighth on the right.
constexpr int leftDivision = 10;
constexpr int rightDivision = 7;
// The ambience has rung out once it has fallen by 60 dB.
constexpr double rungOut = 0.001;

/** "Amb Call" (0 to 100 %) as the echo's feedback, 0 to 0.85. */
float echoFeedback (float percent) noexcept
{
    return percent / 100.0f * 85.0f / 100.0f;
}
} // namespace

WashProcessor::WashProcessor()
{
    delay.setFeedbackFilterFrequency (7000.0f);
    delay.setFeedback (0.5f);
    delay.setLowPassFrequency (7000.0f);
    delay.setRouting (SyncedDelay::pingPong);
    delay.setDivision (SyncedDelay::left, leftDivision);
    delay.setDivision (SyncedDelay::right, rightDivision);
    delay.setWidth (0.75f);

    lowShelf.setType (BiquadFilter::lowShelf);
    lowShelf.setFrequency (182.0f);
    lowShelf.setGainDecibels (-23.0f);
    lowShelf.setQ (0.4);
    highShelf.setType (BiquadFilter::highShelf);
    highShelf.setFrequency (6200.0f);
    highShelf.setGainDecibels (-11.2f);
    highShelf.setQ (0.4);

    for (auto* level : { &reverbLevel, &delayLevel })
    {
        level->getProcessor().setGainLinear (1.0f);
        level->getProcessor().setRampDurationSeconds (levelRampSeconds);
    }
}

void WashProcessor::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    delay.prepare (spec);
    lowShelf.prepare (spec);
    highShelf.prepare (spec);
    reverb.prepare (spec);
    reverbLevel.prepare (spec);

    reverb.setLowPassFrequency (12000.0f);
    reverb.setDampingFrequency (8000.0f);
    reverb.setHighPassFrequency (150.0f);
    reverb.setSize (50.0f);

    delayLevel.prepare (spec);

    // The working copies never grow on the audio thread: blocks reach this
    // stage in slices of at most the prepared size.
    const auto channels = juce::jmax (2, (int) spec.numChannels);
    delayCopy.setSize (channels, (int) spec.maximumBlockSize, false, false, true);
    reverbCopy.setSize (channels, (int) spec.maximumBlockSize, false, false, true);
}

void WashProcessor::copyInto (juce::AudioBuffer<float>& copy, const juce::AudioBuffer<float>& send) noexcept
{
    copy.setSize (send.getNumChannels(), send.getNumSamples(), false, false, true);

    for (int c = 0; c < send.getNumChannels(); ++c)
        copy.copyFrom (c, 0, send, c, 0, send.getNumSamples());
}

void WashProcessor::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    copyInto (delayCopy, buffer);

    auto* const* delayed = delayCopy.getArrayOfWritePointers();
    delay.process (delayed, numChannels, numSamples);
    BiquadFilter* shelves[] { &lowShelf, &highShelf };
    BiquadFilter::processInSeries (shelves, std::size (shelves), delayed, numChannels, numSamples);
    delayLevel.process (delayed, numChannels, numSamples);

    // At the "Amb Wash" minimum the reverb's level glides to 0; once it has
    // arrived, the reverb is skipped and costs nothing.
    const auto reverbRuns = reverbActive || reverbLevel.getProcessor().isSmoothing();

    if (reverbRuns)
    {
        copyInto (reverbCopy, buffer);
        reverb.process (reverbCopy.getArrayOfWritePointers(), numChannels, numSamples);
        reverbLevel.process (reverbCopy.getArrayOfWritePointers(), numChannels, numSamples);
        reverbHoldsTail = true;
    }
    else if (reverbHoldsTail)
    {
        // What its lines hold now would come back, long stale, when the
        // reverb is switched on again.
        reverb.reset();
        reverbHoldsTail = false;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        buffer.copyFrom (c, 0, delayCopy, c, 0, numSamples);

        if (reverbRuns)
            buffer.addFrom (c, 0, reverbCopy, c, 0, numSamples);
    }
}

bool WashProcessor::isQuiet() const noexcept
{
    if (restsOffOnBoth())
        return true;

    // A reverb that has faded out is skipped (and cleared on the next block), whatever it holds.
    const auto reverbRuns = reverbActive || reverbLevel.getProcessor().isSmoothing();

    return levelRests() && delay.isQuiet() && lowShelf.isQuiet() && highShelf.isQuiet()
        && ! delayLevel.getProcessor().isSmoothing() && delayLevel.levelRests()
        && ! reverbLevel.getProcessor().isSmoothing() && reverbLevel.levelRests()
        && (! reverbRuns || reverb.isQuiet());
}

void WashProcessor::setCall (float percent) noexcept
{
    if (! std::isfinite (percent))
        return;

    const auto c = juce::jlimit (0.0f, 100.0f, percent);
    const auto x = c / 100.0f;
    const auto xSquared = (double) x * (double) x;

    delay.setFeedback (echoFeedback (c));
    delay.setWidth ((juce::jlimit (0.2f, 0.65f, x) - 0.2f) / 0.45f * 50.0f / 100.0f * 0.5f + 0.5f);
    setDelayLevel ((float) (xSquared * 0.5));
    delay.setLowPassFrequency ((float) (10000.0 - xSquared * 6000.0));
}

void WashProcessor::setWash (float seconds) noexcept
{
    if (! std::isfinite (seconds))
        return;

    const auto x = juce::jlimit (0.0f, 1.0f, (seconds - minimumWashSeconds) / washRangeSeconds);
    reverbActive = x > washOffTolerance;

    // Switched off, the reverb fades out with the decay it rang with: cut
    // short at once, its tail would drop in one sample.
    if (reverbActive)
        reverb.setDecayTime (seconds * 1000.0f);
    setReverbLevel (reverbActive ? x * x : 0.0f);
    reverb.setEnabled (reverbActive);
}

double WashProcessor::getTailSeconds (float callPercent, float washSeconds) const noexcept
{
    if (! (std::isfinite (callPercent) && std::isfinite (washSeconds)))
        return 0.0;

    // Every round through both lines takes a beat and a half and loses at
    // least the feedback: the filters on the way only take more.
    auto echoSeconds = 0.0;
    const auto feedback = (double) echoFeedback (juce::jlimit (0.0f, 100.0f, callPercent));

    if (feedback > 0.0)
    {
        const auto rounds = std::max (1.0, std::ceil (std::log (rungOut) / std::log (feedback)));
        const auto beatMs = 60000.0f / delay.getTempo();
        const auto roundMs = SyncedDelay::divisionTime (beatMs, leftDivision) + SyncedDelay::divisionTime (beatMs, rightDivision);
        echoSeconds = rounds * (double) roundMs * 0.001;
    }

    // The reverb falls by 60 dB in its decay time, from when its answer to
    // the last of the input has begun.
    const auto reverbSeconds = (double) juce::jmax (0.0f, washSeconds) + PowerReverb::longestPathSeconds;

    return std::max (echoSeconds, reverbSeconds);
}

void WashProcessor::reset() noexcept
{
    delay.reset();
    lowShelf.clearHistory();
    highShelf.clearHistory();
    reverb.reset();
}

void WashProcessor::setReverbLevel (float gain) noexcept
{
    reverbLevel.getProcessor().setGainLinear (gain);
}

void WashProcessor::setDelayLevel (float gain) noexcept
{
    delayLevel.getProcessor().setGainLinear (gain);
}
