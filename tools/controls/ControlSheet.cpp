// Renders the editor window with its controls set away from their defaults,
// in both colour schemes at scales 1, 1.5 and 2, and writes PNGs for looking
// at: the whole face and a close-up of each part.
//
//   tb_control_sheet <output folder>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "tools/support/PngFile.h"
#include "ui/TarnoAudioEditorComponent.h"
#include "ui/help/ComponentProperties.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

#include <iostream>

namespace
{
/** An area of the design space as the window at its current scale shows it. */
juce::Image snapshot (juce::Component& window, juce::Rectangle<int> area, float scale)
{
    const auto shown = (area.toFloat() * scale).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::translation (-shown.getPosition().toFloat()));
    window.paintEntireComponent (g, false);
    return image;
}

juce::Button* powerToggleOf (juce::Component& window)
{
    for (auto* content : window.getChildren())
        if (dynamic_cast<TarnoAudioEditorComponent*> (content) != nullptr)
            for (auto* child : content->getChildren())
                if (child->getProperties()[COMPONENT_ATTACHED_PARAM_ID].toString() == "power")
                    return dynamic_cast<juce::Button*> (child);

    return nullptr;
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

    TarnoAudioAudioProcessorEditor window (processor);

    const std::pair<const char*, juce::Rectangle<int>> closeUps[] = {
        { "toggles", { 0, 0, 120, 60 } },      { "icons",  { 360, 20, 90, 40 } },
        { "centre", { 100, 110, 270, 300 } },
        { "tone",   { 20, 415, 210, 85 } },     { "ambience", { 240, 415, 210, 85 } },
        { "drive",  { 190, 320, 86, 80 } },     { "sheen",  { 26, 420, 68, 78 } },
    };

    bool ok = true;

    for (const auto light : { false, true })
    {
        manager.setParameterValue ("colour_scheme", light ? 1.0f : 0.0f);

        for (const auto scale : { 1.0f, 1.5f, 2.0f })
        {
            window.setSize (juce::roundToInt (470.0f * scale), juce::roundToInt (588.0f * scale));

            if (auto* power = powerToggleOf (window))
                power->setState (juce::Button::buttonOver);    // its lit dot

            const auto suffix = juce::String (light ? "light" : "dark") + "@" + juce::String (scale) + "x.png";
            ok = tarnoaudio::tools::writePng (snapshot (window, { 0, 0, 470, 588 }, scale), folder.getChildFile ("face-" + suffix)) && ok;

            // Close-ups: the display's pixels enlarged four times, each a square.
            for (const auto& [name, area] : closeUps)
            {
                const auto shown = snapshot (window, area, scale);
                const auto enlarged = shown.rescaled (shown.getWidth() * 4, shown.getHeight() * 4, juce::Graphics::lowResamplingQuality);
                ok = tarnoaudio::tools::writePng (enlarged, folder.getChildFile (juce::String (name) + "-" + suffix)) && ok;
            }
        }
    }

    std::cout << "wrote the control sheets to " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
