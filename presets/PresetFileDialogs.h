#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tarnoaudio
{
/** Opens the file dialogs of the preset manager. The manager asks for at most
    one dialog at a time and only on the message thread; tests put a fake in
    place of the native dialogs. */
class PresetFileDialogs
{
public:
    struct Request
    {
        juce::String title;
        juce::File initialFileOrDirectory;
        juce::String filePatterns;
        int flags = 0;   // juce::FileBrowserComponent::FileChooserFlags
    };

    /** Called once when the dialog closes, with an empty File when cancelled. */
    using Callback = std::function<void (const juce::File& chosen)>;

    virtual ~PresetFileDialogs() = default;

    virtual void open (const Request& request, Callback onClosed) = 0;
};
} // namespace tarnoaudio
