/*
 * Tests that a preset file, the processor state and the manager's idea of the current preset stay
 * in step through saves and loads, also when a file is unusable, is cut short during a load or
 * cannot be written. The tests drive real processors over a data folder owned by the fixture, and
 * compare the saved state with the file byte for byte where the whole state matters. Failures are
 * staged by giving the manager another file system, or by hooking into a load. A failed save
 * reaches the prompt as a posted message, so those tests pump the message queue before they look
 * at what the prompt heard.
 */
#include "unit/presets/PresetTestSupport.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace tbtest;

// A property on the state tree itself and not a parameter, so the tests set and read it on the
// tree directly.
const juce::Identifier scaleId { "scale_fac_id" };

// Real-world values, not normalised ones. They need to differ from the starting values, or a load
// that did nothing would pass: drive starts at 25 and is 41 here, amb_wash starts at 1.2 and is
// 3.3 here.
const std::vector<std::pair<const char*, float>> chosenValues {
    { "power", 0.0f }, { "host_bypass", 1.0f }, { "in_gain", 3.5f }, { "out_gain", -6.0f }, { "compression", 72.0f },
    { "drive", 41.0f }, { "eq_sheen", 12.0f }, { "eq_girth", 88.0f }, { "eq_cup", 5.0f }, { "amb_wash", 3.3f },
    { "amb_call", 64.0f }, { "amb_duck", 9.0f },
};

class PresetFiles : public testing::Test
{
protected:
    // An empty name gives the User folder itself, which some tests use to create or wipe it.
    juce::File user (const char* name) const { return data.getPresetsFolder().getChildFile ("User").getChildFile (name); }

    // Part of the fixture, so it exists before a test body creates its first processor and
    // outlives the last one.
    ScopedDataHome data;
};

TEST_F (PresetFiles, SavedFileIsTheStateBlockAndNamesItself)
{
    TarnoAudioAudioProcessor source;
    auto& manager = *source.getPresetManager();
    auto& parameters = source.getParameterManager();

    // Set before the save, since the file is expected to hold the state as it is at that moment.
    for (const auto& [id, value] : chosenValues)
        parameters.setParameterValue (id, value);

    const auto file = user ("Round Trip.tno");
    ASSERT_TRUE (manager.savePreset (file));

    // The processor's block now names the file, so it is the file byte for byte.
    EXPECT_EQ (contentOf (file), saveState (source));

    const auto tree = juce::ValueTree::readFromData (contentOf (file).getData(), contentOf (file).getSize());
    const auto child = tree.getChildWithName (tarnoaudio::presetIds::currPreset);
    EXPECT_EQ (child[tarnoaudio::presetIds::currFile].toString(), file.getFullPathName());
    EXPECT_EQ (child[tarnoaudio::presetIds::currCat].toString(), "User");

    EXPECT_EQ (manager.getCurrentPreset().file, file);
    // The save itself has to bring the list up to date; the test asks for no rescan. The listed
    // name is the file name without its extension.
    EXPECT_EQ (namesOf (manager.getPresetsForCategory (tarnoaudio::presetIds::user)), juce::StringArray ({ "Round Trip" }));
}

