/*
 * Stores the light colours once, while the look-and-feel is constructed.
 */
#include "ui/look/TarnoAudioLightLookAndFeel.h"

#include "ui/look/SchemeColours.h"

namespace tarnoaudio
{
TarnoAudioLightLookAndFeel::TarnoAudioLightLookAndFeel()
{
    setSchemeColours (*this, Scheme::light);
}
} // namespace tarnoaudio
