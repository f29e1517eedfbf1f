#include "unit/presets/PresetTestSupport.h"
#include "unit/ui/AttachmentTestSupport.h"
#include "unit/ui/WindowTestSupport.h"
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
        uitest::pumpUntil ([this] { return editor->isShowing(); });
        tbtest::pumpMessages (200);

        // A window closed mid-drag before this one leaves JUCE waiting for
        // that drag's release: a first click on an empty spot ends it.
        xdotool ("mousemove 235 565 click 1");
    }

    juce::File user (const char* name) const { return data.getPresetsFolder().getChildFile ("User").getChildFile (name); }

    tarnoaudio::PresetNotice& notice() { return *findChild<tarnoaudio::PresetNotice> (*findChild<TarnoAudioEditorComponent> (*editor)); }

    /** Runs xdotool with these commands, delivering messages meanwhile. */
    static void xdotool (const juce::String& commands)
    {
        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start ("xdotool " + commands)) << "xdotool is missing: run scripts/setup";

        while (tool.isRunning())
            tbtest::pumpMessages (10);

        tbtest::pumpMessages (300);
    }

    /** A real click on the middle of a component of the window, the pointer
        moved there first, as a hand does. */
    static void click (const juce::Component& target)
    {
        const auto at = target.getScreenBounds().getCentre();
        xdotool ("mousemove " + juce::String (at.x) + " " + juce::String (at.y));
        xdotool ("click 1");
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
        const auto content = findChild<TarnoAudioEditorComponent> (*editor);

        for (auto* c : content->getChildren())
            if (c->getName() == "Save")
                click (*c);

        ASSERT_NE (dialogs->pending, nullptr) << "the Save button opened no dialog";
        std::exchange (dialogs->pending, nullptr) (user (name));
        tbtest::pumpMessages (300);
    }

    /** Whether the screen shows the notice as the window paints it. */
    bool noticeIsOnScreen()
    {
        const auto area = notice().getScreenBounds();
        const auto painted = editor->createComponentSnapshot (editor->getLocalArea (nullptr, area), true, 1.0f);
        return windowtest::agreement (windowtest::grabScreen (area), painted, 8) > 0.95;
    }

    const tbtest::ScopedDataHome data;
    const juce::File existing = tbtest::writePresetFile (user ("My Vocal.tno"), { { "drive", 60.0f } });
    TarnoAudioAudioProcessor processor;
    tarnoaudio::PresetManager& presets = *processor.getPresetManager();
    const std::shared_ptr<tbtest::DialogLog> dialogs = tbtest::installFakeDialogs (presets);
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
};

TEST_F (PresetNoticeOnScreen, TheQuestionShowsInTheWindowAndItsAnswersAreClicked)
{
    ASSERT_TRUE (windowtest::hasDisplay()) << "no X display: run under xvfb-run";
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
    ASSERT_TRUE (windowtest::hasDisplay()) << "no X display: run under xvfb-run";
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
