#include "ChainTestSupport.h"

using namespace chaintest;

namespace
{
double rmsDb (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        sum += juce::square ((double) buffer.getRMSLevel (c, start, length));

    return 10.0 * std::log10 (sum / buffer.getNumChannels());
}

class EffectWashLeavingItsMinimum : public testing::TestWithParam<float> {};

// A steady voice, then "Amb Wash" moves from its minimum to 5 s. The reverb
// answers only once its shortest line (about 30 ms) has come round: until
// then the voice must sound exactly as with the reverb still off, whatever
// the ducking.
TEST_P (EffectWashLeavingItsMinimum, NothingIsAddedBeforeTheReverbAnswers)
{
    auto s = Settings();
    s.wash = 0.1f;
    s.duck = GetParam();

    Effect moved, stayed;
    prepare (moved, s);
    prepare (stayed, s);

    const auto before = 48 * blockSize;
    const auto window = (int) (0.02 * sampleRate);
    const auto voice = sine (2, before + window, 220.0, 0.5f);
    auto movedOut = voice, stayedOut = voice;

    auto runPart = [] (Effect& effect, juce::AudioBuffer<float>& audio, int start, int length) {
        juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        run (effect, part);
    };

    runPart (moved, movedOut, 0, before);
    runPart (stayed, stayedOut, 0, before);
    moved.setWash (5.0f);
    runPart (moved, movedOut, before, window);
    runPart (stayed, stayedOut, before, window);

    EXPECT_NEAR (rmsDb (movedOut, before, window) - rmsDb (stayedOut, before, window), 0.0, 0.01);

    for (int c = 0; c < 2; ++c)
        for (int i = before; i < before + window; ++i)
            ASSERT_NEAR (movedOut.getSample (c, i), stayedOut.getSample (c, i), 1.0e-5f) << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (AmbPain, EffectWashLeavingItsMinimum, testing::Values (0.0f, 20.0f));
} // namespace
