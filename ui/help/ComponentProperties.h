#pragma once

#include <juce_core/juce_core.h>

/** A component's property holding the id of the parameter it controls (a
    juce::String); the editor answers the host's "which parameter is under
    the mouse" from it. */
inline const juce::Identifier COMPONENT_ATTACHED_PARAM_ID { "COMPONENT_ATTACHED_PARAM_ID" };
