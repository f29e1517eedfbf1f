/*
 * Runs the preset manager over a folder tree on disk and checks the categories, preset lists and
 * current preset it derives from it. The fixture writes a fixed set of preset files and only then
 * builds a processor, whose manager the tests query. Nearly all checks compare names or file
 * paths, since each preset file holds the same saved state. The later tests delete, rewrite or
 * link files to see how the catalogue keeps up, and the ones outside the fixture build their own
 * tree before their own processor.
 */
#include "unit/presets/PresetTestSupport.h"

#include <thread>

namespace
{
using namespace tbtest;

class PresetCatalogue : public testing::Test
{
protected:
    void SetUp() override
    {
        // A throwaway processor supplies valid preset bytes. It already runs against the scoped
        // data home, because the member below is constructed before SetUp runs.
        block = saveState (*std::make_unique<TarnoAudioAudioProcessor>());
        presets = data.getPresetsFolder();

        for (const auto* path : { "Factory Presets/Soft.tno", "User/Mine.tno", "User/.tno", "Root.tno",
                                  "Zeta/Lead.tno", "Zeta/Deeper/Lead.tno", "Zeta/Deeper/Inner/Pad.tno",
                                  "alpha/Lead.tno", "alpha/Default Preset.tno", "alpha/Bright.tno", "alpha/apple.tno",
                                  "Bass/Deep.tno", "bass/deep.tno", "All/Everything.tno" })
            writeBlock (presets.getChildFile (path));

        // Not presets: other extensions, another case of ours, an empty folder.
        createFile (presets.getChildFile ("User/notes.txt"));
        // No list expects "Shout", so the extension match is case-sensitive.
        createFile (presets.getChildFile ("User/Shout.TNO"));
        createFile (presets.getChildFile ("Factory/Default Preset.kvp"));
        presets.getChildFile ("Empty").createDirectory();

        // A link back up the tree, which a scan must not follow round.
        ASSERT_TRUE (presets.createSymbolicLink (presets.getChildFile ("Zeta/loop"), true));

        // Built only after the whole tree is on disk: most tests query the manager without asking
        // for a rescan.
        processor = std::make_unique<TarnoAudioAudioProcessor>();
        manager = processor->getPresetManager();
        ASSERT_NE (manager, nullptr);
    }

    void writeBlock (const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    }

