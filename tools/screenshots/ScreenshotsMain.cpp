// tb_screenshots OUT_FOLDER: the editor window as a user sees it, at scale 1
// and 2 in both colour schemes, painted in software without a display:
// editor-dark-1x.png, editor-dark-2x.png, editor-light-1x.png, editor-light-2x.png.
// With an X display, also the window as the screen shows it, at scale 1 and
// 2, once as the editor chooses to render and once taking any working
// OpenGL (a software renderer too), named by the way it rendered:
// screen-software-1x.png, screen-opengl-1x.png and their 2x.

#include "core/TarnoAudioAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ScopedDataHome.h"
#include "tools/support/PngFile.h"
#include "ui/window/OpenGLAvailability.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"
#include "window/ScreenGrab.h"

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

bool writeScreenGrabs (const juce::File& folder)
{
    TarnoAudioAudioProcessor processor;
    juce::StringArray written;
    // The pointer in the screen's far corner, off the window: no control is hovered.
    if (const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        juce::Desktop::setMousePosition (screen->totalArea.getBottomRight() - juce::Point<int> (1, 1));

    for (const auto use : { tarnoaudio::OpenGLUse::hardwareOnly, tarnoaudio::OpenGLUse::softwareRenderersToo })
    {
        tarnoaudio::setOpenGLUse (use);
        TarnoAudioAudioProcessorEditor editor (processor);
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        // Its OpenGL context is made once the window is on the screen.
        const juce::String path = editor.isRenderingWithOpenGL() ? "opengl" : "software";

        if (written.contains (path))
            continue;

        written.add (path);

        for (const int scale : { 1, 2 })
        {
            editor.setSize (TarnoAudioAudioProcessorEditor::baseWidth * scale, TarnoAudioAudioProcessorEditor::baseHeight * scale);
            // Paints, OpenGL frames and the meters' first moves delivered.
            tbtest::pumpMessages (1500);
            const auto file = folder.getChildFile ("screen-" + path + "-" + juce::String (scale) + "x.png");

            if (! tarnoaudio::tools::writePng (windowtest::grabScreen (editor.getScreenBounds()), file))
            {
                std::cerr << "tb_screenshots: cannot write " << file.getFullPathName() << "\n";
                return false;
            }

            std::cout << file.getFullPathName() << "\n";
        }
    }

    tarnoaudio::setOpenGLUse (tarnoaudio::OpenGLUse::hardwareOnly);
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
    const bool written = writeScreenshots (folder) && (! windowtest::hasDisplay() || writeScreenGrabs (folder));
    return written ? 0 : 1;
}
