// Plays the test signals through the whole chain at a table of settings,
// rates, block sizes and layouts, and either writes the outputs (raw 32-bit
// floats, channels interleaved) into a folder or compares them with the
// outputs written there by another build:
//   tb_chain_capture write DIR
//   tb_chain_capture compare DIR [LARGEST [RMS_DB]]
//   tb_chain_capture play signal|silence SECONDS BLOCK [plain]
// compare prints, for each case, the largest difference and the RMS of the
// difference in dB relative to the capture's own RMS, and exits 1 when a
// case differs by more than LARGEST of full scale anywhere (default 1e-5,
// -100 dBFS) or its difference's RMS lies above RMS_DB relative to the
// capture's RMS (default -100 dB). Made to hold a speed change against the
// build before it: the chain's own rounding noise may move, its sound may not.
// On a machine with a wide vector unit (AVX2 with FMA) compare renders every
// case twice, on that unit and on the plain one, which round differently:
// the plug-in runs on whichever a machine has, so both must hold.
// play runs the chain at its defaults (48 kHz stereo) on eight seconds of
// noise, long enough for the echo's time glide to settle after prepare, and
// then on SECONDS of noise or of silence, the latter inside playMeasured
// alone, for instruction counts (valgrind --tool=callgrind
// '--toggle-collect=*playMeasured*') and block times; with plain, on the
// plain vector unit even where the machine has the wide one.

#include "dsp/blocks/VectorUnit.h"
#include "dsp/chain/Effect.h"
#include "support/ChainSettings.h"
#include "support/TestSignals.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <limits>
#include <vector>

