/*
 * Checks how parameter changes travel between a host, an audio thread and a slider, in both
 * directions. A change made on the message thread reaches the control at once, while one from
 * another thread waits until messages are pumped; tests that count updates therefore pump until a
 * later, known change has arrived. The other way round, a recorder notes the begin, set and end
 * events that the slider's drags, clicks and value changes cause. Some tests run real threads
 * against each other to expose waiting or races. The last group feeds a manager hand-made records
 * and compares the slider's texts and positions with them.
 */
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/UiTestSupport.h"

#include "ui/attachments/SliderAttachment.h"

namespace
{
using namespace uitest;
using tarnoaudio::ParameterToMessageThreadLink;
using Event = HostEvent;

/** Counts the slider's value notifications and where they ran. */
struct SliderWatch final : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override
    {
        ++changes;
        offMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
    }

    int changes = 0, offMessageThread = 0;
};

/** A knob on "drive" (0..100 %, step 1, default 25) as the editor builds one. */
class SliderAttachmentTest : public testing::Test
{
protected:
    SliderAttachmentTest()
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setSliderSnapsToMousePosition (false);
        slider.setBounds (0, 0, 100, 100);
        // The watch is added after the attachment has set the slider up, so its count starts at
        // zero with the parameter's initial value already in place.
        attachment = std::make_unique<tarnoaudio::SliderAttachment> (manager, "drive", slider);
        slider.addListener (&watch);
    }

    // watch is declared after slider and destroyed before it, so it has to leave the listener list
    // here.
    ~SliderAttachmentTest() override { slider.removeListener (&watch); }

    void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        slider.mouseDown (mouseEvent (&slider, at, mods, clicks, at));
        downAt = at;
    }

    // The event carries downAt, the point stored by press(), as the start of the drag, so press()
    // has to come first and each drag is measured from there, not from the previous one.
    void dragTo (juce::Point<float> to) { slider.mouseDrag (mouseEvent (&slider, to, juce::ModifierKeys::leftButtonModifier, 1, downAt)); }
    void release (int clicks = 1) { slider.mouseUp (mouseEvent (&slider, downAt, {}, clicks, downAt)); }
    void doubleClick() { slider.mouseDoubleClick (mouseEvent (&slider, downAt, {}, 2, downAt)); }

    void playBlockOnAudioThread()
    {
        runOnOtherThread ([this] {
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
        });
    }

    /** A change of another parameter, made on a host thread now, reaches its
        control: whatever was on its way to the slider before has arrived. */
    bool laterChangeElsewhereIsDelivered()
    {
        float shown = -1.0f;
        ParameterToMessageThreadLink witness (manager, "eq_cup", [&] (float v) { shown = v; });
        // Picks whichever value the parameter does not have now, so that a real change is made.
        // shown starts at -1, which matches neither, so a true result means that this change was
        // delivered.
        const auto next = manager.getParameterValue ("eq_cup") == 10.0f ? 20.0f : 10.0f;
        runOnOtherThread ([&] { manager.setParameterValue ("eq_cup", next); });
        return pumpUntil ([&] { return shown == next; });
    }

    // The order of these members matters. The recorder exists before the attachment, so anything
    // sent while attaching is recorded, and the attachment is destroyed before the slider and the
    // processor it works with.
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    HostRecorder host { processor, manager.getParameter ("drive") };
    juce::Slider slider;
    std::unique_ptr<tarnoaudio::SliderAttachment> attachment;
    SliderWatch watch;
    juce::Point<float> downAt;
};

TEST_F (SliderAttachmentTest, TakesTheParameterWithoutSendingAnything)
{
    EXPECT_EQ (slider.getValue(), 25.0);
    EXPECT_EQ (slider.getMinimum(), 0.0);
    EXPECT_EQ (slider.getMaximum(), 100.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 25.0);
    EXPECT_EQ (slider.getTextFromValue (slider.getValue()), manager.getParamData ("drive").valueToText (25.0f, 0));
    EXPECT_TRUE (host.events().empty());
}

