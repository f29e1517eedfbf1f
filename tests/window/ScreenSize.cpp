// JUCE's X11 declarations (its display, its lock) come only with this set
// before JUCE's headers are first included; Xlib's macros stay in this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "window/ScreenSize.h"
#include "window/desktop/WorkArea.h"

#include <X11/extensions/Xrandr.h>

#include <memory>

namespace windowtest
{
namespace
{
using Resources = std::unique_ptr<XRRScreenResources, decltype (&XRRFreeScreenResources)>;

::Window rootOf (::Display* display) { return RootWindow (display, DefaultScreen (display)); }

// The caller owns the result through its deleter, and has to check for null.
Resources resourcesOf (::Display* display) { return { XRRGetScreenResources (display, rootOf (display)), &XRRFreeScreenResources }; }

/** The monitor's mode and the screen's size set, through the order RandR
    needs whether the screen grows or shrinks: the monitor off, the screen
    resized (millimetres in proportion, so the dots per inch stay), the
    monitor on. */
bool setMode (::Display* display, RRCrtc crtc, RROutput output, RRMode mode, juce::Point<int> size)
{
    // Fetched afresh on each call, because both XRRSetCrtcConfig calls send its configuration
    // timestamp, which RandR compares with the current one.
    const auto resources = resourcesOf (display);

    if (resources == nullptr)
        return false;

    const auto screen = DefaultScreen (display);
    // Multiplied before dividing, as these are integers: going from 1000 pixels at 250 mm to 2000
    // gives 2000 * 250 / 1000 = 500 mm, where 250 / 1000 first would give 0.
    const auto widthMM = size.x * DisplayWidthMM (display, screen) / DisplayWidth (display, screen);
    const auto heightMM = size.y * DisplayHeightMM (display, screen) / DisplayHeight (display, screen);

    // No mode and no outputs turn the monitor off. RandR refuses a screen too small for a monitor
    // that is on, so shrinking would fail without this.
    XRRSetCrtcConfig (display, resources.get(), crtc, CurrentTime, 0, 0, None, RR_Rotate_0, nullptr, 0);
    XRRSetScreenSize (display, rootOf (display), size.x, size.y, widthMM, heightMM);
    // Only this status is returned: the monitor runs in the new mode, or the change counts as
    // failed.
    const auto status = XRRSetCrtcConfig (display, resources.get(), crtc, CurrentTime, 0, 0, mode, RR_Rotate_0, &output, 1);

    setWholeScreenWorkArea (display, size.x, size.y);
    XSync (display, False);
    return status == RRSetConfigSuccess;
}
} // namespace

ScopedScreenSize::ScopedScreenSize (juce::Point<int> size)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    const auto resources = resourcesOf (display);

    // Returning here or earlier leaves mode at 0, which tells the destructor that there is nothing
    // to undo.
    if (resources == nullptr || resources->ncrtc < 1 || resources->noutput < 1)
        return;

    crtc = resources->crtcs[0];
    output = resources->outputs[0];

    const std::unique_ptr<XRRCrtcInfo, decltype (&XRRFreeCrtcInfo)> before { XRRGetCrtcInfo (display, resources.get(), crtc), &XRRFreeCrtcInfo };

    if (before == nullptr)
        return;

    // Saved before anything changes, for the destructor to hand back to setMode.
    previousMode = before->mode;
    previousSize = { static_cast<int> (before->width), static_cast<int> (before->height) };

    // A named local, since info.name points into its characters until XRRCreateMode has read them.
    auto name = juce::String (size.x) + "x" + juce::String (size.y) + "-test";
    XRRModeInfo info {};
    info.width = static_cast<unsigned int> (size.x);
    info.height = static_cast<unsigned int> (size.y);
    // Totals equal to the visible size mean no blanking, so the dot clock is simply pixels times
    // 60 for 60 Hz: 1000 x 500 gives 30,000,000.
    info.hTotal = info.width;
    info.vTotal = info.height;
    info.dotClock = static_cast<unsigned long> (size.x) * static_cast<unsigned long> (size.y) * 60;
    info.name = name.getCharPointer().getAddress();
    info.nameLength = static_cast<unsigned int> (name.getNumBytesAsUTF8());

    mode = XRRCreateMode (display, rootOf (display), &info);
    // A monitor can run only in a mode that its output lists, so this comes before setMode.
    XRRAddOutputMode (display, output, mode);
    // If this fails, mode is still set, and the destructor restores the old size and removes the
    // mode.
    set = setMode (display, crtc, output, mode, size);
}

ScopedScreenSize::~ScopedScreenSize()
{
    if (mode == 0)
        return;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    // The old mode comes back first, because a mode in use cannot be taken off its output, and one
    // still listed by an output cannot be destroyed.
    setMode (display, crtc, output, previousMode, previousSize);
    XRRDeleteOutputMode (display, output, mode);
    XRRDestroyMode (display, mode);
    XSync (display, False);
}
} // namespace windowtest
