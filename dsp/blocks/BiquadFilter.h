#pragma once

#include "dsp/blocks/MixableEffectBase.h"

#include <array>

/** A first- or second-order recursive filter for up to two channels, designed
    and run in double precision (Direct Form I), with its own enabled flag and
    35 ms dry/wet ramp from the base.

    A new filter passes its input unchanged until its coefficients are first
    computed; one prepared without any setting becomes a first-order low-pass
    at 20 Hz. Setters recompute the coefficients only when the value actually
    changes (they are called on every parameter change) and never clear the
    history. Before the first prepare, the design rate is 44100 Hz.

    Safety: corner frequencies are designed at no more than 0.45 of the sample
    rate (and at least 1 Hz), so every design stays stable from 8 kHz to
    384 kHz; non-finite setter values are ignored; a peaking gain at or below
    -100 dB is designed at -100 dB. Only channels 0 and 1 are filtered.
*/
class BiquadFilter : public tarnoaudio::MixableEffectBase
{
public:
    /** The designs; the numbers are stable identifiers. */
    enum Type : int
    {
        firstOrderLowPass          = 0,
        firstOrderHighPass         = 2,
        secondOrderHighPass        = 3,
        matchedPeak                = 6,   // matches the analog peaking filter's magnitude
        matchedFirstOrderLowPass   = 7,   // matches the analog one-pole at 0 Hz and Nyquist
        matchedSecondOrderLowPass  = 8,   // matches the analog two-pole at 0, fs/6 and fs/3
        lowShelf                   = 12,
        highShelf                  = 13
    };

    BiquadFilter() = default;

    /** Stores the design; call updateCoefficients (or any setter that changes
        a value) to apply it. */
    void setType (Type newType) noexcept       { type = newType; }
    Type getType() const noexcept              { return type; }

    void setFrequency (float newFrequencyHz) noexcept;
    void setQ (double newQ) noexcept;
    void setGainDecibels (float newGainDb) noexcept;

    double getFrequency() const noexcept       { return frequency; }
    double getQ() const noexcept               { return q; }
    double getGainDecibels() const noexcept    { return gainDb; }

    /** Recomputes the coefficients from type, frequency, rate, Q and gain. */
    void updateCoefficients() noexcept;

    /** Whether the filter rests off, or rests at its level with a history
        that has rung out (below historyFloor), so silence in gives silence out. */
    bool isQuiet() const noexcept;

    /** Runs filters one after another on a block, as their own process calls
        would, but filters running fully wet go through the block together,
        up to three at a time, so their recursions overlap instead of each
        waiting for its own. Null entries are skipped. */
    static void processInSeries (BiquadFilter* const* filters, size_t count, float* const* channels, int numChannels, int numSamples) noexcept;

    /** main on the channels, and branch on a copy of main's output in
        branchChannels, both in one pass, as main's process, a copy and
        branch's process would give; only when both run fully wet (else
        false, and nothing is done). */
    static bool processWithBranch (BiquadFilter& main, BiquadFilter& branch, float* const* channels, float* const* branchChannels,
                                   int numChannels, int numSamples) noexcept;

    /** Forgets the signal so far, as prepare does; allocates nothing. */
    void clearHistory() noexcept               { history.fill (History()); }

    /** Filters one sample of channel 0 or 1, whatever the level (the wet
        path of processSampleMixed). The matched first-order low-pass runs as
        a one-pole here, without the feed-forward history term of the block
        path. */
    float filterSample (float sample, int channel) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, (int) history.size()));
        auto& h = history[channel > 0 ? 1u : 0u];
        return (float) stepSample (type == matchedFirstOrderLowPass, coeffs.b0, coeffs.b1, coeffs.b2, coeffs.a1, coeffs.a2,
                                   (double) sample, h.x1, h.x2, h.y1, h.y2);
    }

    /** filterSample on a run of channel 0 and one of channel 1, both
        channels in one register. */
    void filterSamples (float* channel0, float* channel1, int numSamples) noexcept;

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override;
    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override;

    float processSample (float sample, int channel) noexcept override  { return filterSample (sample, channel); }

private:
    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    struct History
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    Coefficients design (double designFrequency) const noexcept;

    /** One step of the per-sample form, on a channel (double) or both (a
        pair of doubles); onePole (a bool, or a std::bool_constant for a
        loop over one design) for the matched first-order low-pass. */
    template <typename OnePole, typename Value>
    static Value stepSample (OnePole onePole, Value b0, Value b1, Value b2, Value a1, Value a2, Value x,
                             Value& x1, Value& x2, Value& y1, Value& y2) noexcept
    {
        if (onePole)
        {
            y1 = b0 * x - a1 * y1;
            return y1;
        }

        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        y2 = y1;
        y1 = y;
        x2 = x1;
        x1 = x;
        return y;
    }

    template <size_t numFilters>
    static void filterTogether (BiquadFilter* const* filters, float* const* channels, int numChannels, int numSamples,
                                float* const* branch = nullptr) noexcept;

    Type type = firstOrderLowPass;
    double frequency = 20.0;
    double designRate = 44100.0;
    double q = 0.707;
    double gainDb = 0.0;
    Coefficients coeffs;
    std::array<History, 2> history {};
};