// Both drags count from the press: 10 pixels up turn 25 into 29, and 20 pixels, 8 %, turn it into
// 33. Repeating the last position gives the same value, which must not reach the host as another
// set.
TEST_F (SliderAttachmentTest, DragIsOneGestureWithOneSetPerChange)
{
    press ({ 50, 50 });
    dragTo ({ 50, 40 });    // 10 of the 250 pixels a full turn takes: 4 %
    dragTo ({ 50, 30 });
    dragTo ({ 50, 30 });    // no change, no set
    release();

    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 29.0f }, { Event::set, 33.0f }, { Event::end } }));
    EXPECT_EQ (manager.getParameterValue ("drive"), 33.0f);
    EXPECT_EQ (slider.getValue(), 33.0);
}

//==============================================================================
enum class ResetBy { altClick, doubleClick, doubleClickInsideThePress, setWithoutDragNotifications };

// Indexed by the value of ResetBy, so the order must match the enumerators. A new enumerator needs
// its name at the same place here and an entry in the Values list below.
const std::string resetNames[] { "AltClick", "DoubleClick", "DoubleClickInsideThePress", "SetWithoutDragNotifications" };

class SliderReset : public SliderAttachmentTest, public testing::WithParamInterface<ResetBy> {};

// Clicks may leave an empty gesture beside the reset: begin, end, begin, set 25, end passes. A
// second set, or one with no begin right before it and no end right after it, fails.
TEST_P (SliderReset, IsOneCompleteGestureWithTheDefault)
{
    // Moves the parameter away from its default of 25, so that the reset is a real change. The
    // event this causes is then cleared from the record.
    manager.setParameterValue ("drive", 70.0f);
    host.clear();

    switch (GetParam())
    {
        case ResetBy::altClick:
            press ({ 50, 50 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
            release();
            break;

        case ResetBy::doubleClick:    // JUCE 7's order: the double click comes after the second release
            press ({ 50, 50 });
            release();
            press ({ 50, 50 }, juce::ModifierKeys::leftButtonModifier, 2);
            release (2);
            doubleClick();
            break;

        case ResetBy::doubleClickInsideThePress:    // the order of some other JUCE versions
            press ({ 50, 50 });
            release();
            press ({ 50, 50 }, juce::ModifierKeys::leftButtonModifier, 2);
            doubleClick();
            release (2);
            break;

        // No press or drag surrounds this change, so the slider reports a new value and nothing
        // else. The begin and the end must still appear around the set.
        case ResetBy::setWithoutDragNotifications:
            slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync);
            break;
    }

    const auto events = host.events();
    EXPECT_TRUE (gesturesAreWellFormed (events));

    // The one set, alone in its gesture.
    const auto set = std::find_if (events.begin(), events.end(), [] (const Event& e) { return e.kind == Event::set; });
    ASSERT_NE (set, events.end());
    EXPECT_EQ (set->value, 25.0f);
    EXPECT_EQ (std::count_if (events.begin(), events.end(), [] (const Event& e) { return e.kind == Event::set; }), 1);
    // Both neighbours have to exist before the iterators step to them, hence an assertion that
    // ends the test.
    ASSERT_TRUE (set != events.begin() && set + 1 != events.end());
    EXPECT_EQ ((set - 1)->kind, Event::begin);
    EXPECT_EQ ((set + 1)->kind, Event::end);

    EXPECT_EQ (manager.getParameterValue ("drive"), 25.0f);
}

INSTANTIATE_TEST_SUITE_P (Slider, SliderReset,
    testing::Values (ResetBy::altClick, ResetBy::doubleClick, ResetBy::doubleClickInsideThePress, ResetBy::setWithoutDragNotifications),
    [] (const testing::TestParamInfo<ResetBy>& c) { return resetNames[static_cast<size_t> (c.param)]; });

//==============================================================================
TEST_F (SliderAttachmentTest, AttachmentDestroyedMidDragEndsTheGesture)
{
    press ({ 50, 50 });
    dragTo ({ 50, 40 });
    attachment.reset();    // the editor closes with the mouse still down

    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 29.0f }, { Event::end } }));

    // Whatever the slider still sends reaches nobody.
    dragTo ({ 50, 20 });
    release();
    // Proves that the slider did move after the attachment had gone, so the unchanged count of
    // three events is not merely the result of an idle slider.
    EXPECT_GT (slider.getValue(), 29.0) << "the slider took the drag";
    EXPECT_EQ (host.events().size(), 3u);
}

