#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tbtest
{
/** What JUCE's VST3 wrapper does with a host's parameter change, on the
    thread about to process the block. */
inline void applyHostParameterChange (juce::AudioProcessorParameter& parameter, float normalised)
{
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
}
} // namespace tbtest
