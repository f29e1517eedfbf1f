#pragma once

#include "ui/help/ControlAttachedLabelEmitter.h"
#include "ui/look/InterfaceFont.h"

namespace tarnoaudio
{
/** The small label under a slider: its name, or its value while hovered.
    It takes no mouse clicks, so a press on it reaches the control below.
    The slider (the emitter) must outlive the label. */
class SliderAttachedLabel : public juce::Component,
                            private ControlAttachedLabelEmitter::Listener
{
public:
    explicit SliderAttachedLabel (ControlAttachedLabelEmitter& emitter);
    ~SliderAttachedLabel() override;

    /** Text size in points; set before the first paint. */
    void setPointHeight (float newPointHeight)  { font = interfaceFont().withPointHeight (newPointHeight); }

    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

private:
    void labelTextChanged (const juce::String& newText) override;

    ControlAttachedLabelEmitter& emitter;
    juce::String text;
    juce::Font font = interfaceFont().withPointHeight (12.0f);    // made once, not per paint
    juce::Justification justification = juce::Justification::centred;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderAttachedLabel)
};
} // namespace tarnoaudio