TEST_F (PresetFiles, LoadIntoAFreshInstanceReproducesEveryParameterButKeepsSchemeAndScale)
{
    const auto file = user ("Round Trip.tno");

    {
        // The source lives in a scope of its own, so by the time the target is built the values
        // exist in the file alone.
        TarnoAudioAudioProcessor source;

        for (const auto& [id, value] : chosenValues)
            source.getParameterManager().setParameterValue (id, value);

        // Scheme and scale get values that the target does not have (1 against 0, 1.75 against
        // 1.25), so a load that took them from the file would show below.
        source.getParameterManager().setParameterValue ("colour_scheme", 1.0f);
        source.getParameterManager().getValueTreeState().state.setProperty (scaleId, 1.75, nullptr);
        ASSERT_TRUE (source.getPresetManager()->savePreset (file));
    }

    TarnoAudioAudioProcessor target;
    auto& parameters = target.getParameterManager();
    parameters.getValueTreeState().state.setProperty (scaleId, 1.25, nullptr);

    auto& manager = *target.getPresetManager();
    // The target was built after the file was written, so it can find the preset in its own list.
    ASSERT_TRUE (manager.loadPreset (manager.findPreset ({ file, tarnoaudio::presetIds::user })));

    // The small tolerance allows for float rounding on the way through the file; 3.3, for one, has
    // no exact float value.
    for (const auto& [id, value] : chosenValues)
        EXPECT_NEAR (parameters.getParameterValue (id), value, 1.0e-5f) << id;

    EXPECT_EQ (parameters.getParameterValue ("colour_scheme"), 0.0f);
    EXPECT_EQ (static_cast<double> (parameters.getValueTreeState().state[scaleId]), 1.25);

    // The child names the loaded file, not whatever the file carried.
    const auto child = parameters.getValueTreeState().state.getChildWithName (tarnoaudio::presetIds::currPreset);
    EXPECT_EQ (child[tarnoaudio::presetIds::currFile].toString(), file.getFullPathName());
    EXPECT_EQ (manager.getCurrentPreset().name.toString(), "Round Trip");
}

TEST_F (PresetFiles, UnusableFilesGiveFalseAndChangeNothing)
{
    const auto valid = writePresetFile (user ("Valid.tno"), { { "drive", 60.0f } });
    const auto big = user ("Huge.tno");
    {
        // The inner scope closes the stream, which flushes it, so the file has its full length
        // before a load looks at it.
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_TRUE (out.writeRepeatedByte (0, static_cast<size_t> (tarnoaudio::PresetManager::maxPresetFileSize) + 1));
    }

    // The entries share the preset extension, so it is the content, the size or the kind of entry
    // that gets them refused, not the name. The truncated one keeps the first half of a file that
    // does load, and so begins like a proper preset.
    const std::vector<std::pair<const char*, juce::File>> cases {
        { "garbage", createFile (user ("Garbage.tno"), "not a state block at all") },
        { "empty", createFile (user ("Empty.tno"), {}) },
        { "truncated", [&] { auto b = contentOf (valid); const auto f = user ("Cut.tno"); f.replaceWithData (b.getData(), b.getSize() / 2); return f; }() },
        { "over the size cap", big },
        { "a folder", [&] { const auto f = user ("Folder.tno"); f.createDirectory(); return f; }() },
    };

    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    auto& parameters = processor.getParameterManager();
    // A good preset is loaded first so that there is something to lose: drive is 60 instead of its
    // starting 25, and the current file is Valid.tno.
    ASSERT_TRUE (manager.loadPreset (manager.findPreset ({ valid, tarnoaudio::presetIds::user })));
    const auto before = saveState (processor);

    for (const auto& [what, file] : cases)
    {
        // The preset is passed straight in and not looked up with findPreset, so the refusal must
        // come from the load itself.
        EXPECT_FALSE (manager.loadPreset ({ file, tarnoaudio::presetIds::user })) << what;
        EXPECT_EQ (manager.getCurrentPreset().file, valid) << what;
        EXPECT_EQ (parameters.getParameterValue ("drive"), 60.0f) << what;
        // Comparing the whole state also covers what the two checks above do not read, such as the
        // other parameters and the stored preset name.
        EXPECT_EQ (saveState (processor), before) << what;
    }
}

/** Cuts the file to nothing in place, keeping it the same file, as a sync
    client or a network share may while it is read. */
void truncateInPlace (const juce::File& file)
{
    // JUCE opens an existing file for appending, with the position at its end, and truncate() cuts
    // at the current position. Without the move to 0 nothing would be cut. The function returns
    // void because the ASSERT macros need that.
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (out.setPosition (0));
    ASSERT_TRUE (out.truncate().wasOk());
}

