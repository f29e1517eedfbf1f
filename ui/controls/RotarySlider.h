#pragma once

#include "ui/controls/LabelledSlider.h"

namespace tarnoaudio
{
/** The 270-degree knob: a track arc, a value arc and a dot on them around
    the scheme's knob image. Right and up turn it up, 250 pixels for the
    whole range; with Shift held the drag is three times finer, and pressing
    or releasing Shift mid-drag carries on from where the knob is. Bound to
    its parameter through a slider attachment (an empty id leaves it
    unbound). Drawn at half opacity while disabled; buffered to an image, so
    repaints around it do not redraw it. */
class RotarySlider : public LabelledSlider
{
public:
    /** Draws the knob from the colour ids of the editor's scheme, found
        through the slider's parents. */
    class RotarySliderLnf : public juce::LookAndFeel_V4
    {
    public:
        RotarySliderLnf();

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float proportion,
                               float startAngle, float endAngle, juce::Slider&) override;

    private:
        juce::Image darkKnobImage, lightKnobImage;
    };

    /** Throws std::out_of_range for a non-empty id the manager does not know. */
    RotarySlider (ParameterManager& manager, const juce::String& parameterId, const juce::String& shortName);
    ~RotarySlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void parentHierarchyChanged() override;
    void setValueFromText (const juce::String& text) override;

private:
    void updateOpacity();

    RotarySliderLnf rotaryLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotarySlider)
};
} // namespace tarnoaudio
