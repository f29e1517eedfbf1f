/*
 * Runs whole signals through the plug-in's processor and checks the output for bad samples and the
 * audio thread for allocations and locks. The tests share the local `play`, which wraps
 * `testsignals::play` and guards only the `processBlock` call, adding each block's counts to a
 * `Run`. Some tests call `processBlock` themselves where they need odd block sizes or silence. The
 * threading tests run automation, state saving or editors beside the audio, and clear an atomic
 * flag before they join their threads.
 */
#include "robust/RobustnessFixture.h"
#include "support/RealtimeGuard.h"

#include <atomic>
#include <thread>

using namespace robust;

namespace
{
struct Run
{
    std::size_t allocations = 0;
    std::size_t locks = 0;
    // Index of the first block with a bad sample; -1 means none was found, which is what the tests
    // expect.
    int badBlock = -1;
};

/** Plays a signal through the processor as a host does (see
    testsignals::play) and watches every block for allocations and locks. */
Run play (TarnoAudioAudioProcessor& processor, Signal signal, double rate, int blockSize, double seconds, int seed)
{
    Run run;
    juce::MidiBuffer midi;

    // The guard lives inside the callback, so the making of the test signal stays out of the
    // counts. Both counts are read while the guard is still alive.
    run.badBlock = testsignals::play (processor, signal, rate, blockSize, seconds, seed, [&] (juce::AudioBuffer<float>& buffer) {
        const RealtimeGuard guard;
        processor.processBlock (buffer, midi);
        run.allocations += guard.getAllocations();
        run.locks += guard.getLocks();
    });

    return run;
}

using GridParam = std::tuple<double, int, Layout>;

// One case per combination of rate, block size and layout: 5 x 6 x 3 = 90 cases.
class ProcessorGrid : public RobustnessTest, public testing::WithParamInterface<GridParam> {};
} // namespace

TEST_P (ProcessorGrid, AutomatedSignalsStayFiniteWithoutAllocationsOrLocks)
{
    const auto [rate, blockSize, layout] = GetParam();
    auto processor = makeProcessor (layout, rate, blockSize);

    for (auto signal : { Signal::vowel, Signal::noise })
    {
        // The block size doubles as the seed, so a failing case repeats with the same input.
        const auto run = play (*processor, signal, rate, blockSize, 0.25, blockSize);
        EXPECT_EQ (run.badBlock, -1) << "first block with a NaN, infinity or subnormal";
        EXPECT_EQ (run.allocations, 0u);
        EXPECT_EQ (run.locks, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P (RatesBlocksLayouts, ProcessorGrid,
    testing::Combine (testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                      testing::Values (1, 17, 64, 256, 1024, 4096),
                      testing::Values (Layout::monoToMono, Layout::stereoToStereo, Layout::monoToStereo)),
    [] (const testing::TestParamInfo<GridParam>& param) {
        // GoogleTest allows only letters, digits and underscores here, and names must differ. The
        // cast to int keeps the decimal point out: 48000.0, 256 and stereo give
        // "48000Hz_256_stereo".
        return std::to_string (static_cast<int> (std::get<0> (param.param))) + "Hz_"
             + std::to_string (std::get<1> (param.param)) + "_" + nameOf (std::get<2> (param.param));
    });

TEST_F (RobustnessTest, BlocksLargerThanAnnouncedAndEmptyBlocksAreSafe)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 256);
    juce::MidiBuffer midi;

    // 512 and 2048 exceed the announced 256; the empty blocks come once after a large block and
    // once after a single sample.
    for (auto numSamples : { 512, 0, 2048, 1, 0 })
    {
        // An empty block starts as one sample, so that there is something to fill and copy, and is
        // then shrunk to zero by `setSize`, which keeps the content and the memory.
        juce::AudioBuffer<float> buffer (2, juce::jmax (1, numSamples));
        auto noise = makeSignal (Signal::noise, 48000.0, buffer.getNumSamples(), 0);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise.data(), buffer.getNumSamples());
        buffer.setSize (2, numSamples, true, false, true);

        // Created only after the buffer and noise exist, since their own allocations on this
        // thread would otherwise count.
        const RealtimeGuard guard;
        processor->processBlock (buffer, midi);
        EXPECT_EQ (guard.getAllocations(), 0u) << numSamples;
        EXPECT_EQ (findBadSample (buffer, numSamples), -1) << numSamples;
    }
}

TEST_F (RobustnessTest, PrepareAgainAtAnotherRateWithoutRelease)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 44100.0, 512);

    // The first pair repeats the settings the processor already has; the others move rate and
    // block size up and down, with no `releaseResources` between.
    for (auto [rate, block] : { std::pair { 44100.0, 512 }, { 192000.0, 64 }, { 48000.0, 4096 }, { 88200.0, 17 } })
    {
        processor->setRateAndBufferSizeDetails (rate, block);
        processor->prepareToPlay (rate, block);
        const auto run = play (*processor, Signal::vowel, rate, block, 0.2, 7);
        EXPECT_EQ (run.badBlock, -1) << rate;
        EXPECT_EQ (run.allocations, 0u) << rate;
    }
}

