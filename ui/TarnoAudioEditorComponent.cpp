/*
 * Builds and lays out the plug-in's main panel. The constructor hands the sliders, toggles and
 * meters what they read from the processor, then adds them as children, where the order of adding
 * decides what covers what and who gets a click first. resized() places them from one table of
 * mostly fixed coordinates. The power toggle's state drives the bypass cover and the meters, and
 * the preset window is opened and closed as an overlay over the same panel.
 */
#include "ui/TarnoAudioEditorComponent.h"

#include "core/ProductConstants.h"
#include "core/TarnoAudioAudioProcessor.h"

#include "BinaryData.h"

namespace
{
// Parses an embedded image into a drawable the caller owns; JUCE returns null for bytes it cannot
// read as an image. BinaryData gives sizes as int, hence the cast.
std::unique_ptr<juce::Drawable> icon (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
}

/** A knob's value label: under it, 5 pixels wider on each side. */
juce::Rectangle<int> labelUnder (juce::Rectangle<int> knob, int y)
{
    // The drive knob at x 204, 58 wide, with y 379 gives { 199, 379, 68, 18 }. The caller picks y,
    // so a label may overlap its knob: this one starts 9 pixels above the knob's bottom edge at
    // 388. The floor of 0 keeps a width from going negative.
    return { knob.getX() - 5, y, juce::jmax (0, knob.getWidth() + 10), 18 };
}
} // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// presetManager is dereferenced for several of them, so it must be declared before those and must
// not be null.
TarnoAudioEditorComponent::TarnoAudioEditorComponent (TarnoAudioAudioProcessor& p)
    : audioProcessor (p),
      presetManager (audioProcessor.getPresetManager()),
      presetCombo (*presetManager, &presetWindow, &windowCloser),
      presetWindow (*presetManager),
      powerToggle (p.getParameterManager(), "power"),
      themeToggle (p.getParameterManager(), "colour_scheme"),
      presetNotice (*presetManager),
      thanksComponent (juce::String (tarnoaudio::product::productName), juce::String (tarnoaudio::product::websiteAddress)),
      inputMeterLeft (p, 0, 0),
      inputMeterRight (p, 1, 0),
      outputMeterLeft (p, 0, 1),
      outputMeterRight (p, 1, 1),
      gainReductionMeter (p),
      heatSlider (p.getParameterManager(), "compression", "heat"),
      inGainSlider (p.getParameterManager(), "in_gain", "in", false),
      outGainSlider (p.getParameterManager(), "out_gain", "out", true),
      driveSlider (p.getParameterManager(), "drive", "drive"),
      sheenSlider (p.getParameterManager(), "eq_sheen", "sheen"),
      girthSlider (p.getParameterManager(), "eq_girth", "girth"),
      cupSlider (p.getParameterManager(), "eq_cup", "cup"),
      washSlider (p.getParameterManager(), "amb_wash", "wash"),
      callSlider (p.getParameterManager(), "amb_call", "call"),
      painSlider (p.getParameterManager(), "amb_duck", "pain"),
      duckingMeter (p)
{
    setWantsKeyboardFocus (true);

    // Without a help argument the child's help text is left untouched. Overlays that start hidden
    // go through addChildComponent instead, because this lambda makes its child visible at once.
    const auto add = [this] (juce::Component& child, const char* help = nullptr) {
        if (help != nullptr)
            child.setHelpText (help);

        addAndMakeVisible (child);
    };

    // In stacking order, bottom first.
    add (themeToggle);

    settingsButton.setIcon (icon (BinaryData::settings_icon_svg, BinaryData::settings_icon_svgSize));
    settingsButton.onClick = [this] { thanksComponent.setVisible (true); };
    add (settingsButton, "Opens information regarding your license.");

    add (inputMeterLeft, "Shows input level, post input gain.");
    add (inputMeterRight, "Shows input level, post input gain.");
    add (outputMeterLeft, "Shows output level, post output gain.");
    add (outputMeterRight, "Shows output level, post output gain.");
    add (gainReductionMeter, "Shows amount of gain reduction.");

    // Added after gainReductionMeter because it sits inside that meter's bounds, 12 pixels in on
    // each side, and has to lie on top.
    add (heatSlider, "Sets threshold of the compressor and limiter.");
    heatLabel.setPointHeight (16.0f);
    add (heatLabel);

    add (driveSlider, "Adds saturation to the compressed signal.");
    add (driveLabel);
    add (sheenSlider, "Adds presence and air post compression.");
    add (sheenLabel);
    add (girthSlider, "Adds warmth and depth post compression.");
    add (girthLabel);
    add (cupSlider, "Excited lo-fi band limiting post compression.");
    add (cupLabel);
    add (washSlider, "Adjusts the reverb length and volume.");
    add (washLabel);
    add (callSlider, "Adjusts the delay feedback, width, and volume.");
    add (callLabel);
    add (painSlider, "Adds internal sidechain compression to the reverb/delay signal.");
    add (painLabel);
    // The dot overlaps the top right corner of the pain knob by 4 by 2 pixels, so it is added
    // after painSlider to be painted over it.
    add (duckingMeter);

    // It hears every move over the content and its children.
    addMouseListener (&helpText, true);
    add (helpText);
    helpText.setDefaultText ("Here you will find information about the control you hover.");

    inGainLabel.setPointHeight (14.0f);
    add (inGainLabel);
    add (inGainSlider, "Adds/Removes gain to the signal before compression.");
    outGainLabel.setPointHeight (14.0f);
    add (outGainLabel);
    // Both gain sliders get identical bounds in resized(). This one is added later, so it lies
    // above inGainSlider and is asked first whether a click is its own.
    add (outGainSlider, "Adds/Removes gain to the signal after compression.");

    add (presetCombo, "Allows you to choose a preset to load.");
    addChildComponent (presetWindow);

    // This button, nextButton and saveButton lie within presetCombo's bounds, so they must follow
    // it in the stacking order or the combo would receive their clicks.
    previousButton.setIcon (icon (BinaryData::arrow_left_svg, BinaryData::arrow_left_svgSize));
    previousButton.onClick = [this] { presetManager->selectAdjacentPreset (false); };
    add (previousButton);
    nextButton.setIcon (icon (BinaryData::arrow_right_svg, BinaryData::arrow_right_svgSize));
    nextButton.onClick = [this] { presetManager->selectAdjacentPreset (true); };
    add (nextButton);
    saveButton.setIcon (icon (BinaryData::save_icon_svg, BinaryData::save_icon_svgSize));
    saveButton.onClick = [this] { presetManager->savePreset ({}); };
    add (saveButton);

    windowCloser.onClose = [this] {
        if (presetWindow.isVisible())
            presetWindow.setVisible (false);
    };
    addChildComponent (windowCloser);
    // Covers the whole panel when shown, and so lies above the controls added so far.
    addChildComponent (bypassComponent);

    // Runs for the user's clicks and for values from the host alike: the
    // toggle's attachment sets it with a synchronous notification.
    powerToggle.onStateChange = [this] { coverWhilePowerIsOff(); };
    // The meters are set from the toggle's current state, so this has to run once the toggle
    // already holds its new value.
    powerToggle.onClick = [this] {
        closePresetWindow();
        enableMetersWhilePowerIsOn();
    };
    // Added after bypassComponent so that it stays above the cover; underneath, it could not be
    // clicked to turn the power back on.
    add (powerToggle, "Bypasses the processing of the plugin.");

    addChildComponent (presetNotice);
    // Added last, so when the settings button shows it, it lies over everything else, the power
    // toggle included.
    addChildComponent (thanksComponent);

    // The toggle took its first value before it had these actions: an
    // editor opened while power is off starts covered, its meters off.
    coverWhilePowerIsOff();
    enableMetersWhilePowerIsOn();
}

