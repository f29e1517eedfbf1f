#pragma once

#include "ui/attachments/SliderAttachment.h"
#include "ui/help/ControlAttachedLabelEmitter.h"

#include <memory>

namespace tarnoaudio
{
/** What the knobs share: a juce::Slider bound to one parameter through a
    slider attachment, naming it to the host, and feeding the label under it
    (its name, or its value while hovered). */
class LabelledSlider : public juce::Slider,
                       public ControlAttachedLabelEmitter
{
public:
    // Both bases take listeners: the slider's and the label's.
    using juce::Slider::addListener;
    using juce::Slider::removeListener;
    using ControlAttachedLabelEmitter::addListener;
    using ControlAttachedLabelEmitter::removeListener;

    void mouseExit (const juce::MouseEvent&) override;

protected:
    explicit LabelledSlider (const juce::String& shortName);

    /** Binds the slider to the parameter; an empty id leaves it unbound. Called
        by the subclass's constructor, so the attachment's first valueChanged
        reaches the subclass. Throws std::out_of_range for an unknown id. */
    void attach (ParameterManager& manager, const juce::String& parameterId);

private:
    std::unique_ptr<SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelledSlider)
};
} // namespace tarnoaudio
