#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarnoaudio
{
/** The editor's one typeface: Montserrat Regular, loaded from the embedded
    font file on first use and shared by every editor of the process.
    Height 14; components take copies at their own size with
    juce::Font::withPointHeight, and never rename or restyle a copy (that
    would look the family up among the system's fonts, where it is not). */
const juce::Font& interfaceFont();
} // namespace tarnoaudio
