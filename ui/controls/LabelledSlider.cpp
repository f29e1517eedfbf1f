#include "ui/controls/LabelledSlider.h"

#include "ui/help/ComponentProperties.h"

namespace tarnoaudio
{
LabelledSlider::LabelledSlider (const juce::String& shortName, ShiftDrag shift)
    : ControlAttachedLabelEmitter (shortName, 500.0f),
      shiftDrag (shift)
{
}

void LabelledSlider::attach (ParameterManager& manager, const juce::String& parameterId)
{
    if (parameterId.isEmpty())
        return;

    attachment = std::make_unique<SliderAttachment> (manager, parameterId, *this);
    // Reached only once the attachment exists, so an unbound slider names no parameter.
    getProperties().set (COMPONENT_ATTACHED_PARAM_ID, parameterId);
}

void LabelledSlider::valueChanged()
{
    // The attachment gives the text function before the first value; an
    // unbound slider has none, and its label keeps the name.
    if (textFromValueFunction != nullptr)
        setHoverText (getTextFromValue (getValue()));
}

void LabelledSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    endHover();
}

void LabelledSlider::startedDragging() { isDragging = true; }
void LabelledSlider::stoppedDragging() { isDragging = false; }

void LabelledSlider::mouseDown (const juce::MouseEvent& e)
{
    // JUCE's press: a reset click (which opens and closes its own gesture),
    // or the start of a drag.
    juce::Slider::mouseDown (e);

    anchorPosition = lastDragPosition = e.position;
    anchorProportion = dragProportion = valueToProportionOfLength (getValue());
    dragPixels = dragPixelsFor (e.mods);
}

void LabelledSlider::mouseDrag (const juce::MouseEvent& e)
{
    // JUCE's own drag would restart on a change of speed, or swap to its
    // velocity mode while Alt or Ctrl is held; this one carries on.
    if (! isDragging || ! isEnabled())
        return;

    if (const auto pixels = dragPixelsFor (e.mods); pixels != dragPixels)
    {
        // The keys changed since the last event: the new speed takes the
        // movement since then, from where the knob is.
        anchorPosition = lastDragPosition;
        anchorProportion = dragProportion;
        dragPixels = pixels;
    }

    dragProportion = juce::jlimit (0.0, 1.0, anchorProportion + dragDistance (anchorPosition, e.position) / dragPixels);
    lastDragPosition = e.position;
    setValue (snapValue (proportionOfLengthToValue (dragProportion), absoluteDrag), juce::sendNotificationSync);
}

int LabelledSlider::dragPixelsFor (juce::ModifierKeys mods) const noexcept
{
    const auto finer = shiftDrag == ShiftDrag::isThreeTimesFiner && mods.isShiftDown();
    return getMouseDragSensitivity() * (finer ? 3 : 1);
}

double LabelledSlider::dragDistance (juce::Point<float> from, juce::Point<float> to) const noexcept
{
    // Up turns a knob up; one that turns both ways takes right as up too.
    const auto up = static_cast<double> (from.y - to.y);
    return getSliderStyle() == RotaryVerticalDrag ? up : up + static_cast<double> (to.x - from.x);
}
} // namespace tarnoaudio