TarnoAudioEditorComponent::~TarnoAudioEditorComponent()
{
    // The help line is a member and goes before the content's own listener
    // list does, which would otherwise hold it until then.
    removeMouseListener (&helpText);
}

void TarnoAudioEditorComponent::closePresetWindow()
{
    // With the window already hidden, windowCloser is left as it is.
    if (! presetWindow.isVisible())
        return;

    // The two go together: windowCloser spans the whole panel, and left visible it would stay
    // stacked over the controls beneath it.
    presetWindow.setVisible (false);
    windowCloser.setVisible (false);
}

void TarnoAudioEditorComponent::coverWhilePowerIsOff()
{
    // Derived from the toggle rather than flipped, so repeated calls do no harm. JUCE also reports
    // hovering and pressing as button state changes, so this runs more often than the power
    // changes.
    bypassComponent.setVisible (! powerToggle.getToggleState());
}

// The meters are of different classes, so the list names juce::Component* explicitly; a bare
// braced list of mixed pointer types would not compile.
void TarnoAudioEditorComponent::enableMetersWhilePowerIsOn()
{
    // The ducking dot keeps reading: the ambience it shows keeps its tail.
    for (auto* meter : std::initializer_list<juce::Component*> { &inputMeterLeft, &inputMeterRight, &outputMeterLeft,
                                                                  &outputMeterRight, &gainReductionMeter })
        meter->setEnabled (powerToggle.getToggleState());
}

