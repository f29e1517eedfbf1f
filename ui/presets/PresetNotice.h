#pragma once

#include "presets/PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarnoaudio
{
/** The preset manager's save prompt while the editor is open: a small panel
    under the preset pill, drawn like the browser, that says a save failed
    (until "OK" or a click on it), or asks whether a save may replace another
    preset's file ("Replace" or "Cancel"). A question that goes unanswered,
    because another notice takes its place or the editor closes, is a no.
    Starts hidden; message thread only; the manager must outlive it. */
class PresetNotice : public juce::Component,
                     public PresetManager::SavePrompt
{
public:
    explicit PresetNotice (PresetManager& manager);
    ~PresetNotice() override;

    void askToReplace (const PresetManager::Preset& existing, std::function<void (bool replace)> answer) override;
    void showSaveFailure (const PresetManager::Preset& notSaved, PresetFileSystem::Problem problem) override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** What it says; empty while hidden. */
    const juce::String& getText() const noexcept { return text; }

private:
    /** An answer: its word, brighter while the pointer is over it. */
    class Choice : public juce::Button
    {
    public:
        Choice (const juce::String& word, int colourId);
        void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;

    private:
        int colourId;
    };

    void show (const juce::String& newText, std::function<void (bool)> newAnswer);
    void close (bool replace);

    PresetManager& manager;
    juce::String text;
    std::function<void (bool)> answer;   // set while a question is open
    Choice replaceChoice, cancelChoice, okChoice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNotice)
};
} // namespace tarnoaudio
