#pragma once

#include "ui/look/TarnoAudioLightLookAndFeel.h"

/** The light scheme the editor owns. */
class LightLookAndFeel : public tarnoaudio::TarnoAudioLightLookAndFeel
{
};
