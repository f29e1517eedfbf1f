#pragma once

#include <gtest/gtest.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/TestSignals.h"

#include <vector>

namespace robust
{
enum class Layout { monoToMono, stereoToStereo, monoToStereo };
using testsignals::Signal;
using testsignals::makeSignal;
using testsignals::findBadSample;

juce::AudioProcessor::BusesLayout busesFor (Layout);
const char* nameOf (Layout);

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
