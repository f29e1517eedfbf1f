#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
/** JUCE's V4 look with every editor colour id set to the dark scheme. */
class TarnoAudioDarkLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TarnoAudioDarkLookAndFeel();
};
} // namespace tarnoaudio
