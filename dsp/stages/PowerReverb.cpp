#include "dsp/stages/PowerReverb.h"

#include "dsp/blocks/VectorUnit.h"

#include <algorithm>
#include <cmath>


namespace
{
// Line lengths in ms; the first eight make the left side, the rest the right.
constexpr std::array<double, PowerReverb::numLines> lineLengthsMs { 29.7, 37.27, 41.11, 43.49, 49.93, 53.87, 61.63, 67.81,
                                                                    31.37, 33.59, 39.1, 47.7, 51.9, 51.1, 57.1, 69.3 };
constexpr std::array<double, 3> diffuserLengthsMs { 1.57, 2.51, 2.93 };

// The ms-to-samples factor is single-precision 0.001, so products that look
// whole are a hair above it.
const double msToSeconds = (double) 0.001f;

// Like every filter of the chain, designed no higher than 0.45 of the rate,
// so the damping stays stable at low sample rates.
constexpr double highestCorner = 0.45;

int nextPowerOfTwo (int n) noexcept
{
    int p = 1;

    while (p < n)
        p <<= 1;

    return p;
}

/** A 4 x 4 block's rows become its columns. */
TB_VECTOR_KERNEL void transpose (Float4& a, Float4& b, Float4& c, Float4& d) noexcept
{
    const auto ab0 = __builtin_shufflevector (a, b, 0, 4, 1, 5);
    const auto ab1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
    const auto cd0 = __builtin_shufflevector (c, d, 0, 4, 1, 5);
    const auto cd1 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
    b = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
    c = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
    d = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
}

/** One chunk of samples through the sixteen lines, lane by lane side by
    side: the fractional read, the damping shelf (transposed direct form
    II), the line's gain; then each line is fed its side's input plus what
    it returned, and each side's output is the sum of its eight lines. */
template <typename Bank, typename Matrix>
TB_VECTOR_KERNEL void runLineBank (Bank& bank, const Matrix& taps, Matrix& feed, float* left, float* right, int numSamples) noexcept
{
    constexpr auto numLines = std::tuple_size_v<typename Matrix::value_type>;

    // A local copy cannot alias the matrices, so the lane loop needs no
    // run-time overlap checks.
    auto lanes = bank;

    for (size_t i = 0; i < (size_t) numSamples; ++i)
    {
        const auto xl = left[i];
        const auto xr = right != nullptr ? right[i] : xl;
        typename Matrix::value_type wet;

        for (size_t k = 0; k < numLines; ++k)
        {
            const auto y = taps[i][k] + lanes.alpha[k] * (taps[i + 1][k] - lanes.interpolatorState[k]);
            lanes.interpolatorState[k] = y;

            const auto z = lanes.b0[k] * y + lanes.s1[k];
            lanes.s1[k] = lanes.b1[k] * y - lanes.a1[k] * z + lanes.s2[k];
            lanes.s2[k] = lanes.b2[k] * y - lanes.a2[k] * z;

            const auto f = lanes.gain[k] * z;
            wet[k] = f;
            feed[i][k] = lanes.leftInputGain[k] * xl + lanes.rightInputGain[k] * xr + f;
        }

        float sumLeft = 0.0f, sumRight = 0.0f;

        for (size_t k = 0; k < numLines / 2; ++k)
        {
            sumLeft += wet[k];
            sumRight += wet[k + numLines / 2];
        }

        left[i] = sumLeft;

        if (right != nullptr)
            right[i] = sumRight;
    }

    bank = lanes;
}

template <typename Bank, typename Matrix>
TB_ON_WIDE_VECTOR_UNIT void runLineBankOnWideUnit (Bank& bank, const Matrix& taps, Matrix& feed, float* left, float* right,
                                                   int numSamples) noexcept
{
    runLineBank (bank, taps, feed, left, right, numSamples);
}
} // namespace

