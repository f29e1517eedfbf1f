// Renders the editor's controls where the editor puts them, on the real
// background, in both colour schemes at display scales 1, 1.5 and 2, and writes
// PNGs for looking at: the whole face and a close-up of each control.
//
//   tb_control_sheet <output folder>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "ui/controls/CircleToggle.h"
#include "ui/controls/CurvedSlider.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/RotarySlider.h"
#include "ui/controls/RoundSlider.h"
#include "ui/controls/ThemeToggle.h"
#include "ui/help/SliderAttachedLabel.h"
#include "ui/look/DarkLookAndFeel.h"
#include "ui/look/LightLookAndFeel.h"

#include "BinaryData.h"

#include <iostream>

namespace
{
using namespace tarnoaudio;

std::unique_ptr<juce::Drawable> icon (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
}

/** A knob with its value label, where the editor puts them. */
struct Knob
{
    Knob (ParameterManager& manager, const char* id, const char* name, juce::Rectangle<int> bounds)
        : slider (manager, id, name), label (slider)
    {
        slider.setBounds (bounds);
        label.setBounds (bounds.getX() - 5, bounds.getBottom() - 1, bounds.getWidth() + 10, 18);
    }

    RotarySlider slider;
    SliderAttachedLabel label;
};

/** The controls on the background, at the editor's own rectangles. */
class Face final : public juce::Component
{
public:
    explicit Face (ParameterManager& m) : manager (m)
    {
        setBounds (0, 0, 470, 588);

        const struct { const char* id; const char* name; juce::Rectangle<int> bounds; } knobTable[] = {
            { "drive", "drive", { 204, 330, 58, 58 } },   { "eq_sheen", "sheen", { 36, 430, 48, 48 } },
            { "eq_girth", "girth", { 102, 430, 48, 48 } }, { "eq_cup", "cup", { 167, 430, 48, 48 } },
            { "amb_wash", "wash", { 254, 430, 48, 48 } },  { "amb_call", "call", { 319, 430, 48, 48 } },
            { "amb_duck", "pain", { 381, 430, 48, 48 } },
        };

        for (const auto& k : knobTable)
            knobs.push_back (std::make_unique<Knob> (manager, k.id, k.name, k.bounds));

        place (theme, { 0, 0, 30, 20 });
        place (settings, { 416, 30, 17, 17 });
        place (heat, { 176, 178, 118, 118 });
        place (heatLabel, { 188, 120, 91, 19 });

        for (auto& knob : knobs)
        {
            addAndMakeVisible (knob->slider);
            addAndMakeVisible (knob->label);
        }

        place (inLabel, { 87, 316, 70, 16 });
        place (in, { 118, 122, 230, 230 });
        place (outLabel, { 313, 316, 70, 16 });
        place (out, { 118, 122, 230, 230 });
        place (previous, { 85, 35, 5, 8 });
        place (next, { 97, 35, 5, 8 });
        place (save, { 374, 32, 11, 14 });
        place (power, { 31, 29, 20, 20 });

        settings.setIcon (icon (BinaryData::settings_icon_svg, BinaryData::settings_icon_svgSize));
        previous.setIcon (icon (BinaryData::arrow_left_svg, BinaryData::arrow_left_svgSize));
        next.setIcon (icon (BinaryData::arrow_right_svg, BinaryData::arrow_right_svgSize));
        save.setIcon (icon (BinaryData::save_icon_svg, BinaryData::save_icon_svgSize));
        heatLabel.setPointHeight (16.0f);
        inLabel.setPointHeight (14.0f);
        outLabel.setPointHeight (14.0f);
    }

    ~Face() override { setLookAndFeel (nullptr); }

    void setScheme (bool light)
    {
        setLookAndFeel (light ? static_cast<juce::LookAndFeel*> (&lightLook) : &darkLook);
        background = light ? juce::ImageCache::getFromMemory (BinaryData::bg_light_png, BinaryData::bg_light_pngSize)
                           : juce::ImageCache::getFromMemory (BinaryData::bg_dark_png, BinaryData::bg_dark_pngSize);
        repaint();
    }

    void paint (juce::Graphics& g) override { g.drawImage (background, getLocalBounds().toFloat()); }

    ParameterManager& manager;
    DarkLookAndFeel darkLook;
    LightLookAndFeel lightLook;
    juce::Image background;

    ThemeToggle theme { manager, "colour_scheme" };
    IconButton settings { "settings" };
    RoundSlider heat { manager, "compression", "heat" };
    SliderAttachedLabel heatLabel { heat };
    std::vector<std::unique_ptr<Knob>> knobs;
    CurvedSlider in { manager, "in_gain", "in", false };
    SliderAttachedLabel inLabel { in };
    CurvedSlider out { manager, "out_gain", "out", true };
    SliderAttachedLabel outLabel { out };
    IconButton previous { "Previous" }, next { "Next" }, save { "Save" };
    CircleToggle power { manager, "power" };

private:
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (c);
        c.setBounds (bounds);
    }
};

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

    Face face (manager);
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