namespace
{
using chaintest::Settings;

Settings defaults() { return {}; }

Settings everythingUp()
{
    return { true, 6.0f, 3.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 5.0f, 100.0f, 100.0f };
}

Settings tonesHalfway()
{
    return { true, -6.0f, 0.0f, 20.0f, 60.0f, 50.0f, 50.0f, 50.0f, 0.6f, 70.0f, 0.0f };
}

Settings dryAndClean()
{
    return { true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f };
}

Settings poweredOff()
{
    auto s = defaults();
    s.on = false;
    return s;
}

Settings louderOut()
{
    auto s = defaults();
    s.outGain = 24.0f;
    s.inGain = 12.0f;
    return s;
}

/** A second of signal, then silence, then half a second of signal again; the
    settings change to `later` at `changeAt` seconds (never, when negative). */
struct Case
{
    const char* name;
    Settings first;
    Settings later;
    double changeAt;
    double rate;
    int block;
    int channels;
    testsignals::Signal signal;
    double silenceSeconds = 3.0;
    double bpm = 120.0;
};

std::vector<Case> cases()
{
    using S = testsignals::Signal;
    return {
        { "defaults-48k-256-stereo-vowel", defaults(), defaults(), -1.0, 48000.0, 256, 2, S::vowel },
        { "defaults-48k-64-stereo-noise", defaults(), defaults(), -1.0, 48000.0, 64, 2, S::noise },
        { "defaults-44k-1-mono-vowel", defaults(), defaults(), -1.0, 44100.0, 1, 1, S::vowel, 1.0 },
        { "defaults-96k-17-stereo-vowel", defaults(), defaults(), -1.0, 96000.0, 17, 2, S::vowel },
        { "defaults-192k-1024-stereo-noise", defaults(), defaults(), -1.0, 192000.0, 1024, 2, S::noise },
        { "defaults-48k-4096-mono-noise", defaults(), defaults(), -1.0, 48000.0, 4096, 1, S::noise },
        { "up-48k-256-stereo-vowel", everythingUp(), everythingUp(), -1.0, 48000.0, 256, 2, S::vowel, 6.0 },
        { "up-44k-64-mono-noise", everythingUp(), everythingUp(), -1.0, 44100.0, 64, 1, S::noise },
        { "up-192k-256-stereo-vowel", everythingUp(), everythingUp(), -1.0, 192000.0, 256, 2, S::vowel },
        { "halfway-48k-128-stereo-vowel", tonesHalfway(), tonesHalfway(), -1.0, 48000.0, 128, 2, S::vowel },
        { "halfway-96k-512-mono-noise", tonesHalfway(), tonesHalfway(), -1.0, 96000.0, 512, 1, S::noise },
        { "clean-48k-256-stereo-noise", dryAndClean(), dryAndClean(), -1.0, 48000.0, 256, 2, S::noise },
        { "clean-88k-100-stereo-vowel", dryAndClean(), dryAndClean(), -1.0, 88200.0, 100, 2, S::vowel },
        { "off-48k-256-stereo-vowel", poweredOff(), poweredOff(), -1.0, 48000.0, 256, 2, S::vowel },
        { "switch-off-48k-256-stereo-vowel", defaults(), poweredOff(), 0.5, 48000.0, 256, 2, S::vowel },
        { "switch-on-48k-64-stereo-noise", poweredOff(), defaults(), 0.5, 48000.0, 64, 2, S::noise },
        { "on-in-silence-48k-256-stereo-vowel", poweredOff(), defaults(), 2.5, 48000.0, 256, 2, S::vowel },
        { "louder-in-silence-48k-256-stereo-vowel", defaults(), louderOut(), 3.5, 48000.0, 256, 2, S::vowel },
        { "up-to-clean-48k-256-stereo-noise", everythingUp(), dryAndClean(), 0.7, 48000.0, 256, 2, S::noise },
        { "clean-to-up-96k-64-stereo-vowel", dryAndClean(), everythingUp(), 0.7, 96000.0, 64, 2, S::vowel },
        { "defaults-48k-256-stereo-vowel-90bpm", defaults(), defaults(), -1.0, 48000.0, 256, 2, S::vowel, 3.0, 90.0 },
        { "long-silence-48k-256-stereo-noise", defaults(), defaults(), -1.0, 48000.0, 256, 2, S::noise, 20.0 },
    };
}

/** The case's output, channels interleaved. */
std::vector<float> render (const Case& c)
{
    const auto signalSamples = (int) c.rate;
    const auto silenceSamples = (int) (c.silenceSeconds * c.rate);
    const auto secondSamples = (int) (0.5 * c.rate);
    const auto total = signalSamples + silenceSamples + secondSamples;

    juce::AudioBuffer<float> input (c.channels, total);
    input.clear();

    for (int ch = 0; ch < c.channels; ++ch)
    {
        const auto signal = testsignals::makeSignal (c.signal, c.rate, signalSamples + secondSamples, ch);

        for (int i = 0; i < signalSamples; ++i)
            input.setSample (ch, i, signal[(size_t) i]);

        for (int i = 0; i < secondSamples; ++i)
            input.setSample (ch, signalSamples + silenceSamples + i, signal[(size_t) (signalSamples + i)]);
    }

    Effect effect;
    effect.prepare ({ c.rate, (juce::uint32) c.block, (juce::uint32) c.channels });
    chaintest::apply (effect, c.first);

    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (c.bpm);
    const auto changeSample = c.changeAt >= 0.0 ? (int) (c.changeAt * c.rate) : total;
    auto changed = false;
    const juce::ScopedNoDenormals noDenormals;

    for (int start = 0; start < total; start += c.block)
    {
        if (! changed && start >= changeSample)
        {
            chaintest::apply (effect, c.later);
            changed = true;
        }

        const auto n = juce::jmin (c.block, total - start);
        float* channels[2] {};

        for (int ch = 0; ch < c.channels; ++ch)
            channels[ch] = input.getWritePointer (ch) + start;

        effect.updateTempo (position);
        effect.process (channels, c.channels, n);
    }

    std::vector<float> out ((size_t) (total * c.channels));

    for (int i = 0; i < total; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            out[(size_t) (i * c.channels + ch)] = input.getSample (ch, i);

    return out;
}

juce::File fileFor (const juce::File& folder, const Case& c)
{
    return folder.getChildFile (juce::String (c.name) + ".f32");
}

int write (const juce::File& folder)
{
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 2;
    }

    for (const auto& c : cases())
    {
        const auto out = render (c);

        if (! fileFor (folder, c).replaceWithData (out.data(), out.size() * sizeof (float)))
        {
            std::cerr << "cannot write " << fileFor (folder, c).getFullPathName() << "\n";
            return 2;
        }

        std::cout << c.name << "\n";
    }

    return 0;
}

/** How far a render lies from its capture. */
struct Difference
{
    double largest = 0.0;
    double relativeRmsDb = -std::numeric_limits<double>::infinity();
};

Difference differenceFrom (const std::vector<float>& out, const float* capture)
{
    Difference d;
    auto squaredDifference = 0.0, squaredCapture = 0.0;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto difference = (double) out[i] - (double) capture[i];
        d.largest = std::max (d.largest, std::abs (difference));
        squaredDifference += difference * difference;
        squaredCapture += (double) capture[i] * (double) capture[i];
    }

    // Only an exact match lies infinitely far below a silent capture.
    if (squaredDifference > 0.0)
        d.relativeRmsDb = squaredCapture > 0.0 ? 10.0 * std::log10 (squaredDifference / squaredCapture)
                                               : std::numeric_limits<double>::infinity();

    return d;
}

