/*
 * Times six kinds of control, one at a time, as each paints into an image. A single set of
 * controls, bound to one processor's parameters, serves every benchmark here, so what one run
 * leaves in a control is there for the next. Each benchmark function picks its control and says
 * whether the control is to be marked stale before each paint; the timing loop is common to them
 * all.
 */
#include <benchmark/benchmark.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ComponentPaint.h"
#include "support/ScopedDataHome.h"
#include "ui/controls/CircleToggle.h"
#include "ui/controls/CurvedSlider.h"
#include "ui/controls/IconButton.h"
#include "ui/controls/RotarySlider.h"
#include "ui/controls/RoundSlider.h"
#include "ui/controls/ThemeToggle.h"
#include "ui/look/DarkLookAndFeel.h"

#include "BinaryData.h"

// The paint time of each control with the software renderer, at display
// scale 1 and 2 (the argument), as the editor paints it: through its
// buffered image where it has one.
namespace
{
using namespace tarnoaudio;

/** One editor's worth of controls on the dark scheme, made once. */
struct Controls
{
    Controls()
    {
        parent.setLookAndFeel (&look);
        parent.setBounds (0, 0, 470, 588);

        for (auto [c, bounds] : std::initializer_list<std::pair<juce::Component*, juce::Rectangle<int>>> {
                 { &knob, { 204, 330, 58, 58 } }, { &heat, { 176, 178, 118, 118 } }, { &gain, { 118, 122, 230, 230 } },
                 { &icon, { 416, 30, 17, 17 } },  { &power, { 31, 29, 20, 20 } },   { &theme, { 0, 0, 30, 20 } } })
        {
            // The visible flag counts even without a window: JUCE's repaint() does nothing on a
            // hidden component, and the run that draws the knob afresh relies on repaint().
            parent.addAndMakeVisible (c);
            c->setBounds (bounds);
        }

        icon.setIcon (juce::Drawable::createFromImageData (BinaryData::settings_icon_svg, BinaryData::settings_icon_svgSize));
        // Fixed values for the two sliders bound to these ids, so what they draw does not hang on
        // the parameters' defaults.
        manager.setParameterValue ("drive", 60.0f);
        manager.setParameterValue ("in_gain", 6.0f);
    }

    // Runs before any member is destroyed, so parent has let go of look by the time the controls,
    // and later look itself, are torn down.
    ~Controls() { parent.setLookAndFeel (nullptr); }

    // The order of the members matters: JUCE's GUI and the data folder come before the processor,
    // and manager before the controls that take it. Destruction runs the other way, so the
    // controls go while their parameters still exist.
    const juce::ScopedJuceInitialiser_GUI gui;
    const tbtest::ScopedDataHome dataHome;
    TarnoAudioAudioProcessor processor;
    ParameterManager& manager = processor.getParameterManager();
    DarkLookAndFeel look;
    juce::Component parent;
    RotarySlider knob { manager, "drive", "drive" };
    RoundSlider heat { manager, "compression", "heat" };
    CurvedSlider gain { manager, "in_gain", "in", false };
    IconButton icon { "settings" };
    CircleToggle power { manager, "power" };
    ThemeToggle theme { manager, "colour_scheme" };
};

// Built on the first call, so the processor and controls are not made unless one of these
// benchmarks runs.
Controls& controls()
{
    static Controls c;
    return c;
}

void paintControl (benchmark::State& state, juce::Component& control, bool invalidateBuffer)
{
    const auto scale = static_cast<float> (state.range (0));
    auto image = tbtest::imageFor (control, scale);

    for (auto _ : state)
    {
        // Makes a buffered image stale, so the paint below has to draw the control again. The call
        // sits inside the timed loop and is part of the result.
        if (invalidateBuffer)
            control.repaint();

        tbtest::paintAsInItsParent (control, image, scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}

// A knob drawn afresh (a value change), and repainted from its buffered
// image (something around it changed).
void rotaryKnobDrawn (benchmark::State& state) { paintControl (state, controls().knob, true); }
// If the first paint has to fill the buffer, that cost is spread over all the iterations.
void rotaryKnobFromBuffer (benchmark::State& state) { paintControl (state, controls().knob, false); }
void heatDisc (benchmark::State& state) { paintControl (state, controls().heat, false); }
void curvedSlider (benchmark::State& state) { paintControl (state, controls().gain, false); }
void iconButton (benchmark::State& state) { paintControl (state, controls().icon, false); }
void circleToggle (benchmark::State& state) { paintControl (state, controls().power, false); }
void themeToggle (benchmark::State& state) { paintControl (state, controls().theme, false); }
} // namespace

BENCHMARK (rotaryKnobDrawn)->Arg (1)->Arg (2);
BENCHMARK (rotaryKnobFromBuffer)->Arg (1)->Arg (2);
BENCHMARK (heatDisc)->Arg (1)->Arg (2);
BENCHMARK (curvedSlider)->Arg (1)->Arg (2);
BENCHMARK (iconButton)->Arg (1)->Arg (2);
BENCHMARK (circleToggle)->Arg (1)->Arg (2);
BENCHMARK (themeToggle)->Arg (1)->Arg (2);
