#include "unit/presets/PresetTestSupport.h"
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/WindowTestSupport.h"
#include "window/PointerDriver.h"
#include "window/ScreenGrab.h"

#include "ui/TarnoAudioEditorComponent.h"
#include "ui/presets/PresetNotice.h"

// The notice of a save in the editor's real window on a display (Xvfb): the
// Save button and the notice's answers clicked by xdotool, and the notice
// read back from the screen.
namespace
{
using windowtest::findChild;

/** The editor at the screen's origin, at scale 1, with no window manager
    (the display's X errors are ignored by the screen grabber). */
class PresetNoticeOnScreen : public testing::Test
{
protected:
    PresetNoticeOnScreen()
    {
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
    }

    void SetUp() override
    {
        ASSERT_TRUE (windowtest::hasDisplay()) << "no X display: run under xvfb-run";
        ASSERT_NO_FATAL_FAILURE (driver.waitUntilMapped (*editor));
    }

    juce::File user (const char* name) const { return data.getPresetsFolder().getChildFile ("User").getChildFile (name); }

    tarnoaudio::PresetNotice& notice() { return *findChild<tarnoaudio::PresetNotice> (*findChild<TarnoAudioEditorComponent> (*editor)); }

    /** A real click on the middle of a component of the window, the pointer
        moved there first, as a hand does; waits until its release arrives. */
    void click (const juce::Component& target)
    {
        const auto at = juce::Desktop::getInstance().getDisplays().logicalToPhysical (target.getScreenBounds().getCentre());
        ASSERT_NO_FATAL_FAILURE (driver.moveTo (at));
        ASSERT_NO_FATAL_FAILURE (driver.runUntilReleased ("click 1"));
    }

    juce::Component& choice (const juce::String& word)
    {
        for (auto* c : notice().getChildren())
            if (c->getName() == word)
                return *c;

        throw std::runtime_error ("no choice " + word.toStdString());
    }

    /** The Save button clicked and the dialog closed with that name. */
    void saveAs (const char* name)
    {
        juce::Component* saveButton = nullptr;

        for (auto* c : findChild<TarnoAudioEditorComponent> (*editor)->getChildren())
            if (c->getName() == "Save")
                saveButton = c;

        ASSERT_NE (saveButton, nullptr);
        ASSERT_NO_FATAL_FAILURE (click (*saveButton));

        ASSERT_TRUE (windowtest::PointerDriver::waitFor ([this] { return dialogs->pending != nullptr; })) << "the Save button opened no dialog";
        std::exchange (dialogs->pending, nullptr) (user (name));
        ASSERT_TRUE (windowtest::PointerDriver::waitFor ([this] { return notice().isVisible(); })) << "the save never answered";
    }

    /** Whether the screen shows the notice as the window paints it. */
    bool noticeIsOnScreen()
    {
        const auto area = editor->getLocalArea (nullptr, notice().getScreenBounds());
        const auto painted = editor->createComponentSnapshot (area, true, static_cast<float> (windowtest::desktopScale()));
        return windowtest::agreement (windowtest::grabComponent (notice()), painted, 8) > 0.95;
    }

    const tbtest::ScopedDataHome data;
    const juce::File existing = tbtest::writePresetFile (user ("My Vocal.tno"), { { "drive", 60.0f } });
    TarnoAudioAudioProcessor processor;
    tarnoaudio::PresetManager& presets = *processor.getPresetManager();
    const std::shared_ptr<tbtest::DialogLog> dialogs = tbtest::installFakeDialogs (presets);
    windowtest::PointerDriver driver;
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
};

TEST_F (PresetNoticeOnScreen, TheQuestionShowsInTheWindowAndItsAnswersAreClicked)
{
    const auto before = tbtest::contentOf (existing);
    processor.getParameterManager().setParameterValue ("drive", 55.0f);

    saveAs ("My Vocal");
    ASSERT_TRUE (notice().isVisible());
    EXPECT_TRUE (uitest::pumpUntil ([this] { return noticeIsOnScreen(); })) << "the question is not on the screen";

    click (choice ("Cancel"));
    EXPECT_FALSE (notice().isVisible());
    EXPECT_EQ (tbtest::contentOf (existing), before);

    saveAs ("My Vocal");
    click (choice ("Replace"));
    EXPECT_FALSE (notice().isVisible());
    EXPECT_EQ (tbtest::contentOf (existing), tbtest::saveState (processor));
}

TEST_F (PresetNoticeOnScreen, AFailedSaveShowsInTheWindowUntilOK)
{
    presets.setFileSystem (std::make_unique<tbtest::RefusingFileSystem> (tarnoaudio::PresetFileSystem::Problem::folderNotWritable));

    saveAs ("Other");
    ASSERT_TRUE (notice().isVisible());
    EXPECT_EQ (notice().getText(), "\"Other\" was not saved: its folder cannot be written to.");
    EXPECT_TRUE (uitest::pumpUntil ([this] { return noticeIsOnScreen(); })) << "the message is not on the screen";

    click (choice ("OK"));
    EXPECT_FALSE (notice().isVisible());
    EXPECT_FALSE (user ("Other.tno").exists());
}
} // namespace
