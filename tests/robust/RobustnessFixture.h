#pragma once

#include <gtest/gtest.h>

#include "core/TarnoAudioAudioProcessor.h"

#include <vector>

namespace robust
{
enum class Layout { monoToMono, stereoToStereo, monoToStereo };
enum class Signal { noise, vowel };

juce::AudioProcessor::BusesLayout busesFor (Layout);
const char* nameOf (Layout);

/** Input for one channel: seeded noise, or a sung vowel (harmonics of a
    vibrato fundamental under three formants) with pauses, at -12 dBFS peak. */
std::vector<float> makeSignal (Signal, double sampleRate, int numSamples, int channel);

/** First offending sample index, or -1 when every sample is finite and not subnormal. */
int findBadSample (const juce::AudioBuffer<float>&, int numSamples);

/** Sets one of the twelve host parameters to a random normalised value,
    as a host's automation does. */
void automateRandomParameter (juce::AudioProcessor&, juce::Random&);

/** A processor with its data folder in a fresh temporary folder. */
class RobustnessTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TarnoAudioAudioProcessor> makeProcessor (Layout, double sampleRate, int blockSize);

private:
    juce::File dataRoot;
};
} // namespace robust
