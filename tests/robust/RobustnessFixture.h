/*
 * Declares the fixture and layouts the robustness tests share, and brings the signal helpers into
 * `robust` so that tests can name them directly.
 */
#pragma once

#include <gtest/gtest.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "support/TestSignals.h"

#include <vector>

namespace robust
{
enum class Layout { monoToMono, stereoToStereo, monoToStereo };
using testsignals::Signal;
using testsignals::makeSignal;
using testsignals::findBadSample;
using testsignals::automateRandomParameter;

juce::AudioProcessor::BusesLayout busesFor (Layout);
const char* nameOf (Layout);

/** A processor with its data folder in a fresh temporary folder. */
class RobustnessTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The caller owns the result, which is already prepared and can take blocks at once.
    std::unique_ptr<TarnoAudioAudioProcessor> makeProcessor (Layout, double sampleRate, int blockSize);

private:
    // Held by pointer so that its lifetime follows `SetUp` and `TearDown`.
    std::unique_ptr<tbtest::ScopedDataHome> dataHome;
};
} // namespace robust
