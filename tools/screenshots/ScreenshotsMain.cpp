// tb_screenshots OUT_FOLDER: the editor window as a user sees it, at scale 1
// and 2 in both colour schemes, painted in software without a display:
// editor-dark-1x.png, editor-dark-2x.png, editor-light-1x.png, editor-light-2x.png.
// With an X display, also the window as the screen shows it (in the
// screen's pixels: twice as many each way on a desktop of scale 2), at
// scale 1 and 2 (or the largest the screen has room for) in both schemes,
// once as the editor chooses to render and once taking any working OpenGL
// (a software renderer too), named by the way it rendered:
// screen-software-dark-1x.png, screen-opengl-dark-1x.png and the others.

#include "core/TarnoAudioAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/ScopedDataHome.h"
#include "tools/support/PngFile.h"
#include "ui/window/OpenGLAvailability.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"
#include "window/ScreenGrab.h"

#include <iostream>
#include <utility>

namespace
{
/** Writes the PNG and names it on the standard output, or says why not. */
bool write (const juce::Image& image, const juce::File& file)
{
    if (! tarnoaudio::tools::writePng (image, file))
    {
        std::cerr << "tb_screenshots: cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    std::cout << file.getFullPathName() << "\n";
    return true;
}

/** The schemes by name, with their colour_scheme values. */
constexpr std::pair<const char*, float> schemes[] { { "dark", 0.0f }, { "light", 1.0f } };

bool writeScreenshots (const juce::File& folder)
{
    TarnoAudioAudioProcessor processor;
    auto& parameters = processor.getParameterManager();

    for (const auto& [schemeName, schemeValue] : schemes)
    {
        parameters.setParameterValue ("colour_scheme", schemeValue);
        TarnoAudioAudioProcessorEditor editor (processor);

        for (const int scale : { 1, 2 })
        {
            editor.setSize (TarnoAudioAudioProcessorEditor::baseWidth * scale, TarnoAudioAudioProcessorEditor::baseHeight * scale);
            const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);

            if (! write (image, folder.getChildFile (juce::String ("editor-") + schemeName + "-" + juce::String (scale) + "x.png")))
                return false;
        }
    }

    return true;
}

bool writeScreenGrabs (const juce::File& folder)
{
    TarnoAudioAudioProcessor processor;
    auto& parameters = processor.getParameterManager();
    juce::StringArray written;
    windowtest::movePointerAway();

    for (const auto use : { tarnoaudio::OpenGLUse::hardwareOnly, tarnoaudio::OpenGLUse::softwareRenderersToo })
    {
        tarnoaudio::setOpenGLUse (use);

        for (const auto& [schemeName, schemeValue] : schemes)
        {
            parameters.setParameterValue ("colour_scheme", schemeValue);
            TarnoAudioAudioProcessorEditor editor (processor);
            editor.setTopLeftPosition (0, 0);
            editor.addToDesktop (0);
            editor.setVisible (true);
            // Its OpenGL context is made once the window is on the screen.
            const auto name = juce::String ("screen-") + (editor.isRenderingWithOpenGL() ? "opengl-" : "software-") + schemeName;

            if (written.contains (name))
                continue;

            written.add (name);

            for (const int scale : { 1, 2 })
            {
                // As the corner asks: no larger than the screen has room for.
                editor.setBoundsConstrained (editor.getBounds().withSize (TarnoAudioAudioProcessorEditor::baseWidth * scale,
                                                                          TarnoAudioAudioProcessorEditor::baseHeight * scale));
                // Paints, OpenGL frames and the meters' first moves delivered.
                tbtest::pumpMessages (1500);
                if (! write (windowtest::grabComponent (editor), folder.getChildFile (name + "-" + juce::String (scale) + "x.png")))
                    return false;
            }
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