// Setting the slider makes it notify its listeners, and that must not travel back: the host sees
// one set of 60 and no more. The counts are read after a block and a later change elsewhere, by
// which time a second delivery of 60 would have arrived.
TEST_F (SliderAttachmentTest, ThreadingMessageThreadChangeMovesTheSliderAtOnceAndIsNotSentBack)
{
    manager.setParameterValue ("drive", 60.0f);
    EXPECT_EQ (slider.getValue(), 60.0);
    EXPECT_EQ (watch.changes, 1);

    // The next block hands the same value over again from the audio thread.
    playBlockOnAudioThread();
    ASSERT_TRUE (laterChangeElsewhereIsDelivered());

    EXPECT_EQ (watch.changes, 1);
    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::set, 60.0f } }));
}

// Three changes on another thread end in a single move, straight to 60, because the slider gets
// the latest value and not each step. The host still hears 40, 50 and 60 one by one.
TEST_F (SliderAttachmentTest, ThreadingHostThreadBurstMovesTheSliderOnceLaterOnTheMessageThread)
{
    runOnOtherThread ([this] {
        for (auto v : { 40.0f, 50.0f, 60.0f })
            manager.setParameterValue ("drive", v);
    });

    EXPECT_EQ (slider.getValue(), 25.0) << "the slider moved on the host's thread";

    // The audio thread's re-dispatch of the same change comes before delivery.
    playBlockOnAudioThread();

    ASSERT_TRUE (pumpUntil ([this] { return slider.getValue() == 60.0; }));
    // Seeing 60 is not enough to start counting, since a second update could still be on its way.
    // A later change has to arrive first.
    ASSERT_TRUE (laterChangeElsewhereIsDelivered());

    EXPECT_EQ (watch.changes, 1);
    EXPECT_EQ (watch.offMessageThread, 0);
    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::set, 40.0f }, { Event::set, 50.0f }, { Event::set, 60.0f } }));
}

TEST_F (SliderAttachmentTest, ThreadingDestroyedWithAnUpdatePendingDeliversNothing)
{
    runOnOtherThread ([this] { manager.setParameterValue ("drive", 80.0f); });
    attachment.reset();

    // Another control on the same parameter shows the update has been delivered.
    int otherCalls = 0;
    // The witness is told of 81, which differs from the 80 set before, so its callback proves that
    // messages have run since the attachment was destroyed. The slider is still alive and has to
    // stay at 25.
    ParameterToMessageThreadLink witness (manager, "drive", [&] (float) { ++otherCalls; });
    runOnOtherThread ([this] { manager.setParameterValue ("drive", 81.0f); });
    ASSERT_TRUE (pumpUntil ([&] { return otherCalls > 0; }));

    EXPECT_EQ (slider.getValue(), 25.0);
    EXPECT_EQ (watch.changes, 0);
}

//==============================================================================
TEST (ParameterToMessageThreadLink, ThreadingDestroyedWithAnUpdatePendingRunsNoCallback)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    int destroyedCalls = 0, keptCalls = 0;

    auto destroyed = std::make_unique<ParameterToMessageThreadLink> (manager, "eq_cup", [&] (float) { ++destroyedCalls; });
    ParameterToMessageThreadLink kept (manager, "eq_cup", [&] (float) { ++keptCalls; });

    runOnOtherThread ([&] { manager.setParameterValue ("eq_cup", 12.0f); });
    // No messages have been pumped since the change, so the link goes before its callback has had
    // a chance to run.
    destroyed.reset();

    ASSERT_TRUE (pumpUntil ([&] { return keptCalls == 1; }));
    // keptCalls may reach 1 before a stray callback runs. The extra pumping gives one time to show
    // up in either count.
    tbtest::pumpMessages (50);
    EXPECT_EQ (destroyedCalls, 0);
    EXPECT_EQ (keptCalls, 1);
    EXPECT_EQ (kept.getLastValue(), 12.0f);
}