PowerReverb::PowerReverb()
{
    highPass.setType (HighOrderFilter::highPass);
    highPass.setOrder (1);
    highPass.setFrequency (1000.0);
    lowPass.setType (HighOrderFilter::lowPass);
    lowPass.setOrder (2);
    lowPass.setFrequency (1000.0);

    for (auto& d : diffusers)
    {
        d.setMaximumLength ((int) (48000.0 * diffuserCapacityMs * msToSeconds));
        d.setCoefficient (0.7f);
    }

    updateDelayLengths();
    setDecayTime (decayTime);
}

int PowerReverb::maximumLineDelay() const noexcept
{
    return (int) std::ceil (getSampleRate() * msToSeconds * lineCapacityMs);
}

void PowerReverb::prepareInternal (const juce::dsp::ProcessSpec& spec)
{
    // Every lane of every stage holds two channels: a mono block still feeds
    // the right lines, and the chain never gives more.
    const juce::dsp::ProcessSpec stereo { spec.sampleRate, spec.maximumBlockSize, 2 };

    highPass.prepare (stereo);
    lowPass.prepare (stereo);
    limiter.prepare (stereo);

    lineLength = nextPowerOfTwo (maximumLineDelay() + 2);
    lineBuffer.assign ((size_t) (lineLength * numLines), 0.0f);

    for (auto& d : diffusers)
    {
        d.setMaximumLength ((int) (spec.sampleRate * diffuserCapacityMs * msToSeconds));
        d.prepare (stereo);
    }

    reset();
    updateDelayLengths();
    setDecayTime (decayTime);
}

void PowerReverb::reset() noexcept
{
    std::fill (lineBuffer.begin(), lineBuffer.end(), 0.0f);
    writePosition = 0;
    quietSamples = std::numeric_limits<int>::max();

    for (auto* lane : { &bank.interpolatorState, &bank.s1, &bank.s2 })
        lane->fill (0.0f);

    for (auto& d : diffusers)
        d.reset();

    highPass.clearHistory();
    lowPass.clearHistory();
}

void PowerReverb::updateDelayLengths() noexcept
{
    const auto fs = getSampleRate();

    for (size_t i = 0; i < diffusers.size(); ++i)
        diffusers[i].setDelay ((int) std::floor (fs * msToSeconds * diffuserLengthsMs[i]));

    const auto s = 1.5f * size + 0.25f;
    const auto maximum = (float) maximumLineDelay();
    shortestReadDelay = std::numeric_limits<int>::max();

    for (size_t k = 0; k < (size_t) numLines; ++k)
    {
        // Sixteenth-sample offsets give every line a different fractional part.
        const auto d = juce::jlimit (2.0f, maximum, (float) (std::floor (fs * msToSeconds * lineLengthsMs[k]) * s
                                                             + (double) k * 0.0625));
        lineDelays[k] = d;

        // First-order Thiran all-pass for the fraction, kept in 0.618..1.618
        // where it is well behaved.
        auto whole = (int) std::floor (d);
        auto fraction = d - (float) whole;

        if (fraction < 0.618f)
        {
            fraction += 1.0f;
            --whole;
        }

        readDelays[k] = whole;
        bank.alpha[k] = (1.0f - fraction) / (1.0f + fraction);
        shortestReadDelay = juce::jmin (shortestReadDelay, whole);
    }
}

void PowerReverb::setDecayTime (float milliseconds) noexcept
{
    if (! std::isfinite (milliseconds))
        return;

    decayTime = juce::jmax (1.0f, milliseconds);

    const auto T = std::ceil ((double) decayTime * getSampleRate() * msToSeconds);
    const auto b1 = std::pow (0.001, 1.0 / T);

    for (size_t k = 0; k < (size_t) numLines; ++k)
    {
        const auto d = (double) lineDelays[k];
        const auto g = (float) std::pow (b1, d);
        const auto inputGain = std::sqrt (1.0f - g);

        bank.gain[k] = g;
        bank.leftInputGain[k] = k < numLines / 2 ? inputGain : 0.0f;
        bank.rightInputGain[k] = k < numLines / 2 ? 0.0f : inputGain;

        // The shelf loses as much again per pass, so the highs fall by 60 dB
        // in half the time.
        designDampingShelf (k, juce::jmax (-100.0, -60.0 * d / T));
    }
}

