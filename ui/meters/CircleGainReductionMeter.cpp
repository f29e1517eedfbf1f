/*
 * A timer polls the gain reduction and turns it into an 8-bit opacity, which paint lays over a
 * background disc of the same shape.
 */
#include "ui/meters/CircleGainReductionMeter.h"

#include "ui/look/ColourIds.h"
#include "ui/meters/MeterBallistics.h"

namespace tarnoaudio
{
CircleGainReductionMeter::CircleGainReductionMeter (TarnoAudioPluginProcessor& source)
    : meterSource (source)
{
    startTimer (frameIntervalMs);
}

CircleGainReductionMeter::~CircleGainReductionMeter()
{
    stopTimer();
}

void CircleGainReductionMeter::tick()
{
    if (! isEnabled())
        return;

    // The sign is dropped, so -6 and 6 dB both give 0.25, an alpha of 64.
    const auto amount = juce::jlimit (0.0f, 1.0f, std::abs (finiteOrZero (meterSource.getDuckingGainReduction())) / opaqueDb);
    const auto alpha = (juce::uint8) juce::roundToInt (amount * 255.0f);

    if (alpha == levelAlpha)
        return;

    levelAlpha = alpha;
    repaint();
}

void CircleGainReductionMeter::resized()
{
    // Without clearing, each resize would add another ellipse to the old ones.
    disc.clear();
    disc.addEllipse (getLocalBounds().toFloat());
}

void CircleGainReductionMeter::paint (juce::Graphics& g)
{
    g.setColour (findColour (circleMeterBackgroundColourId, true));
    g.fillPath (disc);

    if (levelAlpha > 0)
    {
        // Replaces the scheme colour's own alpha rather than scaling it.
        g.setColour (findColour (circleMeterLevelColourId, true).withAlpha (levelAlpha));
        g.fillPath (disc);
    }
}
} // namespace tarnoaudio
