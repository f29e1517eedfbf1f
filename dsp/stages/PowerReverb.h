#pragma once

#include <array>
#include <vector>

#include "dsp/blocks/AllPassDelay.h"
#include "dsp/blocks/Compressor.h"
#include "dsp/blocks/HighOrderFilter.h"
#include "dsp/blocks/MixableEffectBase.h"

/** Sixteen recirculating lines fed through three diffusers, with highs that
    die away in half the decay time, filtered and limited at the output.

    Lines 0 to 7 carry the left input and make the left output, lines 8 to 15
    the right. The sixteen lines are independent, so they are kept as arrays
    and run side by side through one loop the compiler vectorises. */
class PowerReverb : public tarnoaudio::MixableEffectBase
{
public:
    static constexpr int numLines = 16;
    /** What the lines and each of the three diffusers can hold, in ms. */
    static constexpr double lineCapacityMs = 220.0;
    static constexpr double diffuserCapacityMs = 10.0;
    /** The longest a sample can take through the diffusers and a line, so
        the latest the reverb's answer to it begins, in seconds. */
    static constexpr double longestPathSeconds = (3.0 * diffuserCapacityMs + lineCapacityMs) * 0.001;

    PowerReverb();

    /** Time in ms for a circulating signal to fall by 60 dB. */
    void setDecayTime (float milliseconds) noexcept;
    /** 0 to 100 %: scales the line lengths from 0.25 to 1.75 times. */
    void setSize (float percent) noexcept;
    /** Above this frequency the lines lose their level twice as fast. */
    void setDampingFrequency (float hz) noexcept;
    void setHighPassFrequency (float hz) noexcept;
    void setLowPassFrequency (float hz) noexcept;

    void updateDelayLengths() noexcept;

    /** Silences the lines, diffusers and filters (the tail so far) without
        reallocating anything. */
    void reset() noexcept;

    /** Whether it rests off, or its lines, diffusers, filters and limiter
        have rung out (see MixableEffectBase's floors). */
    bool isQuiet() const noexcept;

    float getDecayTime() const noexcept { return decayTime; }
    /** Line k's delay in samples, as its fractional read uses it. */
    float getLineDelay (int line) const noexcept { return lineDelays[(size_t) line]; }
    /** Line k's gain per pass at low frequencies. */
    float getLineGain (int line) const noexcept { return bank.gain[(size_t) line]; }
    int getDiffuserDelay (int index) const noexcept { return diffusers[(size_t) index].getDelay(); }

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;
    /** Silence: the reverb returns reverberation only, also while it fades
        in or out. */
    void processDryPath (juce::AudioBuffer<float>& buffer) noexcept override { buffer.clear(); }

private:
    using LaneArray = std::array<float, numLines>;

    /** Everything one pass through the lines needs, one lane per line. */
    struct LineBank
    {
        LaneArray gain {}, leftInputGain {}, rightInputGain {};
        LaneArray alpha {}, interpolatorState {};
        LaneArray b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
        LaneArray s1 {}, s2 {};
    };

    static constexpr int chunkSize = 64;
    // One row more than a chunk (the fractional read looks one sample
    // further), rounded up to the blocks of four rows the lines are copied in.
    using ChunkMatrix = std::array<LaneArray, chunkSize + 4>;

    void designDampingShelf (size_t line, double gainDb) noexcept;
    int maximumLineDelay() const noexcept;
    void processLines (juce::AudioBuffer<float>& buffer, bool measure) noexcept;
    void gather (ChunkMatrix& taps, int numSamples) const noexcept;
    void scatter (const ChunkMatrix& feed, int numSamples) noexcept;
    static float largestMagnitude (const ChunkMatrix& rows, int numRows) noexcept;
    static void runLines (LineBank& lanes, const ChunkMatrix& taps, ChunkMatrix& feed,
                          float* left, float* right, int numSamples) noexcept;

    std::array<AllPassDelay, 3> diffusers;
    HighOrderFilter highPass, lowPass;
    Compressor limiter;

    float size = 1.0f;
    float decayTime = 2000.0f;
    float dampingFrequency = 20.0f;

    LineBank bank;
    LaneArray lineDelays {};
    std::array<int, numLines> readDelays {};
    int shortestReadDelay = 1;

    // All sixteen lines in one allocation, one after the other: a chunk's
    // reads and writes of a line then lie together in a few cache lines
    // (side by side, each of the sixteen would take a line of its own). Each
    // is a power-of-two ring so one mask wraps every index.
    std::vector<float> lineBuffer;
    int lineLength = 0;
    int writePosition = 0;
    // How many samples in a row were written into the lines below lineFloor.
    int quietSamples = 0;
};
