/*
 * Draws the pill afresh from the component's live mouse state at each paint, passing outline and
 * text through the same tint.
 */
#include "ui/overlays/WebsiteButton.h"

#include "ui/look/ColourIds.h"
#include "ui/look/InterfaceFont.h"

namespace tarnoaudio
{
WebsiteButton::WebsiteButton()
    : juce::Button ("Website")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void WebsiteButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const auto brightening = isMouseOverOrDragging() ? 0.5f : 0.0f;
    const auto darkening = isMouseButtonDown() ? 0.5f : 0.0f;
    // A press applies both steps in turn: the colour is brightened by 0.5, then that result is
    // darkened by 0.5.
    const auto adjusted = [&] (int colourId) { return findColour (colourId, true).brighter (brightening).darker (darkening); };

    g.setColour (adjusted (websiteButtonOutlineColourId));
    // The half-pixel inset keeps the 1-pixel stroke inside the bounds: 80 x 20 gives a 79 x 19
    // outline.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), h * 0.5f, 1.0f);

    g.setColour (adjusted (websiteButtonTextColourId));
    g.setFont (interfaceFont().withPointHeight (12.0f));
    g.drawFittedText ("Website", getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}
} // namespace tarnoaudio
