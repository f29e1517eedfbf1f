#include "ui/look/InterfaceFont.h"

#include "BinaryData.h"

namespace tarnoaudio
{
const juce::Font& interfaceFont()
{
    // Loaded from memory for this process only; nothing is installed.
    static const juce::Font font { juce::Typeface::createSystemTypefaceFor (BinaryData::MontserratRegular_ttf,
                                                                            static_cast<size_t> (BinaryData::MontserratRegular_ttfSize)) };
    return font;
}
} // namespace tarnoaudio
