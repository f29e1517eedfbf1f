#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

struct _XDisplay;   // Xlib's Display, whose header's macros clash with JUCE's names

namespace windowtest
{
/** Drives windows on the display with xdotool's real pointer and key
    events, and waits for what each batch of events ends with, as JUCE hands
    it to the windows it was given: never for a fixed time. It listens to
    those windows only, since JUCE's desktop also sends its global mouse
    listeners moves of its own, made up from polling the pointer. */
class PointerDriver final : private juce::MouseListener
{
public:
    PointerDriver();
    ~PointerDriver() override;

    /** Delivers messages until the condition holds, for up to ten seconds:
        on a loaded machine a window can take seconds to get its events. */
    static bool waitFor (const std::function<bool()>& condition);

    /** Waits until the X server shows the window: from then on the
        pointer's events over it go to it, and this driver watches them. */
    void waitUntilMapped (juce::Component& window);

    /** Where the X server has the pointer, in the screen's pixels. */
    juce::Point<int> pointer() const;

    /** Sends xdotool's events, then delivers messages until the window has
        seen what they end with; `what` names that for a failure. */
    void run (const juce::String& commands, const std::function<bool()>& delivered, const char* what);

    /** Sends events that end with the button released, and waits until
        that many more releases have been delivered. */
    void runUntilReleased (const juce::String& commands, int releases = 1);

    /** Moves the pointer to a spot (screen pixels) and waits until the move
        arrives: the witness that every earlier event has been delivered. */
    void moveTo (juce::Point<int> onScreen);

    int getDoubleClicks() const noexcept { return doubleClicks; }
    /** Where the last move a watched window was handed went, in screen pixels. */
    juce::Point<int> getLastMove() const noexcept { return lastMove; }

private:
    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::unique_ptr<_XDisplay, int (*) (_XDisplay*)> display;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
    int releases = 0, doubleClicks = 0;
    juce::Point<int> lastMove { -1, -1 };
};
} // namespace windowtest
