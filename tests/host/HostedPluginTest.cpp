#include <gtest/gtest.h>

#include <cmath>

#include "HostTestSupport.h"

// The built bundles, loaded through JUCE's VST3 and LV2 hosting as a host
// loads them: what the host sees is what the format wrappers make of the
// plug-in, not what the plug-in's classes say about themselves.
namespace
{
struct Format
{
    const char* name;
    const char* bundle;
    bool fixedStereoPorts; // LV2 ports are declared in the bundle: stereo in, stereo out
    bool reportsTail;      // LV2 has no tail length, and JUCE's LV2 host reports none
};

void PrintTo (const Format& format, std::ostream* os) { *os << format.name; }

const Format vst3 { "VST3", TB_VST3_BUNDLE, false, true };
const Format lv2 { "LV2", TB_LV2_BUNDLE, true, false };

// The twelve host parameters in the order the plug-in declares them.
const std::vector<std::pair<const char*, const char*>> hostParameters {
    { "power", "Power" },        { "host_bypass", "Host Bypass" }, { "in_gain", "Input Gain" },
    { "out_gain", "Output Gain" }, { "compression", "Heat" },       { "drive", "Drive" },
    { "eq_sheen", "EQ Sheen" },  { "eq_girth", "EQ Girth" },       { "eq_cup", "EQ Cup" },
    { "amb_wash", "Amb Wash" },  { "amb_call", "Amb Call" },       { "amb_duck", "Amb Pain" },
};

using hosttest::parameter;

juce::AudioProcessor::BusesLayout layoutOf (int inputs, int outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    return layout;
}

class HostedPluginTest : public testing::TestWithParam<Format>
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    static std::unique_ptr<HostedPlugin> load()
    {
        juce::String error;
        auto plugin = HostedPlugin::load (juce::File (GetParam().bundle), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        return plugin;
    }


    static juce::AudioBuffer<float> processTone (HostedPlugin& plugin, int inputs, int outputs, int numSamples)
    {
        juce::AudioBuffer<float> audio (juce::jmax (inputs, outputs), numSamples);
        audio.clear();

        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < inputs; ++ch)
                audio.setSample (ch, i, 0.25f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * (float) i / (float) sampleRate));

        plugin.process (audio);
        return audio;
    }

    // A stereo instance with values typed in as into a host's parameter
    // fields, and one block run so they reach the plug-in (LV2 hands
    // parameter changes over in run()).
    static std::unique_ptr<HostedPlugin> loadPlaying (std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        auto plugin = load();

        if (plugin == nullptr || ! plugin->prepare (layoutOf (2, 2), sampleRate, blockSize))
            return nullptr;

        for (const auto& [id, text] : settings)
        {
            auto& p = parameter (*plugin, id);
            p.setValue (p.getValueForText (text));
        }

        processTone (*plugin, 2, 2, blockSize);
        return plugin;
    }

    static juce::MemoryBlock stateOf (HostedPlugin& plugin)
    {
        juce::MemoryBlock state;
        plugin.getInstance().getStateInformation (state);
        return state;
    }
};

TEST_P (HostedPluginTest, ListsTheTwelveParametersByIdWithTheirNames)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& [id, name] : hostParameters)
    {
        SCOPED_TRACE (id);
        auto* p = plugin->findParameter (id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getName (100), name);
        EXPECT_TRUE (p->isAutomatable());
    }

    EXPECT_EQ (plugin->findParameter ("colour_scheme"), nullptr);

    // VST3 keeps the plug-in's order; LV2 lists its properties by URI.
    if (! GetParam().fixedStereoPorts)
    {
        const auto& listed = plugin->getInstance().getParameters();

        for (int i = 0; i < juce::jmin (listed.size(), (int) hostParameters.size()); ++i)
            EXPECT_EQ (listed[i], plugin->findParameter (hostParameters[(size_t) i].first)) << "position " << i;
    }

    // LV2's wrapper adds its own "Bypass" control port (lv2:enabled) to the twelve.
    const auto extra = GetParam().fixedStereoPorts ? 1 : 0;
    EXPECT_EQ (plugin->getInstance().getParameters().size(), (int) hostParameters.size() + extra);
}

