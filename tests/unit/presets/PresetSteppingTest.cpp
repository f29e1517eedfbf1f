/*
 * Checks where the next and previous buttons lead from a given current preset. The fixture writes
 * the files first and then builds the processor, so that its catalogue holds them, and each test
 * makes a preset current and calls selectAdjacentPreset. Categories and their presets form one
 * ring, and the tests cover its seams as well as the cases with no place in it: the placeholder,
 * an unlisted file and an empty catalogue.
 */
#include "unit/presets/PresetTestSupport.h"

namespace
{
using namespace tbtest;

class PresetStepping : public testing::Test
{
protected:
    // Files first, processor second. With an empty list only the processor is made, which gives
    // the empty catalogue.
    void makeProcessor (std::initializer_list<const char*> paths)
    {
        for (const auto* path : paths)
            writePresetFile (data.getPresetsFolder().getChildFile (path), {});

        processor = std::make_unique<TarnoAudioAudioProcessor>();
        manager = processor->getPresetManager();
        dialogs = installFakeDialogs (*manager);
    }

    void makeCurrent (const char* path)
    {
        const auto file = data.getPresetsFolder().getChildFile (path);
        // The category is worked out from the file's folder, so that the current preset matches
        // its entry in the list.
        ASSERT_TRUE (manager->loadPreset ({ file, manager->getCategoryForFile (file) }));
    }

    juce::String currentPath() const
    {
        // Relative to the presets folder, so that results can be compared with the short paths
        // given to makeProcessor.
        return manager->getCurrentPreset().file.getRelativePathFrom (data.getPresetsFolder());
    }

    ScopedDataHome data;
    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    tarnoaudio::PresetManager* manager = nullptr;
    std::shared_ptr<DialogLog> dialogs;
};

TEST_F (PresetStepping, WalksTheWholeCatalogueAsARing)
{
    makeProcessor ({ "Factory Presets/A.tno", "Factory Presets/B.tno", "User/C.tno", "Zeta/D.tno" });

    struct Step { const char* from; bool next; const char* to; };
    const std::vector<Step> steps {
        { "Factory Presets/A.tno", true, "Factory Presets/B.tno" },
        { "Factory Presets/B.tno", true, "User/C.tno" },           // into the next category
        { "Zeta/D.tno", true, "Factory Presets/A.tno" },           // last wraps to first
        { "Factory Presets/A.tno", false, "Zeta/D.tno" },          // first wraps to last
        { "User/C.tno", false, "Factory Presets/B.tno" },          // back into the previous category
    };

    for (const auto& step : steps)
    {
        // Each step sets its own starting point, so a wrong result does not carry over into the
        // next one.
        makeCurrent (step.from);
        manager->selectAdjacentPreset (step.next);
        EXPECT_EQ (currentPath(), step.to) << step.from << (step.next ? " next" : " previous");
    }
}

TEST_F (PresetStepping, FromThePlaceholderBothWaysGoToTheFirstPreset)
{
    makeProcessor ({ "User/C.tno", "Zeta/D.tno" });

    for (const auto next : { true, false })
    {
        // A fresh instance without a default preset has the placeholder as current preset.
        processor = std::make_unique<TarnoAudioAudioProcessor>();
        // Fetched again because the old manager went with the old processor.
        manager = processor->getPresetManager();
        ASSERT_TRUE (manager->getCurrentPreset().file == juce::File());

        // The placeholder has no place in the ring, so previous does not wrap to Zeta/D.tno but
        // goes to the first preset, as next does.
        manager->selectAdjacentPreset (next);
        EXPECT_EQ (currentPath(), "User/C.tno");
    }
}

TEST_F (PresetStepping, AnUnlistedNameStepsToItsCategorysFirstPreset)
{
    makeProcessor ({ "User/C.tno", "Zeta/D.tno", "Zeta/E.tno" });

    // Saved with another extension: current as given, but not listed.
    ASSERT_TRUE (manager->savePreset (data.getPresetsFolder().getChildFile ("Zeta/Z.txt")));
    ASSERT_EQ (manager->getCurrentPreset().category, juce::Identifier ("Zeta"));

    manager->selectAdjacentPreset (true);
    // Zeta's first preset, not User/C.tno, the first of the whole catalogue: the category still
    // counts when the name is not found.
    EXPECT_EQ (currentPath(), "Zeta/D.tno");
}

TEST_F (PresetStepping, OnePresetIsLoadedAgainBothWays)
{
    makeProcessor ({ "User/Only.tno" });
    makeCurrent ("User/Only.tno");

    RecordingListener listener;
    manager->addListener (&listener);

    // In a ring of one, both directions lead back to the same preset. It is loaded again and
    // announced each time, not skipped as unchanged.
    manager->selectAdjacentPreset (true);
    manager->selectAdjacentPreset (false);

    ASSERT_EQ (listener.presets.size(), 3u);   // once on registering, once per step
    EXPECT_EQ (currentPath(), "User/Only.tno");
    manager->removeListener (&listener);
}

TEST_F (PresetStepping, AnEmptyCatalogueDoesNothing)
{
    makeProcessor ({});

    manager->selectAdjacentPreset (true);
    manager->selectAdjacentPreset (false);

    EXPECT_TRUE (manager->getCurrentPreset().file == juce::File());
    // Stepping must not fall through to the load dialog when there is no file to load.
    EXPECT_TRUE (dialogs->requests.empty());
}
} // namespace
