#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnoaudio
{
/** The window's own resize corner: JUCE's corner resizer (which resizes
    through the constrainer) drawn as three dots in the scheme's colour. */
class ResizeCorner : public juce::ResizableCornerComponent
{
public:
    ResizeCorner (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* boundsConstrainer);

    void paint (juce::Graphics&) override;

    /** Called when a drag of the corner starts, before its first step, and
        when it has ended. */
    std::function<void()> onDragStart, onDragEnd;

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};
} // namespace tarnoaudio
