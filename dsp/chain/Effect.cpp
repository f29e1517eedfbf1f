#include "dsp/chain/Effect.h"

#include "dsp/blocks/BranchFree.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double gainRampSeconds = 0.02;
constexpr float silenceDb = -100.0f;
constexpr float heatRangeDb = 36.0f;
constexpr float makeUpShare = 0.65f;
constexpr float duckRangeDb = 36.0f;
// Just below unity, so the clipper's negative peak (at -2) stays under full scale.
const float clipperGain = std::pow (10.0f, -0.0005f);
// Far beyond its peaks the clipper's curve has folded back to silence; held
// there, an infinite input cannot give inf / inf.
constexpr float clipperFoldedBack = 1.0e10f;

float gainFromDecibels (float decibels) noexcept
{
    return decibels > silenceDb ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

/** A NaN or an infinity from the host or a plug-in before us would stay in
    every filter, follower and line, and so would one that the chain's gains
    overflow to infinity: such samples are played as silence. */
void silenceUnplayableSamples (juce::AudioBuffer<float>& buffer) noexcept
{
    // About +600 dBFS: beyond any real signal, and far enough below the
    // largest float that no gain of the chain reaches it.
    constexpr auto largestPlayable = 1.0e30f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::abs (samples[i]) <= largestPlayable ? samples[i] : 0.0f;
    }
}

/** Whether every sample of the block is exactly 0. */
bool isDigitalSilence (const juce::AudioBuffer<float>& buffer) noexcept
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), buffer.getNumSamples());

        if (range.getStart() != 0.0f || range.getEnd() != 0.0f)
            return false;
    }

    return true;
}

void configure (BiquadFilter& filter, BiquadFilter::Type type, float frequency, double q = 0.707, float gainDb = 0.0f) noexcept
{
    filter.setType (type);
    filter.setFrequency (frequency);
    filter.setQ (q);
    filter.setGainDecibels (gainDb);
    filter.updateCoefficients();
}
} // namespace

Effect::Effect()
{
    for (auto* stage : { &inputGain, &outputGain, &cupCompensation, &makeUpGain })
        stage->getProcessor().setRampDurationSeconds (gainRampSeconds);

    cupCompensation.getProcessor().setGainLinear (1.0f);

    configure (lowCut, BiquadFilter::secondOrderHighPass, 70.0f);
    configure (sheenLowCut, BiquadFilter::firstOrderHighPass, 69.0f);
    configure (sheenDip, BiquadFilter::matchedPeak, 220.0f, 1.5);
    configure (sheenAir, BiquadFilter::highShelf, 4300.0f, 0.5);
    configure (sheenTop, BiquadFilter::matchedFirstOrderLowPass, 20000.0f);
    configure (girthLowCut, BiquadFilter::firstOrderHighPass, 20.0f);
    configure (girthShelf, BiquadFilter::lowShelf, 450.0f, (double) 0.35f);
    configure (girthDip, BiquadFilter::matchedPeak, 360.0f, (double) 0.8f);
    configure (cupLowCut, BiquadFilter::secondOrderHighPass, 20.0f);
    configure (cupPeak, BiquadFilter::matchedPeak, 1900.0f);
    configure (cupTop, BiquadFilter::matchedSecondOrderLowPass, 20000.0f);
    configure (keyFilter, BiquadFilter::lowShelf, 200.0f, 0.707, -6.0f);
    configure (finalLowCut, BiquadFilter::secondOrderHighPass, 30.0f);

    heatCompressor.setAttack (1.0f);
    heatCompressor.setRatio (12.0f);
    heatCompressor.setKnee (0.0f);
    heatCompressor.setRelease (40.0f);
    heatCompressor.setEnvelopeMode (Compressor::EnvelopeMode::level);
    heatCompressor.setHoldTime (10.0f);
    heatCompressor.setThreshold (0.0f);

    limiter.setAttack (0.0f);
    limiter.setRelease (10.0f);
    limiter.setLimiterMode();
    limiter.setThreshold (0.0f);
    limiter.setKnee (6.0f);
    limiter.setEnvelopeMode (Compressor::EnvelopeMode::gain);
    limiter.setHoldTime (0.0f);

    ducker.setAttack (0.0f);
    ducker.setRelease (360.0f);
    ducker.setRatio (4.0f);
    ducker.setHoldTime (10.0f);
    ducker.setKnee (0.0f);
    ducker.setEnvelopeMode (Compressor::EnvelopeMode::gain);
    ducker.setThreshold (0.0f);
}

