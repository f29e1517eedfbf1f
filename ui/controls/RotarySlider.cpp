#include "ui/controls/RotarySlider.h"

#include "ui/look/ColourIds.h"

#include "BinaryData.h"

namespace tarnoaudio
{
namespace
{
// From lower left over the top to lower right, clockwise from 12 o'clock.
constexpr float startAngle = 1.25f * juce::MathConstants<float>::pi;
constexpr float endAngle = 2.75f * juce::MathConstants<float>::pi;

constexpr float arcInset = 3.5f;    // half the dot: the dot's outer edge touches the bounds
constexpr float arcThickness = 2.0f;
constexpr float dotDiameter = 7.0f;

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (arcThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Image decodeKnobImage (const char* data, int size)
{
    // The image cache decodes each once for every knob of every editor.
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

//==============================================================================
RotarySlider::RotarySliderLnf::RotarySliderLnf()
    : darkKnobImage (decodeKnobImage (BinaryData::rotary_dark_base_png, BinaryData::rotary_dark_base_pngSize)),
      lightKnobImage (decodeKnobImage (BinaryData::rotary_light_base_png, BinaryData::rotary_light_base_pngSize))
{
}

void RotarySlider::RotarySliderLnf::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                                      float start, float end, juce::Slider& slider)
{
    const auto r = static_cast<float> (width) * 0.5f;
    const juce::Point<float> centre (static_cast<float> (x) + r, static_cast<float> (y) + static_cast<float> (height) * 0.5f);
    const auto pointer = start + proportion * (end - start);
    const auto arcRadius = r - arcInset;

    g.setColour (slider.findColour (rotarySliderTrackColourId, true));
    strokeArc (g, centre, arcRadius, start, end);

    g.setColour (slider.findColour (rotarySliderValueColourId, true));
    strokeArc (g, centre, arcRadius, start, pointer);

    // The dot's centre lies on the arcs at the pointer angle.
    juce::Path dot;
    dot.addEllipse (-dotDiameter * 0.5f, -r, dotDiameter, dotDiameter);
    g.setColour (slider.findColour (rotarySliderThumbColourId, true));
    g.fillPath (dot, juce::AffineTransform::rotation (pointer).translated (centre));

    // The scheme says which knob by its knob-base colour: opaque black is the dark one.
    const auto& knob = slider.findColour (rotarySliderKnobBaseColourId, true) == juce::Colours::black ? darkKnobImage : lightKnobImage;
    const auto inset = 0.23f * r;
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    // 4 pixels down: the knob sits on the arcs' centre and its shadow falls below.
    const juce::Rectangle<float> area (static_cast<float> (x) + inset, static_cast<float> (y) + inset + 4.0f,
                                       juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset));

    if (knob.isValid())
        g.drawImage (knob, area, juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
RotarySlider::RotarySlider (ParameterManager& manager, const juce::String& parameterId, const juce::String& shortName)
    : LabelledSlider (shortName, ShiftDrag::isThreeTimesFiner)
{
    // This calls valueChanged, which gives the label its first value text.
    attach (manager, parameterId);

    setSliderStyle (RotaryHorizontalVerticalDrag);
    setSliderSnapsToMousePosition (false);
    setTextBoxStyle (NoTextBox, false, 0, 0);
    setLookAndFeel (&rotaryLookAndFeel);
    setRotaryParameters (startAngle, endAngle, true);
    setBufferedToImage (true);
}

RotarySlider::~RotarySlider()
{
    // The look-and-feel is a member and goes before juce::Slider does.
    setLookAndFeel (nullptr);
}

void RotarySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    if (isEnabled())
        startHover();
}

void RotarySlider::enablementChanged() { updateOpacity(); }
void RotarySlider::parentHierarchyChanged() { updateOpacity(); }

void RotarySlider::updateOpacity()
{
    // Whenever being enabled may change (its own state or its parents'), not
    // in paint: a property changed while painting asks for another paint.
    setAlpha (isEnabled() ? 1.0f : 0.5f);
}

void RotarySlider::setValueFromText (const juce::String& text)
{
    setValue (getValueFromText (text), juce::sendNotificationAsync);
    startHover();
}
} // namespace tarnoaudio
