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

/** Automation intervals for play: a host automating busily, and none. */
constexpr int busyAutomation = 32, noAutomation = 0;

/** Plays `seconds` of a signal through a processor as a host does: blocks
    of `blockSize`, random automation (from `seed`) every
    `automationInterval` samples between blocks, none when it is 0, and
    `processBlock` called with each block. Returns the index of the first
    block whose output holds a NaN, an infinity or a subnormal, or -1. */
int play (juce::AudioProcessor&, Signal, double sampleRate, int blockSize, double seconds, int seed, int automationInterval,
          const std::function<void (juce::AudioBuffer<float>&)>& processBlock);
} // namespace testsignals