TEST_F (PresetFiles, AFileTruncatedByAnotherProgramWhileItLoadsLoadsAsItWasRead)
{
    using Moment = tarnoaudio::PresetManager::Moment;
    // Two points after the file has been read: just before the load is applied, and within the
    // call that hands the bytes to the processor.
    enum class When { beforeTheStateLock, insideTheStateLock };

    for (const auto when : { When::beforeTheStateLock, When::insideTheStateLock })
    {
        SCOPED_TRACE (when == When::beforeTheStateLock ? "before the state lock" : "inside the state lock");
        const auto file = writePresetFile (user ("Synced.tno"), { { "drive", 60.0f } });
        TarnoAudioAudioProcessor processor;
        auto& manager = *processor.getPresetManager();

        if (when == When::beforeTheStateLock)
        {
            // The hook is called for other moments too, so it has to pick out its own.
            manager.setMomentHook ([&] (Moment m) {
                if (m == Moment::beforeApplyingLoad)
                    truncateInPlace (file);
            });
        }
        else
        {
            // The init capture copies the present loader before the assignment replaces it.
            // Capturing the manager and calling manager.stateLoader inside would make the new
            // loader call itself without end.
            manager.stateLoader = [&, load = manager.stateLoader] (const void* bytes, int size) {
                truncateInPlace (file);
                return load (bytes, size);
            };
        }

        ASSERT_TRUE (manager.loadPreset (manager.findPreset ({ file, tarnoaudio::presetIds::user })));
        // Shows that the cut really took place during the load. Drive is still 60 because the load
        // works on the bytes it had read and does not go back to the file.
        EXPECT_EQ (file.getSize(), 0);
        EXPECT_EQ (processor.getParameterManager().getParameterValue ("drive"), 60.0f);
        EXPECT_EQ (manager.getCurrentPreset().file, file);

        // Read once it is cut, it is an empty file: no load, and nothing changed.
        const auto before = saveState (processor);
        manager.setMomentHook (nullptr);
        EXPECT_FALSE (manager.loadPreset ({ file, tarnoaudio::presetIds::user }));
        EXPECT_EQ (saveState (processor), before);
    }
}

TEST_F (PresetFiles, SavingOverAPresetReplacesItInPlaceAndAnotherExtensionIsNotListed)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    const auto file = user ("Voice.tno");

    // The two saves use different values, 10 and then 90, so leftovers of the first would show in
    // the byte comparison.
    processor.getParameterManager().setParameterValue ("drive", 10.0f);
    ASSERT_TRUE (manager.savePreset (file));
    processor.getParameterManager().setParameterValue ("drive", 90.0f);
    ASSERT_TRUE (manager.savePreset (file));

    EXPECT_EQ (contentOf (file), saveState (processor));
    EXPECT_EQ (namesOf (manager.getPresetsForCategory (tarnoaudio::presetIds::user)), juce::StringArray ({ "Voice" }));

    // A file with another extension is still written and becomes the current preset; the extension
    // only decides whether it is listed.
    const auto other = user ("Voice.txt");
    ASSERT_TRUE (manager.savePreset (other));
    EXPECT_EQ (manager.getCurrentPreset().file, other);
    EXPECT_EQ (namesOf (manager.getPresetsForCategory (tarnoaudio::presetIds::user)), juce::StringArray ({ "Voice" }));
}

// Follows links, so for a link it gives the permissions of the file it points to. The mask drops
// the file type and keeps the permission bits with setuid, setgid and sticky. If stat fails the
// test is marked as failed and the result is 0.
mode_t permissionsOf (const juce::File& file)
{
    // The word struct is needed, because a function is called stat as well.
    struct stat info {};
    EXPECT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0) << file.getFullPathName();
    return info.st_mode & 07777;
}

