/*
 * Lays out the plug-in's controls on one component, each bound to a parameter through the
 * `ParameterManager` given by the caller, which must outlive it. The constructor places the
 * controls and loads their icons; `setScheme` chooses the look and the background that `paint`
 * draws. Nothing in the class calls `setScheme`, so until a caller does, there is no background.
 */
#pragma once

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

namespace tbtest
{
inline std::unique_ptr<juce::Drawable> icon (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, static_cast<size_t> (size));
}

/** A knob with its value label, where the editor puts them. */
struct Knob
{
    // The label is 10 wider than the knob and overlaps its bottom edge by 1: a knob at 204, 330
    // sized 58 by 58 gets a label at 199, 387 sized 68 by 18.
    Knob (tarnoaudio::ParameterManager& manager, const char* id, const char* name, juce::Rectangle<int> bounds)
        : slider (manager, id, name), label (slider)
    {
        slider.setBounds (bounds);
        label.setBounds (bounds.getX() - 5, bounds.getBottom() - 1, bounds.getWidth() + 10, 18);
    }

    // Declared before the label, which is built from it and must be destroyed first.
    tarnoaudio::RotarySlider slider;
    tarnoaudio::SliderAttachedLabel label;
};

/** The editor's controls on its background, at the editor's own rectangles,
    with their labels: a stand-in for the editor's content where only the
    controls are wanted (the control sheet, the tests in a real window). */
class ControlFace final : public juce::Component
{
public:
    explicit ControlFace (tarnoaudio::ParameterManager& m) : manager (m)
    {
        setBounds (0, 0, 470, 588);

        // The id selects the parameter and the name is passed to the slider; they can differ, as
        // with `amb_duck` and "pain".
        const struct { const char* id; const char* name; juce::Rectangle<int> bounds; } knobTable[] = {
            { "drive", "drive", { 204, 330, 58, 58 } },   { "eq_sheen", "sheen", { 36, 430, 48, 48 } },
            { "eq_girth", "girth", { 102, 430, 48, 48 } }, { "eq_cup", "cup", { 167, 430, 48, 48 } },
            { "amb_wash", "wash", { 254, 430, 48, 48 } },  { "amb_call", "call", { 319, 430, 48, 48 } },
            { "amb_duck", "pain", { 381, 430, 48, 48 } },
        };

        for (const auto& k : knobTable)
            knobs.push_back (std::make_unique<Knob> (manager, k.id, k.name, k.bounds));

        // The order of these calls is also the stacking order: a child added later lies in front
        // of earlier ones.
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
        // Same square as `in`, and in front of it. Both squares also cover the heat knob, so
        // changing the order here changes which control is on top.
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

    // The looks are members and die before the `Component` base, which must not still refer to one
    // of them by then.
    ~ControlFace() override { setLookAndFeel (nullptr); }

    void setScheme (bool light)
    {
        // The two looks are different types, so one is cast to the base to give the conditional a
        // common type.
        setLookAndFeel (light ? static_cast<juce::LookAndFeel*> (&lightLook) : &darkLook);
        background = light ? juce::ImageCache::getFromMemory (BinaryData::bg_light_png, BinaryData::bg_light_pngSize)
                           : juce::ImageCache::getFromMemory (BinaryData::bg_dark_png, BinaryData::bg_dark_pngSize);
        repaint();
    }

    // The image is stretched to the component's bounds, whatever its own size.
    void paint (juce::Graphics& g) override { g.drawImage (background, getLocalBounds().toFloat()); }

    // Declared first because the initialisers of the controls below use it. The looks also come
    // before the controls, so they outlive them on destruction.
    tarnoaudio::ParameterManager& manager;
    DarkLookAndFeel darkLook;
    LightLookAndFeel lightLook;
    juce::Image background;

    tarnoaudio::ThemeToggle theme { manager, "colour_scheme" };
    tarnoaudio::IconButton settings { "settings" };
    tarnoaudio::RoundSlider heat { manager, "compression", "heat" };
    tarnoaudio::SliderAttachedLabel heatLabel { heat };
    // Components can't be copied or moved, so the vector holds pointers; a knob keeps its address
    // as the vector grows.
    std::vector<std::unique_ptr<Knob>> knobs;
    tarnoaudio::CurvedSlider in { manager, "in_gain", "in", false };
    tarnoaudio::SliderAttachedLabel inLabel { in };
    tarnoaudio::CurvedSlider out { manager, "out_gain", "out", true };
    tarnoaudio::SliderAttachedLabel outLabel { out };
    tarnoaudio::IconButton previous { "Previous" }, next { "Next" }, save { "Save" };
    tarnoaudio::CircleToggle power { manager, "power" };

private:
    // Bounds are relative to this component, in its 470 by 588 space.
    void place (juce::Component& c, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (c);
        c.setBounds (bounds);
    }
};

} // namespace tbtest
