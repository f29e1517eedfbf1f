#include "ui/attachments/ChangeGesture.h"

namespace tarnoaudio
{
ChangeGesture::ChangeGesture (ParameterManager& m, const juce::String& parameterId)
    : manager (m), paramId (parameterId)
{
    // Checked now: the destructor may have to end the gesture and must not throw.
    manager.getParamData (paramId);
}

ChangeGesture::~ChangeGesture()
{
    if (isOpen())
        manager.endChangeGesture (paramId);
}

void ChangeGesture::begin()
{
    if (depth++ == 0)
        manager.beginChangeGesture (paramId);
}

void ChangeGesture::end()
{
    if (depth > 0 && --depth == 0)
        manager.endChangeGesture (paramId);
}
} // namespace tarnoaudio
