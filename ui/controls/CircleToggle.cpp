/*
 * Draws a ring and centre dot for a toggle whose click behaviour depends on whether the base class
 * bound a parameter.
 */
#include "ui/controls/CircleToggle.h"

#include "ui/help/ComponentProperties.h"
#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
namespace
{
constexpr float dotDiameter = 6.0f;
}

CircleToggle::CircleToggle (ParameterManager& manager, const juce::String& parameterId)
    : ParameterToggle (manager, parameterId)
{
    // Only a bound toggle names its parameter; an unbound one must not flip its own state when
    // clicked.
    if (isBound())
        getProperties().set (COMPONENT_ATTACHED_PARAM_ID, parameterId);
    else
        setClickingTogglesState (false);
}

void CircleToggle::paintButton (juce::Graphics& g, bool isHighlighted, bool isDown)
{
    const auto bounds = getLocalBounds().toFloat();

    // A one-pixel ring just inside the bounds.
    g.setColour (findColour (circleToggleOutlineColourId, true));
    // The stroke straddles its path, so the half-pixel inset keeps its outer edge within the
    // bounds.
    g.drawEllipse (bounds.reduced (0.5f), 1.0f);

    g.setColour (findColour (isHighlighted || isDown ? circleToggleHighlightColourId : circleToggleColourId, true));
    g.fillEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (bounds.getCentre()));
}
} // namespace tarnoaudio
