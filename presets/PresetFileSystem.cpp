#include "presets/PresetFileSystem.h"

#if ! JUCE_WINDOWS
 #include <cstdio>
 #include <sys/stat.h>
#endif

namespace tarnoaudio
{
namespace
{
class FileOutput final : public PresetFileSystem::Output
{
public:
    explicit FileOutput (const juce::File& f) : file (f), stream (f, PresetFileSystem::bufferSize) {}

    bool isOpen() const { return stream.openedOk(); }

    bool write (const void* data, size_t numBytes) override { return stream.write (data, numBytes); }

    bool flush() override
    {
        // A small block sits in the buffer until now, and a short write sets no
        // error status, so the size on disk is compared as well.
        stream.flush();
        return stream.getStatus().wasOk() && file.getSize() == stream.getPosition();
    }

private:
    juce::File file;
    juce::FileOutputStream stream;
};
} // namespace

std::unique_ptr<PresetFileSystem::Output> PresetFileSystem::createOutput (const juce::File& newFile)
{
    auto output = std::make_unique<FileOutput> (newFile);

    if (! output->isOpen())
        return nullptr;

    return output;
}

bool PresetFileSystem::replaceTarget (const juce::File& temporary, const juce::File& target)
{
   #if JUCE_WINDOWS
    return temporary.replaceFileIn (target);
   #else
    // JUCE's replace retries for half a second on the calling thread, and the
    // new file would have the default permissions rather than the old one's.
    const auto from = temporary.getFullPathName(), to = target.getFullPathName();
    struct stat info {};

    if (stat (to.toRawUTF8(), &info) == 0 && chmod (from.toRawUTF8(), info.st_mode & 07777) != 0)
        return false;

    return std::rename (from.toRawUTF8(), to.toRawUTF8()) == 0;
   #endif
}

PresetFileSystem::Problem PresetFileSystem::findProblem (const juce::File& folder, size_t numBytes)
{
    // A folder that cannot be made counts as one that cannot be written to.
    if (! folder.isDirectory() || ! folder.hasWriteAccess())
        return Problem::folderNotWritable;

    // Room for the file and the few blocks a file system needs beside it.
    constexpr juce::int64 slack = 64 * 1024;

    if (folder.getBytesFreeOnVolume() < static_cast<juce::int64> (numBytes) + slack)
        return Problem::diskFull;

    return Problem::notWritten;
}
} // namespace tarnoaudio