//==============================================================================
void Effect::setEnabled (bool shouldBeEnabled) noexcept
{
    wake();
    MixableEffectBase::setEnabled (shouldBeEnabled);
    inputGain.setEnabled (shouldBeEnabled);
    outputGain.setEnabled (shouldBeEnabled);
}

void Effect::setInputGain (float decibels) noexcept
{
    wake();
    inputGain.getProcessor().setGainLinear (gainFromDecibels (decibels));
}

void Effect::setOutputGain (float decibels) noexcept
{
    wake();
    outputGain.getProcessor().setGainLinear (gainFromDecibels (decibels));
}

void Effect::setHeat (float percent) noexcept
{
    wake();
    const auto threshold = 0.0f - (percent / 100.0f) * heatRangeDb;
    const auto makeUp = std::max (makeUpShare * -threshold, 0.0f);

    makeUpGain.getProcessor().setGainLinear (gainFromDecibels (makeUp));
    heatCompressor.setThreshold (threshold);
    limiter.setThreshold (std::min (0.0f, threshold + limiterOffset));

    const auto heatOn = ! juce::approximatelyEqual (percent, 0.0f);

    for (auto* stage : std::initializer_list<tarnoaudio::MixableEffectBase*> { &makeUpGain, &heatCompressor, &limiter })
        stage->setEnabled (heatOn);
}

void Effect::setDrive (float percent) noexcept
{
    wake();
    drive.setDrive (percent);
    drive.setMix (percent);
}

void Effect::setSheen (float percent) noexcept
{
    wake();
    sheenAmount = percent / 100.0f;

    const auto corner = generateFreqRange (20.0f, 70.0f).convertFrom0to1 (sheenAmount);
    sheenLowCut.setFrequency (corner);
    sheenLowCut.setEnabled (corner != 20.0f);

    const auto dip = 0.0f - 5.0f * sheenAmount;
    sheenDip.setGainDecibels (dip);
    sheenDip.setEnabled (dip != 0.0f);

    const auto air = 10.0f * sheenAmount + 0.0f;
    sheenAir.setGainDecibels (air);
    sheenAir.setEnabled (air != 0.0f);

    sheenTop.setEnabled (sheenAmount != 0.0f);
}

void Effect::setGirth (float percent) noexcept
{
    wake();
    girthAmount = percent / 100.0f;

    const auto corner = generateFreqRange (20.0f, 37.0f).convertFrom0to1 (girthAmount);
    girthLowCut.setFrequency (corner);
    girthLowCut.setEnabled (corner != 20.0f);

    const auto on = girthAmount != 0.0f;
    girthShelf.setGainDecibels (15.0f * girthAmount + 0.0f);
    girthShelf.setEnabled (on);
    girthDip.setGainDecibels (0.0f - 7.0f * girthAmount);
    girthDip.setEnabled (on);
}

void Effect::setCup (float percent) noexcept
{
    wake();
    cupAmount = percent / 100.0f;
    const auto on = cupAmount != 0.0f;

    cupLowCut.setFrequency (generateFreqRange (20.0f, 325.0f).convertFrom0to1 (cupAmount));
    cupLowCut.setEnabled (on);

    const auto peak = 16.0f * cupAmount + 0.0f;
    cupPeak.setGainDecibels (peak);
    cupPeak.setEnabled (on);

    // Half the peak's boost comes off the level, so the cup shapes rather than louden.
    cupCompensation.setEnabled (! juce::approximatelyEqual (peak, 0.0f));
    cupCompensation.getProcessor().setGainLinear (gainFromDecibels (-peak * 0.5f));

    cupTop.setFrequency (generateFreqRange (4500.0f, 20000.0f).convertFrom0to1 (1.0f - cupAmount));
    cupTop.setEnabled (on);
}

void Effect::setWash (float seconds) noexcept
{
    wake();
    ambience.setWash (seconds);
}

void Effect::setCall (float percent) noexcept
{
    wake();
    ambience.setCall (percent);
}

void Effect::setDuck (float percent) noexcept
{
    wake();
    ducker.setThreshold (0.0f - (percent / 100.0f) * duckRangeDb);
    ducker.setEnabled (percent != 0.0f);
}

void Effect::updateTempo (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    ambience.getDelay().updateTempo (position);
}

