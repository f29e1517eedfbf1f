#include "robust/RobustnessFixture.h"
#include "support/EditorWorkout.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"
#include "support/RotatingAudioThreads.h"

#include <algorithm>

using namespace robust;

namespace
{
void keepMaximum (std::atomic<std::size_t>& maximum, std::size_t value)
{
    auto seen = maximum.load();

    while (value > seen && ! maximum.compare_exchange_weak (seen, value)) {}
}
} // namespace

// A host with a pool of audio threads: four threads take the blocks in turn
// (128 samples at 48 kHz, at their real pace), each setting three parameters
// the way the host's changes arrive, just before its block, while the open
// editor's controls move on the message thread (faster than any hand, to
// meet the audio threads often) and the window paints. No audio thread may
// wait for a lock or spin, nor allocate, and a block takes no lock at all.
// The editor moves parameters of its own: JUCE itself makes two changes of
// one parameter wait for each other.
TEST_F (RobustnessTest, ThreadingRotatingAudioThreadsNeverWaitForTheEditor)
{
    constexpr int blockSize = 128, numBlocks = 600, numThreads = 4;
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, blockSize);
    auto& manager = processor->getParameterManager();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());

    const juce::StringArray fromHost { "compression", "eq_cup", "amb_wash" };
    tbtest::EditorWorkout workout (*editor, { "drive", "eq_sheen", "eq_girth", "amb_call" });
    ASSERT_EQ (workout.getSliders().size(), 4u);

    std::vector<juce::AudioProcessorParameter*> hostParameters;

    for (const auto& id : fromHost)
        hostParameters.push_back (manager.getParameter (id));

    std::vector<juce::AudioBuffer<float>> buffers (numThreads, juce::AudioBuffer<float> (2, blockSize));
    std::atomic<std::size_t> setAllocations { 0 }, setWaits { 0 }, blockAllocations { 0 }, blockLocks { 0 };

    {
        tbtest::RotatingAudioThreads audio (numThreads, numBlocks, std::chrono::microseconds (2667), [&] (int thread, int block) {
            auto& buffer = buffers[static_cast<size_t> (thread)];
            juce::MidiBuffer midi;

            {
                const RealtimeGuard guard;

                // As JUCE's VST3 wrapper hands on a host's change, on the thread about to process.
                for (size_t i = 0; i < hostParameters.size(); ++i)
                    hostParameters[i]->setValueNotifyingHost (static_cast<float> ((block * 7 + static_cast<int> (i) * 3) % 11) / 10.0f);

                keepMaximum (setAllocations, guard.getAllocations());
                keepMaximum (setWaits, guard.getWaits());
            }

            const RealtimeGuard guard;
            processor->processBlock (buffer, midi);
            keepMaximum (blockAllocations, guard.getAllocations());
            keepMaximum (blockLocks, guard.getLocks());
        });

        while (! audio.isDone())
        {
            workout.step (20);
            juce::dispatchNextMessageOnSystemQueue (true);
        }
    }

    EXPECT_EQ (setAllocations.load(), 0u);
    EXPECT_EQ (setWaits.load(), 0u) << "an audio thread waited for a lock or spun";
    EXPECT_EQ (blockAllocations.load(), 0u);
    EXPECT_EQ (blockLocks.load(), 0u);

    // Witnesses: the editor was busy meanwhile, and the host's last values
    // reach both the chain and the editor's controls.
    EXPECT_GE (workout.getNumSteps(), 10);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    for (const auto& id : fromHost)
        EXPECT_EQ (manager.getStoredValue (id), manager.getParameterValue (id)) << id;

    const auto heat = tbtest::EditorWorkout (*editor, { "compression" }).getSliders();
    ASSERT_EQ (heat.size(), 1u);
    const auto shown = [&] { return static_cast<float> (heat[0]->getValue()) == manager.getParameterValue ("compression"); };

    tbtest::pumpUntil (shown, 1000);
    EXPECT_TRUE (shown()) << "the Heat disc never showed the host's last value";
}
