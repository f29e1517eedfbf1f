#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

int main (int argc, char** argv)
{
    // The plug-in makes its data folder below XDG_DATA_HOME when it loads:
    // each run gets a fresh one, so no user's presets or folders take part.
    // CTest runs these processes in parallel: the folder is named by process.
    const auto data = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tb-host-tests-" + juce::String (static_cast<juce::int64> (getpid())));
    data.createDirectory();
    setenv ("XDG_DATA_HOME", data.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        // A message thread, as in any host.
        const juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    data.deleteRecursively();
    return result;
}
