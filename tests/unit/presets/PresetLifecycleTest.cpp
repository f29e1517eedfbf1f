/*
 * Tests how presets behave over the life of a processor: at construction, while a host thread
 * saves and restores state, with file dialogs open, and as the processor is destroyed. A restore
 * puts the values in place on the host's thread, while its news is posted to the message thread,
 * so tests join the host thread and then pump messages before they compare what the manager and
 * its listeners say. The race tests check that the parameters, the manager, the state tree and the
 * editor's preset control end up on the same preset. The dialog tests swap real file choosers for
 * a log whose pending callback the test calls itself.
 */
#include "unit/presets/PresetTestSupport.h"

#include "ui/presets/PresetCombo.h"

#include <map>
#include <thread>

namespace
{
using namespace tbtest;

// Goes through withStateTree and does not touch the tree directly, because it is also called while
// a host thread saves and restores the same state.
void writeScale (TarnoAudioAudioProcessor& processor, double scale)
{
    processor.getParameterManager().withStateTree ([scale] (juce::ValueTree& state) { state.setProperty ("scale_fac_id", scale, nullptr); });
}

class PresetLifecycle : public testing::Test
{
protected:
    // The path starts with the category folder, as in "Zeta/Warm.tno", whose category is Zeta.
    juce::File presetFile (const char* path) const { return data.getPresetsFolder().getChildFile (path); }

