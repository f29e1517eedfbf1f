#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The cover over the controls while the plug-in is switched off: dims what
    lies below to half brightness and takes the clicks meant for it. */
class BypassComponent : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
};
