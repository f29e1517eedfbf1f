#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace windowtest
{
/** True when JUCE has an X display to open windows on. */
bool hasDisplay();

/** Whether the test's command says the display has GLX with a working
    context (TB_EXPECT_OPENGL=1; Mesa's, which renders in software here). */
bool displayHasOpenGL();

/** The desktop scale the test's command gave the display
    (TB_DESKTOP_SCALE=2 beside an XSETTINGS manager publishing
    Gdk/WindowScalingFactor 2, see tb_scaled_desktop); 1 unless set. */
int desktopScale();

/** What the screen shows in the area (in the screen's pixels), read back
    from the X server's root window; invalid when there is no display. */
juce::Image grabScreen (juce::Rectangle<int> area);

/** What the screen shows of a component, in the screen's pixels. */
juce::Image grabComponent (const juce::Component&);

/** The pointer moved to the screen's far corner, off a window at the
    origin: no control is hovered. */
void movePointerAway();
} // namespace windowtest
