#include "ui/controls/ParameterToggle.h"

namespace tarnoaudio
{
ParameterToggle::ParameterToggle (ParameterManager& manager, const juce::String& parameterId)
{
    // The attachment sets the toggle from the parameter before it listens to
    // the button, so this sends nothing.
    if (parameterId.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment> (manager, parameterId, *this);
}
} // namespace tarnoaudio