TEST_F (PresetFiles, EveryLegalNameIsSavedAndSavedOverInPlace)
{
    const auto elsewhere = data.getFolder().getChildFile ("Synced/Shared.tno");
    // 251 letters and the four of ".tno" make 255. A temporary file named by adding something to
    // this name would be too long to create, so a save must name it some other way.
    const auto longest = juce::String::repeatedString ("n", 255 - 4) + ".tno";   // as long as a file name may be
    // prepare sets up what exists before the save. The first two cases leave the file missing, the
    // last two provide one that must keep its link or its permissions.
    const struct
    {
        const char* what;
        juce::File file;
        std::function<void (const juce::File&)> prepare;
    } cases[] {
        { "the longest name", user (longest.toRawUTF8()), [] (const juce::File&) {} },
        { "dots in the name", user ("Vox v1.2.final.tno"), [] (const juce::File&) {} },
        { "a link to a preset elsewhere", user ("Shared.tno"), [&] (const juce::File& link) {
              writePresetFile (elsewhere, { { "drive", 5.0f } });
              ASSERT_TRUE (elsewhere.createSymbolicLink (link, false));
          } },
        { "a preset only its owner may read", user ("Private.tno"), [] (const juce::File& file) {
              writePresetFile (file, { { "drive", 5.0f } });
              ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0600), 0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both folders are emptied for each case, so the file counts further down see nothing from
        // the case before.
        user ("").deleteRecursively();
        elsewhere.getParentDirectory().deleteRecursively();
        c.prepare (c.file);
        // Noted before any save, to compare with afterwards.
        const auto isLink = c.file.isSymbolicLink();

        TarnoAudioAudioProcessor processor;
        auto& manager = *processor.getPresetManager();
        auto& parameters = processor.getParameterManager();

        // Each is saved over, a new one once it is made.
        if (! c.file.exists())
        {
            ASSERT_TRUE (manager.savePreset (c.file));
        }

        // Taken after the first save, since a new file has no permissions to compare before that.
        const auto permissions = permissionsOf (c.file);
        parameters.setParameterValue ("drive", 70.0f);
        ASSERT_TRUE (manager.savePreset (c.file));

        EXPECT_EQ (contentOf (c.file), saveState (processor));
        EXPECT_EQ (permissionsOf (c.file), permissions);
        // Renaming a new file over a link would replace the link with a plain file and leave the
        // linked preset as it was. For a file that is no link, getLinkedTarget gives the file
        // itself, so the loop below then counts the same folder twice.
        EXPECT_EQ (c.file.isSymbolicLink(), isLink);

        // Nothing is left beside the file or the file it links to, hidden files included.
        for (const auto& folder : { c.file.getParentDirectory(), c.file.getLinkedTarget().getParentDirectory() })
            EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << folder.getFullPathName();

        // A second instance, built after the saves, finds the file by its own scan. For "Vox
        // v1.2.final.tno" the name must come out as "Vox v1.2.final", with only the last extension
        // removed.
        TarnoAudioAudioProcessor reader;
        auto& readerPresets = *reader.getPresetManager();
        const auto listed = readerPresets.findPreset ({ c.file, tarnoaudio::presetIds::user });
        EXPECT_EQ (listed.file, c.file);
        EXPECT_EQ (listed.name.toString(), c.file.getFileNameWithoutExtension());
        ASSERT_TRUE (readerPresets.loadPreset (listed));
        EXPECT_EQ (reader.getParameterManager().getParameterValue ("drive"), 70.0f);
    }
}

//==============================================================================
enum class Failure { cannotCreate, cannotWrite, flushFails, cannotReplace };

/** The real file system, failing at one step after writing what it could. */
class FailingFileSystem final : public tarnoaudio::PresetFileSystem
{
public:
    explicit FailingFileSystem (Failure f) : failure (f) {}

    // A null output is how a file system says that the file could not be created. In the other
    // cases a real file is created and wrapped.
    std::unique_ptr<Output> createOutput (const juce::File& newFile) override
    {
        if (failure == Failure::cannotCreate)
            return nullptr;

        // The qualified call reaches the base class version; an unqualified one would call this
        // override again.
        return std::make_unique<FailingOutput> (PresetFileSystem::createOutput (newFile), failure);
    }

    // For cannotReplace the real replacement is not even tried, so a complete temporary file is
    // left behind for the save to remove.
    bool replaceTarget (const juce::File& temporary, const juce::File& target) override
    {
        return failure != Failure::cannotReplace && PresetFileSystem::replaceTarget (temporary, target);
    }

private:
    class FailingOutput final : public Output
    {
    public:
        FailingOutput (std::unique_ptr<Output> o, Failure f) : inner (std::move (o)), failure (f) {}

        bool write (const void* data, size_t numBytes) override
        {
            if (failure != Failure::cannotWrite)
                return inner->write (data, numBytes);

            // Half the bytes are written and flushed before the failure is reported, so a partial
            // file really is on disk. The result of the inner calls does not matter, as the answer
            // is false either way.
            inner->write (data, numBytes / 2);
            inner->flush();
            return false;
        }

        // The inner flush comes first, so the bytes reach the file even when the flush is then
        // reported as failed, and a real failure is still passed on.
        bool flush() override { return inner->flush() && failure != Failure::flushFails; }

    private:
        std::unique_ptr<Output> inner;
        Failure failure;
    };

    Failure failure;
};

TEST_F (PresetFiles, FailedSaveReportsFalseAndLeavesTheOldFileAndNoPartialFile)
{
    const std::vector<std::pair<const char*, Failure>> failures {
        { "cannot create", Failure::cannotCreate }, { "cannot write", Failure::cannotWrite },
        { "flush fails", Failure::flushFails }, { "cannot replace", Failure::cannotReplace },
    };

    for (const auto& [what, failure] : failures)
    {
        TarnoAudioAudioProcessor processor;
        auto& manager = *processor.getPresetManager();
        const auto target = user ("Keep.tno");
        const auto other = user ("Other.tno");
        // Emptied for each failure, so that the two presets saved below are the only files to
        // count.
        target.getParentDirectory().deleteRecursively();

        processor.getParameterManager().setParameterValue ("drive", 33.0f);
        ASSERT_TRUE (manager.savePreset (target));
        // Saved after the target, so the current preset is Other when the save to Keep fails. A
        // save that named its file too early would show up as Keep.
        ASSERT_TRUE (manager.savePreset (other));
        const auto oldContent = contentOf (target);
        const auto stateBefore = saveState (processor);

        // Installed after the two saves that have to succeed.
        manager.setFileSystem (std::make_unique<FailingFileSystem> (failure));
        ScriptedPrompt prompt;
        manager.setSavePrompt (&prompt);
        processor.getParameterManager().setParameterValue ("drive", 77.0f);
        const auto stateToSave = saveState (processor);

        EXPECT_FALSE (manager.savePreset (target)) << what;
        EXPECT_EQ (contentOf (target), oldContent) << what;
        // Keep and Other; a leftover temporary file would make it three.
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 2) << what;   // hidden ones too
        EXPECT_EQ (manager.getCurrentPreset().file, other) << what;
        EXPECT_EQ (saveState (processor), stateToSave) << what;
        // Confirms that the change of drive from 33 to 77 is visible in the state, without which
        // the comparison above would prove little.
        EXPECT_NE (stateToSave, stateBefore) << what;

        // With no earlier file to preserve, the failed save must leave no file at all under the
        // new name.
        EXPECT_FALSE (manager.savePreset (user ("New.tno"))) << what;
        EXPECT_FALSE (user ("New.tno").exists()) << what;

        // The editor shows each failure, by the name the user gave.
        pumpMessages();
        ASSERT_EQ (prompt.failures.size(), 2u) << what;
        EXPECT_EQ (prompt.failures[0].first.name.toString(), "Keep") << what;
        EXPECT_EQ (prompt.failures[1].first.name.toString(), "New") << what;
        // The failures are staged while the folder and its disk are in order, so the reason given
        // is the general one.
        EXPECT_EQ (prompt.failures[0].second, ScriptedPrompt::Problem::notWritten) << what;
        // The prompt is declared after the processor and is destroyed first, so the manager must
        // let go of it here.
        manager.setSavePrompt (nullptr);
    }
}

