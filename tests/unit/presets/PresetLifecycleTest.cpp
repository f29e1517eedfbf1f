/*
 * Follows presets through the life of a processor: the default preset at construction, restores
 * from a host thread, file dialogs, and destruction with work still queued. The test thread plays
 * the message thread, and posted work runs only when pumpMessages is called, so the tests can look
 * at the moment before delivery and the moment after. State is applied at once on the host's
 * thread, while listeners hear of it later. The dialog tests replace the native choosers with
 * fakes whose callbacks are called by hand, before or after the manager is gone.
 */
#include "unit/presets/PresetTestSupport.h"

#include <thread>

namespace
{
using namespace tbtest;

void writeScale (TarnoAudioAudioProcessor& processor, double scale)
{
    // Goes through withStateTree and not straight to the tree, because a host thread may be saving
    // or restoring the same tree at that moment.
    processor.getParameterManager().withStateTree ([scale] (juce::ValueTree& state) { state.setProperty ("scale_fac_id", scale, nullptr); });
}

class PresetLifecycle : public testing::Test
{
protected:
    juce::File presetFile (const char* path) const { return data.getPresetsFolder().getChildFile (path); }

    ScopedDataHome data;
};

TEST_F (PresetLifecycle, NewInstanceStartsFromTheDefaultPresetWhenItExists)
{
    // Has to be on disk before the processor is built, since the default preset is looked up
    // during construction.
    const auto file = writePresetFile (presetFile ("Factory/Default Preset.kvp"), { { "drive", 70.0f }, { "in_gain", -3.0f } });
    TarnoAudioAudioProcessor processor;
    auto& parameters = processor.getParameterManager();

    EXPECT_EQ (parameters.getParameterValue ("drive"), 70.0f);
    EXPECT_NEAR (parameters.getParameterValue ("in_gain"), -3.0f, 1.0e-5f);
    EXPECT_EQ (processor.getPresetManager()->getCurrentPreset().name, tarnoaudio::presetIds::defaultPreset);

    const auto& state = parameters.getValueTreeState().state;
    EXPECT_EQ (static_cast<double> (state["scale_fac_id"]), 1.0);
    const auto child = state.getChildWithName (tarnoaudio::presetIds::currPreset);
    EXPECT_EQ (child[tarnoaudio::presetIds::currFile].toString(), file.getFullPathName());
    EXPECT_EQ (child[tarnoaudio::presetIds::currCat].toString(), "Factory");
}

TEST_F (PresetLifecycle, NewInstanceStartsFromTheDefaultsWithoutAUsableDefaultPreset)
{
    // The first round has no file at all, since an empty string skips createFile; the second has
    // an unreadable one. The order matters because the garbage file stays in the folder.
    for (const auto* content : { "", "garbage" })
    {
        if (*content != 0)
            createFile (presetFile ("Factory/Default Preset.kvp"), content);

        TarnoAudioAudioProcessor processor;
        EXPECT_EQ (processor.getParameterManager().getParameterValue ("drive"), 25.0f) << content;
        EXPECT_EQ (processor.getParameterManager().getParameterValue ("amb_wash"), 1.2f) << content;
        // An empty File marks the placeholder, the current preset of an instance that has loaded
        // none.
        EXPECT_TRUE (processor.getPresetManager()->getCurrentPreset().file == juce::File()) << content;
    }
}

TEST_F (PresetLifecycle, HostThreadRestoreIsAnnouncedOnTheMessageThreadOnly)
{
    const auto listed = writePresetFile (presetFile ("Zeta/Listed.tno"), {});

    // A project saved elsewhere: its child names a file that is not here, by
    // the name of a listed one.
    juce::MemoryBlock hostState;
    {
        TarnoAudioAudioProcessor other;
        // Neither the folder "gone" nor the file exists. The restore is expected to settle on
        // Zeta/Listed.tno, which has the same file name.
        other.getPresetManager()->setCurrentPreset (data.getFolder().getChildFile ("gone/Listed.tno"), juce::Identifier ("gone"));
        other.getParameterManager().setParameterValue ("drive", 80.0f);
        hostState = saveState (other);
    }

    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    RecordingListener listener;
    manager.addListener (&listener);
    // Counted after addListener because registering already delivers the current preset once.
    const auto heardBefore = listener.presets.size();

    std::atomic<bool> restored { false };
    std::thread host ([&] {
        processor.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
        restored = true;
    });

    // Meanwhile the editor reads the manager on the message thread.
    while (! restored)
    {
        // EXPECT and not ASSERT while the host thread runs: ASSERT returns from the test, and
        // destroying a std::thread that is not joined terminates the program.
        EXPECT_GE (manager.getNumCategories(), 1);
        manager.getPresetsForCategory (tarnoaudio::presetIds::all);
        manager.getCurrentPreset();
    }

    host.join();
    // The restore has finished but nothing has been pumped, so the listener must not have heard
    // yet, although the parameter below already has its new value.
    EXPECT_EQ (listener.presets.size(), heardBefore);
    EXPECT_EQ (processor.getParameterManager().getParameterValue ("drive"), 80.0f);

    pumpMessages();
    EXPECT_FALSE (listener.offMessageThread);
    // Exactly one more call, so a single restore is not announced twice.
    ASSERT_EQ (listener.presets.size(), heardBefore + 1);
    EXPECT_EQ (listener.presets.back().file, listed);
    EXPECT_EQ (manager.getCurrentPreset().file, listed);
    // The listener is declared after the processor and so destroyed before it. It has to be taken
    // off the manager first.
    manager.removeListener (&listener);
}

TEST_F (PresetLifecycle, ThreadingLoadsSavesAndScaleWritesWhileAHostSavesAndRestores)
{
    const juce::File presets[] { writePresetFile (presetFile ("Zeta/Warm.tno"), { { "drive", 70.0f } }),
                                 writePresetFile (presetFile ("Zeta/Dry.tno"), { { "amb_wash", 0.1f }, { "in_gain", -6.0f } }) };
    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();

    std::atomic<bool> stop { false };
    std::atomic<int> roundTrips { 0 };
    // Needs no lock: only the host thread touches it until join, and only the test thread after
    // that.
    std::vector<juce::MemoryBlock> saved;

    std::thread host ([&] {
        juce::MemoryBlock block;

        while (! stop)
        {
            processor.getStateInformation (block);
            // Restores the very block it has just saved, so each round trip races with the loads
            // and edits of the message thread.
            EXPECT_TRUE (processor.restoreState (block.getData(), static_cast<int> (block.getSize())));

            // Keeps the blocks of rounds 0, 8, 16 and so on, at most 64 of them. Round 0 is always
            // kept, so one round trip is enough for the list not to be empty.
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
        // Alternates between Warm and Dry, which set different parameters, so the state keeps
        // changing under the host. As above, a failure here must not return before the join.
        EXPECT_TRUE (manager.loadPreset ({ presets[i % 2], juce::Identifier ("Zeta") }));
        EXPECT_TRUE (manager.savePreset (presetFile ("User/Mine.tno")));
        // Runs through 1.0, 1.25, 1.5, 1.75 and 2.0. With i = 7 the scale is 1.5 and the preset is
        // Dry, and a pair comes round again only after ten steps.
        writeScale (processor, 1.0 + 0.25 * (i % 5));
        processor.getParameterManager().setParameterValue ("eq_cup", static_cast<float> (i % 100));
        pumpMessages (1);
    }

    // Must be set before the join, as the host loop has no other way to end.
    stop = true;
    host.join();
    ASSERT_FALSE (saved.empty());

    // Each block was saved in the middle of the race. Restoring it into a fresh instance and
    // saving again must give the same bytes, which shows that it holds a complete state that can
    // be loaded.
    for (const auto& block : saved)
    {
        TarnoAudioAudioProcessor fresh;
        ASSERT_TRUE (fresh.restoreState (block.getData(), static_cast<int> (block.getSize())));
        EXPECT_EQ (saveState (fresh), block);
    }

    // The file that was overwritten on each pass is still a preset that loads.
    EXPECT_TRUE (manager.loadPreset ({ presetFile ("User/Mine.tno"), tarnoaudio::presetIds::user }));
}

TEST_F (PresetLifecycle, NothingPendingRunsAfterTheManagerIsGone)
{
    juce::MemoryBlock hostState;
    {
        TarnoAudioAudioProcessor other;
        other.getPresetManager()->setCurrentPreset (presetFile ("User/Any.tno"), tarnoaudio::presetIds::user);
        hostState = saveState (other);
    }

    // Declared before the processor so that it outlives it; this is why it can stay registered
    // until the manager goes.
    RecordingListener listener;
    auto processor = std::make_unique<TarnoAudioAudioProcessor>();
    processor->getPresetManager()->addListener (&listener);
    const auto heardBefore = listener.presets.size();

    std::thread host ([&] { processor->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize())); });
    host.join();
    // The restore's news is still queued here, since nothing was pumped after the join. Pumping
    // afterwards must neither reach the listener nor touch the destroyed manager.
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
            // JUCE hands this type to the next processor constructed, so it is set just before and
            // put back right after, or a later instance would count as LV2 too.
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
            auto instance = std::make_unique<TarnoAudioAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            EXPECT_EQ (instance->getParameterManager().getParameterValue ("drive"), 70.0f);
            // Waits 0, 1 or 2 ms in turn, so that instances go before, during and after the
            // delivery of their news.
            juce::Thread::sleep (i % 3);
        }

