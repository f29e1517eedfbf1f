#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnoaudio::tools
{
/** Writes the image as a PNG over whatever the file held; false when the file
    could not be written completely. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace tarnoaudio::tools
