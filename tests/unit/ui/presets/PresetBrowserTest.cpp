/*
 * Tests the preset window and its pill against real preset files in a folder made for each test.
 * The fixture writes a few files, a test may add more, and open() then builds the processor, the
 * window and the pill as the editor lays them out. Mouse presses go straight to the component
 * under a row, and the results are read from the manager, the pill's shown name and the rows of
 * the two lists. The last tests send preset changes from another thread, where nothing may change
 * on screen until the message loop has run, and check the stacking order when the pill opens the
 * window.
 */
#include "unit/presets/PresetTestSupport.h"
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/UiTestSupport.h"

#include "ui/look/DarkLookAndFeel.h"
#include "ui/presets/PresetCombo.h"
#include "ui/presets/PresetWindow.h"

#include <thread>

namespace
{
using tbtest::Preset;
using tarnoaudio::PresetWindow;
using PresetRow = PresetWindow::PresetModel::PresetListComp;

// Searches direct children only and needs both the name and the type to match. It throws instead
// of returning null, so a renamed list ends the test with a message and callers can use the
// reference unchecked.
juce::ListBox& listNamed (juce::Component& window, const juce::String& name)
{
    for (auto* child : window.getChildren())
        if (child->getName() == name)
            if (auto* list = dynamic_cast<juce::ListBox*> (child))
                return *list;

    throw std::runtime_error ("no list " + name.toStdString());
}

/** The browser and its pill where the editor puts them, over a presets
    folder of the test's own. */
class PresetBrowser : public testing::Test
{
protected:
    // The files exist before open() creates the processor, so a test that wants others present
    // from the start writes them before it calls open().
    PresetBrowser()
    {
        for (const auto* path : { "Zeta/Bright.tno", "Zeta/Dark.tno", "Zeta/Warm.tno", "Airy/Soft.tno", "User/Mine.tno" })
            write (path);
    }

    ~PresetBrowser() override
    {
        // The pill was given a raw pointer to the window, so it goes first. Both use the manager,
        // which came from the processor, and the processor is destroyed later with the members.
        combo.reset();
        window.reset();
        editor.setLookAndFeel (nullptr);
    }

    juce::File write (const char* path, float drive = 30.0f)
    {
        // The drive value marks a version of the file, so a test can tell from the parameter which
        // content was loaded.
        return tbtest::writePresetFile (data.getPresetsFolder().getChildFile (path), { { "drive", drive } });
    }

    void open()
    {
        processor = std::make_unique<TarnoAudioAudioProcessor>();
        // Delivers whatever is waiting in the message queue before the browser exists, so it
        // cannot reach the components as news later.
        tbtest::pumpMessages();
        manager = processor->getPresetManager();

        editor.setLookAndFeel (&look);
        editor.setBounds (0, 0, 470, 588);
        editor.setVisible (true);
        // The window must exist before the pill, which takes its pointer. The closer is added to
        // the editor before the window, so the window lies above it and gets the clicks.
        window = std::make_unique<PresetWindow> (*manager);
        combo = std::make_unique<tarnoaudio::PresetCombo> (*manager, window.get(), &closer);
        editor.addAndMakeVisible (*combo);
        editor.addChildComponent (closer);
        editor.addChildComponent (*window);
        combo->setBounds (78, 29, 316, 20);
        closer.setBounds (editor.getLocalBounds());
        window->setBounds (78, 51, 316, 200);
        // Open, as the pill leaves it.
        window->setVisible (true);
        closer.setVisible (true);
    }

    juce::ListBox& categories() { return listNamed (*window, "Category Box"); }
    juce::ListBox& presets() { return listNamed (*window, "Preset Box"); }

    /** A press on whatever lies under the middle of the row. */
    void pressOnRow (juce::ListBox& list, int row)
    {
        // The point goes from the list to the window and then to the component found there, since
        // mouseDown expects coordinates of its own component. The row has to be inside the visible
        // part of the list, or the press would land on something else.
        const auto inList = list.getRowPosition (row, true).getCentre();
        const auto inWindow = window->getLocalPoint (&list, inList);
        auto* target = window->getComponentAt (inWindow);
        ASSERT_NE (target, nullptr);

        const auto event = uitest::mouseEvent (target, target->getLocalPoint (window.get(), inWindow).toFloat(),
                                               juce::ModifierKeys::leftButtonModifier);
        target->mouseDown (event);
    }

