#pragma once

#include "ui/attachments/SliderAttachment.h"
#include "ui/help/ControlAttachedLabelEmitter.h"

#include <memory>

namespace tarnoaudio
{
/** What the knobs share: a juce::Slider bound to one parameter through a
    slider attachment, naming it to the host, and feeding the label under it
    (its name, or its value text while hovered).

    A drag is one host gesture from press to release, whatever modifier keys
    change meanwhile: a change of speed (Shift, where it makes the drag
    finer) takes effect from where the knob is, and no other key does
    anything mid-drag (JUCE's velocity mode, which Alt, Ctrl or Cmd would
    switch on, is never used). A reset click (Alt, or a double click) resets
    only when it starts a gesture. */
class LabelledSlider : public juce::Slider,
                       public ControlAttachedLabelEmitter
{
public:
    // Both bases take listeners: the slider's and the label's.
    using juce::Slider::addListener;
    using juce::Slider::removeListener;
    using ControlAttachedLabelEmitter::addListener;
    using ControlAttachedLabelEmitter::removeListener;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** Hands the label the value text of the slider's value: the parameter's
        own text, through the slider's text function. Nothing while unbound. */
    void valueChanged() override;

protected:
    /** What Shift does to a drag. */
    enum class ShiftDrag { keepsTheSpeed, isThreeTimesFiner };

    LabelledSlider (const juce::String& shortName, ShiftDrag shiftDrag);

    /** Binds the slider to the parameter; an empty id leaves it unbound. Called
        by the subclass's constructor, so the attachment's first valueChanged
        reaches the subclass. Throws std::out_of_range for an unknown id. */
    void attach (ParameterManager& manager, const juce::String& parameterId);

private:
    void startedDragging() override;
    void stoppedDragging() override;
    int dragPixelsFor (juce::ModifierKeys mods) const noexcept;
    double dragDistance (juce::Point<float> from, juce::Point<float> to) const noexcept;

    std::unique_ptr<SliderAttachment> attachment;
    const ShiftDrag shiftDrag;

    // Between JUCE's drag start and end. The drag runs at one speed from its
    // anchor (the mouse and the proportion of the range there) until the
    // speed changes; the anchor then moves to where the drag is.
    bool isDragging = false;
    juce::Point<float> anchorPosition, lastDragPosition;
    double anchorProportion = 0.0, dragProportion = 0.0;
    int dragPixels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelledSlider)
};
} // namespace tarnoaudio
