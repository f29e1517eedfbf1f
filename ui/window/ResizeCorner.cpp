/*
 * Wraps JUCE's corner drag in two optional callbacks, one ahead of the base class's mouse-down and
 * one after its mouse-up, and paints the grip.
 */
#include "ui/window/ResizeCorner.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
ResizeCorner::ResizeCorner (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* boundsConstrainer)
    : juce::ResizableCornerComponent (componentToResize, boundsConstrainer)
{
}

void ResizeCorner::paint (juce::Graphics& g)
{
    constexpr float inset = 3.0f;
    const auto w = juce::jmax (0.0f, static_cast<float> (getWidth()) - 2.0f * inset);
    const auto h = juce::jmax (0.0f, static_cast<float> (getHeight()) - 2.0f * inset);
    // In an 18 x 18 corner w is 12, d is 4.32, and right and bottom are 10.68; the top left stays
    // empty.
    const auto d = w * 0.36f;
    const auto right = inset + w - d;
    const auto bottom = inset + h - d;

    g.setColour (findColour (resizeCornerColourId, true));
    g.fillEllipse (right, inset, d, d);
    g.fillEllipse (inset, bottom, d, d);
    g.fillEllipse (right, bottom, d, d);
}

void ResizeCorner::mouseDown (const juce::MouseEvent& e)
{
    // The base class records the starting bounds on mouse-down, so bounds the callback changes are
    // the ones the drag starts from.
    if (onDragStart != nullptr)
        onDragStart();

    juce::ResizableCornerComponent::mouseDown (e);
}

void ResizeCorner::mouseUp (const juce::MouseEvent& e)
{
    juce::ResizableCornerComponent::mouseUp (e);

    if (onDragEnd != nullptr)
        onDragEnd();
}
} // namespace tarnoaudio
