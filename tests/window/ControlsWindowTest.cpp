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

/** Delivers messages until the condition holds; on a loaded machine a
    window can take seconds to be handed its events. */
bool waitFor (const std::function<bool()>& condition)
{
    for (int tries = 0; tries < 5; ++tries)    // two seconds each
        if (uitest::pumpUntil (condition))
            return true;

    return false;
}

/** The pointer events JUCE hands to any of its components, as they come:
    what a window test waits for, and the witness that the events sent so
    far have all been delivered. */
class PointerWitness final : private juce::MouseListener
{
public:
    PointerWitness() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~PointerWitness() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

    int releases = 0, doubleClicks = 0;
    juce::Point<int> lastMove { -1, -1 };

private:
    void mouseMove (const juce::MouseEvent& e) override { lastMove = e.getScreenPosition(); }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    void mouseDoubleClick (const juce::MouseEvent&) override { ++doubleClicks; }
};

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
    }

    void SetUp() override
    {
        ASSERT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->scale, 1.0) << "screen points are not pixels";
        ASSERT_NE (display, nullptr);
        ASSERT_NO_FATAL_FAILURE (waitUntilMapped (*editor));

        // Left of the input meters, where there is no control; a spot the
        // pointer is not on yet, or moving there would send nothing.
        const juce::Point<int> bare { 8, pointer().y == 300 ? 310 : 300 };
        xdotool ("mousemove " + at (bare.toFloat()), [this, bare] { return witness.lastMove == bare; }, "the pointer come over it");
    }

    /** Waits until the X server shows the window: from then on the pointer's
        events over it go to it. */
    void waitUntilMapped (juce::Component& window)
    {
        const auto handle = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()));
        ASSERT_TRUE (waitFor ([&] {
            XWindowAttributes attributes {};
            return XGetWindowAttributes (display.get(), handle, &attributes) != 0 && attributes.map_state == IsViewable;
        })) << "within 10 s the window was never mapped";
    }

    /** Where the X server has the pointer. */
    juce::Point<int> pointer() const
    {
        ::Window root {}, child {};
        int x = -1, y = -1, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        XQueryPointer (display.get(), DefaultRootWindow (display.get()), &root, &child, &x, &y, &windowX, &windowY, &mask);
        return { x, y };
    }

    /** Sends xdotool's events, then delivers messages until the window has
        seen what they end with. */
    void xdotool (const juce::String& commands, const std::function<bool()>& delivered, const char* what)
    {
        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start ("xdotool " + commands)) << "xdotool is missing: run scripts/setup";

        while (tool.isRunning())
            tbtest::pumpMessages (10);

        ASSERT_EQ (tool.getExitCode(), 0u) << commands;
        ASSERT_TRUE (waitFor (delivered)) << "within 10 s the window never saw " << what << " (xdotool " << commands << ")";
    }

    /** Sends xdotool's events, which end with the button released, and
        waits until the window has seen that release. */
    void xdotoolUntilReleased (const juce::String& commands, int releases = 1)
    {
        const auto expected = witness.releases + releases;
        xdotool (commands, [this, expected] { return witness.releases >= expected; }, "the last release");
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

    const std::unique_ptr<Display, int (*) (Display*)> display { XOpenDisplay (nullptr), XCloseDisplay };
    PointerWitness witness;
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
    const auto doubleClicks = witness.doubleClicks + 1;
    xdotool ("mousemove " + at (inGainThumb (value ("in_gain"))) + " click --repeat 2 --delay 60 1",
             [&] { return witness.doubleClicks == doubleClicks; }, "the double click");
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
    ASSERT_NO_FATAL_FAILURE (waitUntilMapped (other));
    xdotool ("mouseup 1 mousemove 20 300", [this] { return witness.lastMove == juce::Point<int> (20, 300); },
             "the pointer move after the release");
    EXPECT_EQ (countOf (host.events(), Event::end), 1);
}
} // namespace
