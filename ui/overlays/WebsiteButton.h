#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
/** The pill-outlined "Website" button of the thanks overlay; brighter while
    the pointer is over it, darker while pressed. */
class WebsiteButton : public juce::Button
{
public:
    WebsiteButton();

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebsiteButton)
};
} // namespace tarnoaudio
