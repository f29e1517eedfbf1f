/*
 * Shows a processor's parameters as a plain list of named sliders. Slider moves go straight to the
 * parameter manager. Changes from elsewhere take a detour: the listener callback only sets a flag
 * on the row, and a 30 Hz timer later copies the value into the slider. The rows therefore have to
 * exist before the listeners are added and outlive their removal.
 */
#include "ui/ParameterListEditor.h"

namespace
{
constexpr int rowHeight = 32;
constexpr int nameWidth = 120;
} // namespace

ParameterListEditor::ParameterListEditor (juce::AudioProcessor& owner, tarnoaudio::ParameterManager& manager)
    : juce::AudioProcessorEditor (owner), parameters (manager)
{
    for (auto* hosted : owner.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (hosted);

        if (ranged == nullptr)
            continue;

        // `rows` owns the row, and it stays at this address, so the callback below can hold the
        // pointer.
        auto* row = rows.add (new Row());
        row->id = ranged->getParameterID();
        const auto& data = parameters.getParamData (row->id);

        row->name.setText (data.name, juce::dontSendNotification);
        addAndMakeVisible (row->name);

        auto& slider = row->slider;
        const auto& range = ranged->getNormalisableRange();
        // The converters first: the text box writes its text as soon as it
        // exists, and a value equal to the slider's start never rewrites it.
        slider.textFromValueFunction = [ranged] (double v) { return ranged->getText (ranged->convertTo0to1 (static_cast<float> (v)), 16); };
        slider.valueFromTextFunction = [ranged] (const juce::String& text) { return static_cast<double> (ranged->convertFrom0to1 (ranged->getValueForText (text))); };
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 80, rowHeight - 8);
        slider.setRange (range.start, range.end, range.interval > 0.0f ? range.interval : 1.0);
        // The default is stored normalised, while the slider works in plain units.
        slider.setDoubleClickReturnValue (true, range.convertFrom0to1 (ranged->getDefaultValue()));
        // Without notification, so that opening the editor does not write the value back to the
        // parameter.
        slider.setValue (parameters.getParameterValue (row->id), juce::dontSendNotification);

        const auto id = row->id;
        // Start and end bracket the whole drag, so the host can treat its many values as one
        // change.
        slider.onDragStart = [this, id] { parameters.beginChangeGesture (id); };
        slider.onDragEnd = [this, id] { parameters.endChangeGesture (id); };
        slider.onValueChange = [this, row] { parameters.setParameterValue (row->id, static_cast<float> (row->slider.getValue())); };
        addAndMakeVisible (slider);
    }

    // Only once the rows are complete: listeners may be called from any thread.
    for (auto* row : rows)
        parameters.addListener (row->id, this);

    setResizable (true, false);
    // The extra 16 is the 8-pixel border at the top and bottom: ten rows make 336.
    setSize (460, rowHeight * rows.size() + 16);
    startTimerHz (30);
}

ParameterListEditor::~ParameterListEditor()
{
    // Timer and listeners both use the rows, so both are stopped before the members are destroyed.
    stopTimer();

    for (auto* row : rows)
        parameters.removeListener (row->id, this);
}

// Reads only the list and the ids, which stay fixed once listeners are added. An unknown id gives
// null.
ParameterListEditor::Row* ParameterListEditor::findRow (const juce::String& id)
{
    for (auto* row : rows)
        if (row->id == id)
            return row;

    return nullptr;
}

void ParameterListEditor::parameterValueChanged (const juce::String& id, float)
{
    // Any thread: only mark the row; the timer reads the value then, so a
    // row never shows a value older than the parameter's.
    if (auto* row = findRow (id))
        row->changed.store (true);
}

void ParameterListEditor::timerCallback()
{
    // The mouse test comes first: during a drag the flag is not consumed, and the update follows
    // after release. The flag is cleared before the value is read, so a change arriving in between
    // marks the row again for the next tick.
    for (auto* row : rows)
        if (! row->slider.isMouseButtonDown() && row->changed.exchange (false))
            row->slider.setValue (parameters.getParameterValue (row->id), juce::dontSendNotification);
}

void ParameterListEditor::resized()
{
    auto area = getLocalBounds().reduced (8);

    for (auto* row : rows)
    {
        auto line = area.removeFromTop (rowHeight);
        row->name.setBounds (line.removeFromLeft (nameWidth));
        // The slider takes what the name leaves: 444 - 120 = 324 pixels at the initial width.
        row->slider.setBounds (line);
    }
}

void ParameterListEditor::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
