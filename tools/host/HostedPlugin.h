#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** One instance of a built plug-in bundle (.vst3 or .lv2), loaded through
    JUCE's own hosting classes the way a host loads it. */
class HostedPlugin
{
public:
    /** Loads the bundle's plug-in; null with a reason in `error` when it cannot. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate,
                                               int blockSize, juce::String& error);

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::PluginDescription& getDescription() const noexcept { return description; }

    /** The hosted parameter that the plug-in calls `id`; null when there is none.
        Each format names parameters its own way: VST3 by a hash of the id,
        LV2 by a property URI below the plug-in's URI. LV2 adds a "Bypass"
        control port of its own, which has no id here. */
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;

    /** Sets the bus layout and prepares the instance, as a host does before playback. */
    bool prepare (const juce::AudioProcessor::BusesLayout&, double sampleRate, int blockSize);

    /** Processes `audio` in place in blocks of at most the prepared block size.
        `audio` holds as many channels as the larger bus. */
    void process (juce::AudioBuffer<float>& audio);

private:
    HostedPlugin() = default;

    juce::String getHostedId (const juce::String& id) const;

    // Declared first so that it outlives the instance it created.
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (HostedPlugin)
};
