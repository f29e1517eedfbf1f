/*
 * Plays a synthetic sung voice through each built bundle and checks what comes back. One test
 * leaves the parameters at their defaults and expects audible, finite output that differs from the
 * input. The other moves the listed parameters at random between blocks and expects finite samples
 * throughout. Both load a fresh stereo instance at the shared rate and block size, and stop at
 * once if that fails.
 */
#include <gtest/gtest.h>

#include "HostTestSupport.h"

// The voice chain as a host runs it: the built bundle, loaded through
// JUCE's hosting classes.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

const char* const automatedParameters[] { "power", "host_bypass", "in_gain", "out_gain", "compression", "drive",
                                          "eq_sheen", "eq_girth", "eq_cup", "amb_wash", "amb_call", "amb_duck" };

/** A sung "ah": a 130 Hz voice with vibrato, its harmonics shaped by three
    formants, in syllables four times a second. */
juce::AudioBuffer<float> vowel (int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    auto formant = [] (double f, double centre, double width) { return 1.0 / (1.0 + std::pow ((f - centre) / width, 2.0)); };
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto f0 = 130.0 * (1.0 + 0.01 * std::sin (twoPi * 5.5 * t));
        // The phase is summed step by step because the vibrato keeps changing f0; computing it as
        // f0 times t would bend the pitch further and further as t grows.
        phase += twoPi * f0 / sampleRate;
        double x = 0.0;

        // Harmonics stop below 8 kHz, far under the 24 kHz Nyquist limit, so none alias. At f0 =
        // 130 Hz the last is k = 61, at 7930 Hz.
        for (int k = 1; k * f0 < 8000.0; ++k)
        {
            const auto f = k * f0;
            x += (formant (f, 700.0, 110.0) + 0.6 * formant (f, 1220.0, 140.0) + 0.3 * formant (f, 2600.0, 200.0)) / k * std::sin (k * phase);
        }

        // The squared sine is zero at both ends of each 0.25 s syllable, so the wrap of fmod makes
        // no click.
        const auto syllable = std::pow (std::sin (juce::MathConstants<double>::pi * std::fmod (4.0 * t, 1.0)), 2.0);
        audio.setSample (0, i, (float) (0.3 * syllable * x));
        audio.setSample (1, i, (float) (0.28 * syllable * x));
    }

    return audio;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (ch, i)))
                return false;

    return true;
}

std::unique_ptr<HostedPlugin> loadStereo (const char* bundle)
{
    return hosttest::loadStereo (bundle, sampleRate, blockSize);
}

class HostedChain : public testing::TestWithParam<const char*> {};

TEST_P (HostedChain, DefaultsColourAVoice)
{
    auto plugin = loadStereo (GetParam());
    ASSERT_NE (plugin, nullptr);

    const auto input = vowel (2 * (int) sampleRate);
    auto output = input;
    plugin->process (output);

    ASSERT_TRUE (allFinite (output));

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        const auto length = output.getNumSamples();
        EXPECT_GT (output.getRMSLevel (ch, 0, length), juce::Decibels::decibelsToGain (-30.0f));

        // Output minus input: a chain that passed audio through unchanged would leave silence here
        // and fail the 10 % threshold.
        juce::AudioBuffer<float> difference (1, length);
        difference.copyFrom (0, 0, output, ch, 0, length);
        difference.addFrom (0, 0, input, ch, 0, length, -1.0f);
        EXPECT_GT (difference.getRMSLevel (0, 0, length), 0.1f * input.getRMSLevel (ch, 0, length));
    }
}

TEST_P (HostedChain, AutomatingEveryParameterStaysFinite)
{
    auto plugin = loadStereo (GetParam());
    ASSERT_NE (plugin, nullptr);

    std::vector<juce::AudioProcessorParameter*> parameters;

    // A missing id fails here by name, before the audio loop uses the pointers.
    for (const auto* id : automatedParameters)
    {
        auto* p = plugin->findParameter (id);
        ASSERT_NE (p, nullptr) << id;
        parameters.push_back (p);
    }

    const auto voice = vowel (3 * (int) sampleRate);
    juce::AudioBuffer<float> block (2, blockSize);
    // The fixed seed repeats the same moves for both formats and on every run.
    juce::Random random (11);

    // Full blocks only: 144000 samples give 562 blocks, and the last 128 samples are left out.
    for (int start = 0; start + blockSize <= voice.getNumSamples(); start += blockSize)
    {
        // Every parameter moves, most of them every block, some in jumps.
        for (auto* p : parameters)
            if (random.nextInt (4) != 0)
                p->setValue (random.nextFloat());

        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, voice, ch, start, blockSize);

        plugin->process (block);
        ASSERT_TRUE (allFinite (block)) << "block at sample " << start;
    }
}

// Test names allow no path characters, so the name comes from the bundle's suffix.
INSTANTIATE_TEST_SUITE_P (Formats, HostedChain, testing::Values (TB_VST3_BUNDLE, TB_LV2_BUNDLE),
                          [] (const auto& format) { return juce::String (format.param).endsWith (".vst3") ? std::string ("VST3") : std::string ("LV2"); });
} // namespace
