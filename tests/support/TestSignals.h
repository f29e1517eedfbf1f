#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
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
/** Sets one of a processor's host parameters to a random normalised value,
    as a host's automation does. */
void automateRandomParameter (juce::AudioProcessor&, juce::Random&);

/** Plays `seconds` of a signal through a processor as a host does: blocks
    of `blockSize`, random automation every 32 samples between blocks, and
    `processBlock` called with each block. Returns the index of the first
    block whose output holds a NaN, an infinity or a subnormal, or -1. */
int play (juce::AudioProcessor&, Signal, double sampleRate, int blockSize, double seconds, int seed,
          const std::function<void (juce::AudioBuffer<float>&)>& processBlock);
} // namespace testsignals
