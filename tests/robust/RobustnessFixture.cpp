/*
 * Builds prepared processors for the robustness tests, in one of three channel layouts, and gives
 * each test its own data folder. `SetUp` creates the folder before the test body calls
 * `makeProcessor`, and `TearDown` removes the holder after the body's local processors are gone.
 */
#include "robust/RobustnessFixture.h"


namespace robust
{
juce::AudioProcessor::BusesLayout busesFor (Layout layout)
{
    juce::AudioProcessor::BusesLayout buses;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    // Mono to stereo falls through both conditions: mono in, stereo out.
    buses.inputBuses.add (layout == Layout::stereoToStereo ? stereo : mono);
    buses.outputBuses.add (layout == Layout::monoToMono ? mono : stereo);
    return buses;
}

const char* nameOf (Layout layout)
{
    switch (layout)
    {
        case Layout::monoToMono:     return "mono";
        case Layout::stereoToStereo: return "stereo";
        case Layout::monoToStereo:   return "monoToStereo";
    }

    return "";
}

void RobustnessTest::SetUp() { dataHome = std::make_unique<tbtest::ScopedDataHome>(); }
void RobustnessTest::TearDown() { dataHome.reset(); }

std::unique_ptr<TarnoAudioAudioProcessor> RobustnessTest::makeProcessor (Layout layout, double sampleRate, int blockSize)
{
    auto processor = std::make_unique<TarnoAudioAudioProcessor>();
    // The layout is set before preparing, as JUCE expects. A refused layout fails the test but
    // still returns a processor.
    EXPECT_TRUE (processor->setBusesLayout (busesFor (layout)));
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}
} // namespace robust
