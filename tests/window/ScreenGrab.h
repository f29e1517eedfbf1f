#pragma once

#include <juce_graphics/juce_graphics.h>

namespace windowtest
{
/** True when JUCE has an X display to open windows on. */
bool hasDisplay();

/** What the screen shows in the area, read back from the X server's root
    window; invalid when there is no display. */
juce::Image grabScreen (juce::Rectangle<int> area);
} // namespace windowtest
