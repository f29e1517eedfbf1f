#pragma once

#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace tarnoaudio
{
/** Brings the news of a new current preset to a component on the message
    thread. Told there, it shows the preset at once. Told on any other thread
    (a host restoring a project while the editor is open), it touches no
    component: it posts one message that, when delivered, shows the manager's
    current preset of that moment, and that is dropped if the component has
    gone by then. Never takes the message manager's lock, which would
    deadlock against the host's own locks.

    A member of the component it serves; made on the message thread. */
class CurrentPresetFollower
{
public:
    using Show = std::function<void (const PresetManager::Preset&)>;

    CurrentPresetFollower (juce::Component& owner, PresetManager& manager, Show show);

    /** Any thread. */
    void follow (const PresetManager::Preset& preset);

private:
    void deliver();

    PresetManager& manager;
    Show show;
    // Made here, on the message thread, so other threads only copy it.
    juce::Component::SafePointer<juce::Component> owner;
    std::atomic<bool> messagePending { false };

    JUCE_DECLARE_NON_COPYABLE (CurrentPresetFollower)
};
} // namespace tarnoaudio
