#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
/** JUCE's V4 look with every editor colour id set to the light scheme. */
class TarnoAudioLightLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TarnoAudioLightLookAndFeel();
};
} // namespace tarnoaudio
