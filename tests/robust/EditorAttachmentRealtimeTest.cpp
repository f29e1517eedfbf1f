#include "robust/RobustnessFixture.h"
#include "support/MessagePump.h"
#include "support/RealtimeGuard.h"

#include "ui/attachments/ButtonAttachment.h"
#include "ui/attachments/SliderAttachment.h"

#include <thread>

using namespace robust;

// An open editor's controls listen to the parameters, and the manager calls
// them on the audio thread too: with host automation at every block, and when
// the next block re-dispatches changes made elsewhere. None of that may lock
// or allocate there, as posting a message to the message thread would.
TEST_F (RobustnessTest, ThreadingOpenEditorsAttachmentsKeepTheAudioThreadFreeOfLocksAndAllocations)
{
    auto processor = makeProcessor (Layout::stereoToStereo, 48000.0, 256);
    auto& manager = processor->getParameterManager();

    juce::Slider slider;
    tarnoaudio::SliderAttachment sliderAttachment (manager, "drive", slider);
    juce::ToggleButton button;
    tarnoaudio::ButtonAttachment buttonAttachment (manager, "power", button);
    float lastDelivered = -1.0f;
    tarnoaudio::ParameterToMessageThreadLink link (manager, "amb_call", [&] (float v) { lastDelivered = v; });

    std::thread ([&] {
        manager.setParameterValue ("drive", 40.0f);
        manager.setParameterValue ("power", 0.0f);
    }).join();

    std::size_t allocations = 0, locks = 0;

    std::thread ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        const juce::String id (link.getParameterId());

        for (int block = 0; block < 8; ++block)
        {
            buffer.clear();
            const RealtimeGuard guard;
            processor->processBlock (buffer, midi);
            // A value that changes on the audio thread itself.
            link.parameterValueChanged (id, static_cast<float> (block));
            allocations += guard.getAllocations();
            locks += guard.getLocks();
        }
    }).join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);

    // The link shows what the parameter holds when it collects.
    const auto held = manager.getParameterValue ("amb_call");

    for (int i = 0; i < 200 && (slider.getValue() != 40.0 || button.getToggleState() || lastDelivered != held); ++i)
        tbtest::pumpMessages (10);

    EXPECT_EQ (slider.getValue(), 40.0);
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (lastDelivered, held);
}
