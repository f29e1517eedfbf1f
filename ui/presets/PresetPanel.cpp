/*
 * Fills a rounded background over the whole component and strokes its outline on top.
 */
#include "ui/presets/PresetPanel.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
void paintPresetPanel (juce::Graphics& g, const juce::Component& panel)
{
    constexpr float cornerSize = 10.0f;
    const auto w = static_cast<float> (panel.getWidth()), h = static_cast<float> (panel.getHeight());

    g.setColour (panel.findColour (presetWindowBackgroundColourId, true));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    g.setColour (panel.findColour (presetWindowOutlineColourId, true));
    // The half-pixel inset keeps the one-pixel stroke within the bounds; jmax stops an empty panel
    // giving a negative size.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), cornerSize, 1.0f);
}
} // namespace tarnoaudio
