#include <benchmark/benchmark.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "ui/window/ScreenChanges.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

// The window's costs on the message thread: a resize (what every step of a
// corner drag costs), a paint of the whole window and a frame of moving
// meters, in software, on a 1x screen and on one of scale 2, and the look
// at the X screen an open window takes once a second (on an X display
// only, as under xvfb-run; without one it does nothing).
namespace
{
/** One processor and window for all runs; JUCE's GUI lives as long. */
struct Window
{
    static Window& get()
    {
        static Window window;
        return window;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    const tbtest::ScopedDataHome dataHome;   // never the user's data folder nor default preset
    TarnoAudioAudioProcessor processor;
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor = std::make_unique<TarnoAudioAudioProcessorEditor> (processor);
};

/** A corner drag: every step a new height (argument: the first), ms per step. */
void resizeStep (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    auto height = static_cast<int> (state.range (0));

    for (auto _ : state)
    {
        height = height == 1176 ? 1175 : height + 1;
        editor.setSize (juce::roundToInt (static_cast<float> (height) * 470.0f / 588.0f), height);
    }
}

/** The window at a height, shown on a screen of so many pixels per window
    pixel (a desktop's or a host's scale, here the host's): a frame of the
    screen's pixels and the transform onto them, as the window's peer paints. */
struct ScreenFrame
{
    ScreenFrame (TarnoAudioAudioProcessorEditor& editor, int height, int screenScale)
        : scale (static_cast<float> (screenScale))
    {
        editor.setScaleFactor (scale);
        editor.setSize (juce::roundToInt (static_cast<float> (height) * 470.0f / 588.0f), height);
        image = juce::Image (juce::Image::RGB, editor.getWidth() * screenScale, editor.getHeight() * screenScale, false);
    }

    float scale;
    juce::Image image;
};

/** The whole window painted at a height (argument 0) on a screen of a
    scale (argument 1), as the host's frame does. */
void paintWindow (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    ScreenFrame frame (editor, static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));

    for (auto _ : state)
    {
        juce::Graphics g (frame.image);
        g.addTransform (juce::AffineTransform::scale (frame.scale));
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.image.getPixelData());
    }
}

/** What one frame of moving meters costs the message thread while audio
    runs: the editor painted in software, clipped to what the meters ask to
    repaint in a frame (the rows both level bars' tops moved over, the
    stretches of ring at both ends of the reduction arc, the ducking dot; the
    second argument picks one of them, -1 all), at the window height of the
    first, on a screen of the scale of the third. Away from scale 1 the
    content's scale transform makes JUCE test its children against the
    bounds of the whole clip, so the controls between the bars draw too,
    clipped to the rows. */
void meterFrame (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    ScreenFrame frame (editor, static_cast<int> (state.range (0)), static_cast<int> (state.range (2)));
    const auto scale = static_cast<float> (editor.getHeight()) / 588.0f;

    // In the 470 x 588 design space.
    const juce::Rectangle<float> areas[] { { 39, 200, 16, 6 }, { 416, 204, 16, 6 }, { 196, 176, 14, 12 },
                                           { 260, 176, 14, 12 }, { 425, 425, 7, 7 } };
    const auto which = state.range (1);
    juce::RectangleList<int> frameRegion;

    for (int i = 0; i < 5; ++i)
        if (which < 0 || which == i)
            frameRegion.add ((areas[i] * scale).getSmallestIntegerContainer());

    const auto paint = [&] (const juce::RectangleList<int>* region) {
        juce::Graphics g (frame.image);
        g.addTransform (juce::AffineTransform::scale (frame.scale));

        if (region != nullptr)
            g.reduceClipRegion (*region);

        editor.paintEntireComponent (g, false);
    };

    paint (nullptr);   // the knobs' buffers are filled

    for (auto _ : state)
    {
        paint (&frameRegion);
        benchmark::DoNotOptimize (frame.image.getPixelData());
    }
}
/** The once-a-second look at the X screen, when it has not changed. */
void screenCheck (benchmark::State& state)
{
    Window::get();

    for (auto _ : state)
        tarnoaudio::refreshDisplaysIfTheScreenChanged();
}
} // namespace

BENCHMARK (resizeStep)->Arg (588)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (paintWindow)->ArgNames ({ "height", "screen" })->Args ({ 588, 1 })->Args ({ 882, 1 })->Args ({ 1176, 1 })->Args ({ 588, 2 })->Unit (benchmark::kMillisecond);
BENCHMARK (meterFrame)->ArgNames ({ "height", "area", "screen" })->ArgsProduct ({ { 588, 1176 }, { -1, 0, 1, 2, 3, 4 }, { 1 } })->Args ({ 588, -1, 2 })->Unit (benchmark::kMicrosecond);
BENCHMARK (screenCheck)->Unit (benchmark::kMicrosecond);
