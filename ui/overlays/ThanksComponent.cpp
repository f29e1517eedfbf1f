/*
 * Shows a fixed-size box centred over a dimmed background and hides itself on the close button or
 * a press outside the box. The constructor fills in the texts and callbacks, resized() works out
 * the box and places the children from it, and paint() and mouseDown() use that same box. Closing
 * only makes the component invisible, so it can be shown again.
 */
#include "ui/overlays/ThanksComponent.h"

#include "core/ProductConstants.h"
#include "ui/look/ColourIds.h"
#include "ui/look/InterfaceFont.h"

#include "BinaryData.h"

namespace tarnoaudio
{
namespace
{
constexpr int boxWidth = 400, boxHeight = 250;
constexpr float boxCornerSize = 25.0f;
constexpr float dimming = 0.4f;
} // namespace

ThanksComponent::ThanksComponent (juce::String name, juce::String url, Launcher launcherToUse)
    : pluginName (std::move (name)), websiteUrl (std::move (url)), launcher (std::move (launcherToUse))
{
    addAndMakeVisible (closeButton);
    closeButton.setIcon (juce::Drawable::createFromImageData (BinaryData::close_icon_svg, BinaryData::close_icon_svgSize));
    closeButton.onClick = [this] { setVisible (false); };

    // Each entry refers to a label member, so the loop below sets up the members themselves, not
    // copies.
    const struct { juce::Label& label; juce::String text; float pointHeight; } lines[] {
        { thanksLabel, "Thanks for using '" + pluginName + "'", 20.0f },
        { freeLabel, "", 14.0f },
        { moreLabel, "For more plugins by " + juce::String (product::makerName) + ", click here:", 14.0f },
    };

    for (const auto& line : lines)
    {
        line.label.setText (line.text, juce::dontSendNotification);
        line.label.setFont (interfaceFont().withPointHeight (line.pointHeight));
        line.label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (line.label);
    }

    addAndMakeVisible (websiteButton);
    websiteButton.onClick = [this] { launcher (juce::URL (websiteUrl)); };
}

void ThanksComponent::resized()
{
    // An area of 800 by 500 puts the box at (200, 125). In one smaller than the box the corner
    // turns negative and the box overhangs on both sides.
    box = { getWidth() / 2 - boxWidth / 2, getHeight() / 2 - boxHeight / 2, boxWidth, boxHeight };

    closeButton.setBounds (box.getX() + 377, box.getY() + 12, 10, 10);
    thanksLabel.setBounds (box.getX(), box.getY() + 45, box.getWidth(), 32);
    freeLabel.setBounds (box.getX(), box.getY() + 77, box.getWidth(), 20);
    moreLabel.setBounds (box.getX(), box.getY() + 165, box.getWidth(), 20);
    websiteButton.setBounds (box.getX() + 118, box.getY() + 197, 164, 24);
}

void ThanksComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (dimming));

    g.setColour (findColour (thanksBackgroundColourId, true));
    g.fillRoundedRectangle (box.toFloat(), boxCornerSize);

    // Here, so the texts follow a scheme switch (a colour that does not
    // change repaints nothing).
    const auto textColour = findColour (thanksTextColourId, true);

    for (auto* label : { &thanksLabel, &freeLabel, &moreLabel })
        label->setColour (juce::Label::textColourId, textColour);
}

void ThanksComponent::mouseDown (const juce::MouseEvent& e)
{
    // The test uses the plain rectangle, so a press in the cut-off part of a rounded corner counts
    // as inside.
    if (! box.toFloat().contains (e.position))
        setVisible (false);
}
} // namespace tarnoaudio
