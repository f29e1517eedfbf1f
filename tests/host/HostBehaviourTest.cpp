#include <gtest/gtest.h>

#include "support/TestSignals.h"
#include "tools/host/HostedPlugin.h"

#include <atomic>
#include <thread>

// The built VST3 driven as the most demanding hosts drive a plug-in: every
// common rate and block size, each accepted layout, automation from the audio
// thread and from another thread, odd block sizes, re-preparing, and state
// traffic while audio runs.
namespace
{
using testsignals::Signal;

enum class Layout { monoToMono, stereoToStereo, monoToStereo };

juce::AudioProcessor::BusesLayout busesFor (Layout layout)
{
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout == Layout::stereoToStereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
    buses.outputBuses.add (layout == Layout::monoToMono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    return buses;
}

std::unique_ptr<HostedPlugin> loadVst3 (double rate, int block)
{
    juce::String error;
    auto plugin = HostedPlugin::load (juce::File (TB_VST3_BUNDLE), rate, block, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

int play (juce::AudioPluginInstance& instance, Signal signal, double rate, int blockSize, double seconds, int seed)
{
    juce::MidiBuffer midi;
    return testsignals::play (instance, signal, rate, blockSize, seconds, seed,
                              [&] (juce::AudioBuffer<float>& buffer) { instance.processBlock (buffer, midi); });
}

class HostBehaviour : public testing::TestWithParam<Layout> {};
} // namespace

TEST_P (HostBehaviour, EveryRateAndBlockSizeWithAutomationStaysFinite)
{
    auto plugin = loadVst3 (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    // Each rate and block size re-prepares the same instance, as hosts do
    // when their settings change, without releasing it first.
    for (auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (auto block : { 1, 17, 64, 256, 1024, 4096 })
        {
            ASSERT_TRUE (plugin->prepare (busesFor (GetParam()), rate, block));

            for (auto signal : { Signal::vowel, Signal::noise })
                EXPECT_EQ (play (instance, signal, rate, block, 0.1, block), -1) << rate << " Hz, block " << block;
        }
}

// VST3 forbids blocks above the announced maximum (JUCE's wrapper copies
// into buffers of that size), so only shorter and empty blocks are sent here;
// the processor's own suite covers longer ones.
TEST_P (HostBehaviour, ShortAndEmptyBlocks)
{
    auto plugin = loadVst3 (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepare (busesFor (GetParam()), 48000.0, 256));
    auto& instance = plugin->getInstance();

    for (auto block : { 256, 1, 100, 7 })
        EXPECT_EQ (play (instance, Signal::noise, 48000.0, block, 0.05, 3), -1) << block;

    juce::AudioBuffer<float> empty (juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), 0);
    juce::MidiBuffer midi;
    instance.processBlock (empty, midi);
    EXPECT_EQ (play (instance, Signal::vowel, 48000.0, 256, 0.05, 4), -1);
}

std::string layoutName (const testing::TestParamInfo<Layout>& info)
{
    switch (info.param)
    {
        case Layout::monoToMono:     return "mono";
        case Layout::stereoToStereo: return "stereo";
        case Layout::monoToStereo:   return "monoToStereo";
    }

    return {};
}

INSTANTIATE_TEST_SUITE_P (Vst3, HostBehaviour,
    testing::Values (Layout::monoToMono, Layout::stereoToStereo, Layout::monoToStereo), layoutName);

TEST (HostBehaviourThreads, ThreadingAutomationStateAndEditorsWhileAudioRuns)
{
    auto plugin = loadVst3 (48000.0, 128);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->prepare (busesFor (Layout::stereoToStereo), 48000.0, 128));
    auto& instance = plugin->getInstance();

    std::atomic<bool> running { true };
    std::atomic<int> badBlocks { 0 };
    std::atomic<int> finished { 0 };

    std::thread audio ([&] {
        while (running)
            if (play (instance, Signal::vowel, 48000.0, 128, 0.05, 1) >= 0)
                ++badBlocks;
        ++finished;
    });

    std::thread automation ([&] {
        juce::Random random (2);
        while (running)
            testsignals::automateRandomParameter (instance, random);
        ++finished;
    });

    std::thread state ([&] {
        juce::MemoryBlock block;
        while (running)
        {
            instance.getStateInformation (block);
            instance.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        }
        ++finished;
    });

    for (int i = 0; i < 10; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // JUCE's VST3 host restores state under the message manager's lock, so
    // the message loop keeps running until every thread is done.
    running = false;
    while (finished < 3)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    audio.join();
    automation.join();
    state.join();

    EXPECT_EQ (badBlocks.load(), 0);

    for (auto* parameter : instance.getParameters())
    {
        const auto value = parameter->getValue();
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (32);
    }

    juce::MemoryBlock first, second;
    instance.getStateInformation (first);
    instance.getStateInformation (second);
    EXPECT_EQ (first, second);
}
