#include "ui/meters/GainReductionMeter.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
namespace
{
// Of the width: the centre disc leaves the arc its outer 7 pixels (of 142).
constexpr float centreDiscShare = 0.9f;

// JUCE flattens arcs into chords of this many radians.
constexpr float arcChord = 0.05f;

// One chord, a little more.
constexpr float flatteningStep = 0.06f;

// What the arc's paths hold at the most, reserved so that no frame allocates:
// two half circles of chords (or one stretch and its inner edge), three
// coordinates a chord, with their ends.
constexpr int pathRoom = 2 * 3 * (static_cast<int> (juce::MathConstants<float>::pi / arcChord) + 5);

// The release never reaches 0 in floats; an arc this short (a fiftieth of a
// pixel) is gone, and ending it stops the repaints.
constexpr float invisibleProportion = 1.0e-4f;
} // namespace

GainReductionMeter::GainReductionMeter (TarnoAudioPluginProcessor& source)
    : meterSource (source)
{
    arcs.preallocateSpace (pathRoom);
    changedStretch.preallocateSpace (pathRoom);
    startTimer (frameIntervalMs);
}

GainReductionMeter::~GainReductionMeter()
{
    stopTimer();
}

void GainReductionMeter::tick (double nowMs)
{
    const auto reduction = juce::jlimit (0.0f, 1.0f, finiteOrZero (meterSource.getGainReduction()) / -fullCircleDb);
    const auto smoothed = ballistics.step (reduction, nowMs);
    const auto proportion = ! isEnabled() ? shownProportion
                                          : (smoothed < invisibleProportion ? 0.0f : smoothed);

    if (proportion == shownProportion)
        return;

    // Only the stretch of ring between the old and the new end changes, on
    // each side: from one step of the arc's flattening below the lower end (the
    // last chord before an end moves with it), and a pixel more for the
    // anti-aliased edges.
    constexpr auto pi = juce::MathConstants<float>::pi;
    changedStretch.clear();
    changedStretch.addPieSegment (bounds, juce::jmax (0.0f, juce::jmin (proportion, shownProportion) * pi - flatteningStep),
                                  juce::jmax (proportion, shownProportion) * pi, centreDiscShare - 2.0f / bounds.getWidth());
    const auto right = changedStretch.getBounds().expanded (1.0f);
    const auto left = right.withX (2.0f * bounds.getCentreX() - right.getRight());
    shownProportion = proportion;
    updateArcs();
    repaint (right.getSmallestIntegerContainer());
    repaint (left.getSmallestIntegerContainer());
}

void GainReductionMeter::resized()
{
    bounds = getLocalBounds().toFloat();
    outerDisc.clear();
    outerDisc.addEllipse (bounds);
    centreDisc.clear();
    centreDisc.addEllipse (bounds.withSizeKeepingCentre (bounds.getWidth() * centreDiscShare, bounds.getHeight() * centreDiscShare));
    updateArcs();
}

void GainReductionMeter::updateArcs()
{
    arcs.clear();

    if (shownProportion > 0.0f)
    {
        // Two slices from 12 o'clock (angle 0, clockwise), each flattened from
        // there, so the arc's edge stays put as its ends move. One path: no
        // seam where they meet. Their inner parts lie under the centre disc.
        const auto angle = shownProportion * juce::MathConstants<float>::pi;
        arcs.addPieSegment (bounds, 0.0f, angle, 0.0f);
        arcs.addPieSegment (bounds, 0.0f, -angle, 0.0f);
    }
}

void GainReductionMeter::paint (juce::Graphics& g)
{
    g.setColour (findColour (gainReductionMeterBackgroundColourId, true));
    g.fillPath (outerDisc);

    if (shownProportion > 0.0f)
    {
        g.setColour (findColour (gainReductionMeterArcColourId, true));
        g.fillPath (arcs);
    }

    g.setColour (findColour (gainReductionMeterCentreColourId, true));
    g.fillPath (centreDisc);
}
} // namespace tarnoaudio
