#pragma once

namespace juce { class LookAndFeel; }

namespace tarnoaudio
{
enum class Scheme { dark, light };

/** Sets every editor colour id (ColourIds) of the look-and-feel to its
    colour in the scheme; JUCE's own ids keep whatever the look-and-feel has. */
void setSchemeColours (juce::LookAndFeel& lookAndFeel, Scheme scheme);
} // namespace tarnoaudio
