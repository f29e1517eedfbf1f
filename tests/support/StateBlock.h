#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tbtest
{
/** The state block a host would store for this processor now. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace tbtest