    // Declared first, so destroyed last: the processor is gone before the data home is. The
    // manager pointer is borrowed from the processor and must not outlive it.
    ScopedDataHome data;
    juce::MemoryBlock block;
    juce::File presets;
    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    tarnoaudio::PresetManager* manager = nullptr;
};

// Three names have a fixed rank at the front; the rest sort by code point, so capitals come before
// small letters: B (66), Z (90), a (97), b (98). "Bass" and "bass" are separate categories, which
// needs a case-sensitive file system. The tree has a real "All" folder with a preset in it; the
// walk test further down has presets but no such folder, and its list has no "All". "Empty" and
// "Factory" hold no preset and are left out.
TEST_F (PresetCatalogue, CategoriesInRankThenCodePointOrder)
{
    EXPECT_EQ (manager->getCategories(),
               juce::StringArray ({ "All", "Factory Presets", "User", "Bass", "Zeta", "alpha", "bass" }));
    EXPECT_EQ (manager->getNumCategories(), 7);
}

TEST_F (PresetCatalogue, EachCategoryListsItsPresetsDefaultPresetFirst)
{
    const std::vector<std::pair<const char*, juce::StringArray>> expected {
        { "Factory Presets", { "Soft" } },
        { "User", { ".tno", "Mine", "Root" } },                 // a root file is a user preset
        { "Bass", { "Deep" } },
        { "bass", { "deep" } },
        { "Zeta", { "Lead", "Pad" } },                          // nested folders belong to the top one
        { "alpha", { "Default Preset", "Bright", "Lead", "apple" } },
        { "Empty", {} },
        { "Factory", {} },
    };

    for (const auto& [category, names] : expected)
        EXPECT_EQ (namesOf (manager->getPresetsForCategory (juce::Identifier (category))), names) << category;
}

TEST_F (PresetCatalogue, DuplicateNameKeepsTheShallowerFileAndTheLinkIsNotFollowedRound)
{
    // Zeta holds three files, two of them named Lead, so two entries remain. Had the scan gone
    // through Zeta/loop, presets such as Soft or Deep would show up here too and raise the count.
    const auto zeta = manager->getPresetsForCategory (juce::Identifier ("Zeta"));
    ASSERT_EQ (zeta.size(), 2);
    EXPECT_EQ (zeta[0].file, presets.getChildFile ("Zeta/Lead.tno"));
    EXPECT_EQ (zeta[1].file, presets.getChildFile ("Zeta/Deeper/Inner/Pad.tno"));

    for (const auto& preset : zeta)
        EXPECT_EQ (preset.category, juce::Identifier ("Zeta"));
}

TEST_F (PresetCatalogue, AllListsEveryPresetByNameText)
{
    // Fourteen files less the one duplicate inside Zeta give thirteen entries: names are unique
    // per category, not across them, so both Leads stay. "Default Preset" gets no first place here
    // and sorts by its text, after "Deep" because e comes before f.
    const auto all = manager->getPresetsForCategory (tarnoaudio::presetIds::all);
    EXPECT_EQ (namesOf (all), juce::StringArray ({ ".tno", "Bright", "Deep", "Default Preset", "Everything", "Lead", "Lead",
                                                   "Mine", "Pad", "Root", "Soft", "apple", "deep" }));

    // Equal names keep catalogue order.
    EXPECT_EQ (all[5].category, juce::Identifier ("Zeta"));
    EXPECT_EQ (all[6].category, juce::Identifier ("alpha"));
}

// The answer comes from the path, not from the catalogue: "Factory" is returned though it is no
// listed category, and a file that was never created, outside the presets folder, counts as a user
// preset.
TEST_F (PresetCatalogue, CategoryOfAFileFollowsItsTopFolder)
{
    EXPECT_EQ (manager->getCategoryForFile (presets.getChildFile ("Zeta/Deeper/Inner/Pad.tno")), juce::Identifier ("Zeta"));
    EXPECT_EQ (manager->getCategoryForFile (presets.getChildFile ("Root.tno")), tarnoaudio::presetIds::user);
    EXPECT_EQ (manager->getCategoryForFile (presets.getChildFile ("Factory/Default Preset.kvp")), juce::Identifier ("Factory"));
    EXPECT_EQ (manager->getCategoryForFile (data.getFolder().getChildFile ("elsewhere/x.tno")), tarnoaudio::presetIds::user);
}

TEST_F (PresetCatalogue, VanishedPresetsLeaveAtTheNextChangeAndTheCurrentOneMovesToItsNamesake)
{
    ASSERT_TRUE (manager->loadPreset (manager->findPreset ({ presets.getChildFile ("alpha/Lead.tno"), juce::Identifier ("alpha") })));
    ASSERT_EQ (manager->getCurrentPreset().category, juce::Identifier ("alpha"));

    ASSERT_TRUE (presets.getChildFile ("alpha/Lead.tno").deleteFile());
    ASSERT_TRUE (presets.getChildFile ("bass/deep.tno").deleteFile());
    // With these gone User is empty, yet it stays listed, while "bass" disappears with its only
    // preset.
    for (const auto* path : { "User/Mine.tno", "User/.tno", "Root.tno" })
        ASSERT_TRUE (presets.getChildFile (path).deleteFile());

    RecordingListener listener;
    manager->addListener (&listener);
    // Names a file that no longer exists. This call brings the catalogue up to date, and the
    // selection passes to the one Lead left, in another category.
    manager->setCurrentPreset (presets.getChildFile ("alpha/Lead.tno"), juce::Identifier ("alpha"));
    pumpMessages();

    EXPECT_EQ (manager->getCategories(), juce::StringArray ({ "All", "Factory Presets", "User", "Bass", "Zeta", "alpha" }));
    EXPECT_TRUE (manager->getPresetsForCategory (tarnoaudio::presetIds::user).isEmpty());
    EXPECT_EQ (manager->getCurrentPreset().file, presets.getChildFile ("Zeta/Lead.tno"));
    EXPECT_GE (listener.listChanges, 1);
    EXPECT_FALSE (listener.offMessageThread);
    // The listener is a local and the manager outlives it, so it has to be taken off. The checks
    // since it was added are all EXPECTs, which cannot return early past this line.
    manager->removeListener (&listener);
}

TEST_F (PresetCatalogue, ThreadingConcurrentRescansAndReadersAllFinish)
{
    // Two refreshes that each find something to remove, side by side with readers.
    std::atomic<int> finished { 0 };
    auto rescanner = [&] (const char* path) {
        // The path is captured by value because the parameter is gone once the lambda returns; the
        // counter is shared by reference.
        return std::thread ([this, &finished, path] {
            const auto file = presets.getChildFile (path);

            // Even passes delete and odd ones write. The last pass is 29, so both files exist at
            // the end, and the final check can expect "Bright" again.
            for (int i = 0; i < 30; ++i)
            {
                if (i % 2 == 0)
                    file.deleteFile();
                else
                    writeBlock (file);

                manager->rescanAndUpdate();
            }

            ++finished;
        });
    };

    auto first = rescanner ("alpha/Bright.tno");
    auto second = rescanner ("bass/deep.tno");
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (finished < 2 && juce::Time::getMillisecondCounter() < deadline)
    {
        // The results are dropped: these calls only keep readers busy during the rescans, until
        // both threads finish or 20 seconds pass.
        manager->getPresetsForCategory (tarnoaudio::presetIds::all);
        manager->findPreset ({ presets.getChildFile ("Zeta/Lead.tno"), juce::Identifier ("Zeta") });
    }

    ASSERT_EQ (finished.load(), 2) << "rescans did not finish";
    first.join();
    second.join();
    pumpMessages();
    EXPECT_EQ (namesOf (manager->getPresetsForCategory (juce::Identifier ("alpha"))),
               juce::StringArray ({ "Default Preset", "Bright", "Lead", "apple" }));
}

TEST (PresetCatalogueWalk, FollowsLinksAndListsHiddenFilesButNeitherFoldersNorBrokenLinks)
{
    ScopedDataHome data;
    const auto presets = data.getPresetsFolder();
    const auto outside = data.getFolder().getChildFile ("Shared");
    const auto block = saveState (*std::make_unique<TarnoAudioAudioProcessor>());
    const auto write = [&] (const juce::File& file) {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
    };

    write (outside.getChildFile ("Pad.tno"));
    write (data.getFolder().getChildFile ("Elsewhere/Real.tno"));
    write (presets.getChildFile ("User/.Hidden.tno"));
    write (presets.getChildFile ("User/.stash/Old.tno"));
    // A folder with a preset's extension is no preset itself, but is walked like any other, so
    // "Inner" is listed and "Folder" is not.
    write (presets.getChildFile ("User/Folder.tno/Inner.tno"));

    // Two links to one folder outside, a link to a file, one to nothing, one back up.
    ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Linked"), true));
    ASSERT_TRUE (outside.createSymbolicLink (presets.getChildFile ("Again"), true));
    ASSERT_TRUE (data.getFolder().getChildFile ("Elsewhere/Real.tno").createSymbolicLink (presets.getChildFile ("User/Alias.tno"), true));
    ASSERT_TRUE (data.getFolder().getChildFile ("Gone.tno").createSymbolicLink (presets.getChildFile ("User/Broken.tno"), true));
    ASSERT_TRUE (presets.createSymbolicLink (outside.getChildFile ("up"), true));

    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();

    EXPECT_EQ (manager.getCategories(), juce::StringArray ({ "User", "Again", "Linked" }));
    // Both links to the same folder list its preset, so a folder reached by one link is not
    // skipped for the other. The "up" link inside it adds nothing.
    EXPECT_EQ (namesOf (manager.getPresetsForCategory (juce::Identifier ("Linked"))), juce::StringArray ({ "Pad" }));
    EXPECT_EQ (namesOf (manager.getPresetsForCategory (juce::Identifier ("Again"))), juce::StringArray ({ "Pad" }));
    EXPECT_EQ (namesOf (manager.getPresetsForCategory (tarnoaudio::presetIds::user)),
               juce::StringArray ({ ".Hidden", "Alias", "Inner", "Old" }));
}

TEST (PresetCatalogueEmpty, HoldsOnlyUserAndTheDefaultsWithoutAnyFile)
{
    ScopedDataHome data;
    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();

    EXPECT_TRUE (data.getPresetsFolder().getChildFile ("User").isDirectory());
    EXPECT_EQ (manager.getCategories(), juce::StringArray ({ "User" }));
    EXPECT_TRUE (manager.getPresetsForCategory (tarnoaudio::presetIds::all).isEmpty());
    EXPECT_TRUE (manager.getCurrentPreset().file == juce::File());
    EXPECT_EQ (manager.getCurrentPreset().name, tarnoaudio::presetIds::defaultPreset);
}

// No file is written, so the name comes from the path alone. For ".tno" the last dot has nothing
// before it, and the whole name is kept.
TEST (PresetName, IsTheFileNameUpToItsLastDot)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const std::vector<std::pair<const char*, const char*>> cases {
        { "Warm Lead.tno", "Warm Lead" }, { "My.Lead.two.tno", "My.Lead.two" }, { ".tno", ".tno" }, { "NoDot", "NoDot" },
    };

    for (const auto& [fileName, name] : cases)
        EXPECT_EQ (Preset (folder.getChildFile (fileName), tarnoaudio::presetIds::user).name.toString(), juce::String (name));

    EXPECT_EQ (Preset().name, tarnoaudio::presetIds::defaultPreset);
    EXPECT_EQ (Preset().category, tarnoaudio::presetIds::defaultPreset);
}
} // namespace
