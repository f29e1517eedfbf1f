#include <gtest/gtest.h>

#include "HostTestSupport.h"

#include <cstdlib>

// What an LV2 host knows of the plug-in's values: only what the plug-in
// tells it on its output port. JUCE's LV2 host listens there, as a DAW's
// controls should.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct Value
{
    const char* id;
    const char* text;   // as typed into the host, in the parameter's own unit
};

// "Radio Announcer", from the factory preset table; the rest at their defaults.
const Value radioAnnouncer[] {
    { "power", "On" },        { "host_bypass", "Off" }, { "in_gain", "0" },   { "out_gain", "-2" },
    { "compression", "80" },  { "drive", "45" },        { "eq_sheen", "40" }, { "eq_girth", "45" },
    { "eq_cup", "50" },       { "amb_wash", "0.3" },    { "amb_call", "0" },  { "amb_duck", "0" },
};

using hosttest::parameter;

std::unique_ptr<HostedPlugin> loadStereo() { return hosttest::loadStereo (TB_LV2_BUNDLE, sampleRate, blockSize); }

template <size_t n>
void setValues (HostedPlugin& plugin, const Value (&values)[n])
{
    for (const auto& [id, text] : values)
        parameter (plugin, id).setValue (parameter (plugin, id).getValueForText (text));
}

template <size_t n>
void expectHostReads (HostedPlugin& plugin, const Value (&values)[n])
{
    for (const auto& [id, text] : values)
    {
        SCOPED_TRACE (id);
        auto& p = parameter (plugin, id);
        EXPECT_FLOAT_EQ (p.getValue(), p.getValueForText (text));
    }
}

juce::AudioBuffer<float> tone (int numSamples)
{
    juce::AudioBuffer<float> audio (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (ch, i, 0.25f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * (float) i / (float) sampleRate));

    return audio;
}

void processBlocks (HostedPlugin& plugin, int numBlocks)
{
    auto audio = tone (numBlocks * blockSize);
    plugin.process (audio);
}

/** The default preset in the data folder the plug-in reads at load, for as
    long as this lives. */
class ScopedDefaultPreset
{
public:
    explicit ScopedDefaultPreset (const juce::File& source)
    {
        target.getParentDirectory().createDirectory();
        copied = source.copyFileTo (target);
    }

    ~ScopedDefaultPreset() { target.deleteFile(); }

    bool copied = false;

private:
    const juce::File target = juce::File (std::getenv ("XDG_DATA_HOME"))
                                  .getChildFile ("Denor Tarno/Tulmo Brakon/Presets/Factory/Default Preset.kvp");
};
} // namespace

TEST (Lv2HostValues, AfterTheFirstBlockTheHostReadsTheValuesTheInstanceStartedWith)
{
    // The host starts from the bundle's defaults; the plug-in from its default preset.
    const ScopedDefaultPreset preset (juce::File (TB_FACTORY_PRESETS_DIR).getChildFile ("Radio Announcer.tno"));
    ASSERT_TRUE (preset.copied);

    auto plugin = loadStereo();
    ASSERT_NE (plugin, nullptr);
    processBlocks (*plugin, 1);
    expectHostReads (*plugin, radioAnnouncer);
}

TEST (Lv2HostValues, AfterARestoreAndOneBlockTheHostReadsTheRestoredValues)
{
    const Value saved[] {
        { "power", "Off" },      { "host_bypass", "Off" }, { "in_gain", "-3.5" }, { "out_gain", "-3" },
        { "compression", "70" }, { "drive", "40" },        { "eq_sheen", "10" },  { "eq_girth", "20" },
        { "eq_cup", "30" },      { "amb_wash", "2.5" },    { "amb_call", "60" },  { "amb_duck", "5" },
    };
    // Values between the plug-in's steps, which it rounds to the saved ones:
    // the plug-in then holds the saved state already, the host does not.
    const Value offGrid[] {
        { "power", "0.3" },        { "host_bypass", "0.2" }, { "in_gain", "-3.53" }, { "out_gain", "-3.04" },
        { "compression", "70.4" }, { "drive", "39.7" },      { "eq_sheen", "10.2" }, { "eq_girth", "19.8" },
        { "eq_cup", "30.3" },      { "amb_wash", "2.52" },   { "amb_call", "59.6" }, { "amb_duck", "5.4" },
    };

    auto source = loadStereo();
    ASSERT_NE (source, nullptr);

    setValues (*source, saved);
    processBlocks (*source, 1);
    juce::MemoryBlock state;
    source->getInstance().getStateInformation (state);

    auto plugin = loadStereo();
    ASSERT_NE (plugin, nullptr);

    setValues (*plugin, offGrid);
    processBlocks (*plugin, 1);
    plugin->getInstance().setStateInformation (state.getData(), (int) state.getSize());
    processBlocks (*plugin, 1);
    expectHostReads (*plugin, saved);
}

TEST (Lv2HostValues, HostBypassAndTheHostsOwnBypassEachGiveTheDrySignal)
{
    // The host's own bypass is the wrapper's lv2:enabled port; Host Bypass a
    // property beside it. Either one alone bypasses, and neither moves the other.
    struct Case { const char* name; bool hostBypassProperty, enabledPortOff, dry; };
    const Case cases[] {
        { "neither", false, false, false },
        { "Host Bypass", true, false, true },
        { "the host's bypass", false, true, true },
        { "both", true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = loadStereo();
        ASSERT_NE (plugin, nullptr);
        auto& hostBypass = parameter (*plugin, "host_bypass");
        auto* portBypass = plugin->getInstance().getBypassParameter();
        ASSERT_NE (portBypass, nullptr);

        hostBypass.setValue (c.hostBypassProperty ? 1.0f : 0.0f);
        portBypass->setValue (c.enabledPortOff ? 1.0f : 0.0f);

        // Long enough for the chain's fade and its echoes to have gone.
        processBlocks (*plugin, 40);
        const auto input = tone (blockSize);
        auto output = input;
        plugin->process (output);

        bool same = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                same = same && output.getSample (ch, i) == input.getSample (ch, i);

        EXPECT_EQ (same, c.dry);
        EXPECT_EQ (hostBypass.getValue(), c.hostBypassProperty ? 1.0f : 0.0f);
        EXPECT_EQ (portBypass->getValue(), c.enabledPortOff ? 1.0f : 0.0f);
    }
}
