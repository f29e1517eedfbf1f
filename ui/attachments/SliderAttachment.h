#pragma once

#include "ui/attachments/ChangeGesture.h"
#include "ui/attachments/ParameterToMessageThreadLink.h"

namespace tarnoaudio
{
/** Binds a juce::Slider to one parameter both ways. The slider gets the
    parameter's range (its own mapping, skew and snapping), its default as the
    double-click and Alt-click value, and its value texts. A drag is one host
    gesture from press to release; a reset to the default, or any change made
    outside a drag, is one gesture too; a drag still open when the attachment
    is destroyed is ended then. Values from the parameter move the slider on
    the message thread and are not sent back. The manager and the slider must
    outlive the attachment; message thread only. */
class SliderAttachment : private juce::Slider::Listener
{
public:
    /** Throws std::out_of_range for an id the manager does not know. */
    SliderAttachment (ParameterManager& manager, const juce::String& parameterId, juce::Slider& slider);
    ~SliderAttachment() override;

    /** Parameter to slider, without sending it back. */
    void setSliderValue (float value);

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    ParameterManager& manager;
    juce::Slider& slider;
    ChangeGesture gesture;
    ParameterToMessageThreadLink link;
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderAttachment)
};
} // namespace tarnoaudio
