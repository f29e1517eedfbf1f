#include "dsp/stages/SyncedDelay.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double minimumCapacitySeconds = 4.0;
constexpr double rampSeconds = 0.02;
constexpr double timeGlideMs = 200.0;

bool isValidDivision (int index) noexcept
{
    return index >= 0 && index < SyncedDelay::numDivisions;
}

float beatLengthMs (float bpm) noexcept
{
    return 1.0f / (bpm / 60.0f) * 1000.0f;
}
} // namespace

SyncedDelay::SyncedDelay()
{
    feedbackFilter.setType (HighOrderFilter::lowPass);
    feedbackFilter.setOrder (1);
    outputLowPass.setType (BiquadFilter::matchedSecondOrderLowPass);
    outputLowPass.setFrequency (lowPassFrequency);
}

float SyncedDelay::divisionTime (float beatMs, int index) noexcept
{
    switch (index)
    {
        case 0:  return beatMs * 0.125f * 2.0f / 3.0f;
        case 1:  return beatMs * 0.125f;
        case 2:  return beatMs * 0.125f * 1.5f;
        case 3:  return beatMs * 0.25f * 2.0f / 3.0f;
        case 4:  return beatMs * 0.25f;
        case 5:  return beatMs * 0.25f * 1.5f;
        case 6:  return beatMs * 0.5f * 2.0f / 3.0f;
        case 7:  return beatMs * 0.5f;
        case 8:  return beatMs * 0.75f;
        case 9:  return beatMs * 2.0f / 3.0f;
        case 10: return beatMs;
        case 11: return beatMs * 1.5f;
        case 12: return beatMs * 4.0f / 3.0f;
        case 13: return beatMs * 2.0f;
        case 14: return beatMs * 3.0f;
        case 15: return beatMs * 4.0f;
        case 16: return beatMs * 8.0f;
        default: return beatMs * 16.0f;
    }
}

void SyncedDelay::setFeedback (float amount) noexcept
{
    feedback.setTargetValue (amount);
}

void SyncedDelay::setWidth (float newWidth) noexcept
{
    width = newWidth;
    widthSmoother.setTargetValue (newWidth);
}

void SyncedDelay::setLowPassFrequency (float hz) noexcept
{
    lowPassFrequency = hz;
    outputLowPass.setFrequency (hz);
}

void SyncedDelay::setFeedbackFilterFrequency (float hz) noexcept
{
    feedbackFilter.setFrequency (hz);
}

void SyncedDelay::setRouting (int newRouting) noexcept
{
    if (newRouting != routing && newRouting >= separate && newRouting <= cross)
        pendingRouting = newRouting;

    feedGain.setTargetValue (0.0f);
}

void SyncedDelay::setDivision (Side side, int index)
{
    if (! isValidDivision (index))
        return;

    divisions[(size_t) side] = index;
    updateDelayTimes();
    ensureCapacity();
}

void SyncedDelay::updateTempo (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    // The host's tempo is outside input: a zero, negative, non-finite or
    // absurd value would freeze the echo or ask for lines of any length.
    if (const auto bpm = position.getBpm())
        if (std::isfinite (*bpm) && *bpm >= (double) minimumTempo && *bpm <= (double) maximumTempo)
            tempo.store ((float) *bpm, std::memory_order_relaxed);

    updateDelayTimes();
}

void SyncedDelay::updateDelayTimes() noexcept
{
    const auto beat = beatLengthMs (getTempo());

    for (size_t side = 0; side < delayTimes.size(); ++side)
        delayTimes[side] = divisionTime (beat, divisions[side]);
}

int SyncedDelay::requiredCapacity() const noexcept
{
    const auto slowestBeat = beatLengthMs (minimumTempo);
    const auto longestMs = juce::jmax (divisionTime (slowestBeat, divisions[left]),
                                       divisionTime (slowestBeat, divisions[right]));
    const auto fs = getSampleRate();

    return juce::jmax ((int) (fs * minimumCapacitySeconds), (int) ((double) (longestMs * 0.001f) * fs) + 1);
}

int SyncedDelay::getCapacity() const noexcept
{
    return lines[0].getMaximumDelayInSamples();
}

void SyncedDelay::ensureCapacity()
{
    if (! prepared)
        return;

    const auto required = requiredCapacity();

    for (auto& line : lines)
        if (line.getMaximumDelayInSamples() < required)
            line.setMaximumDelayInSamples (required);
}

void SyncedDelay::reset() noexcept
{
    for (auto& line : lines)
        line.clear();

    quietSamples = std::numeric_limits<int>::max();
    feedbackFilter.clearHistory();
    outputLowPass.clearHistory();
}

