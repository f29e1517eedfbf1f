#include "robust/RobustnessFixture.h"
#include "support/RealtimeGuard.h"

#include "ui/meters/CircleGainReductionMeter.h"
#include "ui/meters/GainReductionMeter.h"
#include "ui/meters/InOutMeter.h"

#include <atomic>
#include <thread>

using namespace robust;

// The meters read and reset the processor's levels and gain reductions on the
// message thread while the audio thread measures them: every value crossing
// is an atomic (the thread sanitizer build checks), and the audio thread
// neither locks nor allocates for them.
TEST_F (RobustnessTest, ThreadingMetersComeAndGoAndReadWhileAudioRuns)
{
    constexpr int blockSize = 256;
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, blockSize);
    const auto voice = makeSignal (Signal::vowel, 48000.0, blockSize * 64, 0);
    std::atomic<bool> done { false };
    std::size_t allocations = 0, locks = 0;
    int blocks = 0;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (! done.load() || blocks < 64)
        {
            const auto offset = (size_t) (blocks % 64) * blockSize;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 2.0f * voice[offset + (size_t) i]);    // loud enough to clip and compress

            const RealtimeGuard guard;
            processor->processBlock (buffer, midi);
            allocations += guard.getAllocations();
            locks += guard.getLocks();
            ++blocks;
        }
    });

    double now = 0.0;

    for (int round = 0; round < 6; ++round)
    {
        tarnoaudio::InOutMeter bars[] { { *processor, 0, 0 }, { *processor, 1, 0 }, { *processor, 0, 1 }, { *processor, 1, 1 } };
        tarnoaudio::GainReductionMeter ring (*processor);
        tarnoaudio::CircleGainReductionMeter dot (*processor);

        for (int frame = 0; frame < 40; ++frame)
        {
            now += 16.0;

            for (auto& bar : bars)
                bar.tick (now);

            ring.tick (now);
            dot.tick();
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    }

    done = true;
    audio.join();
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}
