/*
 * Saves presets through the open editor and checks the notice that reports a failed save or asks
 * before another preset is replaced. A test goes through saveAs(), which clicks Save and answers
 * the faked file dialog, and then choose(), which presses a button in the notice. Both pump
 * messages before returning, so the checks that follow see the delivered result. A dialog has to
 * be pending before a name can be given, and the notice has to be showing before a choice can be
 * made.
 */
#include "unit/ui/content/EditorContentTestSupport.h"

#include "ui/look/ColourIds.h"
#include "ui/presets/PresetNotice.h"

namespace
{
using Problem = tarnoaudio::PresetFileSystem::Problem;
using tbtest::RefusingFileSystem;

/** The editor open, and its Save button saving as the file dialog is closed with a name. */
class PresetNoticeInTheEditor : public contenttest::EditorContent
{
protected:
    void SetUp() override
    {
        open();
        dialogs = tbtest::installFakeDialogs (presets());
    }

    juce::File user (const char* name) const { return data.getPresetsFolder().getChildFile ("User").getChildFile (name); }

    // The name is given without an extension; the tests look for the saved file under the name
    // with ".tno" added.
    void saveAs (const juce::File& chosen)
    {
        dynamic_cast<juce::Button&> (child (contenttest::iconButton ("Save"))).triggerClick();
        tbtest::pumpMessages();
        ASSERT_NE (dialogs->pending, nullptr);
        // Emptying pending before the callback runs means the next saveAs() finds a dialog there
        // only if Save has opened another one.
        std::exchange (dialogs->pending, nullptr) (chosen);
        tbtest::pumpMessages();
    }

    void choose (const juce::String& word)
    {
        for (auto* c : notice().getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (c); button != nullptr && button->getName() == word)
            {
                ASSERT_TRUE (button->isVisible()) << word;
                button->triggerClick();
                tbtest::pumpMessages();
                return;
            }

        FAIL() << "no choice " << word;
    }

    // Looked up on every call and not kept, as closing and reopening the editor replaces the
    // components.
    tarnoaudio::PresetNotice& notice() { return childOf<tarnoaudio::PresetNotice>(); }
    juce::String pill() { return childOf<tarnoaudio::PresetCombo>().getShownName(); }

    std::shared_ptr<tbtest::DialogLog> dialogs;
};

TEST_F (PresetNoticeInTheEditor, AFailedSaveIsShownUntilDismissedAndChangesNothing)
{
    const std::pair<Problem, const char*> cases[] {
        { Problem::folderNotWritable, "\"Mine\" was not saved: its folder cannot be written to." },
        { Problem::diskFull, "\"Mine\" was not saved: the disk is full." },
        { Problem::notWritten, "\"Mine\" was not saved: the file could not be written." },
    };

    // Gives the pill a known name: a failed save that still took over as the current preset would
    // no longer show "dark".
    presets().loadPreset ({ data.getPresetsFolder().getChildFile ("Zeta/Dark.tno"), juce::Identifier ("Zeta") });

    for (const auto& [problem, message] : cases)
    {
        presets().setFileSystem (std::make_unique<RefusingFileSystem> (problem));
        saveAs (user ("Mine"));

        EXPECT_TRUE (notice().isVisible()) << message;
        EXPECT_EQ (notice().getText(), message);
        EXPECT_FALSE (user ("Mine.tno").exists());
        EXPECT_EQ (pill(), "dark");

        choose ("OK");
        EXPECT_FALSE (notice().isVisible());
        // The text is empty again, so the next round's message can only come from its own save.
        EXPECT_TRUE (notice().getText().isEmpty());
    }
}

TEST_F (PresetNoticeInTheEditor, ReplacingAnotherPresetIsAskedAndCancelWritesNothing)
{
    const auto existing = tbtest::writePresetFile (user ("My Vocal.tno"), { { "drive", 60.0f } });
    const auto before = tbtest::contentOf (existing);
    presets().loadPreset ({ data.getPresetsFolder().getChildFile ("Zeta/Dark.tno"), juce::Identifier ("Zeta") });
    // Differs from the 60 in the file, so the contents tell a replaced preset (55) from an
    // untouched one.
    parameters().setParameterValue ("drive", 55.0f);

    saveAs (user ("My Vocal"));
    EXPECT_TRUE (notice().isVisible());
    EXPECT_EQ (notice().getText(), "\"My Vocal\" is already a preset in User. Replace it?");

    // A question waits for its answer: a press beside the choices does not close it.
    notice().mouseDown (uitest::mouseEvent (&notice(), { 20.0f, 20.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (notice().isVisible());

    choose ("Cancel");
    EXPECT_FALSE (notice().isVisible());
    EXPECT_EQ (tbtest::contentOf (existing), before);
    EXPECT_EQ (pill(), "dark");

    saveAs (user ("My Vocal"));
    choose ("Replace");
    EXPECT_FALSE (notice().isVisible());
    EXPECT_EQ (tbtest::contentOf (existing), tbtest::saveState (*processor));
    EXPECT_EQ (pill(), "my vocal");
    // An empty name gives the User folder itself. One file means the preset was replaced in place,
    // with no second file left beside it.
    EXPECT_EQ (user ("").getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (PresetNoticeInTheEditor, AQuestionLeftOpenWhenTheEditorClosesIsANo)
{
    const auto existing = tbtest::writePresetFile (user ("My Vocal.tno"), { { "drive", 60.0f } });
    const auto before = tbtest::contentOf (existing);

    saveAs (user ("My Vocal"));
    ASSERT_TRUE (notice().isVisible());
    editor.reset();

    EXPECT_EQ (presets().getSavePrompt(), nullptr);
    // Delivers whatever closing the editor may have posted, so a late write would show in the
    // comparison below.
    tbtest::pumpMessages();
    EXPECT_EQ (tbtest::contentOf (existing), before);

    // The next editor asks again.
    reopen();
    saveAs (user ("My Vocal"));
    EXPECT_TRUE (notice().isVisible());
}

TEST_F (PresetNoticeInTheEditor, IsDrawnInTheColoursOfEitherScheme)
{
    // A refused save is used only to bring up the notice, which stays open through both schemes as
    // nothing dismisses it.
    presets().setFileSystem (std::make_unique<RefusingFileSystem> (Problem::notWritten));
    saveAs (user ("Mine"));
    std::vector<juce::Colour> fills;

    for (const auto scheme : { 0.0f, 1.0f })
    {
        parameters().setParameterValue ("colour_scheme", scheme);
        tbtest::pumpMessages();

        // Inside the rounded outline, left of the text: the panel's own fill; its edge: the outline.
        const auto image = content->createComponentSnapshot (notice().getBounds(), true, 1.0f);
        fills.push_back (notice().findColour (tarnoaudio::presetWindowBackgroundColourId, true));
        EXPECT_EQ (image.getPixelAt (5, 28), fills.back()) << scheme;
        EXPECT_EQ (image.getPixelAt (0, 28), notice().findColour (tarnoaudio::presetWindowOutlineColourId, true)) << scheme;
    }

    // Without this, both rounds could pass with the scheme never changing, since each compares the
    // pixels with the colours of the moment.
    EXPECT_NE (fills[0], fills[1]);
}
} // namespace
