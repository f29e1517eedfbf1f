#pragma once

#include <gtest/gtest.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "presets/PresetManager.h"
#include "support/MessagePump.h"
#include "support/ScopedDataHome.h"
#include "support/StateBlock.h"

#include <memory>
#include <vector>

namespace tbtest
{
using Preset = tarnoaudio::PresetManager::Preset;

// Overwrites a file that is already there. A failed write is recorded as a test failure, but the
// file is still returned and the test carries on.
inline juce::File createFile (const juce::File& file, const juce::String& text = "x")
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

// A missing or unreadable file gives an empty block rather than a failure, as the result of the
// load is not looked at.
inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

/** A preset file written by a processor with these host parameter values. */
inline juce::File writePresetFile (const juce::File& file, std::initializer_list<std::pair<const char*, float>> values)
{
    // A separate processor makes the bytes, so the one under test is left alone. Parameters that
    // are not listed keep the values a new processor starts with.
    TarnoAudioAudioProcessor writer;

    for (const auto& [id, value] : values)
        writer.getParameterManager().setParameterValue (id, value);

    const auto block = saveState (writer);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    return file;
}

inline juce::StringArray namesOf (const juce::Array<Preset>& presets)
{
    juce::StringArray names;

    for (const auto& p : presets)
        names.add (p.name.toString());

    return names;
}

/** Remembers what it heard, and whether any of it came off the message thread. */
class RecordingListener final : public tarnoaudio::PresetManager::PresetManagerListener
{
public:
    void currentPresetChanged (const Preset& preset) override
    {
        // The flag is sticky: one call from another thread keeps it true, however many calls on
        // the message thread follow.
        offMessageThread = offMessageThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        presets.push_back (preset);
    }

    void presetListChanged() override
    {
        offMessageThread = offMessageThread || ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++listChanges;
    }

    std::vector<Preset> presets;
    int listChanges = 0;
    std::atomic<bool> offMessageThread { false };
};

/** The editor's save prompt: answers every question as told, and remembers
    what it was asked and shown. */
class ScriptedPrompt final : public tarnoaudio::PresetManager::SavePrompt
{
public:
    using Problem = tarnoaudio::PresetFileSystem::Problem;

    void askToReplace (const Preset& existing, std::function<void (bool)> answer) override
    {
        asked.push_back (existing);
        // The answer comes before this call returns, so whatever the manager does with it runs
        // inside askToReplace. Unless a test sets replace, the answer is no.
        answer (replace);
    }

    void showSaveFailure (const Preset& notSaved, Problem problem) override { failures.push_back ({ notSaved, problem }); }

    bool replace = false;
    std::vector<Preset> asked;
    std::vector<std::pair<Preset, Problem>> failures;
};

/** Cannot create any file, for the reason it is given. */
class RefusingFileSystem final : public tarnoaudio::PresetFileSystem
{
public:
    explicit RefusingFileSystem (Problem p) : problem (p) {}
    // The null stream is the refusal, and findProblem gives the same reason whatever the file or
    // size.
    std::unique_ptr<Output> createOutput (const juce::File&) override { return nullptr; }
    Problem findProblem (const juce::File&, size_t) override { return problem; }

private:
    Problem problem;
};

/** Dialogs that never open: the requests and callbacks outlive the manager. */
struct DialogLog
{
    std::vector<tarnoaudio::PresetFileDialogs::Request> requests;
    // Holds the latest callback until the test calls it to play the closing of the dialog. Another
    // open replaces it, while requests keeps them all.
    tarnoaudio::PresetFileDialogs::Callback pending;
};

class FakeDialogs final : public tarnoaudio::PresetFileDialogs
{
public:
    explicit FakeDialogs (std::shared_ptr<DialogLog> l) : log (std::move (l)) {}

    void open (const Request& request, Callback onClosed) override
    {
        log->requests.push_back (request);
        log->pending = std::move (onClosed);
    }

private:
    std::shared_ptr<DialogLog> log;
};

inline std::shared_ptr<DialogLog> installFakeDialogs (tarnoaudio::PresetManager& manager)
{
    // Shared between the test and the dialogs object, which the manager takes over, so the test
    // can still read the log or run the callback when the manager is gone.
    auto log = std::make_shared<DialogLog>();
    manager.setFileDialogs (std::make_unique<FakeDialogs> (log));
    return log;
}
} // namespace tbtest
