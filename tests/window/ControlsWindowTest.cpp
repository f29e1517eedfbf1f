#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/WindowTestSupport.h"

#include "ui/TarnoAudioEditorComponent.h"
#include "ui/help/ComponentProperties.h"

#include <X11/Xlib.h>    // last: its macros would clash with JUCE's names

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

// With no window manager some atoms JUCE names do not exist. A host, or
// JUCE's own application shell, ignores the errors that gives; so does this
// (Xlib's default handler would end the process).
int ignoreXError (Display*, XErrorEvent*) { return 0; }

class ControlsWindowTest : public testing::Test
{
protected:
    ControlsWindowTest()
    {
        XSetErrorHandler (ignoreXError);

        // No window manager: the window opens where it is put, at the screen's
        // origin, at scale 1, so screen points are the design space's.
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        uitest::pumpUntil ([this] { return editor->isShowing(); });
        tbtest::pumpMessages (200);
    }

    void SetUp() override
    {
        ASSERT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale, 1.0) << "screen points are not pixels";
    }

    /** Sends xdotool's events and delivers them to the window. */
    void xdotool (const juce::String& commands)
    {
        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start ("xdotool " + commands)) << "xdotool is missing: run scripts/setup";

        while (tool.isRunning())
            tbtest::pumpMessages (10);

        ASSERT_EQ (tool.getExitCode(), 0u) << commands;
        tbtest::pumpMessages (200);
    }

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

    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
};

TEST_F (ControlsWindowTest, KnobDragWithShiftPressedAndReleasedMidway)
{
    uitest::HostRecorder host (processor, manager.getParameter ("drive"));
    manager.setParameterValue ("drive", 0.0f);
    host.clear();

    // 50 px up, then 30 px with Shift (a third of the speed), then 25 px without;
    // the first move after each change of Shift restarts the drag where it is.
    xdotool ("mousemove 233 359 mousedown 1 mousemove 233 309 keydown shift mousemove 233 308 mousemove 233 278 "
             "keyup shift mousemove 233 277 mousemove 233 252 mouseup 1");

    EXPECT_EQ (value ("drive"), 34.0f);
    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));
    EXPECT_EQ (countOf (host.events(), Event::begin), 3);
}

TEST_F (ControlsWindowTest, GainThumbFollowsTheArcAndADoubleClickResetsItInOneGesture)
{
    uitest::HostRecorder host (processor, manager.getParameter ("in_gain"));

    // From the thumb at 0 dB to a point above and inside the arc: the arc's
    // nearest point is at 308.9 degrees, 14.8 dB.
    xdotool ("mousemove " + at (inGainThumb (0.0f)) + " mousedown 1 mousemove 125 200 mousemove 125 150 mouseup 1");
    EXPECT_NEAR (value ("in_gain"), 14.8f, 0.11f);
    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));
    EXPECT_EQ (countOf (host.events(), Event::begin), 1);

    host.clear();
    xdotool ("mousemove " + at (inGainThumb (value ("in_gain"))) + " click --repeat 2 --delay 60 1");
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
    // A corner of its square, outside the circle and away from the gain arcs.
    xdotool ("mousemove 179 181 mousedown 1 mousemove 179 100 mouseup 1");
    EXPECT_EQ (value ("compression"), 50.0f);

    xdotool ("mousemove 235 237 mousedown 1 mousemove 235 187 mouseup 1");
    EXPECT_EQ (value ("compression"), 70.0f);
}

TEST_F (ControlsWindowTest, PowerClickSwitchesPowerAsOneGesture)
{
    uitest::HostRecorder host (processor, manager.getParameter ("power"));

    // Each click shows or hides the cover over the whole window, whose
    // repaint may keep a loaded machine busy past the usual pause.
    xdotool ("mousemove 41 39 click 1");
    EXPECT_TRUE (uitest::pumpUntil ([this] { return value ("power") == 0.0f; }));
    EXPECT_FALSE (powerToggle().getToggleState());
    xdotool ("mousemove 41 39 click 1");
    EXPECT_TRUE (uitest::pumpUntil ([this] { return value ("power") == 1.0f; }));

    EXPECT_EQ (host.events(), (std::vector<Event> { { Event::begin }, { Event::set, 0.0f }, { Event::end },
                                                    { Event::begin }, { Event::set, 1.0f }, { Event::end } }));
}

TEST_F (ControlsWindowTest, ClosingTheWindowMidDragEndsTheGesture)
{
    uitest::HostRecorder host (processor, manager.getParameter ("drive"));
    xdotool ("mousemove 233 359 mousedown 1 mousemove 233 330");
    ASSERT_EQ (countOf (host.events(), Event::begin), 1);

    editor.reset();
    EXPECT_TRUE (uitest::gesturesAreWellFormed (host.events()));
    xdotool ("mouseup 1");
    EXPECT_EQ (countOf (host.events(), Event::end), 1);
}
} // namespace
