#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdlib>
#include <unistd.h>
#include <optional>

namespace tbtest
{
/** Points XDG_DATA_HOME at a fresh empty folder for its lifetime, so every
    processor made meanwhile finds its data folder there; then restores the
    variable and removes the folder. */
class ScopedDataHome
{
public:
    ScopedDataHome()
        : previous (std::getenv ("XDG_DATA_HOME") != nullptr ? std::optional<juce::String> (std::getenv ("XDG_DATA_HOME")) : std::nullopt),
          folder (uniqueFolder())
    {
        folder.createDirectory();
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedDataHome()
    {
        if (previous.has_value())
            setenv ("XDG_DATA_HOME", previous->toRawUTF8(), 1);
        else
            unsetenv ("XDG_DATA_HOME");

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

    /** Where the plug-in's presets live below this data home. */
    juce::File getPresetsFolder() const { return folder.getChildFile ("Denor Tarno/Tulmo Brakon/Presets"); }

private:
    // CTest runs many test processes at once on one base folder: the name
    // carries the process id, so no two of them can pick the same folder.
    static juce::File uniqueFolder()
    {
        static std::atomic<int> counter { 0 };
        return baseFolder().getChildFile ("data-home-" + juce::String (static_cast<juce::int64> (getpid()))
                                          + "-" + juce::String (counter++));
    }

    static juce::File baseFolder()
    {
        const auto fromCTest = juce::SystemStats::getEnvironmentVariable ("TB_TEST_TMP", {});
        const auto base = juce::File::isAbsolutePath (fromCTest) ? juce::File (fromCTest)
                                                                 : juce::File::getSpecialLocation (juce::File::tempDirectory);
        base.createDirectory();
        return base;
    }

    std::optional<juce::String> previous;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedDataHome)
};
} // namespace tbtest
