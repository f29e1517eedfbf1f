#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace tbtest
{
/** True when two colours differ by at most the tolerance in every colour
    channel (and in alpha too, where asked). */
inline bool coloursAgree (juce::Colour a, juce::Colour b, int tolerance, bool withAlpha = false)
{
    const auto close = [tolerance] (int x, int y) { return std::abs (x - y) <= tolerance; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue())
        && (! withAlpha || close (a.getAlpha(), b.getAlpha()));
}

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