        done = true;
    });

    // The test thread delivers messages for as long as the host thread makes and destroys
    // instances. Without this loop the two would never overlap.
    while (! done)
        pumpMessages (1);

    host.join();
}

//==============================================================================
class PresetDialogs : public PresetLifecycle
{
protected:
    // Also called by hand in the middle of a test to start over with a new processor and an empty
    // log.
    void SetUp() override
    {
        processor = std::make_unique<TarnoAudioAudioProcessor>();
        manager = processor->getPresetManager();
        dialogs = installFakeDialogs (*manager);
    }

    void close (const juce::File& chosen)
    {
        ASSERT_TRUE (dialogs->pending != nullptr);
        // Cleared before the call, so a dialog opened from within the callback can store its own
        // callback without it being wiped. An empty File stands for a cancelled dialog.
        auto callback = std::exchange (dialogs->pending, nullptr);
        callback (chosen);
    }

    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    // Owned by the processor, so it dangles after processor.reset() until SetUp runs again.
    tarnoaudio::PresetManager* manager = nullptr;
    std::shared_ptr<DialogLog> dialogs;
};

TEST_F (PresetDialogs, SaveDialogSuggestsANameFreeWhenItOpensAndAsksBeforeOverwriting)
{
    // An empty file asks for the dialog. The result is false because nothing has been saved when
    // the call returns.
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
    // Closing the dialog only posts the save. The file appears once messages are pumped.
    EXPECT_FALSE (presetFile ("User/New Preset.tno").exists());
    pumpMessages();
    EXPECT_TRUE (presetFile ("User/New Preset.tno").existsAsFile());
    EXPECT_EQ (manager->getCurrentPreset().file, presetFile ("User/New Preset.tno"));

    EXPECT_FALSE (manager->savePreset ({}));
    ASSERT_EQ (dialogs->requests.size(), 2u);
    // New Preset.tno exists by now, so the next free name gets a number, starting at 2.
    EXPECT_EQ (dialogs->requests[1].initialFileOrDirectory, presetFile ("User/New Preset(2).tno"));

    close ({});   // cancelled
    pumpMessages();
    EXPECT_FALSE (presetFile ("User/New Preset(2).tno").exists());
}