int compare (const juce::File& folder, double largestAllowed, double rmsAllowedDb)
{
    Difference worst;
    auto failed = false;
    std::cout << std::setprecision (3);

    for (const auto plainUnit : { false, true })
    {
        if (plainUnit && ! VectorUnit::machineHasWide())
            break;

        VectorUnit::restrictToPlain (plainUnit);
        const juce::String unit (VectorUnit::isWide() ? "wide unit, " : "plain unit, ");

        for (const auto& c : cases())
        {
            juce::MemoryBlock stored;
            const auto out = render (c);

            if (! fileFor (folder, c).loadFileAsData (stored) || stored.getSize() != out.size() * sizeof (float))
            {
                std::cout << unit << c.name << ": no capture of this length\n";
                failed = true;
                continue;
            }

            const auto d = differenceFrom (out, static_cast<const float*> (stored.getData()));
            const auto fails = ! (d.largest <= largestAllowed && d.relativeRmsDb <= rmsAllowedDb);
            worst.largest = std::max (worst.largest, d.largest);
            worst.relativeRmsDb = std::max (worst.relativeRmsDb, d.relativeRmsDb);
            failed = failed || fails;

            std::cout << unit << c.name << ": largest " << d.largest << ", difference RMS " << d.relativeRmsDb << " dB"
                      << (fails ? "  OUTSIDE THE LIMITS" : "") << "\n";
        }
    }

    VectorUnit::restrictToPlain (false);
    std::cout << "worst case: largest " << worst.largest << " (limit " << largestAllowed << "), difference RMS "
              << worst.relativeRmsDb << " dB (limit " << rmsAllowedDb << " dB) of the capture's RMS\n";
    return failed ? 1 : 0;
}

/** Plays the input through in blocks; returns each block's time in ns. */
std::vector<double> playThrough (Effect& effect, juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input)
{
    std::vector<double> times;
    times.reserve ((size_t) (input.getNumSamples() / block.getNumSamples()));

    for (int start = 0; start + block.getNumSamples() <= input.getNumSamples(); start += block.getNumSamples())
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, block.getNumSamples());

        const auto begin = std::chrono::steady_clock::now();
        effect.process (block.getArrayOfWritePointers(), 2, block.getNumSamples());
        times.push_back ((double) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - begin).count());
    }

    return times;
}

/** The measured part of play; kept out of line so a profiler can count it alone. */
__attribute__ ((noinline)) std::vector<double> playMeasured (Effect& effect, juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& input)
{
    return playThrough (effect, block, input);
}

int play (bool silence, double seconds, int blockSize)
{
    constexpr double rate = 48000.0;

    // At least one whole block to time, and no more samples than a buffer can count.
    if (! (blockSize > 0 && seconds * rate >= blockSize && seconds * rate <= std::numeric_limits<int>::max()))
    {
        std::cerr << "play: SECONDS must hold at least one BLOCK at 48 kHz\n";
        return 2;
    }

    const auto numSamples = (int) (seconds * rate);
    const auto warmUpSamples = (int) (8.0 * rate);
    juce::AudioBuffer<float> warmUp (2, warmUpSamples), input (2, numSamples), block (2, blockSize);
    input.clear();

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto noise = testsignals::makeSignal (testsignals::Signal::noise, rate, warmUpSamples + numSamples, ch);
        warmUp.copyFrom (ch, 0, noise.data(), warmUpSamples);

        if (! silence)
            input.copyFrom (ch, 0, noise.data() + warmUpSamples, numSamples);
    }

    Effect effect;
    effect.prepare ({ rate, (juce::uint32) blockSize, 2 });
    chaintest::apply (effect, {});
    const juce::ScopedNoDenormals noDenormals;

    playThrough (effect, block, warmUp);
    auto times = playMeasured (effect, block, input);

    // On a shared machine other work only ever adds time: the fastest tenth
    // of the blocks is what the chain itself costs.
    std::sort (times.begin(), times.end());
    const auto perSample = [&] (double share) { return times[(size_t) (share * (double) (times.size() - 1))] / blockSize; };
    std::cout << "ns per stereo sample: fastest " << perSample (0.0) << ", 10th percentile " << perSample (0.1)
              << ", median " << perSample (0.5) << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto mode = juce::String (argc > 1 ? argv[1] : "");

    if (mode == "play" && (argc == 5 || (argc == 6 && juce::String (argv[5]) == "plain")))
    {
        VectorUnit::restrictToPlain (argc == 6);
        return play (juce::String (argv[2]) == "silence", std::atof (argv[3]), std::atoi (argv[4]));
    }

    if (argc < 3 || (mode != "write" && mode != "compare"))
    {
        std::cerr << "usage: tb_chain_capture write DIR | compare DIR [LARGEST [RMS_DB]] | play signal|silence SECONDS BLOCK [plain]\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);

    if (mode == "write")
        return write (folder);

    return compare (folder, argc > 3 ? std::atof (argv[3]) : 1.0e-5, argc > 4 ? std::atof (argv[4]) : -100.0);
}
