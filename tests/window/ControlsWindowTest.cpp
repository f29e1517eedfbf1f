#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/WindowTestSupport.h"

#include "window/PointerDriver.h"

#include "ui/TarnoAudioEditorComponent.h"
#include "ui/help/ComponentProperties.h"

// The controls in the editor's real window on a display (Xvfb), driven by
// real pointer and key events from xdotool: the way a producer's mouse
// reaches them, through JUCE's window, the content's stacking, the
// controls' hit tests and JUCE's click counting.
namespace
{
using Event = uitest::HostEvent;

int countOf (const std::vector<Event>& events, Event::Kind kind)
{
    return static_cast<int> (std::count_if (events.begin(), events.end(), [kind] (const Event& e) { return e.kind == kind; }));
}

class ControlsWindowTest : public testing::Test
{
protected:
    ControlsWindowTest()
    {
        // No window manager: the window opens where it is put, at the screen's
        // origin, at scale 1, so screen points are the design space's.
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
    }

    void SetUp() override
    {
        ASSERT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale, 1.0) << "screen points are not pixels";
        ASSERT_NO_FATAL_FAILURE (driver.waitUntilMapped (*editor));

        // Left of the input meters, where there is no control.
        ASSERT_NO_FATAL_FAILURE (driver.moveTo ({ 8, 300 }));
    }

    void xdotool (const juce::String& commands, const std::function<bool()>& delivered, const char* what) { driver.run (commands, delivered, what); }
    void xdotoolUntilReleased (const juce::String& commands) { driver.runUntilReleased (commands); }
    static bool waitFor (const std::function<bool()>& condition) { return windowtest::PointerDriver::waitFor (condition); }

    static juce::String at (juce::Point<float> p) { return juce::String (juce::roundToInt (p.x)) + " " + juce::String (juce::roundToInt (p.y)); }

    /** Where the input gain thumb is, on the screen, for a value: on its arc
        around the middle of the gain sliders' square (118, 122, 230, 230). */
    static juce::Point<float> inGainThumb (float decibels)
    {
        const juce::Point<float> centre { 233.0f, 237.0f };
        return centre.getPointOnCircumference (108.0f, juce::degreesToRadians (270.0f + 63.0f * decibels / 24.0f));
    }

    juce::Button& powerToggle() const
    {
        auto& content = *windowtest::findChild<TarnoAudioEditorComponent> (*editor);

        for (auto* child : content.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString() == "power")
                    return *button;

        throw std::runtime_error ("no power toggle");
    }

    float value (const char* id) const { return manager.getParameterValue (id); }

    windowtest::PointerDriver driver;
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
};

TEST_F (ControlsWindowTest, KnobDragGoesOnWhateverModifierKeysChangeMidway)
{
    // The drive knob, from 0 %: 250 px up cover the range, 750 px with Shift
    // held; the first move after a key changes goes at the new speed.
    const struct { const char* name; const char* commands; float value; } drags[] = {
        { "Shift pressed and released",
          "mousemove 233 359 mousedown 1 mousemove 233 309 keydown shift mousemove 233 279 keyup shift mousemove 233 254 mouseup 1",
          20.0f + 4.0f + 10.0f },
        // Shift and Alt at the press, not Alt alone: a drag, not a reset.
        { "Shift released while Alt stays held, then Alt",
          "mousemove 233 359 keydown shift keydown alt mousedown 1 mousemove 233 284 keyup shift mousemove 233 259 "
          "keyup alt mousemove 233 234 mouseup 1",
          10.0f + 10.0f + 10.0f },
        { "Alt pressed and released",
          "mousemove 233 359 mousedown 1 mousemove 233 334 keydown alt mousemove 233 309 keyup alt mousemove 233 284 mouseup 1",
          10.0f + 10.0f + 10.0f },
    };

    uitest::HostRecorder host (processor, manager.getParameter ("drive"));

    for (const auto& drag : drags)
    {
        SCOPED_TRACE (drag.name);
        manager.setParameterValue ("drive", 0.0f);
        ASSERT_TRUE (waitFor ([this] { return value ("drive") == 0.0f; }));
        host.clear();

        xdotoolUntilReleased (drag.commands);

        EXPECT_EQ (value ("drive"), drag.value);
        const auto events = host.events();
        EXPECT_TRUE (uitest::gesturesAreWellFormed (events));
        EXPECT_EQ (countOf (events, Event::begin), 1);
    }
}

