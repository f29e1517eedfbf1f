// Writes the factory presets into <output>/Factory through the processor's
// own state writer, so every file is a state block of this very build.

#include "core/ProductConstants.h"
#include "core/TarnoAudioAudioProcessor.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace
{
struct VoicePreset
{
    // Also becomes the file name, so it must be valid as one and unique among the presets, or a
    // later preset replaces an earlier one.
    const char* name;
    std::initializer_list<std::pair<const char*, float>> values;   // by parameter id; the rest keep their defaults
};

// clang-format off
const std::initializer_list<VoicePreset> voicePresets
{
    { "Clean Podcast",   { { "compression", 55 }, { "drive", 10 }, { "eq_sheen", 25 }, { "eq_girth", 20 }, { "eq_cup", 15 },
                           { "amb_wash", 0.4f }, { "amb_call", 0 }, { "amb_duck", 0 } } },
    { "Warm Close Voice",{ { "compression", 60 }, { "drive", 35 }, { "eq_sheen", 5 }, { "eq_girth", 55 }, { "eq_cup", 10 },
                           { "amb_wash", 0.8f }, { "amb_call", 5 }, { "amb_duck", 30 } } },
    { "Bright Pop Vocal",{ { "compression", 70 }, { "drive", 30 }, { "eq_sheen", 65 }, { "eq_girth", 15 }, { "eq_cup", 35 },
                           { "amb_wash", 1.6f }, { "amb_call", 30 }, { "amb_duck", 40 } } },
    { "Big Ambient Voice",{ { "compression", 45 }, { "drive", 15 }, { "eq_sheen", 35 }, { "eq_girth", 30 }, { "eq_cup", 10 },
                           { "amb_wash", 4.2f }, { "amb_call", 60 }, { "amb_duck", 55 } } },
    { "Radio Announcer", { { "compression", 80 }, { "drive", 45 }, { "eq_sheen", 40 }, { "eq_girth", 45 }, { "eq_cup", 50 },
                           { "amb_wash", 0.3f }, { "amb_call", 0 }, { "amb_duck", 0 }, { "out_gain", -2 } } },
    { "Gentle Narrator", { { "compression", 35 }, { "drive", 5 }, { "eq_sheen", 15 }, { "eq_girth", 25 }, { "eq_cup", 5 },
                           { "amb_wash", 1.0f }, { "amb_call", 10 }, { "amb_duck", 25 } } },
};
// clang-format on

bool writeState (TarnoAudioAudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // An empty block counts as failure, since replaceWithdata given no bytes would delete the file
    // instead of writing it.
    return ! block.isEmpty() && file.replaceWithData (block.getData(), block.getSize());
}

// Sets the values one by one and stops at the first bad one. Those before it stay set, so after
// false the processor's state is not a usable preset.
bool applyValues (TarnoAudioAudioProcessor& processor, const VoicePreset& preset)
{
    auto& parameters = processor.getParameterManager();

    for (const auto& [id, value] : preset.values)
    {
        // A typo, an out-of-range value or one off the parameter's grid fails
        // the build instead of being quietly changed.
        juce::RangedAudioParameter* parameter = nullptr;

        // An id that throws leaves the pointer null and is reported below with the other bad
        // values.
        try { parameter = parameters.getParameter (id); }
        catch (const std::out_of_range&) {}

        // The default range only avoids reading through a null pointer; the test below rejects
        // null before it looks at the range.
        const auto range = parameter != nullptr ? parameter->getNormalisableRange() : juce::NormalisableRange<float>();

        // On a grid of whole numbers 25 passes, while 25.5 snaps to 26 and fails. The small
        // tolerance absorbs float rounding in values such as 0.4f.
        if (parameter == nullptr || value < range.start || value > range.end
            || std::abs (range.snapToLegalValue (value) - value) > 1.0e-4f)
        {
            std::cerr << "bad value for " << id << " in " << preset.name << "\n";
            return false;
        }

        parameters.setParameterValue (id, value);
    }

    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        // Exit code 2 means wrong usage, 1 a failure while writing.
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    // The processors made here must not see, or create, the user's own data folder.
    const juce::TemporaryFile dataHome;
    // TemporaryFile only picks a name, so the folder has to be made. The variable below must be
    // set before the first processor is constructed.
    dataHome.getFile().createDirectory();
    setenv ("XDG_DATA_HOME", dataHome.getFile().getFullPathName().toRawUTF8(), 1);

    // A relative argument is resolved against the working directory; an absolute one is used as it
    // is.
    const auto factory = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getChildFile ("Factory");

    if (! factory.createDirectory())
    {
        std::cerr << "cannot create " << factory.getFullPathName() << "\n";
        return 1;
    }

    auto ok = true;

    {
        // No value is touched, so this file holds the plain defaults.
        TarnoAudioAudioProcessor defaults;
        ok = writeState (defaults, factory.getChildFile ("Default Preset.kvp"));
    }

    for (const auto& preset : voicePresets)
    {
        // A new processor for each preset, so that parameters it does not list start at their
        // defaults and not at the previous preset's values.
        TarnoAudioAudioProcessor processor;
        // Once `ok` is false the && chain skips both calls, so nothing more is written after the
        // first failure.
        ok = ok && applyValues (processor, preset)
                && writeState (processor, factory.getChildFile (juce::String (preset.name) + juce::String (tarnoaudio::product::presetFileExtension)));
    }

    // TemporaryFile's own clean-up cannot remove a folder that still has content.
    dataHome.getFile().deleteRecursively();
    return ok ? 0 : 1;
}
