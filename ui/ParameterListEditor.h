#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterManager.h"

#include <atomic>

/** A plain editor listing the host parameters, until the custom editor
    exists. JUCE's generic editor registers processor listeners as it opens
    and closes, which races with parameter changes arriving on the audio
    thread; this one hears the parameters only through the parameter
    manager and moves values to its controls on a timer. */
class ParameterListEditor : public juce::AudioProcessorEditor,
                            private tarnoaudio::ParameterManager::Listener,
                            private juce::Timer
{
public:
    ParameterListEditor (juce::AudioProcessor&, tarnoaudio::ParameterManager&);
    ~ParameterListEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    struct Row
    {
        juce::String id;
        juce::Label name;
        juce::Slider slider;
        std::atomic<bool> changed { true };   // the first tick shows the value
    };

    void parameterValueChanged (const juce::String& id, float value) override;
    void timerCallback() override;
    Row* findRow (const juce::String& id);

    tarnoaudio::ParameterManager& parameters;
    juce::OwnedArray<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterListEditor)
};