TEST_F (ControlsWindowTest, GainThumbFollowsTheArcAndADoubleClickResetsItInOneGesture)
{
    uitest::HostRecorder host (processor, manager.getParameter ("in_gain"));

    // From the thumb at 0 dB to a point above and inside the arc: the arc's
    // nearest point is at 308.9 degrees, 14.8 dB.
    xdotoolUntilReleased ("mousemove " + at (inGainThumb (0.0f)) + " mousedown 1 mousemove 125 200 mousemove 125 150 mouseup 1");
    EXPECT_NEAR (value ("in_gain"), 14.8f, 0.11f);
    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));
    EXPECT_EQ (countOf (host.events(), Event::begin), 1);

    host.clear();
    const auto doubleClicks = driver.getDoubleClicks() + 1;
    xdotool ("mousemove " + at (inGainThumb (value ("in_gain"))) + " click --repeat 2 --delay 60 1",
             [&] { return driver.getDoubleClicks() == doubleClicks; }, "the double click");
    EXPECT_EQ (value ("in_gain"), 0.0f);
    const auto events = host.events();
    EXPECT_TRUE (uitest::gesturesAreWellFormed (events));
    ASSERT_EQ (countOf (events, Event::set), 1);
    const auto set = std::find_if (events.begin(), events.end(), [] (const Event& e) { return e.kind == Event::set; });
    ASSERT_TRUE (set != events.begin() && set + 1 != events.end());
    EXPECT_EQ ((set - 1)->kind, Event::begin);
    EXPECT_EQ ((set + 1)->kind, Event::end);
}

TEST_F (ControlsWindowTest, HeatDiscTakesOnlyPressesInsideItsCircle)
{
    uitest::HostRecorder host (processor, manager.getParameter ("compression"));

    // A corner of its square, outside the circle and away from the gain arcs:
    // whatever lies behind takes the press and its release.
    xdotoolUntilReleased ("mousemove 179 181 mousedown 1 mousemove 179 100 mouseup 1");
    EXPECT_EQ (value ("compression"), 50.0f);
    EXPECT_TRUE (host.events().empty());

    xdotoolUntilReleased ("mousemove 235 237 mousedown 1 mousemove 235 187 mouseup 1");
    EXPECT_EQ (value ("compression"), 70.0f);
}

TEST_F (ControlsWindowTest, PowerClickSwitchesPowerAsOneGesture)
{
    uitest::HostRecorder host (processor, manager.getParameter ("power"));

    // Each click shows or hides the cover over the whole window, whose
    // repaint may keep a loaded machine busy a while.
    xdotoolUntilReleased ("mousemove 41 39 click 1");
    EXPECT_TRUE (waitFor ([this] { return value ("power") == 0.0f; }));
    EXPECT_FALSE (powerToggle().getToggleState());
    xdotoolUntilReleased ("mousemove 41 39 click 1");
    EXPECT_TRUE (waitFor ([this] { return value ("power") == 1.0f; }));

    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 0.0f }, { Event::end },
                                                    { Event::begin }, { Event::set, 1.0f }, { Event::end } }));
}

TEST_F (ControlsWindowTest, ClosingTheWindowMidDragEndsTheGesture)
{
    uitest::HostRecorder host (processor, manager.getParameter ("drive"));
    xdotool ("mousemove 233 359 mousedown 1 mousemove 233 330", [&] { return countOf (host.events(), Event::set) > 0; },
             "the drag move the knob");
    ASSERT_EQ (countOf (host.events(), Event::begin), 1);

    editor.reset();
    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));

    // The release goes to a window of its own, which then sees the pointer
    // move: everything the release could have set off has been delivered.
    juce::Component other;
    other.setBounds (0, 0, 470, 588);
    other.addToDesktop (0);
    other.setVisible (true);
    ASSERT_NO_FATAL_FAILURE (driver.waitUntilMapped (other));
    xdotool ("mouseup 1 mousemove 20 300", [this] { return driver.getLastMove() == juce::Point<int> (20, 300); },
             "the pointer move after the release");
    EXPECT_EQ (countOf (host.events(), Event::end), 1);
}
} // namespace
