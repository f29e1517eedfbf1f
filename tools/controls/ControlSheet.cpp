// Renders the editor's controls where the editor puts them, on the real
// background, in both colour schemes at display scales 1, 1.5 and 2, and writes
// PNGs for looking at: the whole face and a close-up of each control.
//
//   tb_control_sheet <output folder>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ControlFace.h"
#include "support/ScopedDataHome.h"

#include <iostream>

namespace
{
bool write (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

/** The area as a display at that scale shows it. */
juce::Image snapshot (juce::Component& face, juce::Rectangle<int> area, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (static_cast<float> (area.getWidth()) * scale),
                       juce::roundToInt (static_cast<float> (area.getHeight()) * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat()).scaled (scale));
    face.paintEntireComponent (g, false);
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tb_control_sheet <output folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    const tbtest::ScopedDataHome dataHome;    // the processor's presets stay out of the user's folder
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    TarnoAudioAudioProcessor processor;
    auto& manager = processor.getParameterManager();
    const std::pair<const char*, float> values[] = { { "compression", 62.0f }, { "drive", 70.0f }, { "eq_sheen", 0.0f }, { "eq_girth", 35.0f },
                                                     { "eq_cup", 100.0f }, { "amb_wash", 2.4f }, { "amb_call", 50.0f }, { "amb_duck", 15.0f },
                                                     { "in_gain", 6.0f }, { "out_gain", -9.0f } };
    for (const auto& [id, value] : values)
        manager.setParameterValue (id, value);

    tbtest::ControlFace face (manager);
    face.power.setState (juce::Button::buttonOver);    // its lit dot

    const std::pair<const char*, juce::Rectangle<int>> closeUps[] = {
        { "toggles", { 0, 0, 120, 60 } },      { "icons",  { 360, 20, 90, 40 } },
        { "centre", { 100, 110, 270, 300 } },
        { "tone",   { 20, 415, 210, 85 } },     { "ambience", { 240, 415, 210, 85 } },
        { "drive",  { 190, 320, 86, 80 } },     { "sheen",  { 26, 420, 68, 78 } },
    };

    bool ok = true;

    for (const auto light : { false, true })
    {
        face.setScheme (light);

        for (const auto scale : { 1.0f, 1.5f, 2.0f })
        {
            const auto suffix = juce::String (light ? "light" : "dark") + "@" + juce::String (scale) + "x.png";
            ok = write (snapshot (face, face.getLocalBounds(), scale), folder.getChildFile ("face-" + suffix)) && ok;

            // Close-ups: the display's pixels enlarged four times, each a square.
            for (const auto& [name, area] : closeUps)
            {
                const auto shown = snapshot (face, area, scale);
                const auto enlarged = shown.rescaled (shown.getWidth() * 4, shown.getHeight() * 4, juce::Graphics::lowResamplingQuality);
                ok = write (enlarged, folder.getChildFile (juce::String (name) + "-" + suffix)) && ok;
            }
        }
    }

    std::cout << "wrote the control sheets to " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