TEST_F (RobustnessTest, UnflushedHostAfterLoudBurstGivesNoSubnormals)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 256);
    play (*processor, Signal::noise, 48000.0, 256, 0.5, 3);

    // The host here leaves denormals on; the plug-in must flush for itself.
    juce::AudioBuffer<float> silence (2, 256);
    juce::MidiBuffer midi;

    // 48000 * 4 / 256 = 750 blocks, four seconds for the burst's tail to decay into the subnormal
    // range.
    for (int block = 0; block < 48000 * 4 / 256; ++block)
    {
        // Processing is in place, so the buffer holds the last output and must be cleared to make
        // the input silent again.
        silence.clear();
        processor->processBlock (silence, midi);
        ASSERT_EQ (findBadSample (silence, 256), -1) << block;
    }
}

TEST_F (RobustnessTest, ThreadingAutomationFromAnotherThreadWhileAudioRuns)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 64);
    std::atomic<bool> running { true };

    std::thread automation ([&] {
        juce::Random random (99);
        while (running)
            automateRandomParameter (*processor, random);
    });

    // Audio plays on the test's own thread. The guard counts per thread, so allocations made by
    // the automation thread don't reach `run`.
    const auto run = play (*processor, Signal::vowel, 48000.0, 64, 1.0, 5);
    // Must come before the join, or the automation loop would never end.
    running = false;
    automation.join();

    EXPECT_EQ (run.badBlock, -1);
    EXPECT_EQ (run.allocations, 0u);
}

TEST_F (RobustnessTest, ThreadingStateSavedAndRestoredWhileAudioRunsAndEditorsComeAndGo)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 128);
    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 };

    juce::MemoryBlock reference;
    processor->getStateInformation (reference);

    std::thread audio ([&] {
        // The returned `Run` is dropped: this thread is only here to keep audio running against
        // the saves, restores and editors.
        while (running)
            play (*processor, Signal::noise, 48000.0, 128, 0.05, 11);
    });

    std::thread host ([&] {
        juce::MemoryBlock block;
        while (running)
        {
            processor->getStateInformation (block);
            EXPECT_TRUE (processor->restoreState (block.getData(), static_cast<int> (block.getSize())));
            ++restores;
        }
    });

    // Each editor lives for about 10 ms of message dispatch and is deleted at the end of its
    // round, on the message thread.
    for (int i = 0; i < 20; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // Keeps delivering messages after the last editor has gone, while audio and restores still
    // run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    running = false;
    audio.join();
    host.join();
    // Without at least one finished restore the test would have shown nothing.
    EXPECT_GT (restores.load(), 0);

    for (auto* parameter : processor->getParameters())
    {
        const auto value = parameter->getValue();
        // Also fails for NaN, for which both comparisons are false.
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (32);
    }

    // Both threads have ended, so nothing changes the state between the two saves and they must
    // match byte for byte.
    juce::MemoryBlock first, second;
    processor->getStateInformation (first);
    processor->getStateInformation (second);
    EXPECT_EQ (first, second);
}

// Long after a burst the chain rests: the silent blocks, the host's
// automation arriving meanwhile (which wakes it) and the blocks after it keep
// the audio thread free of allocations and locks, and what comes out is the
// silence the input is, to within -120 dBFS.
TEST_F (RobustnessTest, RestingThroughSilenceAndAutomationKeepsTheAudioThreadFree)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 256);
    play (*processor, Signal::noise, 48000.0, 256, 0.5, 3);

    juce::AudioBuffer<float> silence (2, 256);
    juce::MidiBuffer midi;
    juce::Random random (17);
    std::size_t allocations = 0, locks = 0;
    auto loudest = 0.0f;
    // Integer division gives 187, not 187.5, so the marks fall slightly early: 30 * 187 = 5610
    // blocks are 29.92 s.
    constexpr int blocksPerSecond = 48000 / 256;

    for (int block = 0; block < 40 * blocksPerSecond; ++block)
    {
        // From 30 s on, the host automates while the input stays silent.
        if (block >= 30 * blocksPerSecond)
            automateRandomParameter (*processor, random);

        silence.clear();
        // Starts after the automation call, so the counts cover the block alone.
        const RealtimeGuard guard;
        processor->processBlock (silence, midi);
        allocations += guard.getAllocations();
        locks += guard.getLocks();

        ASSERT_EQ (findBadSample (silence, 256), -1) << block;

        // The first 25 s are left for the burst's tail to fade; the peak then covers about 5 s of
        // rest and 10 s of automation.
        if (block >= 25 * blocksPerSecond)
            loudest = juce::jmax (loudest, silence.getMagnitude (0, 256));
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_LT (loudest, 1.0e-6f);
}