void SyncedDelay::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    // The routings address both of the feedback filter's channels, also for
    // a mono block.
    const juce::dsp::ProcessSpec stereo { spec.sampleRate, spec.maximumBlockSize, 2 };
    const auto capacity = requiredCapacity();

    for (auto& line : lines)
        line.setMaximumDelayInSamples (capacity);

    prepared = true;
    quietSamples = std::numeric_limits<int>::max();
    feedbackFilter.prepare (stereo);

    // After every prepare the times glide up from 0 ms.
    glidedTimes.fill (0.0);
    lineDelays.fill (-1.0f);
    glideCoefficient = 1.0 - std::exp (-1.0 / (spec.sampleRate * 0.001 * timeGlideMs));

    feedGain.reset (spec.sampleRate, rampSeconds);
    widthSmoother.reset (spec.sampleRate, rampSeconds);
    widthSmoother.setCurrentAndTargetValue (width);
    outputLowPass.prepare (stereo);
}

bool SyncedDelay::isSteady() const noexcept
{
    // The glide has reached its fixed point when a step no longer moves it;
    // every sample after that is the same delay, already set on the lines.
    for (size_t side = 0; side < glidedTimes.size(); ++side)
    {
        const auto t = glidedTimes[side];

        if (t + ((double) delayTimes[side] - t) * glideCoefficient != t || lineDelayFor (t) != lineDelays[side])
            return false;
    }

    return ! ramps();
}

bool SyncedDelay::ramps() const noexcept
{
    // A feed resting at 0 would switch the routing on the next sample.
    return feedGain.isSmoothing() || feedback.isSmoothing() || widthSmoother.isSmoothing()
        || juce::approximatelyEqual (feedGain.getTargetValue(), 0.0f);
}

bool SyncedDelay::isQuiet() const noexcept
{
    return restsOffOnBoth()
        || (levelRests() && ! ramps() && quietSamples > getCapacity()
            && feedbackFilter.isQuiet() && outputLowPass.isQuiet());
}

float SyncedDelay::lineDelayFor (double milliseconds) const noexcept
{
    return (float) juce::jlimit (0.0, (double) getCapacity(), milliseconds * (getSampleRate() * 0.001));
}

std::array<float, 2> SyncedDelay::targetLineDelays() const noexcept
{
    return { lineDelayFor (delayTimes[left]), lineDelayFor (delayTimes[right]) };
}

bool SyncedDelay::glideStep (const std::array<float, 2>& targets) noexcept
{
    // Once the glide has settled the delay stays put: the line's
    // fractional coefficients need no new division per sample.
    auto moved = false;

    for (size_t side = 0; side < glidedTimes.size(); ++side)
    {
        const auto before = glidedTimes[side];
        glidedTimes[side] += ((double) delayTimes[side] - glidedTimes[side]) * glideCoefficient;
        const auto delay = lineDelayFor (glidedTimes[side]);

        // The glide only closes in on its target from here: the delay in
        // samples would stay the target's, so the glide ends at once
        // rather than seconds later in the last bits of a double.
        if (delay == targets[side])
            glidedTimes[side] = delayTimes[side];

        moved = moved || glidedTimes[side] != before;

        if (delay != lineDelays[side])
        {
            lines[side].setDelay (delay);
            lineDelays[side] = delay;
        }
    }

    return moved;
}

void SyncedDelay::advanceAtRest (int numSamples) noexcept
{
    // Off, the delay is not processed and its glide waits; settled, the
    // glide stays where it is.
    if (restsOffOnBoth())
        return;

    if (! prepared)
        return;

    const auto targets = targetLineDelays();

    for (int i = 0; i < numSamples; ++i)
        if (! glideStep (targets))
            break;
}

template <bool measure>
void SyncedDelay::processSteady (float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    if (routing == pingPong)
        processSteady<pingPong, measure> (leftSamples, rightSamples, numSamples);
    else if (routing == cross)
        processSteady<cross, measure> (leftSamples, rightSamples, numSamples);
    else
        processSteady<separate, measure> (leftSamples, rightSamples, numSamples);
}

