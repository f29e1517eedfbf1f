// tb_screenshots OUT_FOLDER: the editor window as a user sees it, at scale 1
// and 2 in both colour schemes, painted in software without a display:
// editor-dark-1x.png, editor-dark-2x.png, editor-light-1x.png, editor-light-2x.png.

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "tools/support/PngFile.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

#include <iostream>

namespace
{
bool writeScreenshots (const juce::File& folder)
{
    TarnoAudioAudioProcessor processor;
    auto& parameters = processor.getParameterManager();

    for (const auto& [schemeName, schemeValue] : { std::pair { "dark", 0.0f }, std::pair { "light", 1.0f } })
    {
        parameters.setParameterValue ("colour_scheme", schemeValue);
        TarnoAudioAudioProcessorEditor editor (processor);

        for (const int scale : { 1, 2 })
        {
            editor.setSize (TarnoAudioAudioProcessorEditor::baseWidth * scale, TarnoAudioAudioProcessorEditor::baseHeight * scale);
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
            const auto file = folder.getChildFile (juce::String ("editor-") + schemeName + "-" + juce::String (scale) + "x.png");

            if (! tarnoaudio::tools::writePng (image, file))
            {
                std::cerr << "tb_screenshots: cannot write " << file.getFullPathName() << "\n";
                return false;
            }

            std::cout << file.getFullPathName() << "\n";
        }
    }

    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: tb_screenshots OUT_FOLDER\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceGui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "tb_screenshots: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The editor as a fresh installation shows it: the processor's data
    // folder (presets, the default preset) in a scratch folder, never the user's.
    const tbtest::ScopedDataHome dataHome;
    return writeScreenshots (folder) ? 0 : 1;
}
