#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/TarnoAudioPluginProcessor.h"

namespace tarnoaudio
{
/** The ducking dot beside the "pain" knob: a disc whose level colour grows
    more opaque with the gain reduction of the ambience ducker, from clear at
    0 dB to opaque at 24 dB. No ballistics: the ducker's own release smooths
    it. While disabled it holds what it showed and does not read. */
class CircleGainReductionMeter : public juce::Component,
                                 private juce::Timer
{
public:
    explicit CircleGainReductionMeter (TarnoAudioPluginProcessor& meterSource);
    ~CircleGainReductionMeter() override;

    /** One frame: reads the reduction and repaints the dot only when its
        opacity has changed. The timer calls it every frameIntervalMs. */
    void tick();

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int frameIntervalMs = 20;
    static constexpr float opaqueDb = 24.0f;

private:
    void timerCallback() override  { tick(); }

    TarnoAudioPluginProcessor& meterSource;
    juce::uint8 levelAlpha = 0;
    juce::Path disc;    // built when the size changes, never per paint

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircleGainReductionMeter)
};
} // namespace tarnoaudio
