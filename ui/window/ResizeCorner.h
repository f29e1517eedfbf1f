#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
/** The window's own resize corner: JUCE's corner resizer (which resizes
    through the constrainer) drawn as three dots in the scheme's colour. */
class ResizeCorner : public juce::ResizableCornerComponent
{
public:
    ResizeCorner (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* boundsConstrainer);

    void paint (juce::Graphics&) override;
};
} // namespace tarnoaudio
