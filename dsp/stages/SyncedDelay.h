#pragma once

#include <array>
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/HighOrderFilter.h"
#include "dsp/blocks/MixableEffectBase.h"
#include "dsp/blocks/ThiranDelayLine.h"

/** A two-line echo whose times follow the host tempo as note divisions.

    Delay times glide to a new tempo instead of jumping, so a tempo change
    bends the echoes' pitch rather than clicking. The lines are sized in
    prepare for the slowest accepted tempo, so nothing on the audio thread
    allocates. */
class SyncedDelay : public tarnoaudio::MixableEffectBase
{
public:
    enum Side { left = 0, right = 1 };

    enum Routing { separate = 0, pingPong = 1, cross = 2 };

    /** Host tempos outside this range are ignored (the last valid one stays). */
    static constexpr float minimumTempo = 20.0f;
    static constexpr float maximumTempo = 999.0f;
    static constexpr int numDivisions = 18;

    SyncedDelay();

    void setFeedback (float amount) noexcept;
    void setWidth (float newWidth) noexcept;
    void setLowPassFrequency (float hz) noexcept;
    void setFeedbackFilterFrequency (float hz) noexcept;
    /** The feed fades out, the routing switches, then the feed fades back in. */
    void setRouting (int newRouting) noexcept;

    /** Index into the note divisions, from a thirty-second triplet (0) to four
        wholes (17); other values are ignored. May grow the lines, so call it
        while setting up, not from the audio thread. */
    void setDivision (Side side, int index);

    /** Silences the lines and the filters (the echoes so far) without
        reallocating; the times and their glide stay as they are. */
    void reset() noexcept;

    /** Whether it rests off, or rests at its level and settings with lines
        and filters that have rung out: everything written into the lines over
        their whole length (any delay time may read it) below lineFloor. */
    bool isQuiet() const noexcept;

    /** For a chain at rest, instead of processing silence: moves the delay
        times' glide on by numSamples, exactly as processing would. */
    void advanceAtRest (int numSamples) noexcept;

    /** Takes the tempo from a host position when it has a sane one. */
    void updateTempo (const juce::AudioPlayHead::PositionInfo& position) noexcept;

    float getDelayTime (Side side) const noexcept { return delayTimes[(size_t) side]; }
    /** The tempo the times follow; safe to read from any thread. */
    float getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }
    /** Longest delay the lines hold, in samples. */
    int getCapacity() const noexcept;

    /** A division of a beat (a quarter note) of the given length, in ms. */
    static float divisionTime (float beatMs, int index) noexcept;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

private:
    void updateDelayTimes() noexcept;
    /** Whether the times have settled and no level ramps, so a block can run
        the loop without glides and ramps. */
    bool isSteady() const noexcept;
    template <bool measure>
    void processSteady (float* leftSamples, float* rightSamples, int numSamples) noexcept;
    template <int routingToRun, bool measure>
    void processSteady (float* leftSamples, float* rightSamples, int numSamples) noexcept;
    void processGliding (float* leftSamples, float* rightSamples, int numSamples) noexcept;
    /** One sample's step of both glides; targets are targetLineDelays(),
        which hold until the times or the capacity change. Whether a time moved. */
    bool glideStep (const std::array<float, 2>& targets) noexcept;
    /** The delay times as the lines' delays. */
    std::array<float, 2> targetLineDelays() const noexcept;
    /** A time in ms as the lines' delay in samples, within their capacity. */
    float lineDelayFor (double milliseconds) const noexcept;
    bool ramps() const noexcept;
    int requiredCapacity() const noexcept;
    void ensureCapacity();

    static constexpr int maxChunk = 64;
    std::array<ThiranDelayLine, 2> lines;
    HighOrderFilter feedbackFilter;
    BiquadFilter outputLowPass;
    juce::SmoothedValue<float> feedback { 0.0f };
    juce::SmoothedValue<float> feedGain { 1.0f };
    // The times glide in double precision: a float one-pole this slow stalls
    // short of its target (by over a millisecond at slow tempos), which
    // would put the echoes off the beat.
    std::array<double, 2> glidedTimes {};
    double glideCoefficient = 1.0;
    // The delay each line was last given, in samples (negative: none yet).
    std::array<float, 2> lineDelays { -1.0f, -1.0f };
    float width = 0.5f;
    juce::SmoothedValue<float> widthSmoother { 0.0f };
    int routing = separate;
    int pendingRouting = separate;
    std::array<int, 2> divisions { 17, 17 };
    std::atomic<float> tempo { 120.0f };
    std::array<float, 2> delayTimes { 100.0f, 100.0f };
    float lowPassFrequency = 20000.0f;
    // How many samples in a row were pushed into the lines below lineFloor.
    int quietSamples = 0;
    bool prepared = false;
};
