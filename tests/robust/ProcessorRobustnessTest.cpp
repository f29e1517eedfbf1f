/*
 * Puts a whole processor through what hosts do to it and checks that the output holds no NaN,
 * infinity or subnormal and, in most tests, that processBlock does not allocate or lock. The
 * common path is the helper play(): testsignals::play calls back with each buffer, the callback
 * processes it under a guard, and the totals return in a Run. A parameterized grid covers rates,
 * block sizes and layouts; the other tests each take one situation, such as a second prepare, long
 * silence, or automation and state restores from other threads. A guard sees its own thread alone,
 * so it is made on the thread that calls processBlock.
 */
#include "robust/RobustnessFixture.h"
#include "support/RealtimeGuard.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace robust;

namespace
{
struct Run
{
    std::size_t allocations = 0;
    std::size_t locks = 0;
    // Index of the first block with a bad sample; -1 means there was none.
    int badBlock = -1;
};

/** Plays a signal through the processor as a host does (see
    testsignals::play) and watches every block for allocations and locks. */
Run play (TarnoAudioAudioProcessor& processor, Signal signal, double rate, int blockSize, double seconds, int seed,
         int automationInterval = testsignals::busyAutomation)
{
    Run run;
    juce::MidiBuffer midi;

    // The guard lives for one callback, so whatever testsignals::play does between callbacks is
    // not counted. The counts are read before the guard goes and add up over all blocks.
    run.badBlock = testsignals::play (processor, signal, rate, blockSize, seconds, seed, automationInterval, [&] (juce::AudioBuffer<float>& buffer) {
        const RealtimeGuard guard;
        processor.processBlock (buffer, midi);
        run.allocations += guard.getAllocations();
        run.locks += guard.getLocks();
    });

    return run;
}

using GridParam = std::tuple<double, int, Layout>;

class ProcessorGrid : public RobustnessTest, public testing::WithParamInterface<GridParam> {};
} // namespace

TEST_P (ProcessorGrid, AutomatedSignalsStayFiniteWithoutAllocationsOrLocks)
{
    const auto [rate, blockSize, layout] = GetParam();
    auto processor = makeProcessor (layout, rate, blockSize);

    for (auto signal : { Signal::vowel, Signal::noise })
    {
        // The block size doubles as the seed, so it varies along the grid yet each case repeats
        // exactly. At 44.1 kHz, 0.25 s is 11025 samples: fewer than three blocks of 4096, but
        // 11025 blocks of 1.
        const auto run = play (*processor, signal, rate, blockSize, 0.25, blockSize);
        EXPECT_EQ (run.badBlock, -1) << "first block with a NaN, infinity or subnormal";
        EXPECT_EQ (run.allocations, 0u);
        EXPECT_EQ (run.locks, 0u);
    }
}

// 5 rates, 6 block sizes and 3 layouts make 90 cases. Test names may hold only letters, digits and
// underscores, so the rate is cast to int first: to_string (44100.0) would give "44100.000000"
// with its dot, the cast gives "44100Hz_".
INSTANTIATE_TEST_SUITE_P (RatesBlocksLayouts, ProcessorGrid,
    testing::Combine (testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                      testing::Values (1, 17, 64, 256, 1024, 4096),
                      testing::Values (Layout::monoToMono, Layout::stereoToStereo, Layout::monoToStereo)),
    [] (const testing::TestParamInfo<GridParam>& param) {
        return std::to_string (static_cast<int> (std::get<0> (param.param))) + "Hz_"
             + std::to_string (std::get<1> (param.param)) + "_" + nameOf (std::get<2> (param.param));
    });

TEST_F (RobustnessTest, BlocksLargerThanAnnouncedAndEmptyBlocksAreSafe)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 256);
    juce::MidiBuffer midi;

    // The processor was prepared for 256 samples. The empty block comes once after a large one and
    // once after a single sample.
    for (auto numSamples : { 512, 0, 2048, 1, 0 })
    {
        // At least one sample is allocated, so that the noise and the copy have something to work
        // on when numSamples is 0. The setSize below then cuts the buffer to its real length,
        // keeping content and memory.
        juce::AudioBuffer<float> buffer (2, juce::jmax (1, numSamples));
        auto noise = makeSignal (Signal::noise, 48000.0, buffer.getNumSamples(), 0);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, noise.data(), buffer.getNumSamples());
        buffer.setSize (2, numSamples, true, false, true);

        const RealtimeGuard guard;
        processor->processBlock (buffer, midi);
        EXPECT_EQ (guard.getAllocations(), 0u) << numSamples;
        EXPECT_EQ (findBadSample (buffer, numSamples), -1) << numSamples;
    }
}

TEST_F (RobustnessTest, PrepareAgainAtAnotherRateWithoutRelease)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 44100.0, 512);

    // The first entry repeats the rate and size already prepared, so preparing without a change is
    // covered too. Later the block size jumps from 64 to 4096, which a buffer kept from the
    // earlier prepare could not hold.
    for (auto [rate, block] : { std::pair { 44100.0, 512 }, { 192000.0, 64 }, { 48000.0, 4096 }, { 88200.0, 17 } })
    {
        // JUCE's getSampleRate and getBlockSize return what is set here; prepareToPlay does not
        // update them. Both calls stay outside the guard, as preparing may allocate.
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

    // Four seconds of silence, 750 blocks, give the tails of the burst time to decay through the
    // subnormal range.
    for (int block = 0; block < 48000 * 4 / 256; ++block)
    {
        // processBlock writes its output into the same buffer, so the input must be made silent
        // again each time.
        silence.clear();
        processor->processBlock (silence, midi);
        ASSERT_EQ (findBadSample (silence, 256), -1) << block;
    }
}

