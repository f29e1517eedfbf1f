#pragma once

#include "ui/controls/ParameterToggle.h"

namespace tarnoaudio
{
/** The colour-scheme switch: two dots in the two schemes' accent colours,
    side by side. The editor's look shows which scheme is on. */
class ThemeToggle : public ParameterToggle
{
public:
    using ParameterToggle::ParameterToggle;

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeToggle)
};
} // namespace tarnoaudio