template <int routingToRun, bool measure>
void SyncedDelay::processSteady (float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    // Nothing glides or ramps: the same arithmetic as the general loop with
    // its constants taken out (the feed's gain of 1 changes no sample), run
    // in chunks no longer than the shorter delay. Within a chunk nothing
    // popped was pushed in it, so each step runs over the whole chunk (the
    // feeds and outputs vectorised), and every line and filter channel sees
    // its own steps in the same order as sample by sample.
    const auto fb = feedback.getTargetValue();
    const auto w = widthSmoother.getTargetValue();
    auto& lineL = lines[left];
    auto& lineR = lines[right];
    const auto chunk = juce::jlimit (1, maxChunk, juce::jmin (lineL.getWholeDelay(), lineR.getWholeDelay()));
    // Signal in: the lines are not going quiet, nothing to measure.
    auto written = measure ? 0.0f : lineFloor;
    std::array<float, maxChunk> dL, dR, inLeft, inRight;

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = juce::jmin (chunk, numSamples - start);
        auto* xL = leftSamples + start;
        auto* xR = rightSamples + start;

        for (int j = 0; j < n; ++j)
            dL[(size_t) j] = lineL.pop();

        for (int j = 0; j < n; ++j)
            dR[(size_t) j] = lineR.pop();

        for (size_t j = 0; j < (size_t) n; ++j)
        {
            if constexpr (routingToRun == pingPong)      { inLeft[j] = xL[j] + xR[j] + fb * dR[j]; inRight[j] = dL[j]; }
            else if constexpr (routingToRun == cross)    { inLeft[j] = xL[j] + fb * dR[j];         inRight[j] = xR[j] + fb * dL[j]; }
            else                                         { inLeft[j] = xL[j] + fb * dL[j];         inRight[j] = xR[j] + fb * dR[j]; }
        }

        feedbackFilter.filterSamples (inLeft.data(), inRight.data(), n);

        for (size_t j = 0; j < (size_t) n; ++j)
            lineL.push (inLeft[j]);

        for (size_t j = 0; j < (size_t) n; ++j)
            lineR.push (inRight[j]);

        if constexpr (measure)
            for (size_t j = 0; j < (size_t) n; ++j)
                written = juce::jmax (written, std::abs (inLeft[j]), std::abs (inRight[j]));

        // A mono block has one channel for both: its sample ends as the right one, as in the general loop.
        for (size_t j = 0; j < (size_t) n; ++j)
        {
            xL[j] = w * dL[j] + (1.0f - w) * dR[j];
            xR[j] = w * dR[j] + (1.0f - w) * dL[j];
        }
    }

    quietSamples = countQuietSamples (quietSamples, written, numSamples);
}

void SyncedDelay::processGliding (float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    auto written = 0.0f;
    const auto targets = targetLineDelays();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = feedGain.getNextValue();
        glideStep (targets);

        const auto dL = lines[left].pop();
        const auto dR = lines[right].pop();
        const auto fb = feedback.getNextValue();
        const auto xL = leftSamples[i];
        const auto xR = rightSamples[i];

        float inLeft = 0.0f, inRight = 0.0f;

        switch (routing)
        {
            case pingPong: inLeft = xL + xR + fb * dR; inRight = dL; break;
            case cross:    inLeft = xL + fb * dR;      inRight = xR + fb * dL; break;
            default:       inLeft = xL + fb * dL;      inRight = xR + fb * dR; break;
        }

        const auto pushLeft = processSampleMixedInline (feedbackFilter, inLeft, 0) * g;
        const auto pushRight = processSampleMixedInline (feedbackFilter, inRight, 1) * g;
        lines[left].push (pushLeft);
        lines[right].push (pushRight);
        written = juce::jmax (written, std::abs (pushLeft), std::abs (pushRight));

        // The feed has faded out: switch the routing and fade back in.
        if (juce::approximatelyEqual (feedGain.getTargetValue(), 0.0f) && ! feedGain.isSmoothing())
        {
            feedGain.setTargetValue (1.0f);
            routing = pendingRouting;
        }

        const auto w = widthSmoother.getNextValue();
        leftSamples[i] = w * dL + (1.0f - w) * dR;
        rightSamples[i] = w * dR + (1.0f - w) * dL;
    }

    quietSamples = countQuietSamples (quietSamples, written, numSamples);
}

void SyncedDelay::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    if (numChannels > 0 && prepared)
    {
        auto* leftSamples = buffer.getWritePointer (0);
        auto* rightSamples = buffer.getWritePointer (numChannels > 1 ? 1 : 0);
        feedbackFilter.beginSampleBlock();

        if (! isSteady())
            processGliding (leftSamples, rightSamples, numSamples);
        else if (isBelowLineFloor (buffer))
            processSteady<true> (leftSamples, rightSamples, numSamples);
        else
            processSteady<false> (leftSamples, rightSamples, numSamples);
    }

    outputLowPass.process (buffer.getArrayOfWritePointers(), numChannels, numSamples);
}
