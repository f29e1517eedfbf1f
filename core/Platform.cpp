/*
 * Finds the folder under which data is stored by asking the shell on Windows and the environment
 * elsewhere; failure gives an invalid File.
 */
#include "core/Platform.h"

#if JUCE_WINDOWS
 #include <windows.h>
 #include <shlobj.h>
#endif

namespace tarnoaudio
{
juce::File Platform::getMachineDataRoot()
{
   #if JUCE_WINDOWS
    WCHAR buffer[MAX_PATH + 256] = {};

    if (SHGetSpecialFolderPathW (nullptr, buffer, CSIDL_COMMON_APPDATA, FALSE))
        return juce::File (juce::String (buffer));

    return {};
   #else
    // Environment values are outside input: only absolute paths are taken.
    auto absolute = [] (const juce::String& path) { return path.startsWithChar ('/'); };

    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    if (absolute (xdg))
        return juce::File (xdg);

    // An unset or relative XDG_DATA_HOME, such as "data", falls through to here; HOME=/home/u then
    // gives /home/u/.local/share.
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});

    if (absolute (home))
        return juce::File (home).getChildFile (".local/share");

    return {};
   #endif
}
} // namespace tarnoaudio
