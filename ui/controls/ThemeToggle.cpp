/*
 * Paints two dots side by side, looking up both colours at each paint so that a scheme change
 * shows at the next one.
 */
#include "ui/controls/ThemeToggle.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
namespace
{
constexpr float dotDiameter = 6.0f;
// With 6-pixel dots, the pair spans 16 pixels, from -8 to 8, with a 4-pixel gap.
constexpr float dotOffset = 5.0f;    // each dot's centre from the middle
}

void ThemeToggle::paintButton (juce::Graphics& g, bool, bool)
{
    const auto middle = getLocalBounds().toFloat().getCentre();
    const juce::Rectangle<float> dot (dotDiameter, dotDiameter);

    g.setColour (findColour (themeToggleLeftDotColourId, true));
    g.fillEllipse (dot.withCentre (middle.translated (-dotOffset, 0.0f)));

    g.setColour (findColour (themeToggleRightDotColourId, true));
    g.fillEllipse (dot.withCentre (middle.translated (dotOffset, 0.0f)));
}
} // namespace tarnoaudio
