#include "ui/help/SliderAttachedLabel.h"

#include "ui/look/ColourIds.h"

namespace tarnoaudio
{
SliderAttachedLabel::SliderAttachedLabel (ControlAttachedLabelEmitter& e)
    : emitter (e)
{
    // Labels lie over their knobs' edges: every click goes to what is below.
    setInterceptsMouseClicks (false, false);
    emitter.addListener (this);
}

SliderAttachedLabel::~SliderAttachedLabel()
{
    emitter.removeListener (this);
}

void SliderAttachedLabel::labelTextChanged (const juce::String& newText)
{
    text = newText;
    repaint();
}

void SliderAttachedLabel::paint (juce::Graphics& g)
{
    g.setColour (findColour (sliderLabelTextColourId, true));
    g.setFont (font);
    g.drawText (text, getLocalBounds().toFloat(), justification, true);
}
} // namespace tarnoaudio
