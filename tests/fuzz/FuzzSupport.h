#pragma once

#include "core/TarnoAudioAudioProcessor.h"

namespace fuzzsupport
{
/** A processor that lives for the whole run, made once JUCE is up. */
TarnoAudioAudioProcessor& makeProcessor();

/** The processor the fuzz inputs go to. */
TarnoAudioAudioProcessor& processor();

/** Aborts (so libFuzzer reports the input) unless every parameter is finite
    and inside its range, and a save reads back as a valid state block. */
void checkInvariants (TarnoAudioAudioProcessor&);
} // namespace fuzzsupport
