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

/** The controls on the background, at the editor's own rectangles. */
class Face final : public juce::Component
{
public:
    explicit Face (ParameterManager& m) : manager (m)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &theme, &settings, &heat, &heatLabel, &drive, &driveLabel,
                                                                 &sheen, &sheenLabel, &girth, &girthLabel, &cup, &cupLabel,
                                                                 &wash, &washLabel, &call, &callLabel, &pain, &painLabel,
                                                                 &inLabel, &in, &outLabel, &out, &previous, &next, &save, &power })
            addAndMakeVisible (c);

        settings.setIcon (icon (BinaryData::settings_icon_svg, BinaryData::settings_icon_svgSize));
        previous.setIcon (icon (BinaryData::arrow_left_svg, BinaryData::arrow_left_svgSize));
        next.setIcon (icon (BinaryData::arrow_right_svg, BinaryData::arrow_right_svgSize));
        save.setIcon (icon (BinaryData::save_icon_svg, BinaryData::save_icon_svgSize));
        heatLabel.setPointHeight (16.0f);
        inLabel.setPointHeight (14.0f);
        outLabel.setPointHeight (14.0f);
        setBounds (0, 0, 470, 588);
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

    void resized() override
    {
        power.setBounds (31, 29, 20, 20);
        previous.setBounds (85, 35, 5, 8);
        next.setBounds (97, 35, 5, 8);
        save.setBounds (374, 32, 11, 14);
        in.setBounds (118, 122, 230, 230);
        out.setBounds (118, 122, 230, 230);
        inLabel.setBounds (87, 316, 70, 16);
        outLabel.setBounds (313, 316, 70, 16);
        theme.setBounds (0, 0, 30, 20);
        settings.setBounds (416, 30, 17, 17);
        heat.setBounds (176, 178, 118, 118);
        heatLabel.setBounds (188, 120, 91, 19);
        drive.setBounds (204, 330, 58, 58);
        driveLabel.setBounds (199, 379, 68, 18);

        for (auto [knob, label, left] : { std::tuple<RotarySlider*, SliderAttachedLabel*, int> { &sheen, &sheenLabel, 36 }, { &girth, &girthLabel, 102 },
                                          { &cup, &cupLabel, 167 }, { &wash, &washLabel, 254 }, { &call, &callLabel, 319 }, { &pain, &painLabel, 381 } })
        {
            knob->setBounds (left, 430, 48, 48);
            label->setBounds (left - 5, 477, 58, 18);
        }
    }

    ParameterManager& manager;
    DarkLookAndFeel darkLook;
    LightLookAndFeel lightLook;
    juce::Image background;

    ThemeToggle theme { manager, "colour_scheme" };
    IconButton settings { "settings" };
    RoundSlider heat { manager, "compression", "heat" };
    SliderAttachedLabel heatLabel { heat };
    RotarySlider drive { manager, "drive", "drive" };
    SliderAttachedLabel driveLabel { drive };
    RotarySlider sheen { manager, "eq_sheen", "sheen" };
    SliderAttachedLabel sheenLabel { sheen };
    RotarySlider girth { manager, "eq_girth", "girth" };
    SliderAttachedLabel girthLabel { girth };
    RotarySlider cup { manager, "eq_cup", "cup" };
    SliderAttachedLabel cupLabel { cup };
    RotarySlider wash { manager, "amb_wash", "wash" };
    SliderAttachedLabel washLabel { wash };
    RotarySlider call { manager, "amb_call", "call" };
    SliderAttachedLabel callLabel { call };
    RotarySlider pain { manager, "amb_duck", "pain" };
    SliderAttachedLabel painLabel { pain };
    CurvedSlider in { manager, "in_gain", "in", false };
    SliderAttachedLabel inLabel { in };
    CurvedSlider out { manager, "out_gain", "out", true };
    SliderAttachedLabel outLabel { out };
    IconButton previous { "Previous" }, next { "Next" }, save { "Save" };
    CircleToggle power { manager, "power" };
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
