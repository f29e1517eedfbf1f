#include "ui/attachments/SliderAttachment.h"

namespace tarnoaudio
{
namespace
{
using Kind = ParameterManager::ParamData::Kind;

/** The texts come from the record's converters on every use, so they stay
    the one source of every value text. */
void setTextFunctions (juce::Slider& slider, const ParameterManager::ParamData& record)
{
    const auto* r = &record;

    switch (record.kind)
    {
        case Kind::Float:
            slider.valueFromTextFunction = [r] (const juce::String& t) { return static_cast<double> (r->textToValue (t)); };
            slider.textFromValueFunction = [r] (double v) { return r->valueToText (static_cast<float> (v), 0); };
            break;

        case Kind::Choice:
            slider.valueFromTextFunction = [r] (const juce::String& t) { return static_cast<double> (r->textToIndex (t)); };
            slider.textFromValueFunction = [r] (double v) { return r->indexToText (static_cast<int> (v), 0); };
            break;

        case Kind::Bool:
            slider.valueFromTextFunction = [r] (const juce::String& t) { return r->textToBool (t) ? 1.0 : 0.0; };
            slider.textFromValueFunction = [r] (double v) { return r->boolToText (v != 0.0, 0); };
            break;

        case Kind::Int:
            break;
    }
}

/** The parameter's own range in the slider's double form: positions, skew
    and snapping follow the record's range exactly, a custom mapping included. */
juce::NormalisableRange<double> sliderRange (const juce::NormalisableRange<float>& range)
{
    // Each function works on its own copy, with the bounds the slider passes.
    auto withBounds = [range] (double start, double end)
    {
        auto copy = range;
        copy.start = static_cast<float> (start);
        copy.end = static_cast<float> (end);
        return copy;
    };

    juce::NormalisableRange<double> result (
        range.start, range.end,
        [withBounds] (double start, double end, double proportion)
        { return static_cast<double> (withBounds (start, end).convertFrom0to1 (static_cast<float> (proportion))); },
        [withBounds] (double start, double end, double value)
        { return static_cast<double> (withBounds (start, end).convertTo0to1 (static_cast<float> (value))); },
        [withBounds] (double start, double end, double value)
        { return static_cast<double> (withBounds (start, end).snapToLegalValue (static_cast<float> (value))); });

    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

SliderAttachment::SliderAttachment (ParameterManager& m, const juce::String& parameterId, juce::Slider& s)
    : manager (m),
      slider (s),
      gesture (m, parameterId),
      link (m, parameterId, [this] (float v) { setSliderValue (v); })
{
    const auto& record = manager.getParamData (parameterId);
    setTextFunctions (slider, record);
    slider.setDoubleClickReturnValue (true, static_cast<double> (record.defaultValue), juce::ModifierKeys::altModifier);
    slider.setNormalisableRange (sliderRange (record.range));

    link.sendCurrentValue();
    // A slider subclass refreshes what it derives from its value even when
    // the value did not move.
    slider.valueChanged();
    // Last, so nothing above reaches this attachment's slider callbacks.
    slider.addListener (this);
}

SliderAttachment::~SliderAttachment()
{
    slider.removeListener (this);
    // The gesture, if a drag is still open, ends as it goes.
}

void SliderAttachment::setSliderValue (float value)
{
    const juce::ScopedValueSetter<bool> writing (updating, true);
    slider.setValue (static_cast<double> (value), juce::sendNotificationSync);
}

void SliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (updating)
        return;

    // A change that comes without drag notifications (typed in, or a reset
    // from a slider that sends none) is a gesture of its own.
    const auto standalone = ! gesture.isOpen();

    if (standalone)
        gesture.begin();

    manager.setParameterValue (link.getParameterId(), static_cast<float> (slider.getValue()));

    if (standalone)
        gesture.end();
}

void SliderAttachment::sliderDragStarted (juce::Slider*) { gesture.begin(); }
void SliderAttachment::sliderDragEnded (juce::Slider*) { gesture.end(); }
} // namespace tarnoaudio
