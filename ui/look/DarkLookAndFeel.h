#pragma once

#include "ui/look/TarnoAudioDarkLookAndFeel.h"

/** The dark scheme the editor owns. */
class DarkLookAndFeel : public tarnoaudio::TarnoAudioDarkLookAndFeel
{
};
