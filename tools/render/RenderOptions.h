#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What tb_render was asked to do, read from its command line. */
struct RenderOptions
{
    juce::File bundle, input, output;
    juce::StringPairArray settings; // parameter id -> plain value, in the order given
    int blockSize = 256;
    std::optional<double> tailSeconds; // what to render after the input; unset: what the plug-in reports

    /** The longest tail rendered, given or not. */
    static constexpr double maximumTailSeconds = 600.0;

    /** Reads the arguments; false with a reason in `error` when they do not make sense. */
    bool parse (const juce::StringArray& args, juce::String& error);

    static const char* usage();
};
