#include "presets/NativePresetFileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
NativePresetFileDialogs::NativePresetFileDialogs() = default;

// Deleting the chooser drops its callback, so a closed dialog reports nothing
// once its owner is gone.
NativePresetFileDialogs::~NativePresetFileDialogs() = default;

void NativePresetFileDialogs::open (const Request& request, Callback onClosed)
{
    JUCE_ASSERT_MESSAGE_THREAD

    chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFileOrDirectory, request.filePatterns,
                                                   true, false, nullptr);
    chooser->launchAsync (request.flags, [callback = std::move (onClosed)] (const juce::FileChooser& fc) {
        callback (fc.getResult());
    });
}
} // namespace tarnoaudio
