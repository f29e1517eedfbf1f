#pragma once

namespace tarnoaudio
{
/** Has JUCE read the list of displays again if the X screen changed since
    this last looked: its size (a new resolution, a monitor plugged in or
    out) or the desktop's work area. JUCE 7 on Linux reads the list again
    only when a desktop setting changes, so without this a window would be
    held to displays that are gone. Looking takes two short requests to the
    X server; reading the list again is slow (the server polls the
    monitors), so it is done only after a change. Elsewhere JUCE follows the
    system's own notices, and this does nothing. Message thread only. */
void refreshDisplaysIfTheScreenChanged();
} // namespace tarnoaudio
