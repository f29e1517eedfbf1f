#include <benchmark/benchmark.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

// The window's costs on the message thread: a resize (what every step of a
// corner drag costs), a paint of the whole window and a frame of moving
// meters, in software.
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

/** The whole window painted at a height (argument), as the host's frame does. */
void paintWindow (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    const auto height = static_cast<int> (state.range (0));
    editor.setSize (juce::roundToInt (static_cast<float> (height) * 470.0f / 588.0f), height);
    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}

/** What one frame of moving meters costs the message thread while audio
    runs: the editor painted in software, clipped to what the meters ask to
    repaint in a frame (the rows both level bars' tops moved over, the
    stretches of ring at both ends of the reduction arc, the ducking dot; the
    second argument picks one of them, -1 all), at the window height of the
    first. Away from scale 1 the content's scale transform makes JUCE test
    its children against the bounds of the whole clip, so the controls
    between the bars draw too, clipped to the rows. */
void meterFrame (benchmark::State& state)
{
    auto& editor = *Window::get().editor;
    const auto height = static_cast<int> (state.range (0));
    editor.setSize (juce::roundToInt (static_cast<float> (height) * 470.0f / 588.0f), height);
    const auto scale = static_cast<float> (height) / 588.0f;

    // In the 470 x 588 design space.
    const juce::Rectangle<float> areas[] { { 39, 200, 16, 6 }, { 416, 204, 16, 6 }, { 196, 176, 14, 12 },
                                           { 260, 176, 14, 12 }, { 425, 425, 7, 7 } };
    const auto which = state.range (1);
    juce::RectangleList<int> frameRegion;

    for (int i = 0; i < 5; ++i)
        if (which < 0 || which == i)
            frameRegion.add ((areas[i] * scale).getSmallestIntegerContainer());

    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);
    juce::Graphics warmUp (frame);
    editor.paintEntireComponent (warmUp, false);   // the knobs' buffers are filled

    for (auto _ : state)
    {
        juce::Graphics g (frame);
        g.reduceClipRegion (frameRegion);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (frame.getPixelData());
    }
}
} // namespace

BENCHMARK (resizeStep)->Arg (588)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (paintWindow)->Arg (588)->Arg (882)->Arg (1176)->Unit (benchmark::kMillisecond);
BENCHMARK (meterFrame)->ArgsProduct ({ { 588, 1176 }, { -1, 0, 1, 2, 3, 4 } })->Unit (benchmark::kMicrosecond);
