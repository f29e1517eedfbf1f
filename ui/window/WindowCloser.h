#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnoaudio
{
/** An invisible catcher of clicks lying under a pop-up (the preset
    browser): a press anywhere on it hides it and then calls onClose. */
class WindowCloser : public juce::Component
{
public:
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onClose;
};
} // namespace tarnoaudio
