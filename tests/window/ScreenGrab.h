#pragma once

#include <juce_graphics/juce_graphics.h>

namespace windowtest
{
/** True when JUCE has an X display to open windows on. */
bool hasDisplay();

/** Whether the test's command says the display has GLX with a working
    context (TB_EXPECT_OPENGL=1; Mesa's, which renders in software here). */
bool displayHasOpenGL();

/** What the screen shows in the area, read back from the X server's root
    window; invalid when there is no display. */
juce::Image grabScreen (juce::Rectangle<int> area);
} // namespace windowtest
