#include "ui/meters/GainReductionMeter.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
namespace
{
constexpr float arcThickness = 7.0f;
constexpr float centreDiscShare = 0.9f;    // of the width, drawn over the arc's inner part

// The release never reaches 0 in floats; an arc this short (a fiftieth of a
// pixel) is gone, and ending it stops the repaints.
constexpr float invisibleProportion = 1.0e-4f;
} // namespace

GainReductionMeter::GainReductionMeter (TarnoAudioPluginProcessor& source)
    : meterSource (source)
{
    startTimer (frameIntervalMs);
}

GainReductionMeter::~GainReductionMeter()
{
    stopTimer();
}

void GainReductionMeter::tick()
{
    const auto reduction = juce::jlimit (0.0f, 1.0f, finiteOrZero (meterSource.getGainReduction()) / -fullCircleDb);
    const auto smoothed = ballistics.step (reduction);
    const auto proportion = ! isEnabled() ? shownProportion
                                          : (smoothed < invisibleProportion ? 0.0f : smoothed);

    if (proportion == shownProportion)
        return;

    shownProportion = proportion;
    repaint();
}

void GainReductionMeter::resized()
{
    bounds = getLocalBounds().toFloat();
}

void GainReductionMeter::paint (juce::Graphics& g)
{
    g.setColour (findColour (gainReductionMeterBackgroundColourId, true));
    g.fillEllipse (bounds);

    if (shownProportion > 0.0f)
    {
        constexpr auto twoPi = juce::MathConstants<float>::twoPi;
        const auto angle = shownProportion * juce::MathConstants<float>::pi;
        const auto radius = bounds.getWidth() * 0.5f - arcThickness * 0.5f;
        const auto centre = bounds.getCentre();

        // 0 is 12 o'clock, clockwise: one arc down each side.
        juce::Path arcs;
        arcs.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, angle, true);
        arcs.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, twoPi, twoPi - angle, true);

        g.setColour (findColour (gainReductionMeterArcColourId, true));
        g.strokePath (arcs, juce::PathStrokeType (arcThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (findColour (gainReductionMeterCentreColourId, true));
    g.fillEllipse (bounds.withSizeKeepingCentre (bounds.getWidth() * centreDiscShare, bounds.getHeight() * centreDiscShare));
}
} // namespace tarnoaudio