TEST_F (PresetDialogs, LoadOfAMissingFileOpensTheLoadDialogAndLoadsTheChoice)
{
    const auto chosen = writePresetFile (presetFile ("Zeta/Picked.tno"), { { "eq_cup", 44.0f } });

    // True although nothing is loaded yet: opening the dialog counts as success here, unlike the
    // false from savePreset.
    EXPECT_TRUE (manager->loadPreset ({ presetFile ("User/Vanished.tno"), tarnoaudio::presetIds::user }));
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->requests[0].title, "Choose preset...");
    EXPECT_EQ (dialogs->requests[0].initialFileOrDirectory, data.getPresetsFolder());
    EXPECT_NE (dialogs->requests[0].flags & juce::FileBrowserComponent::openMode, 0);

    close (chosen);
    pumpMessages();
    EXPECT_EQ (processor->getParameterManager().getParameterValue ("eq_cup"), 44.0f);
    EXPECT_EQ (manager->getCurrentPreset().file, chosen);
    // The category comes from the folder of the chosen file, not from the user category that was
    // asked for.
    EXPECT_EQ (manager->getCurrentPreset().category, juce::Identifier ("Zeta"));
}

TEST_F (PresetDialogs, ADialogClosingAfterTheManagerIsGoneDoesNothing)
{
    const auto target = presetFile ("User/Late.tno");

    // Closed after the manager is gone.
    EXPECT_FALSE (manager->savePreset ({}));
    // Taken out of the log and kept, as a native dialog would keep it, so that it can be called
    // after the manager is destroyed.
    auto callback = std::exchange (dialogs->pending, nullptr);
    processor.reset();
    callback (target);
    pumpMessages();
    EXPECT_FALSE (target.exists());

    // Closed before, with the posted save still pending when it goes.
    SetUp();
    EXPECT_FALSE (manager->savePreset ({}));
    close (target);
    // The callback has run and posted its save, but the manager goes before that message is
    // delivered.
    processor.reset();
    pumpMessages();
    EXPECT_FALSE (target.exists());
}
} // namespace
