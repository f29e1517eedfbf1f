/*
 * Ties a slider to its parameter and starts the label's return to the name when the mouse leaves;
 * entering is left to the subclasses.
 */
#include "ui/controls/LabelledSlider.h"

#include "ui/help/ComponentProperties.h"

namespace tarnoaudio
{
LabelledSlider::LabelledSlider (const juce::String& shortName)
    : ControlAttachedLabelEmitter (shortName, 500.0f)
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

void LabelledSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    endHover();
}
} // namespace tarnoaudio
