/*
 * Checks the two-way link between a toggle button and a parameter: clicks must reach the host as
 * whole gestures, and parameter changes must move the toggle without being sent back. The fixture
 * starts recording before a test builds its attachment, so anything the attachment sends on
 * construction is noticed too. Each test compares the button, the parameter value and the recorded
 * host events.
 */
#include "unit/ui/AttachmentTestSupport.h"

#include "ui/attachments/ButtonAttachment.h"

namespace
{
using namespace uitest;
using Event = HostEvent;

/** The power switch as the editor builds it: a toggle on "power" (default on). */
class ButtonAttachmentTest : public testing::Test
{
protected:
    /** A real click: JUCE's click handling flips the toggle, then tells the listeners. */
    void click()
    {
        const auto wasOn = button.getToggleState();
        button.triggerClick();
        // triggerClick only posts the click, so messages have to run before the toggle flips. A
        // timeout fails the test but returns from this helper only.
        ASSERT_TRUE (pumpUntil ([&] { return button.getToggleState() != wasOn; }));
    }

    // The order of the members matters: the manager reference and the recorder both need the
    // processor, which is built first and destroyed last.
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    HostRecorder host { processor, manager.getParameter ("power") };
    juce::ToggleButton button;
};

TEST_F (ButtonAttachmentTest, ClickSendsExactlyZeroOrOneAsOneGesture)
{
    tarnoaudio::ButtonAttachment attachment (manager, "power", button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_TRUE (host.events().empty()) << "construction sent a change";

    click();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (manager.getParameterValue ("power"), 0.0f);

    click();
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (manager.getParameterValue ("power"), 1.0f);

    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 0.0f }, { Event::end },
                                                    { Event::begin }, { Event::set, 1.0f }, { Event::end } }));
}

TEST_F (ButtonAttachmentTest, ThreadingParameterSetsTheToggleWithoutSendingItBack)
{
    // Set before the attachment exists, so the toggle can only be off below if the attachment
    // reads the current value when it is built.
    manager.setParameterValue ("power", 0.0f);
    tarnoaudio::ButtonAttachment attachment (manager, "power", button);
    EXPECT_FALSE (button.getToggleState());

    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    manager.setParameterValue ("power", 1.0f);    // as a state restore on the message thread does
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (clicks, 1);                         // the button's own listeners still hear it

    runOnOtherThread ([this] { manager.setParameterValue ("power", 0.0f); });
    // Still on, because the change waits as a message and nothing has been delivered yet.
    EXPECT_TRUE (button.getToggleState());
    ASSERT_TRUE (pumpUntil ([this] { return ! button.getToggleState(); }));

    // Three bare sets, one for each call above. An echo from the button would add a begin, a set
    // and an end.
    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::set, 0.0f }, { Event::set, 1.0f }, { Event::set, 0.0f } }));
}

TEST_F (ButtonAttachmentTest, HalfIsOff)
{
    tarnoaudio::ButtonAttachment attachment (manager, "power", button);
    // Only values above 0.5 count as on. The toggle starts on, so the first case has to switch it
    // off.
    const struct { float value; bool on; } cases[] = { { 0.5f, false }, { 0.50001f, true }, { 0.0f, false }, { 1.0f, true }, { 0.49f, false } };

    for (const auto& c : cases)
    {
        attachment.setButtonValue (c.value);
        EXPECT_EQ (button.getToggleState(), c.on) << c.value;
    }

    // Moving the toggle through setButtonValue leaves the parameter alone, so the host hears
    // nothing.
    EXPECT_TRUE (host.events().empty());
}

TEST_F (ButtonAttachmentTest, HiddenParameterTogglesWithoutAHost)
{
    // The colour scheme is the editor's own: no host parameter, no gesture.
    HostRecorder anyParameter (processor, nullptr);
    tarnoaudio::ButtonAttachment attachment (manager, "colour_scheme", button);
    EXPECT_FALSE (button.getToggleState());

    click();
    EXPECT_EQ (manager.getParameterValue ("colour_scheme"), 1.0f);
    click();
    EXPECT_EQ (manager.getParameterValue ("colour_scheme"), 0.0f);
    // The recorder watches every parameter, so this also rules out a notification under some other
    // parameter's index.
    EXPECT_TRUE (anyParameter.events().empty());
}
} // namespace
