/*
 * Hides on a press, before calling onClose, which may be unset.
 */
#include "ui/window/WindowCloser.h"

namespace tarnoaudio
{
void WindowCloser::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);

    if (onClose)
        onClose();
}
} // namespace tarnoaudio
