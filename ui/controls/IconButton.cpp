/*
 * Paints a vector icon through a recoloured copy that is kept between paints and rebuilt when the
 * icon or the colour changes.
 */
#include "ui/controls/IconButton.h"

#include "ui/look/ColourIds.h"

#include "BinaryData.h"

namespace tarnoaudio
{
IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName),
      icon (juce::Drawable::createFromImageData (BinaryData::link_icon_svg, BinaryData::link_icon_svgSize))
{
}

void IconButton::setIcon (std::unique_ptr<juce::Drawable> newIcon)
{
    icon = std::move (newIcon);
    // Without this, paintButton would go on drawing the old icon until the colour changed.
    shownIcon.reset();
    repaint();
}

void IconButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (icon == nullptr)
        return;

    const auto colour = findColour (iconButtonColourId, true);

    // Each recolouring starts from the untouched icon, because a copy already recoloured has no
    // white left to replace.
    if (shownIcon == nullptr || colour != shownColour)
    {
        // The icons are drawn in white, so the whole icon takes the colour.
        shownIcon = icon->createCopy();
        shownIcon->replaceColour (juce::Colours::white, colour);
        shownColour = colour;
    }

    shownIcon->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}
} // namespace tarnoaudio
