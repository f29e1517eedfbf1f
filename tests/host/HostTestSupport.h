#pragma once

#include <gtest/gtest.h>

#include "tools/host/HostedPlugin.h"

#include <stdexcept>
#include <string>

namespace hosttest
{
/** A built bundle loaded and prepared stereo in, stereo out; null (and a
    failed expectation saying why) when it cannot be. */
inline std::unique_ptr<HostedPlugin> loadStereo (const char* bundle, double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = HostedPlugin::load (juce::File (bundle), sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;

    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());

    if (plugin != nullptr && ! plugin->prepare (stereo, sampleRate, blockSize))
        return nullptr;

    return plugin;
}

/** The hosted parameter the plug-in calls `id`; throws when there is none. */
inline juce::AudioProcessorParameter& parameter (HostedPlugin& plugin, const char* id)
{
    auto* p = plugin.findParameter (id);

    if (p == nullptr)
        throw std::runtime_error (std::string ("no hosted parameter ") + id);

    return *p;
}
} // namespace hosttest
