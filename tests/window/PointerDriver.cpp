/*
 * Sends real pointer and key events through xdotool and pumps JUCE's messages until the windows
 * have seen them. waitUntilMapped has to come first, since it registers the driver as the window's
 * mouse listener and no callback arrives before that. From then on the mouse callbacks update the
 * counters and lastMove, and run polls these through the conditions that runUntilReleased and
 * moveTo hand it.
 */
#include "window/PointerDriver.h"

#include "support/MessagePump.h"

#include <X11/Xlib.h>    // last: its macros would clash with JUCE's names

namespace windowtest
{
// X errors are ignored process-wide, as a host does (ScreenGrab.cpp).
PointerDriver::PointerDriver() : display (XOpenDisplay (nullptr), XCloseDisplay) {}

PointerDriver::~PointerDriver()
{
    // A SafePointer turns null once its window is deleted, so windows may go before the driver
    // does.
    for (auto& window : watched)
        if (window != nullptr)
            window->removeMouseListener (this);
}

bool PointerDriver::waitFor (const std::function<bool()>& condition)
{
    return tbtest::pumpUntil (condition, 10000);
}

void PointerDriver::waitUntilMapped (juce::Component& window)
{
    ASSERT_NE (display, nullptr) << "no X display: run under xvfb-run";
    // The true asks for events of nested children too: a click lands on a button, not on the
    // window itself.
    window.addMouseListener (this, true);
    watched.emplace_back (&window);
    const auto handle = static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (window.getWindowHandle()));
    ASSERT_TRUE (waitFor ([&] {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display.get(), handle, &attributes) != 0 && attributes.map_state == IsViewable;
    })) << "within 10 s the window was never mapped";
}

juce::Point<int> PointerDriver::pointer() const
{
    ::Window root {}, child {};
    int x = -1, y = -1, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer (display.get(), DefaultRootWindow (display.get()), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return { x, y };
}

void PointerDriver::run (const juce::String& commands, const std::function<bool()>& delivered, const char* what)
{
    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start ("xdotool " + commands)) << "xdotool is missing: run scripts/setup";

    // Messages keep flowing while the tool runs, so callbacks can arrive before it exits.
    while (tool.isRunning())
        tbtest::pumpMessages (10);

    ASSERT_EQ (tool.getExitCode(), 0u) << commands;
    ASSERT_TRUE (waitFor (delivered)) << "within 10 s the window never saw " << what << " (xdotool " << commands << ")";
}

void PointerDriver::runUntilReleased (const juce::String& commands, int count)
{
    // Read before run, which may already deliver releases while the tool is running. With 3
    // counted so far and a count of 2, the wait ends at 5.
    const auto expected = releases + count;
    run (commands, [this, expected] { return releases >= expected; }, "the last release");
}

void PointerDriver::moveTo (juce::Point<int> onScreen)
{
    // A move to where the pointer is sends nothing: go by a spot beside it first.
    if (pointer() == onScreen)
        run ("mousemove " + juce::String (onScreen.x) + " " + juce::String (onScreen.y + 10), [] { return true; }, "a move");

    run ("mousemove " + juce::String (onScreen.x) + " " + juce::String (onScreen.y),
         [this, onScreen] { return lastMove == onScreen; }, "the pointer come over the spot");
}

void PointerDriver::mouseMove (const juce::MouseEvent& e)
{
    // JUCE reports logical positions while xdotool takes physical pixels; at scale 2, (50, 30)
    // becomes (100, 60) and can equal the spot moveTo asked for.
    lastMove = juce::Desktop::getInstance().getDisplays().logicalToPhysical (e.source.getScreenPosition()).roundToInt();
}
void PointerDriver::mouseUp (const juce::MouseEvent&) { ++releases; }
void PointerDriver::mouseDoubleClick (const juce::MouseEvent&) { ++doubleClicks; }
} // namespace windowtest
