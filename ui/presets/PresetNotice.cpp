/*
 * Serves as the manager's save prompt, showing either a question or a failure message in one
 * panel. Both entry points end in show(), and the stored answer callback tells the two apart: set
 * for a question, null for a message. That decides which buttons appear and whether a click on the
 * panel dismisses it. The buttons go through close(), which clears the notice before passing on
 * the answer. The constructor registers the object with the manager and the destructor takes it
 * off again.
 */
#include "ui/presets/PresetNotice.h"

#include "ui/look/ColourIds.h"
#include "ui/look/InterfaceFont.h"
#include "ui/presets/PresetPanel.h"

namespace tarnoaudio
{
namespace
{
constexpr int margin = 12, choiceHeight = 18;

juce::String quoted (const PresetManager::Preset& preset)
{
    return "\"" + preset.name.toString() + "\"";
}

juce::String reasonFor (PresetFileSystem::Problem problem)
{
    switch (problem)
    {
        case PresetFileSystem::Problem::folderNotWritable: return "its folder cannot be written to.";
        case PresetFileSystem::Problem::diskFull:          return "the disk is full.";
        // Leaves the switch for the general sentence below, which also serves a value that matches
        // no case.
        case PresetFileSystem::Problem::notWritten:        break;
    }

    return "the file could not be written.";
}
} // namespace

//==============================================================================
PresetNotice::Choice::Choice (const juce::String& word, int colourIdToUse)
    : juce::Button (word), colourId (colourIdToUse)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PresetNotice::Choice::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    g.setColour (findColour (colourId, true).brighter (isHighlighted ? 0.5f : 0.0f));
    g.setFont (interfaceFont().withPointHeight (12.0f));
    g.drawFittedText (getName(), getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

//==============================================================================
PresetNotice::PresetNotice (PresetManager& m)
    : manager (m),
      replaceChoice ("Replace", presetListSelectedTextColourId),
      cancelChoice ("Cancel", presetListTextColourId),
      okChoice ("OK", presetListSelectedTextColourId)
{
    replaceChoice.onClick = [this] { close (true); };
    cancelChoice.onClick = [this] { close (false); };
    okChoice.onClick = [this] { close (false); };

    // Added hidden; show() picks the ones that fit the notice.
    for (auto* choice : { &replaceChoice, &cancelChoice, &okChoice })
        addChildComponent (choice);

    manager.setSavePrompt (this);
}

PresetNotice::~PresetNotice()
{
    // Another prompt may have been registered since, and clearing it here would cut that one off.
    if (manager.getSavePrompt() == this)
        manager.setSavePrompt (nullptr);
}

void PresetNotice::askToReplace (const PresetManager::Preset& existing, std::function<void (bool)> newAnswer)
{
    show (quoted (existing) + " is already a preset in " + existing.category.toString() + ". Replace it?", std::move (newAnswer));
}

void PresetNotice::showSaveFailure (const PresetManager::Preset& notSaved, PresetFileSystem::Problem problem)
{
    show (quoted (notSaved) + " was not saved: " + reasonFor (problem), nullptr);
}

void PresetNotice::show (const juce::String& newText, std::function<void (bool)> newAnswer)
{
    // A question this one replaces goes unanswered: no.
    text = newText;
    answer = std::move (newAnswer);

    const auto isQuestion = answer != nullptr;
    replaceChoice.setVisible (isQuestion);
    cancelChoice.setVisible (isQuestion);
    okChoice.setVisible (! isQuestion);

    setVisible (true);
    repaint();
}

void PresetNotice::close (bool replace)
{
    // Hidden first: the save the answer starts may show a notice of its own.
    const auto toCall = std::exchange (answer, nullptr);
    text.clear();
    setVisible (false);

    // Called from the local copy, so a show() made inside the call can store a new answer without
    // replacing the function that is running.
    if (toCall != nullptr)
        toCall (replace);
}

void PresetNotice::mouseDown (const juce::MouseEvent&)
{
    // Anywhere on a message dismisses it; a question waits for its answer.
    if (answer == nullptr)
        close (false);
}

void PresetNotice::resized()
{
    // At the right, whichever are shown.
    auto row = getLocalBounds().reduced (margin, 0).removeFromBottom (choiceHeight + margin / 2).removeFromTop (choiceHeight);

    // Taken before removeFromRight() shrinks the row. In a panel 300 by 60 the row spans x 12 to
    // 288 and y 36 to 54: OK starts at 248, Cancel at 232 and Replace at 168. OK and Cancel share
    // the right end because show() never makes both visible.
    okChoice.setBounds (row.withLeft (row.getRight() - 40));
    cancelChoice.setBounds (row.removeFromRight (56));
    replaceChoice.setBounds (row.removeFromRight (64));
}

void PresetNotice::paint (juce::Graphics& g)
{
    paintPresetPanel (g, *this);

    g.setColour (findColour (presetListTextColourId, true));
    g.setFont (interfaceFont().withPointHeight (12.0f));
    // Leaves out the same bottom strip that resized() gives the buttons, so the text stays clear
    // of them.
    const auto textArea = getLocalBounds().reduced (margin, 0).withTrimmedTop (margin / 2).withTrimmedBottom (choiceHeight + margin / 2);
    g.drawFittedText (text, textArea, juce::Justification::centredLeft, 2, 1.0f);
}
} // namespace tarnoaudio
