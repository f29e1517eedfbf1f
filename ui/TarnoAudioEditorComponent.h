#pragma once

#include "presets/PresetManager.h"
#include "ui/controls/CircleToggle.h"
#include "ui/controls/CurvedSlider.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/RotarySlider.h"
#include "ui/controls/RoundSlider.h"
#include "ui/controls/ThemeToggle.h"
#include "ui/help/HelpTextComponent.h"
#include "ui/help/SliderAttachedLabel.h"
#include "ui/meters/CircleGainReductionMeter.h"
#include "ui/meters/GainReductionMeter.h"
#include "ui/meters/InOutMeter.h"
#include "ui/overlays/ThanksComponent.h"
#include "ui/presets/PresetCombo.h"
#include "ui/presets/PresetNotice.h"
#include "ui/presets/PresetWindow.h"
#include "ui/window/BypassComponent.h"
#include "ui/window/WindowCloser.h"

class TarnoAudioAudioProcessor;

/** Everything the user sees inside the editor window, laid out in the fixed
    470 x 588 design space; the window enlarges it with a transform. It
    draws nothing itself: the window's background shows through. Children
    stack in the order they are added: the controls, the help line, the gain
    sliders, the preset pill, browser and buttons, the browser's click
    catcher, the cover shown while power is off, the power toggle above the
    cover, the notice of a save, and the thanks overlay on top. Message
    thread only. */
class TarnoAudioEditorComponent : public juce::Component
{
public:
    explicit TarnoAudioEditorComponent (TarnoAudioAudioProcessor&);
    ~TarnoAudioEditorComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    void closePresetWindow();
    void coverWhilePowerIsOff();
    void enableMetersWhilePowerIsOn();

    TarnoAudioAudioProcessor& audioProcessor;
    tarnoaudio::PresetManager* presetManager;
    tarnoaudio::PresetCombo presetCombo;
    tarnoaudio::PresetWindow presetWindow;
    tarnoaudio::WindowCloser windowCloser;
    tarnoaudio::IconButton previousButton { "Previous" };
    tarnoaudio::IconButton nextButton { "Next" };
    tarnoaudio::IconButton saveButton { "Save" };
    BypassComponent bypassComponent;
    tarnoaudio::CircleToggle powerToggle;
    tarnoaudio::ThemeToggle themeToggle;
    tarnoaudio::IconButton settingsButton { "settings" };
    tarnoaudio::PresetNotice presetNotice;
    tarnoaudio::ThanksComponent thanksComponent;
    tarnoaudio::InOutMeter inputMeterLeft, inputMeterRight, outputMeterLeft, outputMeterRight;
    tarnoaudio::GainReductionMeter gainReductionMeter;
    tarnoaudio::RoundSlider heatSlider;
    tarnoaudio::SliderAttachedLabel heatLabel { heatSlider };
    tarnoaudio::CurvedSlider inGainSlider;
    tarnoaudio::SliderAttachedLabel inGainLabel { inGainSlider };
    tarnoaudio::CurvedSlider outGainSlider;
    tarnoaudio::SliderAttachedLabel outGainLabel { outGainSlider };
    tarnoaudio::RotarySlider driveSlider;
    tarnoaudio::SliderAttachedLabel driveLabel { driveSlider };
    tarnoaudio::RotarySlider sheenSlider;
    tarnoaudio::SliderAttachedLabel sheenLabel { sheenSlider };
    tarnoaudio::RotarySlider girthSlider;
    tarnoaudio::SliderAttachedLabel girthLabel { girthSlider };
    tarnoaudio::RotarySlider cupSlider;
    tarnoaudio::SliderAttachedLabel cupLabel { cupSlider };
    tarnoaudio::RotarySlider washSlider;
    tarnoaudio::SliderAttachedLabel washLabel { washSlider };
    tarnoaudio::RotarySlider callSlider;
    tarnoaudio::SliderAttachedLabel callLabel { callSlider };
    tarnoaudio::RotarySlider painSlider;
    tarnoaudio::CircleGainReductionMeter duckingMeter;
    tarnoaudio::SliderAttachedLabel painLabel { painSlider };
    tarnoaudio::HelpTextComponent helpText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnoAudioEditorComponent)
};
