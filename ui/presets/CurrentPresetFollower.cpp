#include "ui/presets/CurrentPresetFollower.h"

namespace tarnoaudio
{
CurrentPresetFollower::CurrentPresetFollower (juce::Component& ownerToUse, PresetManager& managerToUse, Show showToUse)
    : manager (managerToUse), show (std::move (showToUse)), owner (&ownerToUse)
{
}

void CurrentPresetFollower::follow (const PresetManager::Preset& preset)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        show (preset);
        return;
    }

    // Several announcements before delivery need one message: it reads the
    // preset that is current when it arrives.
    if (messagePending.exchange (true))
        return;

    const auto posted = juce::MessageManager::callAsync ([target = owner, this] {
        if (target != nullptr)
            deliver();
    });

    if (! posted)
        messagePending = false;
}

void CurrentPresetFollower::deliver()
{
    messagePending = false;
    show (manager.getCurrentPreset());
}
} // namespace tarnoaudio
