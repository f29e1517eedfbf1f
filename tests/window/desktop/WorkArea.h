#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>

namespace windowtest
{
/** The root window's _NET_WORKAREA set to the whole screen of that size, as
    a desktop without panels publishes it; JUCE reads the display's usable
    area (and on Linux its scale) only with it. */
inline void setWholeScreenWorkArea (Display* display, long width, long height)
{
    const std::array<long, 4> workArea { 0, 0, width, height };
    XChangeProperty (display, DefaultRootWindow (display), XInternAtom (display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                     PropModeReplace, reinterpret_cast<const unsigned char*> (workArea.data()), static_cast<int> (workArea.size()));
}
} // namespace windowtest