double Effect::getTailSeconds (float callPercent, float washSeconds) const noexcept
{
    return ambience.getTailSeconds (callPercent, washSeconds);
}

float Effect::getGainReduction() const noexcept
{
    return heatCompressor.getGainReduction() + limiter.getGainReduction();
}

float Effect::getDuckingGainReduction() const noexcept
{
    return ducker.getGainReduction();
}

juce::NormalisableRange<float> Effect::generateFreqRange (float start, float end)
{
    auto fromProportion = [] (float a, float b, float v) { return a * std::pow (2.0f, std::log2 (b / a) * v); };
    auto toProportion = [] (float a, float b, float v) { return std::log2 (std::min (std::max (v, a), b) / a) / std::log2 (b / a); };

    return { start, end, fromProportion, toProportion,
             [fromProportion, toProportion] (float a, float b, float v) {
                 return fromProportion (a, b, juce::jlimit (0.0f, 1.0f, toProportion (a, b, v)));
             } };
}

float Effect::softClip (float x) noexcept
{
    // Selects rather than jumps (the sign of a sample is anyone's guess), so
    // the clipper's loop vectorises; the same values as the conditionals.
    using tarnoaudio::selectBranchFree;
    x = selectBranchFree (x < -clipperFoldedBack, -clipperFoldedBack, selectBranchFree (clipperFoldedBack < x, clipperFoldedBack, x));
    const auto squared = x * x;
    const auto curve = selectBranchFree (x > 0.0f, 0.10526316f * squared * squared, 0.25f * squared);
    return clipperGain * x / (1.0f + curve);
}

//==============================================================================
void Effect::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    // Hidden rather than overridden: the base's process is not virtual, and
    // the chain is always called as itself.
    if (restAllowed && numChannels > 0)
    {
        juce::AudioBuffer<float> block (channels, juce::jmin (numChannels, 2), juce::jmax (0, numSamples));
        silenceUnplayableSamples (block);

        if (isDigitalSilence (block))
        {
            rest (channels, block.getNumChannels(), block.getNumSamples());
            return;
        }
    }

    resting = false;
    inputSilent = true;
    MixableEffectBase::process (channels, numChannels, numSamples);
    restAllowed = inputSilent && isQuiet();

    if (restAllowed)
        for (auto* compressor : { &heatCompressor, &limiter, &ducker })
            compressor->clearGainReduction();
}

void Effect::rest (float* const* channels, int numChannels, int numSamples) noexcept
{
    resting = true;
    juce::AudioBuffer<float> block (channels, numChannels, numSamples);

    // What processing this block would have left behind: the input meter
    // reads the silence; on, the output meter too and the echo's time glide
    // moves on; off (the output meter holds), the wet path counts as frozen,
    // to be cleared when it plays again.
    measureInput (block);

    if (restsOffOnBoth())
    {
        wetPathFrozen = wetPathFrozen || wetPathPending;
        wetPathPending = true;
    }
    else
    {
        measureOutput (block);
        ambience.advanceAtRest (numSamples);
    }
}

bool Effect::gainRests (const GainStage& stage) noexcept
{
    return stage.restsOffOnBoth() || (stage.levelRests() && ! stage.getProcessor().isSmoothing());
}

bool Effect::isQuiet() const noexcept
{
    // Off, the chain passes its input and its wet path is cleared before it plays again.
    if (restsOffOnBoth())
        return gainRests (inputGain);

    const auto filtersQuiet = [] (std::initializer_list<const BiquadFilter*> filters) {
        return std::all_of (filters.begin(), filters.end(), [] (const BiquadFilter* f) { return f->isQuiet(); });
    };

    return levelRests() && gainRests (inputGain) && gainRests (outputGain) && gainRests (makeUpGain) && gainRests (cupCompensation)
        && filtersQuiet ({ &lowCut, &keyFilter, &sheenLowCut, &sheenDip, &sheenAir, &sheenTop, &girthLowCut, &girthShelf, &girthDip,
                           &cupLowCut, &cupPeak, &cupTop, &finalLowCut })
        && heatCompressor.isQuiet() && limiter.isQuiet() && ducker.isQuiet() && drive.isQuiet() && ambience.isQuiet();
}

