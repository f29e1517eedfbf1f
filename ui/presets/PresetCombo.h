#pragma once

#include "ui/presets/CurrentPresetFollower.h"

namespace tarnoaudio
{
/** The pill that names the current preset, in lower case. A click opens the
    preset browser directly above the click catcher that closes it, so what
    lies above the catcher stays above the browser; the next click closes
    both. The browser and the catcher are siblings owned by the editor
    content and outlive the selector. Message thread only; the manager must
    outlive it. */
class PresetCombo : public juce::Component,
                    public juce::SettableTooltipClient,
                    public PresetManager::PresetManagerListener
{
public:
    PresetCombo (PresetManager& manager, juce::Component* presetWindow, juce::Component* windowCloser);
    ~PresetCombo() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** Any thread; the pill shows it on the message thread. */
    void currentPresetChanged (const PresetManager::Preset& preset) override;
    void presetListChanged() override {}

    /** The name the pill shows. */
    juce::String getShownName() const { return currentPreset.name.toString().toLowerCase(); }

private:
    void showPreset (const PresetManager::Preset& preset);

    PresetManager::Preset currentPreset { juce::File(), juce::Identifier ("NONE") };
    PresetManager& manager;
    juce::Component* presetWindow;
    juce::Component* windowCloser;
    CurrentPresetFollower follower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCombo)
};
} // namespace tarnoaudio
