#include "ui/controls/RoundSlider.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
RoundSlider::RoundSlider (ParameterManager& manager, const juce::String& parameterId, const juce::String& shortName)
    : LabelledSlider (shortName, ShiftDrag::keepsTheSpeed)
{
    attach (manager, parameterId);

    setSliderStyle (RotaryVerticalDrag);
    // The disc is the whole control: no text box, not even a hidden one.
    setTextBoxStyle (NoTextBox, false, 0, 0);
}

void RoundSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    startHover();
}

juce::Point<float> RoundSlider::centre() const noexcept
{
    return getLocalBounds().toFloat().getCentre();
}

float RoundSlider::radius() const noexcept
{
    return static_cast<float> (juce::jmin (getWidth(), getHeight())) * 0.5f;
}

bool RoundSlider::hitTest (int x, int y)
{
    // Inside the inscribed circle only (measured to the pixel's middle); the
    // corners belong to what lies behind.
    return centre().getDistanceFrom ({ static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f }) <= radius();
}

void RoundSlider::paint (juce::Graphics& g)
{
    const auto centre = this->centre();
    const auto outer = 2.0f * radius();
    const auto proportion = juce::jlimit (0.0f, 1.0f, static_cast<float> (valueToProportionOfLength (getValue())));

    g.setColour (findColour (roundSliderBackgroundColourId, true));
    g.fillEllipse (juce::Rectangle<float> (outer, outer).withCentre (centre));

    const auto inner = outer * proportion;
    g.setColour (findColour (roundSliderFillColourId, true));
    g.fillEllipse (juce::Rectangle<float> (inner, inner).withCentre (centre));
}
} // namespace tarnoaudio
