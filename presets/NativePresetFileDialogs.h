#pragma once

#include "presets/PresetFileDialogs.h"

#include <memory>

namespace juce { class FileChooser; }

namespace tarnoaudio
{
/** The operating system's own file dialogs. A chooser is made when a dialog
    opens, so its suggested file is worked out at that moment. */
class NativePresetFileDialogs final : public PresetFileDialogs
{
public:
    NativePresetFileDialogs();
    ~NativePresetFileDialogs() override;

    void open (const Request& request, Callback onClosed) override;

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace tarnoaudio
