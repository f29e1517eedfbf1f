#pragma once

#include "ui/attachments/ParameterToMessageThreadLink.h"

namespace tarnoaudio
{
/** Binds a juce::Button used as an on/off toggle to one parameter both ways:
    a click sends 1.0 (on) or 0.0 (off) as one complete host gesture; a value
    from the parameter sets the toggle (above 0.5 is on) without being sent
    back. The manager and the button must outlive the attachment; message
    thread only. */
class ButtonAttachment : private juce::Button::Listener
{
public:
    /** Throws std::out_of_range for an id the manager does not know. */
    ButtonAttachment (ParameterManager& manager, const juce::String& parameterId, juce::Button& button);
    ~ButtonAttachment() override;

    /** Parameter to button, without sending it back. */
    void setButtonValue (float value);

private:
    void buttonClicked (juce::Button*) override;

    ParameterManager& manager;
    juce::Button& button;
    ParameterToMessageThreadLink link;
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonAttachment)
};
} // namespace tarnoaudio
