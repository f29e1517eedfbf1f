/*
 * Loads the shipped preset files through a real processor and compares the parameters with a table
 * of defaults. Both tests copy files from the factory folder into a temporary data home before
 * they build the processor. One checks that the default preset is loaded at start-up and matches
 * the table, the other that each preset in the Factory category loads and changes something, but
 * neither power nor bypass.
 */
#include "unit/presets/PresetTestSupport.h"

#include <cmath>
#include <vector>

namespace
{
using namespace tbtest;

const juce::File factoryFolder { TB_FACTORY_PRESETS_DIR };

// Every parameter's default, from the parameter set.
const std::vector<std::pair<const char*, float>> defaults {
    { "power", 1.0f }, { "host_bypass", 0.0f }, { "in_gain", 0.0f }, { "out_gain", 0.0f }, { "colour_scheme", 0.0f },
    { "compression", 50.0f }, { "drive", 25.0f }, { "eq_sheen", 0.0f }, { "eq_girth", 0.0f }, { "eq_cup", 0.0f },
    { "amb_wash", 1.2f }, { "amb_call", 30.0f }, { "amb_duck", 20.0f },
};

/** The ids whose values differ from their defaults. */
juce::StringArray changedFromTheDefaults (tarnoaudio::ParameterManager& manager)
{
    // Looks only at the ids in the table above. The tolerance of 1e-4 keeps float rounding from
    // counting as a change.
    juce::StringArray changed;

    for (const auto& [id, value] : defaults)
        if (std::abs (manager.getParameterValue (id) - value) > 1.0e-4f)
            changed.add (id);

    return changed;
}

TEST (FactoryPresets, DefaultPresetHoldsTheParameterDefaults)
{
    // Declared before the processor, so the processor starts up in this data home and is destroyed
    // before it.
    ScopedDataHome data;
    const auto installed = data.getPresetsFolder().getChildFile ("Factory/Default Preset.kvp");
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_TRUE (factoryFolder.getChildFile ("Default Preset.kvp").copyFileTo (installed));

    // The preset must be installed by now: nothing later in the test asks for a load, so the
    // constructor has to do it.
    TarnoAudioAudioProcessor processor;

    for (const auto& [id, value] : defaults)
        EXPECT_NEAR (processor.getParameterManager().getParameterValue (id), value, 1.0e-5f) << id;

    // Only a successful load names the file.
    const auto child = processor.getParameterManager().getValueTreeState().state.getChildWithName (tarnoaudio::presetIds::currPreset);
    EXPECT_EQ (child[tarnoaudio::presetIds::currFile].toString(), installed.getFullPathName());
}

TEST (FactoryPresets, EveryVoicePresetLoadsAndDiffersFromTheDefaults)
{
    ScopedDataHome data;
    ASSERT_TRUE (factoryFolder.copyDirectoryTo (data.getPresetsFolder().getChildFile ("Factory")));

    TarnoAudioAudioProcessor processor;
    auto& manager = *processor.getPresetManager();
    const auto presets = manager.getPresetsForCategory (juce::Identifier ("Factory"));
    // Without a lower bound, an empty list would skip the loop below and pass.
    EXPECT_GE (presets.size(), 4);

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name.toString());

        // Back at the defaults first, so a preset that sets nothing shows.
        for (const auto& [id, value] : defaults)
            processor.getParameterManager().setParameterValue (id, value);

        EXPECT_TRUE (manager.loadPreset (preset));
        EXPECT_EQ (manager.getCurrentPreset().file, preset.file);

        // A voice changes the sound's controls, never the power or the bypass.
        const auto changed = changedFromTheDefaults (processor.getParameterManager());
        EXPECT_FALSE (changed.isEmpty());
        EXPECT_FALSE (changed.contains ("power") || changed.contains ("host_bypass")) << changed.joinIntoString (", ");
    }
}
} // namespace
