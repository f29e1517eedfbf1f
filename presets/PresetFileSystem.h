#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tarnoaudio
{
/** Where a saved preset's bytes go. The manager writes into a temporary file
    beside the target and moves it over the target only when every byte has
    reached the disk; tests put failures in place of the real file system. */
class PresetFileSystem
{
public:
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual bool write (const void* data, size_t numBytes) = 0;
        /** False unless every byte written so far has reached the file. */
        virtual bool flush() = 0;
    };

    /** Why a save failed, in the terms a user can act on. */
    enum class Problem { folderNotWritable, diskFull, notWritten };

    /** The buffer of a preset file's stream. */
    static constexpr size_t bufferSize = 16384;

    virtual ~PresetFileSystem() = default;

    /** A stream on a new file; null when the file cannot be created. */
    virtual std::unique_ptr<Output> createOutput (const juce::File& newFile);

    /** Moves the temporary file over its target in one step, tried once: a
        failure leaves the target whole and is the caller's to report. The
        target keeps its permissions. */
    virtual bool replaceTarget (const juce::File& temporary, const juce::File& target);

    /** After a failed save of that many bytes into the folder: why, as far as
        the folder and its disk tell. */
    virtual Problem findProblem (const juce::File& folder, size_t numBytes);
};
} // namespace tarnoaudio
