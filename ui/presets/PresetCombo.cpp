#include "ui/presets/PresetCombo.h"

#include "ui/look/ColourIds.h"
#include "ui/look/InterfaceFont.h"

namespace tarnoaudio
{
namespace
{
// The name stays clear of the step arrows and the save button that lie on
// the pill's ends, and stays centred.
constexpr int nameInset = 30;

void toggleVisible (juce::Component& component)
{
    component.setVisible (! component.isVisible());
}
} // namespace

PresetCombo::PresetCombo (PresetManager& m, juce::Component* window, juce::Component* closer)
    : manager (m),
      presetWindow (window),
      windowCloser (closer),
      follower (*this, m, [this] (const PresetManager::Preset& p) { showPreset (p); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    manager.addListener (this);
}

PresetCombo::~PresetCombo()
{
    // Unregisters while the follower still exists, since an announcement would go straight to it.
    manager.removeListener (this);
}

void PresetCombo::currentPresetChanged (const PresetManager::Preset& preset)
{
    follower.follow (preset);
}

void PresetCombo::showPreset (const PresetManager::Preset& preset)
{
    currentPreset = preset;
    repaint();
}

void PresetCombo::mouseDown (const juce::MouseEvent&)
{
    toggleVisible (*windowCloser);
    toggleVisible (*presetWindow);

    // Directly above the catcher and no higher, so the power-off cover, a
    // save's notice and the overlay stay above it: behind the catcher, then
    // the catcher behind it.
    presetWindow->toBehind (windowCloser);
    windowCloser->toBehind (presetWindow);
}

void PresetCombo::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    const auto foreground = findColour (presetComboForegroundColourId, true);

    g.setColour (findColour (presetComboBackgroundColourId, true));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.5f);

    g.setColour (foreground);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), h * 0.5f, 1.0f);

    g.setFont (interfaceFont().withPointHeight (12.0f));
    // A pill 200 wide leaves 140 for the name; the scale of 1 shortens a longer name instead of
    // squeezing it.
    g.drawFittedText (getShownName(), getLocalBounds().reduced (nameInset, 0), juce::Justification::centred, 1, 1.0f);
}
} // namespace tarnoaudio