TEST_F (RobustnessTest, ThreadingAutomationFromAnotherThreadWhileAudioRuns)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 64);
    std::atomic<bool> running { true };

    // Changes parameters without a pause, while play() below runs the audio on the test's own
    // thread. The Random belongs to this thread, so it is not shared.
    std::thread automation ([&] {
        juce::Random random (99);
        while (running)
            automateRandomParameter (*processor, random);
    });

    const auto run = play (*processor, Signal::vowel, 48000.0, 64, 1.0, 5);
    // Must come before the join, as the automation loop ends only on this flag.
    running = false;
    automation.join();

    EXPECT_EQ (run.badBlock, -1);
    EXPECT_EQ (run.allocations, 0u);
}

TEST_F (RobustnessTest, ThreadingStatesRestoredWhileAudioRunsAndEditorsComeAndGoTakeEffect)
{
    // Two projects that differ in every host parameter, each value on its parameter's grid.
    using Values = std::vector<std::pair<const char*, float>>;
    const Values projects[] {
        { { "power", 1.0f }, { "host_bypass", 0.0f }, { "in_gain", 3.5f }, { "out_gain", -6.0f }, { "compression", 72.0f },
          { "drive", 41.0f }, { "eq_sheen", 12.0f }, { "eq_girth", 88.0f }, { "eq_cup", 5.0f }, { "amb_wash", 3.3f },
          { "amb_call", 64.0f }, { "amb_duck", 9.0f } },
        { { "power", 0.0f }, { "host_bypass", 1.0f }, { "in_gain", -12.0f }, { "out_gain", 2.5f }, { "compression", 15.0f },
          { "drive", 90.0f }, { "eq_sheen", 70.0f }, { "eq_girth", 3.0f }, { "eq_cup", 55.0f }, { "amb_wash", 0.6f },
          { "amb_call", 8.0f }, { "amb_duck", 77.0f } },
    };
    std::vector<juce::MemoryBlock> blocks;

    for (const auto& values : projects)
    {
        // Each state comes from a processor of its own, so nothing of one project can leak into
        // the other.
        TarnoAudioAudioProcessor maker;

        for (const auto& [id, value] : values)
            maker.getParameterManager().setParameterValue (id, value);

        blocks.emplace_back();
        maker.getStateInformation (blocks.back());
    }

    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 128);
    auto& parameters = processor->getParameterManager();
    // True when at least one listed parameter is off by more than 1e-4. The projects lie at least
    // 1 apart in every parameter (power and host_bypass are closest), so the tolerance cannot take
    // one for the other.
    const auto differsFrom = [&] (const Values& values) {
        return std::any_of (values.begin(), values.end(), [&] (const auto& v) {
            return std::abs (parameters.getParameterValue (v.first) - v.second) > 1.0e-4f;
        });
    };

    std::atomic<bool> running { true };
    std::atomic<int> restores { 0 }, restoresNotTaken { 0 }, badBlocks { 0 };

    // Audio without automation of its own, so every value comes from a restore.
    std::thread audio ([&] {
        // Each round plays 0.02 s, 960 samples, so the flag is looked at every few blocks.
        // badBlocks rises by one at most for each round, not for each bad block.
        while (running)
            if (play (*processor, Signal::noise, 48000.0, 128, 0.02, 0, testsignals::noAutomation).badBlock >= 0)
                ++badBlocks;
    });

    // A host that saves now and then and restores one project, then the other.
    std::thread host ([&] {
        juce::MemoryBlock saved;

        for (size_t i = 0; running; ++i)
        {
            processor->getStateInformation (saved);
            const auto& block = blocks[i % 2];
            EXPECT_TRUE (processor->restoreState (block.getData(), static_cast<int> (block.getSize())));

            // Checked on the restoring thread straight after the call: the values must be in place
            // when restoreState returns, not some time later.
            if (differsFrom (projects[i % 2]))
                ++restoresNotTaken;

            ++restores;
        }
    });

    for (int i = 0; i < 20; ++i)
    {
        // The editor is destroyed at the end of each round, so 20 of them open and close while the
        // other two threads run.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    running = false;
    audio.join();
    host.join();

    // Two restores mean that each project was restored at least once.
    EXPECT_GE (restores.load(), 2);
    EXPECT_EQ (restoresNotTaken.load(), 0);
    EXPECT_EQ (badBlocks.load(), 0);
    // The last restore had index restores - 1: after 5 restores it was 4, so projects[0] must
    // still hold. Both threads have ended, so nothing moves the count or the values now.
    EXPECT_FALSE (differsFrom (projects[(restores - 1) % 2]));

    juce::MemoryBlock first, second;
    processor->getStateInformation (first);
    processor->getStateInformation (second);
    // With nothing changed in between, two saves must match byte for byte.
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
    // Integer division gives 187, not 187.5, so the times below fall slightly short: the loop's 40
    // s are 7480 blocks, or 39.9 s.
    constexpr int blocksPerSecond = 48000 / 256;

    for (int block = 0; block < 40 * blocksPerSecond; ++block)
    {
        // From 30 s on, the host automates while the input stays silent.
        if (block >= 30 * blocksPerSecond)
            automateRandomParameter (*processor, random);

        silence.clear();
        // Made after the automation call, so only the work of processBlock counts, including any
        // waking that the change causes there.
        const RealtimeGuard guard;
        processor->processBlock (silence, midi);
        allocations += guard.getAllocations();
        locks += guard.getLocks();

        ASSERT_EQ (findBadSample (silence, 256), -1) << block;

        // Listens from about 25 s to the end, so both the resting chain and the automated stretch
        // must stay silent.
        if (block >= 25 * blocksPerSecond)
            loudest = juce::jmax (loudest, silence.getMagnitude (0, 256));
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
    EXPECT_LT (loudest, 1.0e-6f);
}
