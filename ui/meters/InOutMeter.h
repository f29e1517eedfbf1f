#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/TarnoAudioPluginProcessor.h"
#include "ui/meters/MeterBallistics.h"

#include <optional>

namespace tarnoaudio
{
/** One vertical level bar for one channel of the input or the output, from
    -60 dBFS (empty) to 0 dBFS (full), under a 2 pixel clip light along the top
    edge that stays lit until 1,000 ms after the last frame above 0 dBFS. The
    bar's colours belong to the scale, not to the bar: red at 0 dB, brown at
    -30 dB, amber at -60 dB, the same in both colour schemes.

    While disabled (power off) the bar holds the level it last showed and its
    clip light keeps following the signal. A new meter starts empty: it resets
    its level in the meter interface, so it never shows a peak from before it
    existed. */
class InOutMeter : public juce::Component,
                   private juce::Timer
{
public:
    /** channel 0 is left, 1 right; meterType 0 shows the input level, any
        other value the output level. */
    InOutMeter (TarnoAudioPluginProcessor& meterSource, int channel, int meterType);
    ~InOutMeter() override;

    /** One frame: reads the level, moves the ballistics and the clip hold on
        to nowMs, and repaints what they changed: the rows the bar's top moved
        over, the clip light when it goes on or off, nothing in silence. The
        timer calls it every frameIntervalMs with the millisecond counter. */
    void tick (double nowMs);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int frameIntervalMs = 16;
    static constexpr double clipHoldMs = 1000.0;

private:
    void timerCallback() override;
    float proportionOf (float level) const noexcept;
    float barTopFor (float proportion) const noexcept;

    TarnoAudioPluginProcessor& meterSource;
    juce::Rectangle<float> meterBounds;
    juce::ColourGradient barGradient;
    const juce::NormalisableRange<float> range { -60.0f, 0.0f, 0.1f };
    const int channel;
    const bool showsOutput;
    MeterBallistics ballistics;
    float shownProportion = 0.0f;    // of the scale; held while disabled
    std::optional<double> lastClipMs;
    bool isClipping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InOutMeter)
};
} // namespace tarnoaudio
