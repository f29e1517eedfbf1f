#pragma once

#include <juce_core/juce_core.h>

/** What tb_render was asked to do, read from its command line. */
struct RenderOptions
{
    juce::File bundle, input, output;
    juce::StringPairArray settings; // parameter id -> plain value, in the order given
    int blockSize = 256;

    /** Reads the arguments; false with a reason in `error` when they do not make sense. */
    bool parse (const juce::StringArray& args, juce::String& error);

    static const char* usage();
};