    ScopedDataHome data;
};

TEST_F (PresetLifecycle, NewInstanceStartsFromTheDefaultPresetWhenItExists)
{
    // Must exist before the processor is built, since the constructor is what loads it.
    const auto file = writePresetFile (presetFile ("Factory/Default Preset.kvp"), { { "drive", 70.0f }, { "in_gain", -3.0f } });
    TarnoAudioAudioProcessor processor;
    auto& parameters = processor.getParameterManager();

    EXPECT_EQ (parameters.getParameterValue ("drive"), 70.0f);
    EXPECT_NEAR (parameters.getParameterValue ("in_gain"), -3.0f, 1.0e-5f);
    EXPECT_EQ (processor.getPresetManager()->getCurrentPreset().name, tarnoaudio::presetIds::defaultPreset);

    const auto& state = parameters.getValueTreeState().state;
    // The preset sets the parameters but leaves the editor scale at 1.
    EXPECT_EQ (static_cast<double> (state["scale_fac_id"]), 1.0);
    const auto child = state.getChildWithName (tarnoaudio::presetIds::currPreset);
    EXPECT_EQ (child[tarnoaudio::presetIds::currFile].toString(), file.getFullPathName());
    EXPECT_EQ (child[tarnoaudio::presetIds::currCat].toString(), "Factory");
}

TEST_F (PresetLifecycle, NewInstanceStartsFromTheDefaultsWithoutAUsableDefaultPreset)
{
    for (const auto* content : { "", "garbage" })
    {
        // The empty string stands for no file at all and "garbage" for a file that cannot be read.
        // The order matters: the garbage file stays in the folder once it is written.
        if (*content != 0)
            createFile (presetFile ("Factory/Default Preset.kvp"), content);

        TarnoAudioAudioProcessor processor;
        EXPECT_EQ (processor.getParameterManager().getParameterValue ("drive"), 25.0f) << content;
        EXPECT_EQ (processor.getParameterManager().getParameterValue ("amb_wash"), 1.2f) << content;
        // An empty File means that no preset is current.
        EXPECT_TRUE (processor.getPresetManager()->getCurrentPreset().file == juce::File()) << content;
    }
}

TEST_F (PresetLifecycle, ThreadingHostThreadRestoreIsAnnouncedOnTheMessageThreadOnly)
{
    const auto listed = writePresetFile (presetFile ("Zeta/Listed.tno"), {});

    // A project saved elsewhere: its child names a file that is not here, by
    // the name of a listed one.
    juce::MemoryBlock hostState;
    {
        TarnoAudioAudioProcessor other;
        // The path does not exist, but its file name matches the preset listed under Zeta. The
        // manager is expected to fall back on that name.
        other.getPresetManager()->setCurrentPreset (data.getFolder().getChildFile ("gone/Listed.tno"), juce::Identifier ("gone"));
        other.getParameterManager().setParameterValue ("drive", 80.0f);
        hostState = saveState (other);
    }

    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    RecordingListener listener;
    manager.addListener (&listener);
    // Counted from here because the listener may have been told something already; what matters is
    // the difference.
    const auto heardBefore = listener.presets.size();

    std::atomic<bool> restored { false };
    std::thread host ([&] {
        // The state goes in on this thread, as with a host that restores a project in the
        // background.
        processor.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
        restored = true;
    });

    // Meanwhile the editor reads the manager on the message thread.
    while (! restored)
    {
        // The answers matter little here. The calls are made to overlap with the restore, so that
        // unguarded sharing between the two threads can come to light.
        EXPECT_GE (manager.getNumCategories(), 1);
        manager.getPresetsForCategory (tarnoaudio::presetIds::all);
        manager.getCurrentPreset();
    }

    host.join();
    // The message queue has not been pumped since the restore, so the listener must not have heard
    // yet, although the parameter already has its new value.
    EXPECT_EQ (listener.presets.size(), heardBefore);
    EXPECT_EQ (processor.getParameterManager().getParameterValue ("drive"), 80.0f);

    pumpMessages();
    EXPECT_FALSE (listener.offMessageThread);
    // Exactly one announcement for one restore.
    ASSERT_EQ (listener.presets.size(), heardBefore + 1);
    // The state named gone/Listed.tno, and the listed file with the same name is taken in its
    // place.
    EXPECT_EQ (listener.presets.back().file, listed);
    EXPECT_EQ (manager.getCurrentPreset().file, listed);
    // The listener is destroyed before the processor, so it has to be removed first.
    manager.removeListener (&listener);
}

TEST_F (PresetLifecycle, ThreadingLoadsSavesAndScaleWritesWhileAHostSavesAndRestores)
{
    // The two presets set different parameters, so a mixture of both would be a state that neither
    // load produces.
    const juce::File presets[] { writePresetFile (presetFile ("Zeta/Warm.tno"), { { "drive", 70.0f } }),
                                 writePresetFile (presetFile ("Zeta/Dry.tno"), { { "amb_wash", 0.1f }, { "in_gain", -6.0f } }) };
    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();

    std::atomic<bool> stop { false };
    std::atomic<int> roundTrips { 0 };
    // Filled by the host thread alone and read here after the join, so it needs no lock.
    std::vector<juce::MemoryBlock> saved;

    std::thread host ([&] {
        juce::MemoryBlock block;

        while (! stop)
        {
            processor.getStateInformation (block);
            // The host restores the block it has just saved, so a load or save on the other thread
            // can fall between the two calls.
            EXPECT_TRUE (processor.restoreState (block.getData(), static_cast<int> (block.getSize())));

            // Keeps the first block and then each eighth, at most 64 of them; the last is taken on
            // round trip 505. The counter goes up on each pass because it stands first in the
            // condition.
            if (roundTrips++ % 8 == 0 && saved.size() < 64)
                saved.push_back (block);

            // A host saves now and then, not in a loop that starves every other thread of the lock.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // The message thread, as the editor drives it: preset loads and saves,
    // the editor scale, and JUCE's own timer copying parameters into the tree.
    for (int i = 0; i < 60 || roundTrips < 60; ++i)
    {
        // The loop runs for at least 60 rounds and goes on until the host has made 60 round trips
        // as well, so a slow host thread still gets its overlap.
        EXPECT_TRUE (manager.loadPreset ({ presets[i % 2], juce::Identifier ("Zeta") }));
        EXPECT_TRUE (manager.savePreset (presetFile ("User/Mine.tno")));
        // Steps through 1, 1.25, 1.5, 1.75 and 2.
        writeScale (processor, 1.0 + 0.25 * (i % 5));
        processor.getParameterManager().setParameterValue ("eq_cup", static_cast<float> (i % 100));
        // Gives posted messages and JUCE's timers a chance to run between the changes.
        pumpMessages (1);
    }

    // The host thread has to be finished before saved is read below.
    stop = true;
    host.join();
    ASSERT_FALSE (saved.empty());

    for (const auto& block : saved)
    {
        TarnoAudioAudioProcessor fresh;
        // Each block must restore and then save again to the same bytes; one damaged by a write
        // during the save could fail at either step.
        ASSERT_TRUE (fresh.restoreState (block.getData(), static_cast<int> (block.getSize())));
        EXPECT_EQ (saveState (fresh), block);
    }

    // The preset written again and again during the race must still be a usable file.
    EXPECT_TRUE (manager.loadPreset ({ presetFile ("User/Mine.tno"), tarnoaudio::presetIds::user }));
}

/** What the plug-in says its current preset is, everywhere it says it. */
struct Agreement
{
    // The value that sounds, which tells whose parameters won.
    float drive;
    // The file the manager reports, and the one named in the state that a host would save.
    juce::File current, inTree;
    juce::String pill;
};

// Takes its readings one after another and not under one lock, so they belong together only while
// no other thread changes the state.
Agreement agreementOf (TarnoAudioAudioProcessor& processor, const tarnoaudio::PresetCombo& pill)
{
    const auto inTree = processor.getParameterManager().withStateTree ([] (juce::ValueTree& state) {
        return juce::File (state.getChildWithName (tarnoaudio::presetIds::currPreset)[tarnoaudio::presetIds::currFile].toString());
    });

    return { processor.getParameterManager().getParameterValue ("drive"), processor.getPresetManager()->getCurrentPreset().file,
             inTree, pill.getShownName() };
}

/** A processor with the editor's pill, two presets and a host project that
    names a third one with values of its own. */
class PresetRace : public PresetLifecycle
{
protected:
    // Builds the host project with a separate processor, so that the one under test starts without
    // having seen it. The preset files already exist by now, as they are members.
    void SetUp() override
    {
        TarnoAudioAudioProcessor elsewhere;
        elsewhere.getPresetManager()->loadPreset ({ hosts, juce::Identifier ("Zeta") });
        elsewhere.getParameterManager().setParameterValue ("drive", 33.0f);
        project = saveState (elsewhere);
    }

    // Waits for the host thread, so the restore is complete on return. Called from a moment hook,
    // it places the whole restore at that exact point of the load or save.
    void restoreOnAHostThread()
    {
        std::thread host ([this] { processor.setStateInformation (project.getData(), static_cast<int> (project.getSize())); });
        host.join();
    }

    // Messages are pumped first, because the manager and the control may learn of a restore
    // through posted messages.
    void expectAgreementOn (const juce::File& preset, float drive)
    {
        pumpMessages();
        const auto now = agreementOf (processor, pill);
        EXPECT_EQ (now.drive, drive);
        EXPECT_EQ (now.current, preset);
        EXPECT_EQ (now.inTree, preset);
        // The control shows names in lower case, so Mine.tno appears as "mine".
        EXPECT_EQ (now.pill, preset.getFileNameWithoutExtension().toLowerCase());
    }

    // Members are initialised in the order they are declared: the files come before the processor,
    // which can then list them at construction. Each has its own drive value, 11, 22 or 33, so the
    // parameter alone tells which preset won.
    const juce::File mine = writePresetFile (presetFile ("Zeta/Mine.tno"), { { "drive", 11.0f } });
    const juce::File other = writePresetFile (presetFile ("Zeta/Other.tno"), { { "drive", 22.0f } });
    const juce::File hosts = writePresetFile (presetFile ("Zeta/Hosts.tno"), { { "drive", 33.0f } });
    juce::MemoryBlock project;
    TarnoAudioAudioProcessor processor;
    tarnoaudio::PresetManager& manager = *processor.getPresetManager();
    juce::Component browser, closer;
    // Declared last and so destroyed first, while the manager and the two components it was given
    // still exist.
    tarnoaudio::PresetCombo pill { manager, &browser, &closer };
};

TEST_F (PresetRace, ThreadingAHostRestoreAtEachMomentOfALoadOrASaveLeavesTheLaterOfTheTwo)
{
    using Moment = tarnoaudio::PresetManager::Moment;
    const auto saved = presetFile ("User/Saved.tno");
    // The flag says which of the two acted last. Before a load is applied, a restore is
    // overwritten by it; once the load's state is in place or the save's file is written, the
    // restore comes after it and must stand.
    const struct
    {
        Moment moment;
        bool hostIsLater;
    } cases[] {
        { Moment::beforeApplyingLoad, false },
        { Moment::beforeAnnouncingLoad, true },   // the load's bytes and its name are in place, not yet told
        { Moment::beforeNamingSave, true },       // the file is written, not yet named
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.moment));
        ASSERT_TRUE (manager.loadPreset ({ other, juce::Identifier ("Zeta") }));
        // 44 belongs to none of the presets, so a value left over from before the load or save can
        // be told from the three expected ones.
        processor.getParameterManager().setParameterValue ("drive", 44.0f);
        manager.setMomentHook ([&] (Moment m) {
            if (m == c.moment)
                restoreOnAHostThread();
        });

        if (c.moment == Moment::beforeNamingSave)
        {
            ASSERT_TRUE (manager.savePreset (saved));
            // It holds the state from before the restore, and names itself.
            TarnoAudioAudioProcessor reader;
            // The restore set drive to 33 before the save was finished, but the file had been
            // written by then and must hold 44.
            ASSERT_TRUE (reader.restoreState (contentOf (saved).getData(), static_cast<int> (contentOf (saved).getSize())));
            EXPECT_EQ (reader.getParameterManager().getParameterValue ("drive"), 44.0f);
        }
        else
        {
            ASSERT_TRUE (manager.loadPreset ({ mine, juce::Identifier ("Zeta") }));
        }

        // Cleared before the next case, whose opening load would otherwise set off a restore at
        // this case's moment.
        manager.setMomentHook (nullptr);

        // The host's project gives Hosts with 33, the load gives Mine with 11. For the save, Hosts
        // must win over the name Saved.
        if (c.hostIsLater)
            expectAgreementOn (hosts, 33.0f);
        else
            expectAgreementOn (mine, 11.0f);
    }
}

TEST_F (PresetRace, ThreadingLoadsRacingHostRestoresEndAgreeingOnOnePreset)
{
    std::atomic<bool> stop { false };
    std::thread host ([this, &stop] {
        while (! stop)
        {
            processor.setStateInformation (project.getData(), static_cast<int> (project.getSize()));
            // The pause lets loads get in between two restores.
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    for (int i = 0; i < 40; ++i)
    {
        // Alternates Mine and Other, so each load changes both the name and the value.
        EXPECT_TRUE (manager.loadPreset ({ i % 2 == 0 ? mine : other, juce::Identifier ("Zeta") }));
        pumpMessages (1);
    }

    stop = true;
    host.join();

    // Which side wins depends on timing, so the test looks up the drive value that belongs to the
    // preset named at the end.
    const std::map<juce::String, float> driveOf { { mine.getFullPathName(), 11.0f }, { other.getFullPathName(), 22.0f },
                                                  { hosts.getFullPathName(), 33.0f } };
    pumpMessages();
    const auto named = agreementOf (processor, pill).inTree;
    // Stops here if the tree names something else, as the at() below would throw for an unknown
    // path.
    ASSERT_EQ (driveOf.count (named.getFullPathName()), 1u) << named.getFullPathName();
    // Whoever came last, the parameter, the manager, the tree and the control must tell the same
    // story.
    expectAgreementOn (named, driveOf.at (named.getFullPathName()));
}

TEST_F (PresetLifecycle, ThreadingNothingPendingRunsAfterTheManagerIsGone)
{
    juce::MemoryBlock hostState;
    {
        TarnoAudioAudioProcessor other;
        other.getPresetManager()->setCurrentPreset (presetFile ("User/Any.tno"), tarnoaudio::presetIds::user);
        hostState = saveState (other);
    }

    RecordingListener listener;
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto processor = std::make_unique<TarnoAudioAudioProcessor>();
    processor->getPresetManager()->addListener (&listener);
    const auto heardBefore = listener.presets.size();

    std::thread host ([&] { processor->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize())); });
    host.join();
    // Destroyed after the restore but before messages are pumped, so news of the restore may still
    // be queued. The listener stays registered and outlives the processor, so a late delivery
    // would be counted.
    processor.reset();

    pumpMessages();
    EXPECT_EQ (listener.presets.size(), heardBefore);
}

TEST_F (PresetLifecycle, ThreadingLv2InstancesComeAndGoOnAHostThreadWhileTheirNewsIsDelivered)
{
    // JUCE's LV2 wrapper has a message thread of its own, and hosts make and
    // destroy instances on theirs: the default preset's news, posted at
    // construction, may still be on its way when the instance goes. (Under
    // ThreadSanitizer this shows the race; without it, a crash now and then.)
    writePresetFile (presetFile ("Factory/Default Preset.kvp"), { { "drive", 70.0f } });
    std::atomic<bool> done { false };

    std::thread host ([&] {
        for (int i = 0; i < 20; ++i)
        {
            // The type is picked up by the next AudioProcessor constructed, so it is set just
            // before and put back right after.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
            auto instance = std::make_unique<TarnoAudioAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            EXPECT_EQ (instance->getParameterManager().getParameterValue ("drive"), 70.0f);
            // Waits 0, 1 or 2 ms in turn, so that some instances go at once and others give their
            // news time to be delivered.
            juce::Thread::sleep (i % 3);
        }

        done = true;
    });

    while (! done)
        pumpMessages (1);

    host.join();
}

//==============================================================================
class PresetDialogs : public PresetLifecycle
{
protected:
    // Also called by a test that needs a new processor after destroying the first, so it must set
    // each member afresh.
    void SetUp() override
    {
        processor = std::make_unique<TarnoAudioAudioProcessor>();
        manager = processor->getPresetManager();
        dialogs = installFakeDialogs (*manager);
    }

    // Plays the part of the user closing the dialog; an empty File means it was cancelled.
    void close (const juce::File& chosen)
    {
        ASSERT_TRUE (dialogs->pending != nullptr);
        // Cleared before the call, so that a dialog opened by the callback is not wiped
        // afterwards.
        auto callback = std::exchange (dialogs->pending, nullptr);
        callback (chosen);
    }

    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    // Points into the processor and dangles once that is reset.
    tarnoaudio::PresetManager* manager = nullptr;
    // The test holds its own share, so the log and its pending callback can be used after the
    // manager has gone.
    std::shared_ptr<DialogLog> dialogs;
};

TEST_F (PresetDialogs, SaveDialogSuggestsANameFreeWhenItOpensAndAsksBeforeOverwriting)
{
    // An empty File asks for a dialog. The result is false because nothing has been saved yet.
    EXPECT_FALSE (manager->savePreset ({}));
    ASSERT_EQ (dialogs->requests.size(), 1u);
    const auto& first = dialogs->requests[0];
    EXPECT_EQ (first.title, "Choose output file location...");
    EXPECT_EQ (first.initialFileOrDirectory, presetFile ("User/New Preset.tno"));
    EXPECT_EQ (first.filePatterns, "*.tno");
    EXPECT_NE (first.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (first.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    // Not launched twice while it is open.
    EXPECT_FALSE (manager->savePreset ({}));
    EXPECT_EQ (dialogs->requests.size(), 1u);

    // Chosen without an extension: saved with ours, on the message thread, later.
    close (presetFile ("User/New Preset"));
    // Closing the dialog only posts the save; the file appears once messages are pumped.
    EXPECT_FALSE (presetFile ("User/New Preset.tno").exists());
    pumpMessages();
    EXPECT_TRUE (presetFile ("User/New Preset.tno").existsAsFile());
    EXPECT_EQ (manager->getCurrentPreset().file, presetFile ("User/New Preset.tno"));

    EXPECT_FALSE (manager->savePreset ({}));
    ASSERT_EQ (dialogs->requests.size(), 2u);
    // The first name has been taken by the save above, so the next free one is suggested.
    EXPECT_EQ (dialogs->requests[1].initialFileOrDirectory, presetFile ("User/New Preset(2).tno"));

    close ({});   // cancelled
    pumpMessages();
    EXPECT_FALSE (presetFile ("User/New Preset(2).tno").exists());
}

TEST_F (PresetDialogs, AChosenNameIsSavedWithOurExtensionAndAnotherPresetIsReplacedOnlyWhenTheUserSaysSo)
{
    // What the prompt should see: no question, a question answered with replace, one answered with
    // keep, or no prompt installed. The last must act like a refusal, since nobody can agree to
    // the overwrite.
    enum class Asked { no, yesReplace, noKeep, noEditor };
    struct Case
    {
        const char* what;
        const char* chosen;      // in the dialog
        const char* existing;    // before the save, with other values
        Asked asked;
        const char* written;     // nullptr: nothing
        const char* name;
    };

    // The dialog warns about the exact name chosen. For "My Vocal.tno" it has asked already, but
    // for "My Vocal" it saw no such file, and adding the extension then hits an existing preset,
    // so the manager must ask. In "Vox v1.2" the ".2" is no extension: the file becomes "Vox
    // v1.2.tno", not "Vox v1.tno".
    const std::vector<Case> cases {
        { "a new name", "User/My Vocal", nullptr, Asked::no, "User/My Vocal.tno", "My Vocal" },
        { "text after a dot is part of the name", "User/Vox v1.2", nullptr, Asked::no, "User/Vox v1.2.tno", "Vox v1.2" },
        { "our extension typed: the dialog asked", "User/My Vocal.tno", "User/My Vocal.tno", Asked::no, "User/My Vocal.tno", "My Vocal" },
        { "another preset's name, replaced", "User/My Vocal", "User/My Vocal.tno", Asked::yesReplace, "User/My Vocal.tno", "My Vocal" },
        { "another preset's name, kept", "User/My Vocal", "User/My Vocal.tno", Asked::noKeep, nullptr, nullptr },
        { "another preset's name, editor gone", "User/My Vocal", "User/My Vocal.tno", Asked::noEditor, nullptr, nullptr },
    };

    const auto userFolder = presetFile ("User");
    // Kept in Zeta, out of reach of the wiping of the User folder in each case.
    const auto earlier = writePresetFile (presetFile ("Zeta/Earlier.tno"), {});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        userFolder.deleteRecursively();
        userFolder.createDirectory();
        const auto existingContent = c.existing != nullptr ? contentOf (writePresetFile (presetFile (c.existing), { { "drive", 5.0f } }))
                                                           : juce::MemoryBlock();
        // Gives each case the same known current preset, which must remain current when nothing is
        // written.
        ASSERT_TRUE (manager->loadPreset ({ earlier, juce::Identifier ("Zeta") }));
        // Differs from the 5 in the existing file, so replaced and kept content can be told apart.
        processor->getParameterManager().setParameterValue ("drive", 66.0f);

        ScriptedPrompt prompt;
        prompt.replace = c.asked == Asked::yesReplace;

        if (c.asked != Asked::noEditor)
            manager->setSavePrompt (&prompt);

        manager->savePreset ({});
        close (presetFile (c.chosen));
        pumpMessages();
        // The prompt goes out of scope at the end of this pass, so the manager must not keep its
        // address.
        manager->setSavePrompt (nullptr);

        ASSERT_EQ (prompt.asked.size(), c.asked == Asked::yesReplace || c.asked == Asked::noKeep ? 1u : 0u);
        if (! prompt.asked.empty())
        {
            EXPECT_EQ (prompt.asked[0].file, presetFile (c.existing));
        }

        // A refused overwrite is the user's choice and is not reported as a failed save.
        EXPECT_TRUE (prompt.failures.empty());
        // Nothing beside what the case names: no file without our extension, no stray temporary.
        EXPECT_EQ (userFolder.getNumberOfChildFiles (juce::File::findFiles, "*"), c.existing != nullptr || c.written != nullptr ? 1 : 0);

        if (c.written == nullptr)
        {
            // After a refusal the existing preset must be unchanged byte for byte.
            EXPECT_EQ (contentOf (presetFile (c.existing)), existingContent);
            EXPECT_EQ (manager->getCurrentPreset().file, earlier);
            continue;
        }

        const auto written = presetFile (c.written);
        EXPECT_EQ (contentOf (written), saveState (*processor));
        EXPECT_EQ (manager->getCurrentPreset().file, written);
        EXPECT_EQ (manager->getCurrentPreset().name.toString(), c.name);
        EXPECT_EQ (namesOf (manager->getPresetsForCategory (tarnoaudio::presetIds::user)), juce::StringArray (c.name));
    }
}

TEST_F (PresetDialogs, LoadOfAMissingFileOpensTheLoadDialogAndLoadsTheChoice)
{
    const auto chosen = writePresetFile (presetFile ("Zeta/Picked.tno"), { { "eq_cup", 44.0f } });

    // The result is true although so far only a dialog has opened; the load follows when a file is
    // chosen.
    EXPECT_TRUE (manager->loadPreset ({ presetFile ("User/Vanished.tno"), tarnoaudio::presetIds::user }));
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].title, "Choose preset...");
    EXPECT_EQ (dialogs->requests[0].initialFileOrDirectory, data.getPresetsFolder());
    EXPECT_NE (dialogs->requests[0].flags & juce::FileBrowserComponent::openMode, 0);

    close (chosen);
    pumpMessages();
    EXPECT_EQ (processor->getParameterManager().getParameterValue ("eq_cup"), 44.0f);
    EXPECT_EQ (manager->getCurrentPreset().file, chosen);
    // The request named the user category, but the chosen file lies in Zeta, so the category must
    // come from where the file is.
    EXPECT_EQ (manager->getCurrentPreset().category, juce::Identifier ("Zeta"));
}

TEST_F (PresetDialogs, ADialogClosingAfterTheManagerIsGoneDoesNothing)
{
    const auto target = presetFile ("User/Late.tno");

    // Closed after the manager is gone.
    EXPECT_FALSE (manager->savePreset ({}));
    // Taken out by hand and not through close(), because the processor has to go between taking
    // the callback and calling it.
    auto callback = std::exchange (dialogs->pending, nullptr);
    processor.reset();
    callback (target);
    pumpMessages();
    EXPECT_FALSE (target.exists());

    // Closed before, with the posted save still pending when it goes.
    SetUp();
    EXPECT_FALSE (manager->savePreset ({}));
    close (target);
    // The callback has run and posted its save, which must come to nothing now that the manager it
    // was meant for is gone.
    processor.reset();
    pumpMessages();
    EXPECT_FALSE (target.exists());
}
} // namespace
