#include "ui/controls/CurvedSlider.h"

#include "ui/help/ComponentProperties.h"
#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float arcRadius = 108.0f;
constexpr float thumbSize = 12.0f;
constexpr float strokeThickness = 4.0f;
constexpr float hitDistance = 24.0f;

const ParameterManager::ParamData* findRecord (const ParameterManager& manager, const juce::String& id)
{
    if (id.isEmpty())
        return nullptr;

    try
    {
        return &manager.getParamData (id);
    }
    catch (const std::out_of_range&)
    {
        return nullptr;
    }
}

void strokeArc (juce::Graphics& g, const juce::Path& arc)
{
    g.strokePath (arc, juce::PathStrokeType (strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

CurvedSlider::CurvedSlider (ParameterManager& manager, const juce::String& id, const juce::String& shortName, bool rightSide)
    : ControlAttachedLabelEmitter (shortName, 500.0f),
      parameterManager (manager),
      parameterId (id),
      record (findRecord (manager, id)),
      startAngle (rightSide ? 0.85f * pi : 1.15f * pi),
      endAngle (rightSide ? 0.15f * pi : 1.85f * pi),
      middleAngle (rightSide ? 0.5f * pi : 1.5f * pi)
{
    if (! isBound())
        return;

    gesture = std::make_unique<ChangeGesture> (parameterManager, parameterId);
    link = std::make_unique<ParameterToMessageThreadLink> (parameterManager, parameterId, [this] (float v) { showValue (v); });
    showValue (link->getLastValue());
    getProperties().set (COMPONENT_ATTACHED_PARAM_ID, parameterId);
}

// The gesture of a drag still open when the editor closes ends with it.
CurvedSlider::~CurvedSlider() = default;

juce::Point<float> CurvedSlider::centre() const noexcept
{
    return getLocalBounds().toFloat().getCentre();
}

bool CurvedSlider::isOnThumb (juce::Point<float> position) const noexcept
{
    return isBound() && thumbBounds.contains (position);
}

float CurvedSlider::proportionNearest (juce::Point<float> position) const noexcept
{
    // On a circular arc the nearest point lies on the position's own radius,
    // or is the nearer end when that radius misses the arc. The angle is
    // taken from the arc's middle, in (-pi, pi]: no wrap-around at either
    // end, so a mouse just past the bottom never reads as the top.
    const auto fromCentre = position - centre();
    const auto angle = std::atan2 (fromCentre.x, -fromCentre.y);
    const auto offset = std::remainder (angle - middleAngle, 2.0f * pi);
    return juce::jlimit (0.0f, 1.0f, 0.5f + offset / (endAngle - startAngle));
}

juce::Point<float> CurvedSlider::pointAt (float proportion) const noexcept
{
    return centre().getPointOnCircumference (arcRadius, startAngle + proportion * (endAngle - startAngle));
}

void CurvedSlider::showValue (float newValue)
{
    value = newValue;
    // The call the knobs' text function makes (this is no juce::Slider): a
    // value reads the same under every control and in the host.
    setHoverText (record->valueToText (value, 0));
    updateValueGeometry();
    repaint();
}

void CurvedSlider::updateValueGeometry()
{
    const auto c = centre();
    const auto proportion = record->range.convertTo0to1 (value);
    thumbBounds = juce::Rectangle<float> (thumbSize, thumbSize).withCentre (pointAt (proportion));
    const auto angle = startAngle + proportion * (endAngle - startAngle);

    valuePath.clear();
    valuePath.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, middleAngle, angle, true);
}

void CurvedSlider::resized()
{
    const auto c = centre();
    trackPath.clear();
    trackPath.addCentredArc (c.x, c.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);

    if (isBound())
        updateValueGeometry();
}

void CurvedSlider::paint (juce::Graphics& g)
{
    g.setColour (findColour (curvedSliderTrackColourId, true));
    strokeArc (g, trackPath);

    if (! isBound())
        return;

    g.setColour (findColour (curvedSliderValueColourId, true));
    strokeArc (g, valuePath);

    g.setColour (findColour (curvedSliderThumbColourId, true));
    g.fillEllipse (thumbBounds);
}

bool CurvedSlider::hitTest (int x, int y)
{
    if (! isBound())
        return false;

    const juce::Point<float> position (static_cast<float> (x), static_cast<float> (y));
    return pointAt (proportionNearest (position)).getDistanceFrom (position) < hitDistance;
}

void CurvedSlider::mouseDown (const juce::MouseEvent& e)
{
    if (isDragging || ! isOnThumb (e.position))
        return;

    isDragging = true;
    gesture->begin();
}

void CurvedSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDragging)
        return;

    const auto& range = record->range;
    const auto newValue = range.snapToLegalValue (range.convertFrom0to1 (proportionNearest (e.position)));

    // A host records every set as an edit, also one that changes nothing
    // (a drag past either end). The thumb follows when the change comes back
    // through the link.
    if (newValue != parameterManager.getParameterValue (parameterId))
        parameterManager.setParameterValue (parameterId, newValue);
}

void CurvedSlider::mouseUp (const juce::MouseEvent&)
{
    if (! isDragging)
        return;

    isDragging = false;
    gesture->end();
}

void CurvedSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! isOnThumb (e.position))
        return;

    // One gesture of its own, or part of the press's when it comes inside it:
    // hosts take edits only inside gestures.
    gesture->begin();
    parameterManager.resetParameterToDefault (parameterId);
    gesture->end();
}

void CurvedSlider::mouseMove (const juce::MouseEvent& e)
{
    if (isOnThumb (e.position))
        startHover();    // every move over the thumb restarts the count
    else if (isHovering())
        endHover();
}

void CurvedSlider::mouseExit (const juce::MouseEvent&)
{
    if (isHovering())
        endHover();
}
} // namespace tarnoaudio
