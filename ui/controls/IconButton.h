#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tarnoaudio
{
/** A push button showing one white vector icon in the scheme's icon colour,
    scaled to fit its bounds with its aspect ratio kept and centred. It looks
    the same in every state. Starts with the link icon. */
class IconButton : public juce::Button
{
public:
    explicit IconButton (const juce::String& buttonName);

    /** Replaces the icon (white shapes; null draws nothing). */
    void setIcon (std::unique_ptr<juce::Drawable> newIcon);

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    std::unique_ptr<juce::Drawable> icon;
    // The icon in the colour it was last drawn in: recoloured only when the
    // scheme's colour changes, not on every paint.
    std::unique_ptr<juce::Drawable> shownIcon;
    juce::Colour shownColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace tarnoaudio
