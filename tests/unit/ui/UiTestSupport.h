#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace uitest
{
/** A mouse event as JUCE would hand it to the component: at a position in
    its own coordinates, with modifiers and a click count. Needs no display. */
inline juce::MouseEvent mouseEvent (juce::Component* component,
                                    juce::Point<float> position = {},
                                    juce::ModifierKeys modifiers = {},
                                    int numberOfClicks = 1,
                                    juce::Point<float> mouseDownPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, component, component, now, mouseDownPosition, now,
             numberOfClicks, position != mouseDownPosition };
}
} // namespace uitest
