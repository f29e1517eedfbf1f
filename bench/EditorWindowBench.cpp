#include <benchmark/benchmark.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "support/ScopedDataHome.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

// The window's costs on the message thread: a resize (what every step of a
// corner drag costs) and a paint of the whole window, in software.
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
} // namespace

BENCHMARK (resizeStep)->Arg (588)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (paintWindow)->Arg (588)->Arg (882)->Arg (1176)->Unit (benchmark::kMillisecond);