TEST_P (HostedPluginTest, ValueTextsAsTheHostShowsThem)
{
    // LV2 carries no value texts: its host prints the plain value itself.
    struct Case { const char* id; const char* typed; const char* vst3Text; const char* lv2Text; };
    const Case cases[] {
        { "in_gain", "3.5", "+3.5dB", "3.5" },     { "in_gain", "0", "0.0dB", "0" },
        { "out_gain", "-24", "-24.0dB", "-24" },   { "in_gain", "+6.0dB", "+6.0dB", "6" },
        { "compression", "50", "50%", "50" },      { "drive", "75%", "75%", "75" },
        { "amb_duck", "100", "100%", "100" },      { "amb_wash", "1.2", "1.2s", "1.2" },
        { "amb_wash", "5", "5.0s", "5" },          { "amb_wash", "2.5s", "2.5s", "2.5" },
        { "power", "On", "On", "On" },             { "host_bypass", "Off", "Off", "Off" },
    };

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.typed);
        auto& p = parameter (*plugin, c.id);
        EXPECT_EQ (p.getText (p.getValueForText (c.typed), 100), GetParam().fixedStereoPorts ? c.lv2Text : c.vst3Text);
    }
}

TEST_P (HostedPluginTest, SwitchesReadOnAndOff)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto* id : { "power", "host_bypass" })
    {
        SCOPED_TRACE (id);
        auto& p = parameter (*plugin, id);
        EXPECT_TRUE (p.isDiscrete());
        EXPECT_EQ (p.getNumSteps(), 2);
        EXPECT_EQ (p.getText (1.0f, 100), "On");
        EXPECT_EQ (p.getText (0.0f, 100), "Off");
    }

    EXPECT_EQ (parameter (*plugin, "power").getCurrentValueAsText(), "On");
    EXPECT_EQ (parameter (*plugin, "host_bypass").getCurrentValueAsText(), "Off");
}

TEST_P (HostedPluginTest, AcceptsMonoAndStereoLayoutsOnly)
{
    struct Case { int inputs, outputs; bool accepted; };
    const Case cases[] { { 1, 1, true }, { 2, 2, true }, { 1, 2, true }, { 2, 1, false }, { 2, 3, false }, { 1, 3, false } };

    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputs) + " in, " + juce::String (c.outputs) + " out");
        const auto layout = layoutOf (c.inputs, c.outputs);
        const auto expected = GetParam().fixedStereoPorts ? (c.inputs == 2 && c.outputs == 2) : c.accepted;
        EXPECT_EQ (plugin->getInstance().setBusesLayout (layout), expected);

        if (expected)
        {
            EXPECT_EQ (plugin->getInstance().getBusesLayout(), layout);
        }
    }
}

TEST_P (HostedPluginTest, AudioPassesOnEveryAcceptedLayout)
{
    struct Case { int inputs, outputs; };
    const auto cases = GetParam().fixedStereoPorts ? std::vector<Case> { { 2, 2 } }
                                                   : std::vector<Case> { { 1, 1 }, { 2, 2 }, { 1, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputs) + " in, " + juce::String (c.outputs) + " out");
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->prepare (layoutOf (c.inputs, c.outputs), sampleRate, blockSize));

        // Not a whole number of blocks, so the last one is short.
        const auto out = processTone (*plugin, c.inputs, c.outputs, 48000 + 77);

        for (int ch = 0; ch < c.outputs; ++ch)
        {
            SCOPED_TRACE ("channel " + juce::String (ch));
            const auto range = out.findMinMax (ch, 0, out.getNumSamples());
            EXPECT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));
            EXPECT_GT (out.getRMSLevel (ch, 0, out.getNumSamples()), juce::Decibels::decibelsToGain (-40.0f));
        }
    }
}

TEST_P (HostedPluginTest, HostBypassIsTheBypassParameter)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // JUCE's LV2 host names the wrapper's lv2:enabled port, which drives host_bypass inside.
    if (GetParam().fixedStereoPorts)
        EXPECT_EQ (plugin->getInstance().getBypassParameter()->getName (100), "Bypass");
    else
        EXPECT_EQ (plugin->getInstance().getBypassParameter(), plugin->findParameter ("host_bypass"));
}

