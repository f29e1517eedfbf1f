#include "ui/TarnoAudioEditorComponent.h"

TarnoAudioEditorComponent::TarnoAudioEditorComponent (TarnoAudioAudioProcessor& p) : audioProcessor (p) {}

void TarnoAudioEditorComponent::paint (juce::Graphics&) {}

void TarnoAudioEditorComponent::resized() {}
