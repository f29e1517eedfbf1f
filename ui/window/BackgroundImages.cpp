#include "ui/window/BackgroundImages.h"

#include "BinaryData.h"

namespace tarnoaudio
{
const juce::Image& BackgroundImages::get (Scheme scheme)
{
    const auto isDark = scheme == Scheme::dark;
    auto& image = isDark ? dark : light;

    if (image.isNull())
    {
        const auto* data = isDark ? BinaryData::bg_dark_png : BinaryData::bg_light_png;
        const auto size = isDark ? BinaryData::bg_dark_pngSize : BinaryData::bg_light_pngSize;
        const auto decoded = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));

        // The artwork is opaque: without an alpha channel, painting it is a copy.
        if (decoded.isValid())
            image = decoded.convertedToFormat (juce::Image::RGB);
    }

    return image;
}
} // namespace tarnoaudio