TEST_P (HostedPluginTest, StateRestoredIntoAFreshInstanceGivesBackTheSameBytes)
{
    auto source = loadPlaying ({ { "compression", "70" }, { "amb_wash", "2.5" }, { "in_gain", "-3.5" }, { "power", "Off" } });
    ASSERT_NE (source, nullptr);
    const auto saved = stateOf (*source);
    ASSERT_GT (saved.getSize(), 0u);

    auto restored = loadPlaying ({});
    ASSERT_NE (restored, nullptr);
    restored->getInstance().setStateInformation (saved.getData(), (int) saved.getSize());
    processTone (*restored, 2, 2, blockSize);

    EXPECT_EQ (stateOf (*restored), saved);

    for (const auto& [id, name] : hostParameters)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (parameter (*restored, id).getCurrentValueAsText(), parameter (*source, id).getCurrentValueAsText());
    }
}

TEST_P (HostedPluginTest, RestoredStateReadsExactlyItsValues)
{
    // A switch the host left between its steps (0.74 reads "on") and a state
    // holding it on: after the restore the host reads 1.0, not 0.74.
    struct Case { const char* id; float leftByHost; float expected; };
    const Case cases[] { { "power", 0.74f, 1.0f }, { "host_bypass", 0.3f, 0.0f } };

    auto plugin = loadPlaying ({});
    ASSERT_NE (plugin, nullptr);
    const auto saved = stateOf (*plugin);

    for (const auto& c : cases)
        parameter (*plugin, c.id).setValue (c.leftByHost);

    processTone (*plugin, 2, 2, blockSize);
    plugin->getInstance().setStateInformation (saved.getData(), (int) saved.getSize());
    processTone (*plugin, 2, 2, blockSize);

    for (const auto& c : cases)
        EXPECT_EQ (parameter (*plugin, c.id).getValue(), c.expected) << c.id;
}

TEST_P (HostedPluginTest, CorruptStateLeavesTheInstanceAsItWas)
{
    auto plugin = loadPlaying ({ { "compression", "70" }, { "eq_cup", "40" } });
    ASSERT_NE (plugin, nullptr);
    const auto before = stateOf (*plugin);
    const auto compressionText = parameter (*plugin, "compression").getCurrentValueAsText();

    juce::Random random (0x7b);
    auto noise = [&random] (size_t size) {
        juce::MemoryBlock block (size);
        random.fillBitsRandomly (block.getData(), block.getSize());
        return block;
    };
    auto truncated = before;
    truncated.setSize (before.getSize() / 2);
    auto scrambled = before;
    for (size_t i = scrambled.getSize() / 3; i < scrambled.getSize(); i += 7)
        scrambled[i] = (char) random.nextInt (256);

    const std::pair<const char*, juce::MemoryBlock> blocks[] {
        { "one byte", juce::MemoryBlock (1) }, { "noise", noise (512) },
        { "truncated", truncated },           { "scrambled", scrambled },
    };

    for (const auto& [what, block] : blocks)
    {
        SCOPED_TRACE (what);
        plugin->getInstance().setStateInformation (block.getData(), (int) block.getSize());
        processTone (*plugin, 2, 2, blockSize);
        EXPECT_EQ (stateOf (*plugin), before);
        EXPECT_EQ (parameter (*plugin, "compression").getCurrentValueAsText(), compressionText);
    }
}

// What a host that trusts the tail keeps processing after the input ends.
// At "Amb Call" 100 % the echo's repeats lose 0.85 per round of 0.75 s
// (120 bpm, the tempo without a host position) and need 43 rounds to fall
// by 60 dB, longer than the 5 s reverb.
TEST_P (HostedPluginTest, ReportsTheAmbienceTail)
{
    if (! GetParam().reportsTail)
        GTEST_SKIP() << "the format cannot report a tail";

    auto plugin = loadPlaying ({ { "amb_call", "100" }, { "amb_wash", "5" } });
    ASSERT_NE (plugin, nullptr);

    const auto rounds = std::ceil (std::log (0.001) / std::log (0.85));
    const auto tail = plugin->getInstance().getTailLengthSeconds();
    EXPECT_GE (tail, rounds * 0.75 - 1.0 / sampleRate);
    EXPECT_LE (tail, rounds * 0.75 + 0.3);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, testing::Values (vst3, lv2),
                          [] (const auto& test) { return std::string (test.param.name); });
} // namespace