TEST_F (PresetFiles, AFailedSaveTellsTheEditorWhatTheFileSystemFound)
{
    using Problem = tarnoaudio::PresetFileSystem::Problem;
    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    ScriptedPrompt prompt;
    manager.setSavePrompt (&prompt);

    for (const auto problem : { Problem::folderNotWritable, Problem::diskFull, Problem::notWritten })
    {
        // Three failures are queued before the messages are pumped, so this also shows that they
        // arrive in order and are not merged into one.
        manager.setFileSystem (std::make_unique<RefusingFileSystem> (problem));
        EXPECT_FALSE (manager.savePreset (user ("Refused.tno")));
    }

    pumpMessages();
    ASSERT_EQ (prompt.failures.size(), 3u);
    EXPECT_EQ (prompt.failures[0].second, Problem::folderNotWritable);
    EXPECT_EQ (prompt.failures[1].second, Problem::diskFull);
    EXPECT_EQ (prompt.failures[2].second, Problem::notWritten);
    manager.setSavePrompt (nullptr);
}

TEST_F (PresetFiles, TheProblemOfAFailedSaveIsFoundInTheFolderAndItsDisk)
{
    using Problem = tarnoaudio::PresetFileSystem::Problem;
    tarnoaudio::PresetFileSystem fileSystem;
    const auto folder = user ("");
    folder.createDirectory();
    const auto plainFile = createFile (user ("plain"));

    // Nothing is wrong with this folder, so the answer is the general problem.
    EXPECT_EQ (fileSystem.findProblem (folder, 1000), Problem::notWritten);
    // Asks for one byte more than the volume has free.
    EXPECT_EQ (fileSystem.findProblem (folder, static_cast<size_t> (folder.getBytesFreeOnVolume()) + 1), Problem::diskFull);
    // The parent of this path is a plain file, so no folder can be made there.
    EXPECT_EQ (fileSystem.findProblem (plainFile.getChildFile ("below"), 1000), Problem::folderNotWritable);

    // Only a user who is not root is kept out of a read-only folder.
    const auto readOnly = user ("Locked");
    readOnly.createDirectory();
    readOnly.setReadOnly (true);

    if (geteuid() != 0)
    {
        EXPECT_EQ (fileSystem.findProblem (readOnly, 1000), Problem::folderNotWritable);
    }

    // Outside the condition, so that the folder becomes writable again for root too.
    readOnly.setReadOnly (false);
}

