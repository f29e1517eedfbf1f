#include <gtest/gtest.h>

#include "host/HostTestSupport.h"
#include "support/TestSignals.h"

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

int play (juce::AudioPluginInstance& instance, Signal signal, double rate, int blockSize, double seconds, int seed,
          int automationInterval = testsignals::busyAutomation)
{
    juce::MidiBuffer midi;
    return testsignals::play (instance, signal, rate, blockSize, seconds, seed, automationInterval,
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

TEST (HostBehaviourThreads, ThreadingAutomationStatesAndEditorsWhileAudioRuns)
{
    // Two projects that differ in every value, typed in as into a host's fields.
    using Texts = std::vector<std::pair<const char*, const char*>>;
    const Texts projects[] {
        { { "in_gain", "3.5" }, { "out_gain", "-6" }, { "compression", "72" }, { "drive", "41" }, { "eq_sheen", "12" },
          { "eq_girth", "88" }, { "eq_cup", "5" }, { "amb_wash", "3.3" }, { "amb_call", "64" }, { "amb_duck", "9" } },
        { { "in_gain", "-12" }, { "out_gain", "2.5" }, { "compression", "15" }, { "drive", "90" }, { "eq_sheen", "70" },
          { "eq_girth", "3" }, { "eq_cup", "55" }, { "amb_wash", "0.6" }, { "amb_call", "8" }, { "amb_duck", "77" } },
    };
    std::vector<juce::MemoryBlock> blocks;
    std::vector<juce::StringArray> shown;   // each project's values as the host shows them

    for (const auto& texts : projects)
    {
        auto maker = hosttest::loadStereo (TB_VST3_BUNDLE, 48000.0, 128);
        ASSERT_NE (maker, nullptr);
        shown.emplace_back();

        for (const auto& [id, text] : texts)
        {
            auto& p = hosttest::parameter (*maker, id);
            p.setValue (p.getValueForText (text));
        }

        play (maker->getInstance(), Signal::noise, 48000.0, 128, 0.01, 1, testsignals::noAutomation);

        for (const auto& [id, text] : texts)
            shown.back().add (hosttest::parameter (*maker, id).getCurrentValueAsText());

        blocks.emplace_back();
        maker->getInstance().getStateInformation (blocks.back());
    }

    ASSERT_NE (shown[0], shown[1]);

    auto plugin = hosttest::loadStereo (TB_VST3_BUNDLE, 48000.0, 128);
    ASSERT_NE (plugin, nullptr);
    auto& instance = plugin->getInstance();

    std::atomic<bool> running { true }, automating { true };
    std::atomic<int> badBlocks { 0 }, restores { 0 }, finished { 0 };

    // Audio without automation of its own: once the automation thread stops,
    // every value comes from a restore.
    std::thread audio ([&] {
        while (running)
            if (play (instance, Signal::noise, 48000.0, 128, 0.02, 0, testsignals::noAutomation) >= 0)
                ++badBlocks;

        ++finished;
    });

    std::thread automation ([&] {
        juce::Random random (2);
        while (automating)
            testsignals::automateRandomParameter (instance, random);
    });

    // Saves now and then, and restores one project, then the other.
    std::thread state ([&] {
        juce::MemoryBlock saved;

        for (size_t i = 0; running; ++i)
        {
            instance.getStateInformation (saved);
            const auto& block = blocks[i % 2];
            instance.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
            ++restores;
        }

        ++finished;
    });

    for (int i = 0; i < 10; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    automating = false;
    automation.join();

    // JUCE's VST3 host restores state under the message manager's lock, so
    // the message loop keeps running while the threads work and end.
    for (const auto untilRestores = restores + 2; restores < untilRestores;)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    running = false;
    while (finished < 2)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    audio.join();
    state.join();
    EXPECT_EQ (badBlocks.load(), 0);

    // The last restore holds, once a block has taken it in.
    play (instance, Signal::noise, 48000.0, 128, 0.01, 1, testsignals::noAutomation);
    const auto last = static_cast<size_t> (restores - 1) % 2;

    for (size_t i = 0; i < projects[last].size(); ++i)
        EXPECT_EQ (hosttest::parameter (*plugin, projects[last][i].first).getCurrentValueAsText(), shown[last][static_cast<int> (i)])
            << projects[last][i].first;

    juce::MemoryBlock first, second;
    instance.getStateInformation (first);
    instance.getStateInformation (second);
    EXPECT_EQ (first, second);
}