// shown gets 40 at once from the direct change. The late announcement carries 30, yet the second
// callback must bring 40, the value the parameter has by then; passing on the announced number
// would move the control back.
TEST (ParameterToMessageThreadLink, ThreadingAnnouncementOvertakenOnTheMessageThreadShowsTheNewerValue)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    std::vector<float> shown;
    ParameterToMessageThreadLink link (manager, "eq_cup", [&] (float v) { shown.push_back (v); });

    // The audio thread re-announces a value it read at the start of its block,
    // while the message thread has meanwhile set a newer one (a drag).
    manager.setParameterValue ("eq_cup", 40.0f);
    runOnOtherThread ([&] { link.parameterValueChanged ("eq_cup", 30.0f); });

    ASSERT_TRUE (pumpUntil ([&] { return shown.size() == 2; }));
    EXPECT_EQ (shown.back(), 40.0f);
}

TEST (ParameterToMessageThreadLink, ThreadingAChangeOnTheWindowsThreadWhileJuceRunsElsewhereWaitsForTheMessageThread)
{
    // A Linux VST3 or LV2 window made on the host's thread under the message
    // manager's lock, while JUCE's messages and timers run on a thread of the
    // plug-in's own: the host's thread must not move the control under them.
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    std::vector<float> shown;
    ParameterToMessageThreadLink link (manager, "eq_cup", [&] (float v) { shown.push_back (v); });

    auto* messageManager = juce::MessageManager::getInstance();
    // From here on the calling thread no longer counts as the message thread, so the change it
    // makes below has to be deferred instead of reaching the callback at once.
    runOnOtherThread ([&] { messageManager->setCurrentThreadAsMessageThread(); });
    manager.setParameterValue ("eq_cup", 33.0f);
    const auto shownAtOnce = shown.size();
    // Has to be undone before pumping, because messages are handled on this thread again from
    // here. The count above is read first, so it shows what happened while the roles were swapped.
    messageManager->setCurrentThreadAsMessageThread();

    EXPECT_EQ (shownAtOnce, 0u);
    ASSERT_TRUE (pumpUntil ([&] { return shown.size() == 1; }));
    EXPECT_EQ (shown.back(), 33.0f);
}

TEST (ParameterToMessageThreadLink, ThreadingAControlsWorkHoldsNothingAnAudioThreadWaitsFor)
{
    // A control's work on the message thread (here it lasts until a whole
    // change and block of an audio thread are done) must run where that
    // thread's change of the same parameter cannot wait for it: outside the
    // locks JUCE and the manager hold while a change is announced.
    TarnoAudioAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    auto& manager = processor.getParameterManager();

    for (const auto* id : { "drive", "colour_scheme" })
    {
        SCOPED_TRACE (id);
        std::unique_ptr<std::thread> audio;
        juce::WaitableEvent audioDone;
        bool audioFinishedMeanwhile = false;

        ParameterToMessageThreadLink link (manager, id, [&] (float) {
            // The audio thread's own change leads back here later, and it must not start a second
            // thread.
            if (audio != nullptr)
                return;

            audio = std::make_unique<std::thread> ([&] {
                // The two calls use different scales. setValueNotifyingHost takes a position from
                // 0 to 1, so 0.25 on drive's range of 0 to 100 means 25, while setParameterValue
                // takes the value itself. An id for which getParameter returns null goes the
                // second way.
                if (auto* p = manager.getParameter (id))
                    p->setValueNotifyingHost (0.25f);   // the call JUCE's VST3 wrapper makes
                else
                    manager.setParameterValue (id, 0.25f);

                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);
                audioDone.signal();
            });

            // Keeps the control's callback busy until the audio thread is through. If a lock that
            // thread needs were held around the callback, the wait would give up after 5 seconds
            // and return false, so the test fails instead of hanging.
            audioFinishedMeanwhile = audioDone.wait (5000);
        });

        manager.setParameterValue (id, 1.0f);
        // The thread is created inside the callback, so the pointer has to be checked before the
        // join. The join itself is needed because destroying a joinable std::thread ends the
        // program.
        ASSERT_NE (audio, nullptr) << "the change never reached the control";
        audio->join();
        EXPECT_TRUE (audioFinishedMeanwhile) << "the audio thread waited for the control's work";

        // Read back from the manager and not written as a number, since what 0.25 turns into
        // depends on the parameter's range and on which of the two calls was made.
        const auto last = manager.getParameterValue (id);
        EXPECT_TRUE (pumpUntil ([&] { return link.getLastValue() == last; })) << "the audio thread's change never reached the control";
    }
}

