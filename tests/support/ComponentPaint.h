#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tbtest
{
/** An empty software image for the component at a display scale. */
inline juce::Image imageFor (const juce::Component& component, float scale)
{
    return { juce::Image::ARGB, juce::roundToInt (static_cast<float> (component.getWidth()) * scale),
             juce::roundToInt (static_cast<float> (component.getHeight()) * scale), true, juce::SoftwareImageType() };
}

/** Paints the component alone, at a display scale, as its parent would:
    from its buffered image where it has one, at its opacity. */
inline void paintAsInItsParent (juce::Component& component, juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    if (auto* cached = component.getCachedComponentImage())
        cached->paint (g);
    else
        component.paintEntireComponent (g, false);
}
} // namespace tbtest