/** Fails to create the file, after a host restored a state meanwhile. */
class RestoreThenFail final : public tarnoaudio::PresetFileSystem
{
public:
    // Keeps a reference to the processor whose manager will own this object, and its own copy of
    // the state to restore.
    RestoreThenFail (TarnoAudioAudioProcessor& p, juce::MemoryBlock b) : processor (p), block (std::move (b)) {}

    std::unique_ptr<Output> createOutput (const juce::File&) override
    {
        // Runs inside savePreset, so the state has already been replaced when the null result
        // makes the save fail.
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        return nullptr;
    }

private:
    TarnoAudioAudioProcessor& processor;
    juce::MemoryBlock block;
};

TEST_F (PresetFiles, FailedSaveLeavesARestoreThatCameMeanwhileAsItIs)
{
    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    const auto restoredPreset = user ("Restored.tno");
    ASSERT_TRUE (manager.savePreset (restoredPreset));
    const auto restored = saveState (processor);
    // Makes Before the current preset, so that three outcomes can be told apart: Failing if the
    // failed save kept its name, Before if it put the old name back over the restore, Restored if
    // it left things alone.
    ASSERT_TRUE (manager.savePreset (user ("Before.tno")));

    manager.setFileSystem (std::make_unique<RestoreThenFail> (processor, restored));
    EXPECT_FALSE (manager.savePreset (user ("Failing.tno")));

    // Read from the state tree, since that is the name a host would save with its project.
    const auto currentFile = processor.getParameterManager().withStateTree ([] (juce::ValueTree& state) {
        return state.getChildWithName ("Curr_Preset")["Curr_File"].toString();
    });
    EXPECT_EQ (currentFile, restoredPreset.getFullPathName());
    EXPECT_EQ (saveState (processor), restored);
}

TEST (PresetFileSystem, AFlushThatCannotReachTheDiskIsReported)
{
    // A Linux device that can be opened like a file but answers writes with "no space left", which
    // gives a full disk without filling one.
    const juce::File full ("/dev/full");

    if (! full.exists())
        GTEST_SKIP() << "no /dev/full";

    tarnoaudio::PresetFileSystem fileSystem;
    const auto output = fileSystem.createOutput (full);
    ASSERT_NE (output, nullptr);

    // A small block only sits in the buffer: the write itself cannot know.
    const char bytes[100] = {};
    EXPECT_TRUE (output->write (bytes, sizeof (bytes)));
    // The bytes leave the buffer here, so this is where the error first appears. A save that
    // looked at the result of write alone would report success.
    EXPECT_FALSE (output->flush());
}
} // namespace
