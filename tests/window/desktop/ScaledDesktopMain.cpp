// tb_scaled_desktop SCALE COMMAND [ARGUMENT...]: runs the command on the X
// display of $DISPLAY made a desktop of that integer scale, as GNOME makes
// it: an XSETTINGS manager (the owner of the _XSETTINGS_S0 selection) that
// publishes Gdk/WindowScalingFactor, and the root window's _NET_WORKAREA,
// without which JUCE reads no display scale. The manager lives as long as
// the command; its exit status is the command's.
//
// The XSETTINGS protocol, version 0.5, as freedesktop.org publishes it.

#include "WorkArea.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
void appendCard16 (std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back (static_cast<unsigned char> (value & 0xff));
    out.push_back (static_cast<unsigned char> (value >> 8));
}

void appendCard32 (std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back (static_cast<unsigned char> ((value >> shift) & 0xff));
}

/** The _XSETTINGS_SETTINGS property, in least significant byte first order,
    holding one integer setting. */
std::vector<unsigned char> settingsHoldingOneInteger (const std::string& name, std::uint32_t value)
{
    std::vector<unsigned char> out { 0 /* LSBFirst */, 0, 0, 0 };
    appendCard32 (out, 1);   // the manager's serial
    appendCard32 (out, 1);   // one setting

    out.push_back (0);       // XSettingsTypeInteger
    out.push_back (0);
    appendCard16 (out, static_cast<std::uint16_t> (name.size()));
    out.insert (out.end(), name.begin(), name.end());
    out.resize ((out.size() + 3) & ~static_cast<size_t> (3), 0);
    appendCard32 (out, 1);   // the serial of its last change
    appendCard32 (out, value);
    return out;
}

bool becomeSettingsManager (Display* display, int scale)
{
    const auto screen = DefaultScreen (display);
    const auto root = RootWindow (display, screen);
    const auto selection = XInternAtom (display, ("_XSETTINGS_S" + std::to_string (screen)).c_str(), False);
    const auto settingsAtom = XInternAtom (display, "_XSETTINGS_SETTINGS", False);

    const auto window = XCreateSimpleWindow (display, root, -1, -1, 1, 1, 0, 0, 0);
    const auto settings = settingsHoldingOneInteger ("Gdk/WindowScalingFactor", static_cast<std::uint32_t> (scale));
    XChangeProperty (display, window, settingsAtom, settingsAtom, 8, PropModeReplace,
                     settings.data(), static_cast<int> (settings.size()));

    XSetSelectionOwner (display, selection, window, CurrentTime);

    if (XGetSelectionOwner (display, selection) != window)
        return false;

    // Clients that wait for a manager learn of this one.
    XEvent manager {};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom (display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long> (selection);
    manager.xclient.data.l[2] = static_cast<long> (window);
    XSendEvent (display, root, False, StructureNotifyMask, &manager);

    windowtest::setWholeScreenWorkArea (display, DisplayWidth (display, screen), DisplayHeight (display, screen));
    XSync (display, False);
    return true;
}

int runCommand (char** command)
{
    const auto child = fork();

    if (child < 0)
        return 127;

    if (child == 0)
    {
        execvp (command[0], command);
        std::perror (command[0]);
        _exit (127);
    }

    int status = 0;

    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return 127;

    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
} // namespace

int main (int argc, char** argv)
{
    const auto scale = argc >= 3 ? std::atoi (argv[1]) : 0;

    if (scale < 1)
    {
        std::fprintf (stderr, "usage: tb_scaled_desktop SCALE COMMAND [ARGUMENT...]\n");
        return 2;
    }

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "tb_scaled_desktop: no X display\n");
        return 2;
    }

    if (! becomeSettingsManager (display, scale))
    {
        std::fprintf (stderr, "tb_scaled_desktop: another XSETTINGS manager owns the display\n");
        XCloseDisplay (display);
        return 2;
    }

    const auto status = runCommand (argv + 2);
    XCloseDisplay (display);
    return status;
}