    // The rows follow the order of the manager's categories, so an index there is also a row
    // number.
    void pressOnCategory (const juce::String& name) { pressOnRow (categories(), manager->getCategories().indexOf (name)); }

    /** The presets the list shows, as its rows hold them. */
    juce::StringArray shownPresets()
    {
        juce::StringArray names;

        // A row scrolled out of view has no component and would be left out without notice. The
        // longest list read here has six rows, 132 pixels at 22 each, which fits.
        for (int row = 0; row < presets().getModel()->getNumRows(); ++row)
            if (auto* comp = dynamic_cast<PresetRow*> (presets().getComponentForRowNumber (row)))
                names.add (comp->preset.name.toString());

        return names;
    }

    // With no row selected the index is -1, for which StringArray returns an empty string, so a
    // comparison fails cleanly.
    juce::String selectedCategory() { return manager->getCategories()[categories().getSelectedRow()]; }

    // Declared first, so the folder is set up before the processor is created and outlives it.
    tbtest::ScopedDataHome data;
    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    tarnoaudio::PresetManager* manager = nullptr;
    DarkLookAndFeel look;
    juce::Component editor;
    juce::Component closer;   // the click catcher's place
    std::unique_ptr<PresetWindow> window;
    std::unique_ptr<tarnoaudio::PresetCombo> combo;
};

TEST_F (PresetBrowser, ASingleClickOnAPresetLoadsItAndThePillShowsItsNameInLowerCase)
{
    open();
    EXPECT_EQ (combo->getShownName(), "default preset");

    pressOnCategory ("Zeta");
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Bright", "Dark", "Warm" }));
    // The file changes after the list was read, when it still held 30. Finding 71 after the click
    // shows that the load reads the file again.
    write ("Zeta/Dark.tno", 71.0f);
    pressOnRow (presets(), 1);

    EXPECT_EQ (manager->getCurrentPreset().file, data.getPresetsFolder().getChildFile ("Zeta/Dark.tno"));
    EXPECT_EQ (processor->getParameterManager().getParameterValue ("drive"), 71.0f);
    EXPECT_EQ (combo->getShownName(), "dark");
    EXPECT_EQ (selectedCategory(), "Zeta");
    EXPECT_EQ (presets().getSelectedRow(), 1);
    // The row component keeps its own selected flag beside the list's selection, and both have to
    // agree.
    EXPECT_TRUE (dynamic_cast<PresetRow*> (presets().getComponentForRowNumber (1))->selected);
}

TEST_F (PresetBrowser, AnotherCategoryShowsItsPresetsUnselectedAndTheCurrentOnesCategorySelectsItsRow)
{
    open();
    pressOnCategory ("Zeta");
    pressOnRow (presets(), 2);
    ASSERT_EQ (combo->getShownName(), "warm");

    pressOnCategory ("Airy");
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Soft" }));
    EXPECT_EQ (presets().getNumSelectedRows(), 0);

    pressOnCategory ("Zeta");
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Bright", "Dark", "Warm" }));
    EXPECT_EQ (presets().getSelectedRow(), 2);

    // A load from elsewhere (the step buttons) follows too.
    pressOnCategory ("Airy");
    // Steps back from Warm to Dark, row 2 to row 1 of Zeta, while the window is showing Airy.
    manager->selectAdjacentPreset (false);
    EXPECT_EQ (selectedCategory(), "Zeta");
    EXPECT_EQ (presets().getSelectedRow(), 1);
}

TEST_F (PresetBrowser, AllListsEveryPresetByNameAndStaysWhileTheCurrentPresetChanges)
{
    // The All category appears here because a folder of that name exists; its list still takes in
    // the presets of the other folders.
    write ("All/Everything.tno");
    open();
    ASSERT_EQ (manager->getCategories()[0], "All");
    manager->loadPreset ({ data.getPresetsFolder().getChildFile ("Zeta/Dark.tno"), juce::Identifier ("Zeta") });

    pressOnCategory ("All");
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Bright", "Dark", "Everything", "Mine", "Soft", "Warm" }));
    EXPECT_EQ (presets().getSelectedRow(), 1);

    // Row 4 is Soft, which belongs to Airy. The selection must stay on All and not jump to the
    // preset's own category.
    pressOnRow (presets(), 4);
    EXPECT_EQ (combo->getShownName(), "soft");
    EXPECT_EQ (selectedCategory(), "All");
    EXPECT_EQ (presets().getSelectedRow(), 4);
    EXPECT_EQ (shownPresets().size(), 6);
}

TEST_F (PresetBrowser, TheDefaultPresetSelectsTheFirstCategoryAndNoPreset)
{
    write ("Factory/Default Preset.kvp", 64.0f);
    open();
    // Proves that the default came from this file, as the files the fixture writes hold 30.
    ASSERT_EQ (processor->getParameterManager().getParameterValue ("drive"), 64.0f);

    EXPECT_EQ (combo->getShownName(), "default preset");
    EXPECT_EQ (categories().getSelectedRow(), 0);
    // The first category is User, ahead of Airy although it sorts later by name, and Mine is its
    // one preset.
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Mine" }));
    EXPECT_EQ (presets().getNumSelectedRows(), 0);
}

TEST_F (PresetBrowser, ACategoryASaveCreatesIsSelectedWhereverItSorts)
{
    open();

    // "zz" sorts after every other category, "Bass" between them.
    for (const auto* path : { "zz/Late.tno", "Bass/Low.tno" })
    {
        SCOPED_TRACE (path);
        const auto file = data.getPresetsFolder().getChildFile (path);
        ASSERT_TRUE (manager->savePreset (file));

        // The second save puts Bass between existing categories and moves the rows after it down
        // by one, so the selection has to follow the name, not an earlier row number.
        EXPECT_EQ (selectedCategory(), file.getParentDirectory().getFileName());
        EXPECT_EQ (shownPresets(), juce::StringArray ({ file.getFileNameWithoutExtension() }));
        EXPECT_EQ (presets().getSelectedRow(), 0);
    }
}

TEST_F (PresetBrowser, ThirteenRowsFillEachList)
{
    open();
    window->setSize (316, 300);

    for (auto* list : { &categories(), &presets() })
    {
        // 300 less the 12 pixels above the lists leaves 288, and 13 rows of 22 take 286. The
        // widths 116 and 200 add up to the window's 316.
        EXPECT_EQ (list->getHeight(), 288);
        EXPECT_EQ (list->getRowHeight(), 22);
    }

    EXPECT_EQ (categories().getWidth(), 116);
    EXPECT_EQ (presets().getBounds(), juce::Rectangle<int> (116, 12, 200, 288));
}

TEST_F (PresetBrowser, ALongCategoryNameEndsInsideItsRow)
{
    write ("Breathy Whispers And Close Voices/One.tno");
    open();
    const auto row = manager->getCategories().indexOf ("Breathy Whispers And Close Voices");
    ASSERT_GE (row, 0);

    // The model paints only the text, so every opaque pixel is text.
    const auto width = categories().getVisibleRowWidth();
    juce::Image image (juce::Image::ARGB, width, 22, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        categories().getModel()->paintListBoxItem (row, g, width, 22, false);
    }

    const auto inkInColumns = [&] (int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return true;

        return false;
    };

    // The first check makes sure that text was drawn at all; a blank image would pass the second,
    // which keeps the last nine columns free.
    EXPECT_TRUE (inkInColumns (10, width / 2));
    EXPECT_FALSE (inkInColumns (width - 9, width));
}

TEST_F (PresetBrowser, APresetRowThatItsOwnLoadReusesOrDeletesShowsTheListAsItIsNow)
{
    open();
    pressOnCategory ("Zeta");

    // Files came and went on disk since the list was read: the load's rescan
    // gives the clicked row another preset.
    write ("Zeta/Amber.tno");
    // Row 1 was Dark when clicked. The rescan puts Amber first, so Dark moves to row 2 and the
    // clicked component now stands for Bright, which must not stay marked as selected.
    pressOnRow (presets(), 1);
    EXPECT_EQ (manager->getCurrentPreset().name.toString(), "Dark");
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Amber", "Bright", "Dark", "Warm" }));
    EXPECT_EQ (presets().getSelectedRow(), 2);
    EXPECT_FALSE (dynamic_cast<PresetRow*> (presets().getComponentForRowNumber (1))->selected);

    // ...or deletes it (the sanitizer build shows any touch after the load).
    for (const auto* gone : { "Zeta/Amber.tno", "Zeta/Bright.tno", "Zeta/Dark.tno" })
        data.getPresetsFolder().getChildFile (gone).deleteFile();

    // Row 3 is Warm, and after the rescan it is the only row left, so the component that took the
    // click no longer has a preset to show.
    pressOnRow (presets(), 3);
    EXPECT_EQ (manager->getCurrentPreset().name.toString(), "Warm");
    EXPECT_EQ (shownPresets(), juce::StringArray ({ "Warm" }));
    EXPECT_EQ (presets().getSelectedRow(), 0);
    EXPECT_EQ (combo->getShownName(), "warm");
}

TEST_F (PresetBrowser, ThreadingNewsFromAnotherThreadTouchesNoComponentThereAndShowsTheCurrentPresetOnDelivery)
{
    open();
    manager->loadPreset ({ data.getPresetsFolder().getChildFile ("Zeta/Dark.tno"), juce::Identifier ("Zeta") });
    // Moves the window away from the current preset's category, so the later return to Zeta can
    // only come from the delivered news.
    pressOnCategory ("Airy");

    // Stale news: by the time it is delivered the current preset is another.
    const Preset stale { data.getPresetsFolder().getChildFile ("Airy/Soft.tno"), juce::Identifier ("Airy") };
    auto doomed = std::make_unique<tarnoaudio::PresetCombo> (*manager, window.get(), &closer);
    uitest::runOnOtherThread ([&] {
        combo->currentPresetChanged (stale);
        window->currentPresetChanged (stale);
        doomed->currentPresetChanged (stale);
    });

    // No messages have been pumped yet, so the calls must have left the pill and both lists as
    // they were.
    EXPECT_EQ (combo->getShownName(), "dark");
    EXPECT_EQ (selectedCategory(), "Airy");
    EXPECT_EQ (presets().getNumSelectedRows(), 0);

    // Destroyed while its news is still undelivered; the delivery below must not reach it.
    doomed.reset();
    tbtest::pumpMessages();
    // The news named Soft, but the pill shows Dark: delivery looks up the current preset and does
    // not use the one passed in.
    EXPECT_EQ (combo->getShownName(), "dark");
    EXPECT_EQ (selectedCategory(), "Zeta");
    EXPECT_EQ (presets().getSelectedRow(), 1);
}

TEST_F (PresetBrowser, ThreadingAHostRestoringAProjectOnItsThreadIsShownOnTheMessageThread)
{
    juce::MemoryBlock project;
    {
        // A separate processor makes the project and is gone before open(), so the one under test
        // can learn of Soft only from the restored state.
        TarnoAudioAudioProcessor saved;
        saved.getPresetManager()->loadPreset ({ data.getPresetsFolder().getChildFile ("Airy/Soft.tno"), juce::Identifier ("Airy") });
        project = tbtest::saveState (saved);
    }

    open();
    uitest::runOnOtherThread ([&] { processor->setStateInformation (project.getData(), static_cast<int> (project.getSize())); });
    // The change reaches the message thread through the queue, so the test pumps until it arrives
    // instead of checking at once.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return combo->getShownName() == "soft"; }));
    EXPECT_EQ (selectedCategory(), "Airy");
    EXPECT_EQ (presets().getSelectedRow(), 0);
}

TEST_F (PresetBrowser, ThePillOpensAndClosesTheBrowserDirectlyAboveItsCatcher)
{
    open();
    juce::Component sibling;
    editor.addAndMakeVisible (sibling);   // added later, so above the browser, and it stays there
    window->toBehind (&closer);          // as the editor adds them

    auto pressPill = [&] { combo->mouseDown (uitest::mouseEvent (combo.get(), { 100.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier)); };
    // open() left the window visible, so the first press closes it and the second opens it.
    pressPill();
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (closer.isVisible());

    pressPill();
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (closer.isVisible());
    // A higher index is nearer the front. The window was put behind the closer above, so opening
    // has to raise it to just over the closer, yet not past the sibling.
    EXPECT_EQ (editor.getIndexOfChildComponent (window.get()), editor.getIndexOfChildComponent (&closer) + 1);
    EXPECT_LT (editor.getIndexOfChildComponent (window.get()), editor.getIndexOfChildComponent (&sibling));
}
} // namespace