// The rounds check nothing themselves: they build and destroy attachments while one thread sweeps
// drive from 0 to 100 and another plays blocks. In each round the attachment goes before its
// slider. Values can be compared only at the end, when both threads have been joined and nothing
// writes any more.
TEST (AttachmentThreading, ControlsComeAndGoWhileAutomationAndAudioRun)
{
    TarnoAudioAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 64);
    processor.prepareToPlay (48000.0, 64);
    auto& manager = processor.getParameterManager();
    std::atomic<bool> stop { false };

    std::thread automation ([&] {
        for (int i = 0; ! stop; ++i)
        {
            manager.setParameterValue ("drive", static_cast<float> (i % 101));
            std::this_thread::yield();
        }
    });

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (! stop)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    // The editor opened and closed again and again, as a user flicking
    // between plug-in windows does.
    for (int round = 0; round < 40; ++round)
    {
        juce::Slider slider;
        tarnoaudio::SliderAttachment attachment (manager, "drive", slider);
        tbtest::pumpMessages (5);
    }

    stop = true;
    automation.join();
    audio.join();

    juce::Slider slider;
    tarnoaudio::SliderAttachment attachment (manager, "drive", slider);
    EXPECT_EQ (slider.getValue(), static_cast<double> (manager.getParameterValue ("drive")));
}

//==============================================================================
TEST (ChangeGesture, HostSeesOneGestureHoweverTheControlNestsIt)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    HostRecorder host (processor, manager.getParameter ("amb_call"));

    {
        // Begins are counted, and the host hears just the outermost pair: after two begins, the
        // first end leaves the gesture open and the second one closes it. The enclosing block
        // makes the destructor run before the events are read, which supplies the last end in the
        // expected list.
        tarnoaudio::ChangeGesture gesture (manager, "amb_call");
        gesture.end();                   // nothing open: dropped
        gesture.begin();
        gesture.begin();
        manager.setParameterValue ("amb_call", 40.0f);
        gesture.end();
        EXPECT_TRUE (gesture.isOpen());
        gesture.end();
        EXPECT_FALSE (gesture.isOpen());

        gesture.begin();                 // left open: ended when it goes
    }

    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 40.0f }, { Event::end }, { Event::begin }, { Event::end } }));
    EXPECT_THROW (tarnoaudio::ChangeGesture (manager, "no_such_id"), std::out_of_range);
}

//==============================================================================
/** The slider takes each record kind's texts and the range's own mapping. */
class SliderAttachmentRecords : public testing::Test
{
protected:
    using ParamData = tarnoaudio::ParameterManager::ParamData;
    using Kind = ParamData::Kind;