void PowerReverb::designDampingShelf (size_t line, double gainDb) noexcept
{
    // High shelf with a bandwidth of 1/Q octaves at Q = 1/sqrt(2).
    const auto fs = getSampleRate();
    const auto w = 2.0 * juce::MathConstants<double>::pi * juce::jmin ((double) dampingFrequency, highestCorner * fs) / fs;
    const auto cosW = std::cos (w);
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto alpha = std::sin (w) * std::sinh (std::log (2.0) / (2.0 * (double) (1.0f / std::sqrt (2.0f))));
    const auto e = 2.0 * std::sqrt (A) * alpha;
    const auto a0 = (A + 1.0) - (A - 1.0) * cosW + e;

    bank.b0[line] = (float) (A * ((A + 1.0) + (A - 1.0) * cosW + e) / a0);
    bank.b1[line] = (float) (-2.0 * A * ((A - 1.0) + (A + 1.0) * cosW) / a0);
    bank.b2[line] = (float) (A * ((A + 1.0) + (A - 1.0) * cosW - e) / a0);
    bank.a1[line] = (float) (2.0 * ((A - 1.0) - (A + 1.0) * cosW) / a0);
    bank.a2[line] = (float) (((A + 1.0) - (A - 1.0) * cosW - e) / a0);
}

void PowerReverb::setSize (float percent) noexcept
{
    size = juce::jlimit (0.0f, 1.0f, percent / 100.0f);
    updateDelayLengths();
    setDecayTime (decayTime);
}

void PowerReverb::setDampingFrequency (float hz) noexcept
{
    if (std::isfinite (hz) && hz > 0.0f)
        dampingFrequency = hz;

    setDecayTime (decayTime);
}

void PowerReverb::setHighPassFrequency (float hz) noexcept
{
    highPass.setFrequency (hz);
    highPass.setEnabled (! juce::approximatelyEqual (hz, 20.0f));
}

void PowerReverb::setLowPassFrequency (float hz) noexcept
{
    lowPass.setFrequency (hz);
    lowPass.setEnabled (! juce::approximatelyEqual (hz, 20000.0f));
}

void PowerReverb::processInternal (juce::AudioBuffer<float>& buffer) noexcept
{
    // The tails decay into the denormal range, which is slow on x86.
    const juce::ScopedNoDenormals noDenormals;

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    const auto measure = isBelowLineFloor (buffer);

    for (auto& d : diffusers)
        d.process (channels, numChannels, numSamples);

    processLines (buffer, measure);

    HighOrderFilter::processInSeries (highPass, lowPass, channels, numChannels, numSamples);
    limiter.process (channels, numChannels, numSamples);
}

bool PowerReverb::isQuiet() const noexcept
{
    if (restsOffOnBoth())
        return true;

    const auto small = [] (const LaneArray& lane) {
        return std::all_of (lane.begin(), lane.end(), [] (float v) { return std::abs (v) < lineFloor; });
    };

    return levelRests() && quietSamples >= lineLength
        && small (bank.interpolatorState) && small (bank.s1) && small (bank.s2)
        && std::all_of (diffusers.begin(), diffusers.end(), [] (const AllPassDelay& d) { return d.isQuiet(); })
        && highPass.isQuiet() && lowPass.isQuiet() && limiter.isQuiet();
}

void PowerReverb::processLines (juce::AudioBuffer<float>& buffer, bool measure) noexcept
{
    if (lineBuffer.empty() || buffer.getNumChannels() == 0)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() == 2 ? buffer.getWritePointer (1) : nullptr;

    // A chunk never reads what it writes itself as long as it is no longer
    // than the shortest line, so reads, the lane-parallel recursion and the
    // writes can run one after the other.
    const auto chunk = juce::jmin (chunkSize, shortestReadDelay);
    ChunkMatrix taps, feed;

    for (int start = 0; start < buffer.getNumSamples();)
    {
        const auto n = juce::jmin (chunk, buffer.getNumSamples() - start);

        gather (taps, n);
        runLines (bank, taps, feed, left + start, right != nullptr ? right + start : nullptr, n);
        scatter (feed, n);
        // Signal in: the lines are not going quiet, nothing to measure.
        quietSamples = countQuietSamples (quietSamples, measure ? largestMagnitude (feed, n) : lineFloor, n);

        writePosition = (writePosition + n) & (lineLength - 1);
        start += n;
    }
}

