/*
 * Stores the dark colours once, while the look-and-feel is constructed.
 */
#include "ui/look/TarnoAudioDarkLookAndFeel.h"

#include "ui/look/SchemeColours.h"

namespace tarnoaudio
{
TarnoAudioDarkLookAndFeel::TarnoAudioDarkLookAndFeel()
{
    setSchemeColours (*this, Scheme::dark);
}
} // namespace tarnoaudio
