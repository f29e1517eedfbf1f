#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/look/SchemeColours.h"

namespace tarnoaudio
{
/** The two embedded backgrounds, decoded on first use and kept while any
    editor holds this (through juce::SharedResourcePointer). JUCE's image
    cache would drop an image a few seconds after its last use and decode
    the megabyte of PNG again at the next resize. Message thread only. */
class BackgroundImages
{
public:
    /** The full-size background of the scheme (940 x 1176), or an invalid
        image when its resource cannot be decoded. */
    const juce::Image& get (Scheme scheme);

private:
    juce::Image dark, light;
};
} // namespace tarnoaudio
