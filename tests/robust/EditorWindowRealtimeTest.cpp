#include "robust/RobustnessFixture.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"

#include "ui/look/LightLookAndFeel.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

#include <thread>

using namespace robust;

// The open window follows colour_scheme, which a host may change on its own
// thread; the next block announces the change again on the audio thread.
// The window hears it there without locking or allocating (posting a
// message would do both) and switches later on the message thread.
TEST_F (RobustnessTest, ThreadingAnOpenEditorWindowKeepsTheAudioThreadFreeOfLocksAndAllocations)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 256);
    TarnoAudioAudioProcessorEditor editor (*processor);

    std::thread ([&] { processor->getParameterManager().setParameterValue ("colour_scheme", 1.0f); }).join();

    std::size_t allocations = 0, locks = 0;

    std::thread ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            const RealtimeGuard guard;
            processor->processBlock (buffer, midi);
            allocations += guard.getAllocations();
            locks += guard.getLocks();
        }
    }).join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);

    for (int i = 0; i < 200 && dynamic_cast<LightLookAndFeel*> (&editor.getLookAndFeel()) == nullptr; ++i)
        tbtest::pumpMessages (10);

    EXPECT_NE (dynamic_cast<LightLookAndFeel*> (&editor.getLookAndFeel()), nullptr);
}
