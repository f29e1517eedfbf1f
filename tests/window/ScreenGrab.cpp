// JUCE's X11 declarations (its display, its lock, its Xlib functions) come
// only with this set before JUCE's headers are first included; Xlib's macros
// (None, Bool) stay inside this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "window/ScreenGrab.h"

#include <algorithm>
#include <cstdlib>

namespace windowtest
{
namespace
{
// What a host does before it loads plug-ins, and JUCE itself does only in
// a stand-alone application: Xlib made safe for threads (the OpenGL thread
// uses the display too) before any other Xlib call, and X errors (JUCE
// sets window-manager properties that a bare virtual display lacks)
// ignored instead of ending the process.
const bool displayPreparedLikeAHost = [] {
    XInitThreads();
    XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    return true;
}();

// JUCE 7.0.5 on Linux applies a desktop scale only inside an application
// (JUCEApplicationBase::isStandaloneApp), as in the plug-in's Standalone;
// inside a host a plug-in's display scale is 1 and the host's own scale
// comes through setScaleFactor. On a scaled desktop this process takes the
// Standalone's part: it counts as an application before JUCE first looks
// at the displays (it never starts one).
const bool countsAsAnApplicationOnAScaledDesktop = [] {
    if (windowtest::desktopScale() != 1)
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

    return true;
}();

int shiftOf (unsigned long mask)
{
    int shift = 0;

    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    return shift;
}
} // namespace

bool hasDisplay()
{
    return displayPreparedLikeAHost && countsAsAnApplicationOnAScaledDesktop
        && juce::XWindowSystem::getInstance()->getDisplay() != nullptr;
}

int desktopScale()
{
    // Plain C: this is read while static objects are still being made.
    const auto* value = std::getenv ("TB_DESKTOP_SCALE");
    return value != nullptr ? std::max (1, std::atoi (value)) : 1;
}

bool displayHasOpenGL()
{
    return juce::SystemStats::getEnvironmentVariable ("TB_EXPECT_OPENGL", {}) == "1";
}

juce::Image grabScreen (juce::Rectangle<int> area)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr || area.isEmpty())
        return {};

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();
    x11->xSync (display, False);
    auto* grabbed = x11->xGetImage (display, x11->xDefaultRootWindow (display), area.getX(), area.getY(),
                                    static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                                    AllPlanes, ZPixmap);

    if (grabbed == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const auto channel = [] (unsigned long pixel, unsigned long mask) {
        return static_cast<juce::uint8> ((pixel & mask) >> shiftOf (mask));
    };

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = grabbed->f.get_pixel (grabbed, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, grabbed->red_mask),
                                                  channel (pixel, grabbed->green_mask),
                                                  channel (pixel, grabbed->blue_mask)));
        }

    x11->xDestroyImage (grabbed);
    return image;
}

juce::Image grabComponent (const juce::Component& component)
{
    return grabScreen (juce::Desktop::getInstance().getDisplays().logicalToPhysical (component.getScreenBounds()));
}

void movePointerAway()
{
    if (const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        juce::Desktop::setMousePosition (screen->totalArea.getBottomRight() - juce::Point<int> (1, 1));
}
} // namespace windowtest
