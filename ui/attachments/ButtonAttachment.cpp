/*
 * Keeps a toggle and one parameter in step: link feeds values in through setButtonValue, clicks go
 * out through buttonClicked, and the updating flag keeps the first from setting off the second.
 */
#include "ui/attachments/ButtonAttachment.h"

namespace tarnoaudio
{
ButtonAttachment::ButtonAttachment (ParameterManager& m, const juce::String& parameterId, juce::Button& b)
    : manager (m),
      button (b),
      link (m, parameterId, [this] (float v) { setButtonValue (v); })
{
    link.sendCurrentValue();
    // Last: setting the toggle from the parameter must not send it back.
    button.addListener (this);
}

ButtonAttachment::~ButtonAttachment()
{
    button.removeListener (this);
}

void ButtonAttachment::setButtonValue (float value)
{
    // A synchronous toggle change also sends a click, which would otherwise return as a user's
    // gesture.
    const juce::ScopedValueSetter<bool> writing (updating, true);
    button.setToggleState (value > 0.5f, juce::sendNotificationSync);
}

void ButtonAttachment::buttonClicked (juce::Button*)
{
    if (updating)
        return;

    const auto& id = link.getParameterId();
    manager.beginChangeGesture (id);
    manager.setParameterValue (id, button.getToggleState() ? 1.0f : 0.0f);
    manager.endChangeGesture (id);
}
} // namespace tarnoaudio
