/*
 * Blends black at half opacity over its bounds, so a channel value of 200 below comes out near
 * 100.
 */
#include "ui/window/BypassComponent.h"

void BypassComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRect (getLocalBounds().toFloat());
}
