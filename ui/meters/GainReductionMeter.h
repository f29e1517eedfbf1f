#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/TarnoAudioPluginProcessor.h"
#include "ui/meters/MeterBallistics.h"

namespace tarnoaudio
{
/** The round meter behind the Heat knob: a ring whose arc grows from
    12 o'clock down both sides with the gain reduction of the Heat compressor
    and limiter. 12 dB of reduction covers the upper half, 24 dB or more the
    whole ring. While disabled (power off) it holds the arc it last showed. */
class GainReductionMeter : public juce::Component,
                           private juce::Timer
{
public:
    explicit GainReductionMeter (TarnoAudioPluginProcessor& meterSource);
    ~GainReductionMeter() override;

    /** One frame: reads the reduction, moves the ballistics on to nowMs, and
        repaints the stretches of ring its arc's ends moved over (nothing when
        the arc stays). The timer calls it every frameIntervalMs with the
        millisecond counter. */
    void tick (double nowMs);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int frameIntervalMs = 16;
    static constexpr float fullCircleDb = 24.0f;

private:
    void timerCallback() override  { tick (juce::Time::getMillisecondCounterHiRes()); }
    void updateArcs();

    TarnoAudioPluginProcessor& meterSource;
    juce::Rectangle<float> bounds;
    MeterBallistics ballistics;
    float shownProportion = 0.0f;    // of the full circle; held while disabled

    // Built when the size or the arc changes, never per paint; the arc's
    // paths keep their storage, reserved for the whole circle.
    juce::Path outerDisc, centreDisc, arcs, changedStretch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainReductionMeter)
};
} // namespace tarnoaudio
