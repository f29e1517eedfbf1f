#include "unit/presets/PresetTestSupport.h"

namespace
{
using namespace tbtest;

const juce::File factoryFolder { TB_FACTORY_PRESETS_DIR };

TEST (FactoryPresets, DefaultPresetHoldsTheParameterDefaults)
{
    ScopedDataHome data;
    const auto installed = data.getPresetsFolder().getChildFile ("Factory/Default Preset.kvp");
    ASSERT_TRUE (installed.getParentDirectory().createDirectory());
    ASSERT_TRUE (factoryFolder.getChildFile ("Default Preset.kvp").copyFileTo (installed));

    TarnoAudioAudioProcessor processor;
    const std::vector<std::pair<const char*, float>> defaults {
        { "power", 1.0f }, { "host_bypass", 0.0f }, { "in_gain", 0.0f }, { "out_gain", 0.0f }, { "colour_scheme", 0.0f },
        { "compression", 50.0f }, { "drive", 25.0f }, { "eq_sheen", 0.0f }, { "eq_girth", 0.0f }, { "eq_cup", 0.0f },
        { "amb_wash", 1.2f }, { "amb_call", 30.0f }, { "amb_duck", 20.0f },
    };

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
    const auto defaults = saveState (processor);
    EXPECT_GE (presets.size(), 4);

    for (const auto& preset : presets)
    {
        EXPECT_TRUE (manager.loadPreset (preset)) << preset.name.toString();
        EXPECT_EQ (manager.getCurrentPreset().file, preset.file);
        EXPECT_NE (saveState (processor), defaults) << preset.name.toString();
    }
}
} // namespace
