#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarnoaudio
{
/** The panel the preset browser and its notices are drawn on, over the
    whole component: the browser's background with round corners and a
    one-pixel outline just inside the edge, in the colours the component
    finds. */
void paintPresetPanel (juce::Graphics& g, const juce::Component& panel);
} // namespace tarnoaudio
