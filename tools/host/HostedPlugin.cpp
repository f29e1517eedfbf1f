/*
 * Loads one VST3 or LV2 bundle from a path and runs audio through it. Loading picks a JUCE format
 * by file extension, asks it what the bundle contains and creates the first type found. After
 * that, a successful prepare has to come before process, because process cuts its audio by the
 * block size that prepare stored. Parameter lookups translate the plug-in's own id into the one
 * its format exposes.
 */
#include "HostedPlugin.h"

namespace
{
// A JUCE LV2 bundle's manifest names its plug-in as the subject of "a lv2:Plugin".
juce::String findLv2PluginUri (const juce::File& bundle)
{
    // A missing manifest reads as an empty string, so it ends in the same empty result as one
    // without the marker.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const auto end = manifest.indexOf ("a lv2:Plugin");

    if (end < 0)
        return {};

    // The subject is the last <...> before the marker. In "<urn:x> a lv2:Plugin" the marker is at
    // 8, '>' at 6 and '<' at 0, so characters 1 to 5 give "urn:x".
    const auto close = manifest.substring (0, end).lastIndexOfChar ('>');
    const auto open = manifest.substring (0, close).lastIndexOfChar ('<');
    return open < 0 ? juce::String() : manifest.substring (open + 1, close);
}

// Fills `error` whenever the result is empty. The general message is set only if `error` is still
// blank, so the more exact LV2 reason survives.
juce::OwnedArray<juce::PluginDescription> findTypes (juce::AudioPluginFormat& format, const juce::File& bundle,
                                                     juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> types;

    if (auto* lv2 = dynamic_cast<juce::LV2PluginFormat*> (&format))
    {
        // JUCE's LV2 host reads only the folders it is told to search.
        lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
        const auto uri = findLv2PluginUri (bundle);

        if (uri.isEmpty())
            error = "no LV2 plug-in named in " + bundle.getChildFile ("manifest.ttl").getFullPathName();
        else
            lv2->findAllTypesForFile (types, uri);
    }
    else
    {
        // Here the format takes the bundle's path, whereas the LV2 branch has to pass a plug-in
        // URI.
        format.findAllTypesForFile (types, bundle.getFullPathName());
    }

    if (types.isEmpty() && error.isEmpty())
        error = "no plug-in found in " + bundle.getFullPathName();

    return types;
}
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize,
                                                  juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no such plug-in bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<HostedPlugin> plugin (new HostedPlugin());
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (bundle.hasFileExtension ("vst3"))
        format = std::make_unique<juce::VST3PluginFormat>();
    else if (bundle.hasFileExtension ("lv2"))
        format = std::make_unique<juce::LV2PluginFormat>();
    else
    {
        error = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    // The reference is taken before release() empties the pointer. The manager owns the format
    // from then on, and it must hold it before createPluginInstance can find it.
    auto& hostFormat = *format;
    plugin->formats.addFormat (format.release());

    const auto types = findTypes (hostFormat, bundle, error);

    if (types.isEmpty())
        return nullptr;

    // Copied because `types` dies with this call. When a bundle holds several types, only the
    // first is used.
    plugin->description = *types.getFirst();
    plugin->instance = plugin->formats.createPluginInstance (plugin->description, sampleRate, blockSize, error);

    if (plugin->instance == nullptr)
    {
        error = "cannot create " + plugin->description.name + ": " + error;
        return nullptr;
    }

    return plugin;
}

// With the URI "urn:x", the id "drive" becomes "des:urn:x:drive" in LV2. In VST3 a hash of -1
// becomes the decimal text "2147483647".
juce::String HostedPlugin::getHostedId (const juce::String& id) const
{
    // JUCE's LV2 wrapper: a patch property below the plug-in's URI.
    if (description.pluginFormatName == "LV2")
        return "des:" + description.fileOrIdentifier + ":" + id;

    // JUCE's VST3 wrapper: the id's hash with the sign bit cleared.
    return juce::String (static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& id) const
{
    const auto hostedId = getHostedId (id);

    for (auto* parameter : instance->getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == hostedId)
                return parameter;

    return nullptr;
}

bool HostedPlugin::prepare (const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int blockSize)
{
    // A refused layout leaves preparedBlockSize as it was, so the caller may try another one.
    if (blockSize <= 0 || ! instance->setBusesLayout (layout))
        return false;

    // No setRateAndBufferSizeDetails first: JUCE's VST3 host skips a prepare
    // whose rate and block size it already holds, and the plug-in would stay
    // set up for the old block size.
    instance->prepareToPlay (sampleRate, blockSize);
    preparedBlockSize = blockSize;
    return true;
}

void HostedPlugin::process (juce::AudioBuffer<float>& audio)
{
    jassert (preparedBlockSize > 0);
    jassert (audio.getNumChannels() >= juce::jmax (instance->getTotalNumInputChannels(),
                                                   instance->getTotalNumOutputChannels()));
    juce::MidiBuffer midi;

    // With 600 samples and a prepared size of 256 the blocks are 256, 256 and 88 samples long.
    for (int start = 0; start < audio.getNumSamples(); start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, audio.getNumSamples() - start);
        // This buffer refers to the caller's channels from `start` on, without copying, so the
        // output lands directly in `audio`.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
        instance->processBlock (block, midi);
        // Events the plug-in emitted must not come back as input to the next block.
        midi.clear();
    }
}
