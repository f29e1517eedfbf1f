#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tarnoaudio
{
/** Whether the name ends in the extension, compared as this system's file
    names are. */
bool hasExtension (const juce::String& fileName, const juce::String& extension);

/** Every file below the folder whose name ends in the extension, hidden ones
    too, following links; a folder that is already on the way down from the
    presets folder is not entered again, so a link back up the tree cannot
    send a scan round forever. */
std::vector<juce::File> findPresetFilesBelow (const juce::File& folder, const juce::String& extension);
} // namespace tarnoaudio
