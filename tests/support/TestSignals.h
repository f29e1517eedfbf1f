#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace testsignals
{
enum class Signal { noise, vowel };

/** Input for one channel: seeded noise, or a sung vowel (harmonics of a
    vibrato fundamental under three formants) in syllables with pauses. */
std::vector<float> makeSignal (Signal, double sampleRate, int numSamples, int channel);

/** First offending sample index, or -1 when every sample of the first
    numSamples is finite and not subnormal. */
int findBadSample (const juce::AudioBuffer<float>&, int numSamples);
} // namespace testsignals