void PowerReverb::gather (ChunkMatrix& taps, int numSamples) const noexcept
{
    // Row j holds each line's sample from (delay + 1 - j) samples ago: the
    // fractional read of sample i uses rows i and i + 1. Four lines at a
    // time, four samples of each turned into four rows at once, unless one
    // of the four wraps round its ring within the chunk.
    const auto rows = (numSamples + 1 + 3) & ~3;

    for (size_t k = 0; k < (size_t) numLines; k += 4)
    {
        std::array<const float*, 4> from;
        auto wraps = false;

        for (size_t m = 0; m < 4; ++m)
        {
            const auto first = (writePosition - readDelays[k + m] - 1) & (lineLength - 1);
            from[m] = lineBuffer.data() + (k + m) * (size_t) lineLength + first;
            wraps = wraps || first + rows > lineLength;
        }

        if (! wraps)
        {
            for (int j = 0; j < rows; j += 4)
            {
                auto a = load4 (from[0] + j), b = load4 (from[1] + j), c = load4 (from[2] + j), d = load4 (from[3] + j);
                transpose (a, b, c, d);
                store4 (&taps[(size_t) j][k], a);
                store4 (&taps[(size_t) j + 1][k], b);
                store4 (&taps[(size_t) j + 2][k], c);
                store4 (&taps[(size_t) j + 3][k], d);
            }

            continue;
        }

        for (size_t m = k; m < k + 4; ++m)
        {
            const auto* line = lineBuffer.data() + m * (size_t) lineLength;
            const auto first = (writePosition - readDelays[m] - 1) & (lineLength - 1);

            for (int j = 0; j < rows; ++j)
                taps[(size_t) j][m] = line[(first + j) & (lineLength - 1)];
        }
    }
}

float PowerReverb::largestMagnitude (const ChunkMatrix& rows, int numRows) noexcept
{
    LaneArray largest {};

    for (size_t i = 0; i < (size_t) numRows; ++i)
        for (size_t k = 0; k < (size_t) numLines; ++k)
            largest[k] = std::max (largest[k], std::abs (rows[i][k]));

    return *std::max_element (largest.begin(), largest.end());
}

void PowerReverb::scatter (const ChunkMatrix& feed, int numSamples) noexcept
{
    // Four rows of four lines at a time become four runs, one per line, as
    // long as the chunk does not wrap round the rings.
    const auto whole = writePosition + numSamples <= lineLength ? numSamples & ~3 : 0;

    for (size_t k = 0; k < (size_t) numLines; k += 4)
    {
        auto* to = lineBuffer.data() + k * (size_t) lineLength + writePosition;

        for (int i = 0; i < whole; i += 4)
        {
            auto a = load4 (&feed[(size_t) i][k]), b = load4 (&feed[(size_t) i + 1][k]);
            auto c = load4 (&feed[(size_t) i + 2][k]), d = load4 (&feed[(size_t) i + 3][k]);
            transpose (a, b, c, d);
            store4 (to + i, a);
            store4 (to + lineLength + i, b);
            store4 (to + 2 * lineLength + i, c);
            store4 (to + 3 * lineLength + i, d);
        }

        for (size_t m = k; m < k + 4; ++m)
        {
            auto* line = lineBuffer.data() + m * (size_t) lineLength;

            for (int i = whole; i < numSamples; ++i)
                line[(writePosition + i) & (lineLength - 1)] = feed[(size_t) i][m];
        }
    }
}

void PowerReverb::runLines (LineBank& lanes, const ChunkMatrix& taps, ChunkMatrix& feed,
                            float* left, float* right, int numSamples) noexcept
{
    if (VectorUnit::isWide())
        runLineBankOnWideUnit (lanes, taps, feed, left, right, numSamples);
    else
        runLineBank (lanes, taps, feed, left, right, numSamples);
}
