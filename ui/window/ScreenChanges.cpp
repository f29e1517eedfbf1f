// JUCE's X11 declarations (the display it opened, its lock) come only with
// this set before JUCE's headers are first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/window/ScreenChanges.h"

#include <array>
#include <optional>

namespace tarnoaudio
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
struct Screen
{
    unsigned int width = 0, height = 0;
    std::array<long, 4> workArea {};

    bool operator== (const Screen& other) const { return width == other.width && height == other.height && workArea == other.workArea; }
    bool operator!= (const Screen& other) const { return ! operator== (other); }
};

std::optional<Screen> readScreen()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return {};

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto root = x11->xRootWindow (display, x11->xDefaultScreen (display));

    Screen screen;
    ::Window rootReturned = 0;
    int x = 0, y = 0;
    unsigned int border = 0, depth = 0;

    if (x11->xGetGeometry (display, root, &rootReturned, &x, &y, &screen.width, &screen.height, &border, &depth) == 0)
        return {};

    if (const auto workAreaAtom = juce::XWindowSystemUtilities::Atoms::getIfExists (display, "_NET_WORKAREA"); workAreaAtom != None)
    {
        const juce::XWindowSystemUtilities::GetXProperty property (display, root, workAreaAtom, 0, 4, false, XA_CARDINAL);

        // Format 32 comes as longs, whatever their size.
        if (property.success && property.actualFormat == 32 && property.data != nullptr)
            for (size_t i = 0; i < juce::jmin (screen.workArea.size(), static_cast<size_t> (property.numItems)); ++i)
                screen.workArea[i] = reinterpret_cast<const long*> (property.data)[i];
    }

    return screen;
}

// Shared by every editor of the process, so that one change reads the list once.
std::optional<Screen> lastSeen;
} // namespace

void refreshDisplaysIfTheScreenChanged()
{
    const auto now = readScreen();

    if (! now.has_value())
        return;

    const auto changed = lastSeen.has_value() && *lastSeen != *now;
    lastSeen = now;

    // JUCE then tells its windows, as it does after a new desktop setting.
    if (changed)
        const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).refresh();
}
#else
void refreshDisplaysIfTheScreenChanged() {}
#endif
} // namespace tarnoaudio
