#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TarnoAudioAudioProcessor;

/** Everything the user sees inside the editor window, laid out in the fixed
    470 x 588 design space; the window enlarges it with a transform. It
    draws nothing itself: the window's background shows through. */
class TarnoAudioEditorComponent : public juce::Component
{
public:
    explicit TarnoAudioEditorComponent (TarnoAudioAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    [[maybe_unused]] TarnoAudioAudioProcessor& audioProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnoAudioEditorComponent)
};
