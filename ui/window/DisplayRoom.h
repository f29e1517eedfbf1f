#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tarnoaudio
{
// How a component is shown on its display, in the component's own units:
// the display is the one of juce::Displays that holds most of it, its usable
// area that display's user area in logical pixels. A host's scale (the
// editor's own transform), any transform above it and the desktop's scale
// are taken into account. Message thread only.

/** The display of juce::Displays that holds most of the component (the one
    nearest its position before it has a size); nothing when none is known. */
const juce::Displays::Display* displayOf (const juce::Component&);

/** How many of the screen's physical pixels one unit of the component
    covers: its window's platform scale (a desktop scale) times the
    desktop's global scale times every transform from the component up.
    Off the screen, the scale of the display it would be shown on. */
float physicalPixelsPerUnit (const juce::Component&);

/** Where the room is measured from: the window placed anywhere on the
    display, or with the component's top left corner kept where it is. */
enum class RoomFrom { anywhere, whereItIs };

/** The largest size the component can take while the window holding it
    (what that window adds around it: a title bar, a frame, a strip of the
    application's own) fits in the display's usable area: anywhere there,
    or up to the area's right and bottom edges from where it is; nothing
    when no display is known. */
std::optional<juce::Point<float>> roomOnDisplay (const juce::Component&, RoomFrom);
} // namespace tarnoaudio
