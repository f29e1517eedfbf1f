#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
/** The help line: shows the help text of whatever the mouse last moved over
    (or of its parent), or a default sentence where there is none. It hears
    the moves as a mouse listener of the editor content and its children. */
class HelpTextComponent : public juce::Component
{
public:
    HelpTextComponent();

    /** Shown where no help text applies; no repaint. */
    void setDefaultText (const juce::String& newDefaultText) { defaultText = newDefaultText; }

    /** What the line shows now. */
    const juce::String& getShownText() const noexcept { return text.isEmpty() ? defaultText : text; }

    void mouseMove (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::String text;
    juce::String defaultText;
    juce::Font font;    // the interface font at 12 points

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpTextComponent)
};
} // namespace tarnoaudio
