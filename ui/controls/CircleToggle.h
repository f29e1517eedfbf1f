#pragma once

#include "ui/controls/ParameterToggle.h"

namespace tarnoaudio
{
/** The power switch: a thin ring with a centre dot that lights up while the
    mouse is over it or presses it. Unbound (empty id) it is a plain push
    button. */
class CircleToggle : public ParameterToggle
{
public:
    /** Throws std::out_of_range for a non-empty id the manager does not know. */
    CircleToggle (ParameterManager& manager, const juce::String& parameterId);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircleToggle)
};
} // namespace tarnoaudio
