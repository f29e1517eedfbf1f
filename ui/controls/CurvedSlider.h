#pragma once

#include "ui/attachments/ChangeGesture.h"
#include "ui/attachments/ParameterToMessageThreadLink.h"
#include "ui/help/ControlAttachedLabelEmitter.h"

#include <memory>

namespace tarnoaudio
{
/** A gain control whose thumb slides along an arc of radius 108 around the
    middle of its bounds: the left arc (input) or the right arc (output), each
    126 degrees from the bottom (minimum) to the top (maximum), with the
    stretch from the arc's middle to the thumb highlighted.

    The thumb is what takes presses: a drag from it follows the point of the
    arc nearest to the mouse, a double click on it returns the parameter to
    its default; each is one host gesture. Elsewhere within 24 pixels of the
    arc presses are swallowed, further away they pass to what lies behind
    (the input and output sliders share one square). Changes from any thread
    reach the thumb on the message thread.

    A slider whose id is empty or unknown is unbound: it draws its track
    only, takes no presses and sends nothing. */
class CurvedSlider : public juce::Component,
                     public ControlAttachedLabelEmitter
{
public:
    CurvedSlider (ParameterManager& manager, const juce::String& parameterId, const juce::String& shortName, bool isRightSide);
    ~CurvedSlider() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isBound() const noexcept { return record != nullptr; }
    bool isOnThumb (juce::Point<float> position) const noexcept;
    juce::Point<float> centre() const noexcept;
    float proportionNearest (juce::Point<float> position) const noexcept;
    juce::Point<float> pointAt (float proportion) const noexcept;
    void showValue (float newValue);
    void updateValueGeometry();

    ParameterManager& parameterManager;
    const juce::String parameterId;
    const ParameterManager::ParamData* record = nullptr;
    // Clockwise from 12 o'clock; the right arc's angles fall from bottom to top.
    const float startAngle, endAngle, middleAngle;

    juce::Path trackPath, valuePath;
    juce::Rectangle<float> thumbBounds;
    float value = 0.0f;
    bool isDragging = false;

    std::unique_ptr<ChangeGesture> gesture;
    // Last: it calls showValue until it goes.
    std::unique_ptr<ParameterToMessageThreadLink> link;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurvedSlider)
};
} // namespace tarnoaudio
