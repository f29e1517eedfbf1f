#pragma once

#include "ui/controls/LabelledSlider.h"

namespace tarnoaudio
{
/** The Heat disc: a translucent disc with a filled inner disc whose diameter
    grows with the value, from nothing to the whole disc. Dragged up or down,
    250 pixels for the whole range; only presses inside the circle reach it.
    Bound to its parameter through a slider attachment (an empty id leaves it
    unbound); its label shows the value text on hover even while it is
    disabled. */
class RoundSlider : public LabelledSlider
{
public:
    /** Throws std::out_of_range for a non-empty id the manager does not know. */
    RoundSlider (ParameterManager& manager, const juce::String& parameterId, const juce::String& shortName);

    void mouseEnter (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

private:
    juce::Point<float> centre() const noexcept;
    float radius() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundSlider)
};
} // namespace tarnoaudio
