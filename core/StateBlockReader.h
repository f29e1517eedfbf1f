#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tarnoaudio
{
/** Reads a state block, which is outside input. JUCE's tree reader trusts
    the counts in the stream (it reserves room for any child count and loops
    over any property count), so the bytes are walked first with every count
    and length bounded by what is left and nesting bounded in depth. */
class StateBlockReader
{
public:
    /** The tree, or an invalid tree when the bytes are not a well-formed
        tree of the expected type whose parameter values are all finite. */
    static juce::ValueTree read (const void* data, size_t numBytes, const juce::Identifier& expectedType);

    /** True when the bytes start with a well-formed tree in JUCE's binary format. */
    static bool isWellFormed (const void* data, size_t numBytes);
};
} // namespace tarnoaudio