// Only the three full-size overlays and the help line follow the component's size; everything else
// stays at its coordinates however large the panel becomes.
void TarnoAudioEditorComponent::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The right channel's meters reuse these rectangles with a new x: 39 plus 6 wide ends at 45,
    // and the next starts at 49, leaving a gap of 4.
    const juce::Rectangle<int> gainSliders { 118, 122, 230, 230 }, inputMeter { 39, 122, 6, 259 }, outputMeter { 416, 122, 6, 259 };
    const juce::Rectangle<int> drive { 204, 330, 58, 58 }, sheen { 36, 430, 48, 48 }, girth { 102, 430, 48, 48 },
                               cup { 167, 430, 48, 48 }, wash { 254, 430, 48, 48 }, call { 319, 430, 48, 48 },
                               pain { 381, 430, 48, 48 };

    // Row order here does not affect stacking, which the constructor settles. A new child needs a
    // row as well as an add() call, or it keeps its empty bounds and never shows. At a width of
    // 470 the help line is 430 wide; below 40 its width stops at 0.
    const struct { juce::Component& component; juce::Rectangle<int> bounds; } layout[] {
        { bypassComponent,    { 0, 0, w, h } },
        { powerToggle,        { 31, 29, 20, 20 } },
        { presetCombo,        { 78, 29, 316, 20 } },
        { presetWindow,       { 78, 51, 316, 200 } },
        { presetNotice,       { 78, 51, 316, 56 } },
        { previousButton,     { 85, 35, 5, 8 } },
        { nextButton,         { 97, 35, 5, 8 } },
        { saveButton,         { 374, 32, 11, 14 } },
        { windowCloser,       { 0, 0, w, h } },
        { inGainSlider,       gainSliders },
        { outGainSlider,      gainSliders },
        { inGainLabel,        { 87, 316, 70, 16 } },
        { outGainLabel,       { 313, 316, 70, 16 } },
        { themeToggle,        { 0, 0, 30, 20 } },
        { settingsButton,     { 416, 30, 17, 17 } },
        { thanksComponent,    { 0, 0, w, h } },
        { inputMeterLeft,     inputMeter },
        { inputMeterRight,    inputMeter.withX (49) },
        { outputMeterLeft,    outputMeter },
        { outputMeterRight,   outputMeter.withX (426) },
        { gainReductionMeter, { 164, 166, 142, 142 } },
        { heatSlider,         { 176, 178, 118, 118 } },
        { heatLabel,          { 188, 120, 91, 19 } },
        { driveSlider,        drive },
        { driveLabel,         labelUnder (drive, 379) },
        { sheenSlider,        sheen },
        { sheenLabel,         labelUnder (sheen, 477) },
        { girthSlider,        girth },
        { girthLabel,         labelUnder (girth, 477) },
        { cupSlider,          cup },
        { cupLabel,           labelUnder (cup, 477) },
        { washSlider,         wash },
        { washLabel,          labelUnder (wash, 477) },
        { callSlider,         call },
        { callLabel,          labelUnder (call, 477) },
        { painSlider,         pain },
        { duckingMeter,       { 425, 425, 7, 7 } },
        { painLabel,          labelUnder (pain, 477) },
        { helpText,           { 20, 509, juce::jmax (0, w - 40), 35 } },
    };

    // The items are const, but their component member is a reference, so setBounds can still
    // change the child it refers to.
    for (const auto& item : layout)
        item.component.setBounds (item.bounds);
}