void Effect::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    preparedSpec = spec;

    for (auto* stage : std::initializer_list<tarnoaudio::MixableEffectBase*> { &lowCut, &inputGain, &outputGain,
                                                                                 &heatCompressor, &limiter, &makeUpGain })
        stage->prepare (spec);

    // The key and the send are sized here, never on the audio thread: slices
    // never exceed the announced block.
    const auto channels = std::max (2, (int) spec.numChannels);
    keyBuffer.setSize (channels, (int) spec.maximumBlockSize, false, false, true);
    sendBuffer.setSize (channels, (int) spec.maximumBlockSize, false, false, true);

    for (auto* stage : std::initializer_list<tarnoaudio::MixableEffectBase*> { &keyFilter, &sheenLowCut, &sheenDip, &sheenAir, &sheenTop,
                                                                                 &girthLowCut, &girthShelf, &girthDip,
                                                                                 &cupLowCut, &cupPeak, &cupTop, &cupCompensation,
                                                                                 &drive, &finalLowCut, &ambience, &ducker })
        stage->prepare (spec);

    wetPathPending = false;
    wetPathFrozen = false;
    restAllowed = false;
    resting = false;
}

void Effect::runStage (tarnoaudio::MixableEffectBase& stage, juce::AudioBuffer<float>& buffer) noexcept
{
    // No stage of the chain has a hook that works while it is off, so one
    // resting off would only pass the block through.
    if (stage.restsOff (0) && stage.restsOff (1))
        return;

    stage.process (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void Effect::clearFrozenState() noexcept
{
    // Re-preparing with the same process spec resizes nothing: it only
    // clears histories and envelopes (and settles each stage's own fade, which
    // the chain's fade-in covers). The ambience only silences its lines: a
    // new prepare would restart the echo's time glide.
    for (auto* stage : std::initializer_list<tarnoaudio::MixableEffectBase*> { &lowCut, &keyFilter, &heatCompressor, &limiter, &drive,
                                                                                 &sheenLowCut, &sheenDip, &sheenAir, &sheenTop,
                                                                                 &girthLowCut, &girthShelf, &girthDip,
                                                                                 &cupLowCut, &cupPeak, &cupTop,
                                                                                 &ducker, &finalLowCut })
        stage->prepare (preparedSpec);

    ambience.reset();
}

void Effect::preProcess (juce::AudioBuffer<float>& buffer) noexcept
{
    wetPathFrozen = wetPathFrozen || wetPathPending;
    wetPathPending = true;

    silenceUnplayableSamples (buffer);
    inputSilent = inputSilent && isDigitalSilence (buffer);

    runStage (inputGain, buffer);
    measureInput (buffer);
}

void Effect::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    if (wetPathFrozen)
        clearFrozenState();

    wetPathFrozen = false;
    wetPathPending = false;

    // The key is the low-cut voice through its own shelf: both filters in
    // one pass when they can (the copy then only gives the key its size).
    auto* const* voice = buffer.getArrayOfWritePointers();
    keyBuffer.makeCopyOf (buffer, true);

    if (! BiquadFilter::processWithBranch (lowCut, keyFilter, voice, keyBuffer.getArrayOfWritePointers(),
                                           buffer.getNumChannels(), buffer.getNumSamples()))
    {
        runStage (lowCut, buffer);
        keyBuffer.makeCopyOf (buffer, true);
        runStage (keyFilter, keyBuffer);
    }
    heatCompressor.setSidechain (&keyBuffer);

    for (auto* stage : std::initializer_list<tarnoaudio::MixableEffectBase*> { &heatCompressor, &limiter, &makeUpGain, &drive })
        runStage (*stage, buffer);

    BiquadFilter* toneShapers[] { &sheenLowCut, &sheenDip, &sheenAir, &sheenTop, &girthLowCut, &girthShelf, &girthDip, &cupLowCut, &cupPeak, &cupTop };
    BiquadFilter::processInSeries (toneShapers, std::size (toneShapers), buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
    runStage (cupCompensation, buffer);

    sendBuffer.makeCopyOf (buffer, true);
    runStage (ambience, sendBuffer);

    // The voice keys the ducker only for this call: the block wrapper dies with the slice.
    ducker.setSidechain (&buffer);
    runStage (ducker, sendBuffer);
    ducker.setSidechain (nullptr);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.addFrom (ch, 0, sendBuffer, ch, 0, buffer.getNumSamples());
}

void Effect::postProcess (juce::AudioBuffer<float>& buffer) noexcept
{
    runStage (outputGain, buffer);
    runStage (finalLowCut, buffer);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = softClip (samples[i]);
    }

    measureOutput (buffer);
}
