#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace windowtest
{
/** The screen's monitor set to another size (in the screen's pixels) while
    this lives, through RandR as a display settings panel does, with the
    desktop's work area following it as a window manager's does; the size
    before, and a work area of all of it, given back at the end. */
class ScopedScreenSize final
{
public:
    explicit ScopedScreenSize (juce::Point<int> size);
    ~ScopedScreenSize();

    /** Whether the server took the new size. */
    bool isSet() const noexcept { return set; }

private:
    unsigned long crtc = 0, output = 0, previousMode = 0, mode = 0;
    juce::Point<int> previousSize;
    bool set = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedScreenSize)
};
} // namespace windowtest
