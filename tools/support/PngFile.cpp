/*
 * Writes an image as a PNG file and reports whether all of it arrived.
 */
#include "tools/support/PngFile.h"

namespace tarnoaudio::tools
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
        return false;

    // Flushed first, so that the status covers the buffered bytes too.
    out.flush();
    return out.getStatus().wasOk();
}
} // namespace tarnoaudio::tools
