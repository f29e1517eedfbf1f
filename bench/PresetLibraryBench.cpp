#include <benchmark/benchmark.h>

#include "core/TarnoAudioAudioProcessor.h"
#include "presets/PresetManager.h"
#include "support/MessagePump.h"
#include "support/ScopedDataHome.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

// What a big preset library costs the message thread with the editor open:
// a preset loaded from the browser, a step with Next and one with Previous,
// each with the messages it leaves behind delivered. The library holds 5,000
// presets: 300 of the user's own and 47 categories of 100.
namespace
{
constexpr int userPresets = 300, categories = 47, presetsPerCategory = 100;

struct Library
{
    static Library& get()
    {
        static Library library;
        return library;
    }

    Library()
    {
        juce::MemoryBlock block;
        {
            TarnoAudioAudioProcessor writer;
            writer.getStateInformation (block);
        }

        const auto folder = dataHome.getPresetsFolder();
        auto write = [&] (const juce::String& path) {
            const auto file = folder.getChildFile (path);
            file.getParentDirectory().createDirectory();
            file.replaceWithData (block.getData(), block.getSize());
        };

        for (int i = 0; i < userPresets; ++i)
            write ("User/My Voice " + juce::String (i) + ".tno");

        for (int c = 0; c < categories; ++c)
            for (int i = 0; i < presetsPerCategory; ++i)
                write ("Category " + juce::String (c) + "/Preset " + juce::String (i) + ".tno");

        processor = std::make_unique<TarnoAudioAudioProcessor>();
        editor = std::make_unique<TarnoAudioAudioProcessorEditor> (*processor);
        deliverMessages();
    }

    tarnoaudio::PresetManager& manager() { return *processor->getPresetManager(); }

    static void deliverMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    const tbtest::ScopedDataHome dataHome;
    std::unique_ptr<TarnoAudioAudioProcessor> processor;
    std::unique_ptr<TarnoAudioAudioProcessorEditor> editor;
};

/** A click on a row of the browser: each time another preset of the library. */
void presetLoad (benchmark::State& state)
{
    auto& library = Library::get();
    const auto all = library.manager().getPresetsForCategory (tarnoaudio::presetIds::all);
    int index = 0;

    for (auto _ : state)
    {
        index = (index + 997) % all.size();
        benchmark::DoNotOptimize (library.manager().loadPreset (all.getReference (index)));
        Library::deliverMessages();
    }
}

/** The Next (argument 1) or Previous (0) button. */
void presetStep (benchmark::State& state)
{
    auto& library = Library::get();

    for (auto _ : state)
    {
        library.manager().selectAdjacentPreset (state.range (0) != 0);
        Library::deliverMessages();
    }
}
} // namespace

BENCHMARK (presetLoad)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStep)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
