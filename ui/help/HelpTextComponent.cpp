#include "ui/help/HelpTextComponent.h"

#include "ui/look/ColourIds.h"
#include "ui/look/InterfaceFont.h"

namespace tarnoaudio
{
namespace
{
/** The component's own help text, else its parent's: a value label or an
    icon inside a control speaks for the control. One level only. */
juce::String helpTextFor (const juce::Component& component)
{
    const auto own = component.getHelpText();

    if (own.isNotEmpty())
        return own;

    if (const auto* parent = component.getParentComponent())
        return parent->getHelpText();

    return {};
}
} // namespace

HelpTextComponent::HelpTextComponent()
    : font (interfaceFont().withPointHeight (12.0f))
{
}

void HelpTextComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto newText = event.eventComponent != nullptr ? helpTextFor (*event.eventComponent) : defaultText;

    if (newText == text)
        return;

    text = newText;
    repaint();
}

void HelpTextComponent::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (findColour (helpTextColourId, true));
    g.drawFittedText (getShownText(), getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}
} // namespace tarnoaudio