    SliderAttachmentRecords()
    {
        juce::Array<ParamData> records;
        // Adds one record, using the id as its name too. The unit of a float carries its own
        // leading space, so 2.5 reads "2.5 dB"; the other kinds have no unit.
        auto add = [&] (const char* id, Kind kind, juce::NormalisableRange<float> range, juce::StringArray choices = {}) {
            ParamData r;
            r.id = id;
            r.name = id;
            r.kind = kind;
            r.range = range;
            r.choices = choices;
            r.unit = kind == Kind::Float ? " dB" : "";
            records.add (r);
        };

        add ("gain", Kind::Float, { -24.0f, 24.0f, 0.1f });
        add ("band", Kind::Choice, { 0.0f, 3.0f, 1.0f }, { "Low", "Mid", "High", "Air" });
        add ("switch", Kind::Bool, { 0.0f, 1.0f, 1.0f });
        add ("skewed", Kind::Float, { 20.0f, 20000.0f, 0.0f, 0.3f });
        // A logarithmic mapping given as three functions: position to value, value to position,
        // and snapping to whole numbers. Position 0.5 gives 20 times the square root of 1000,
        // about 632.5, and the value 200 sits at log 10 / log 1000, one third of the way.
        add ("mapped", Kind::Float, { 20.0f, 20000.0f,
                                      [] (float s, float e, float p) { return s * std::pow (e / s, p); },
                                      [] (float s, float e, float v) { return std::log (v / s) / std::log (e / s); },
                                      [] (float, float, float v) { return std::round (v); } });
        manager.initialise (records, processor, "Test_state");
    }

    // Declared before the manager, so it outlives the manager that is initialised with it.
    coretest::StubProcessor processor;
    tarnoaudio::ParameterManager manager;
};

// The text functions are called directly, without setting the slider, so the value is not snapped
// first. Through setValue, 2.9 would become 3 on the band's step of 1 and read "Air" instead of
// "High".
TEST_F (SliderAttachmentRecords, TextsComeFromTheRecordsConverters)
{
    const struct { const char* id; double value; const char* text; double valueOfText; } cases[] = {
        { "gain",   2.5, "2.5 dB", 2.5 },
        { "band",   2.9, "High",   2.0 },    // truncated to index 2
        { "band",   0.0, "Low",    0.0 },
        { "switch", 0.3, "On",     1.0 },    // anything but exactly 0 is true
        { "switch", 0.0, "Off",    0.0 },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider;
        tarnoaudio::SliderAttachment attachment (manager, c.id, slider);
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text)) << c.id << " " << c.value;
        EXPECT_EQ (slider.getValueFromText (c.text), c.valueOfText) << c.text;
    }
}

TEST_F (SliderAttachmentRecords, PositionsFollowTheParametersOwnMapping)
{
    for (const auto* id : { "skewed", "mapped" })
    {
        juce::Slider slider;
        tarnoaudio::SliderAttachment attachment (manager, id, slider);
        // The parameter's own range is the yardstick, so the same checks cover a skew factor and
        // custom functions. Both directions are compared, since a slider could place a value
        // correctly and still read a position differently.
        const auto& range = manager.getParamData (id).range;

        for (const auto value : { 20.0f, 200.0f, 1000.0f, 5000.0f, 20000.0f })
            EXPECT_NEAR (slider.valueToProportionOfLength (value), range.convertTo0to1 (value), 1.0e-6) << id << " " << value;

        // The tolerance is wider than above because these results are values up to 20000, where
        // neighbouring floats lie about 0.002 apart, and not positions between 0 and 1.
        for (const auto proportion : { 0.0f, 0.25f, 0.5f, 0.9f, 1.0f })
            EXPECT_NEAR (slider.proportionOfLengthToValue (proportion), range.convertFrom0to1 (proportion), 1.0e-2) << id << " " << proportion;
    }

    juce::Slider slider;
    tarnoaudio::SliderAttachment attachment (manager, "mapped", slider);
    slider.setValue (1234.4);
    EXPECT_EQ (slider.getValue(), 1234.0);    // the record's own snapping
    EXPECT_THROW (tarnoaudio::SliderAttachment (manager, "no_such_id", slider), std::out_of_range);
}
} // namespace
