/*
 * Polls one channel's level on a timer and draws it as a bar with a clip light. The constructor
 * clears the stored level and starts the timer; from then on tick() reads the level, smooths it
 * and compares the result with what is on screen. paint() draws from the two stored results,
 * shownProportion and isClipping, without reading the processor. Both rely on the bounds that
 * resized() works out.
 */
#include "ui/meters/InOutMeter.h"

#include "ui/look/ColourIds.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tarnoaudio
{
namespace
{
// The bar's own colours, the same in both schemes.
const juce::Colour fullScaleColour { 0xFFE72222 };
const juce::Colour midScaleColour { 0xFF954B1F };
const juce::Colour bottomColour { 0xFFFFC100 };

constexpr float clipLightHeight = 2.0f;
constexpr int clipLightRoom = 3;    // the light and a gap above the bar
constexpr float silenceDb = -100.0f;
} // namespace

InOutMeter::InOutMeter (TarnoAudioPluginProcessor& source, int channelToShow, int meterType)
    : meterSource (source),
      channel (channelToShow),
      showsOutput (meterType != 0)
{
    if (showsOutput)
        meterSource.resetOutputLevel (channel);
    else
        meterSource.resetInputLevel (channel);

    startTimer (frameIntervalMs);
}

InOutMeter::~InOutMeter()
{
    stopTimer();
}

float InOutMeter::proportionOf (float level) const noexcept
{
    // Silence reads as -100 dB and is then held at the scale's -60, giving 0. A gain of 0.5 is
    // about -6 dB, so (-6 + 60) / 60 gives 0.9; a gain above 1.0 stays at 1.
    const auto db = juce::Decibels::gainToDecibels (level, silenceDb);
    const auto onScale = juce::jlimit (range.start, range.end, db);
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (onScale));
}

void InOutMeter::tick (double nowMs)
{
    const auto reading = showsOutput ? meterSource.getOutputLevel (channel) : meterSource.getInputLevel (channel);
    // Stepped while disabled too, so enabling the meter shows the present level and not one left
    // from before.
    const auto level = ballistics.step (finiteOrZero (reading), nowMs);

    // A clock that went back restarts the hold rather than stretching it.
    if (level > 1.0f || (lastClipMs.has_value() && nowMs < *lastClipMs))
        lastClipMs = nowMs;

    const auto proportion = isEnabled() ? proportionOf (level) : shownProportion;
    // The hold counts from the smoothed level: a peak of 2.0 followed by silence stays above 1.0
    // for about 173 ms of release, and the 1,000 ms start after that.
    const auto clipping = lastClipMs.has_value() && nowMs - *lastClipMs < clipHoldMs;

    if (clipping != isClipping)
    {
        isClipping = clipping;
        repaint (0, 0, getWidth(), clipLightRoom);
    }

    if (proportion != shownProportion)
    {
        const auto oldTop = barTopFor (shownProportion), newTop = barTopFor (proportion);
        shownProportion = proportion;
        // Only the rows between the two tops change; a pixel more each side
        // for the anti-aliased edge and the rounding of a scaled editor.
        repaint (juce::Rectangle<float>::leftTopRightBottom (0.0f, juce::jmin (oldTop, newTop) - 1.0f,
                                                             (float) getWidth(), juce::jmax (oldTop, newTop) + 1.0f)
                     .getSmallestIntegerContainer());
    }
}

float InOutMeter::barTopFor (float proportion) const noexcept
{
    // y grows downwards: with the bar area starting at y = 3 and 100 high, 0.9 gives 13 and 0
    // gives the bottom edge, 103.
    return meterBounds.getY() + (1.0f - proportion) * meterBounds.getHeight();
}

void InOutMeter::timerCallback()
{
    tick (juce::Time::getMillisecondCounterHiRes());
}

void InOutMeter::resized()
{
    meterBounds = getLocalBounds().withTrimmedTop (clipLightRoom).toFloat();
    barGradient = juce::ColourGradient::vertical (fullScaleColour, meterBounds.getY(), bottomColour, meterBounds.getBottom());
    barGradient.addColour (0.5, midScaleColour);
}

void InOutMeter::paint (juce::Graphics& g)
{
    const auto barTop = barTopFor (shownProportion);

    if (barTop < meterBounds.getBottom())
    {
        g.setGradientFill (barGradient);
        g.fillRect (meterBounds.withTop (barTop));
    }

    if (isClipping)
    {
        g.setColour (findColour (levelMeterClipColourId, true));
        g.fillRect (0.0f, 0.0f, (float) getWidth(), clipLightHeight);
    }
}
} // namespace tarnoaudio
