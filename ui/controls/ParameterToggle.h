#pragma once

#include "ui/attachments/ButtonAttachment.h"

#include <memory>

namespace tarnoaudio
{
/** A toggle bound to a switch parameter through a button attachment: a click
    flips it and sends 1 or 0 as one gesture, a change from elsewhere sets it
    without sending it back. An empty id leaves it unbound. The toggles draw
    themselves the same whatever their state: what they switch shows it. */
class ParameterToggle : public juce::ToggleButton
{
public:
    /** Throws std::out_of_range for a non-empty id the manager does not know. */
    ParameterToggle (ParameterManager& manager, const juce::String& parameterId);

protected:
    bool isBound() const noexcept { return attachment != nullptr; }

private:
    std::unique_ptr<ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterToggle)
};
} // namespace tarnoaudio
