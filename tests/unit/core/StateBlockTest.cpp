/*
 * Checks what the processor writes as its state and what it accepts back, from a host restore and
 * from a preset load. Tests save a valid block, turn it into a ValueTree, edit it and turn it into
 * bytes again, or write malformed bytes by hand, and then compare parameter values and a new save
 * with what was there before. Host parameters travel in PARAM children, the hidden colour scheme
 * in a hidden_param child, and the editor scale as a property of the root. A host restore brings
 * everything back, while a preset load keeps the current colour scheme and scale.
 */
#include "CoreTestSupport.h"

#include <cmath>
#include <map>
#include <optional>

using namespace coretest;

namespace
{
// Not a parameter: allValues does not see it, so tests that care about it read the tree's property
// or compare whole blocks.
const juce::Identifier scaleId { "scale_fac_id" };

// Reads through the manager, not the tree, so two snapshots compare what the rest of the plug-in
// gets to see. Keyed by id, a failed comparison names the parameter.
std::map<juce::String, float> allValues (tarnoaudio::ParameterManager& manager)
{
    std::map<juce::String, float> values;

    for (const auto& p : allParameters())
        values[p.id] = manager.getParameterValue (p.id);

    return values;
}

/** Sets every parameter away from its default, so a restore that falls back
    to defaults cannot pass for one that kept the state. */
void setAwayFromDefaults (tarnoaudio::ParameterManager& manager)
{
    for (const auto& p : allParameters())
        manager.setParameterValue (p.id, otherLegalValue (p));
}

// Builds a child as the saved state holds it for a hidden parameter. A void value leaves param_val
// out altogether, which is not the same as storing 0.
juce::ValueTree hiddenParam (const juce::String& id, const juce::var& value)
{
    juce::ValueTree child ("hidden_param");
    child.setProperty ("param_name", id, nullptr);

    if (! value.isVoid())
        child.setProperty ("param_val", value, nullptr);

    return child;
}

void removeHiddenParams (juce::ValueTree& tree)
{
    // Counts down because removing a child moves the later ones up; counting up would skip the one
    // after each removal.
    for (int i = tree.getNumChildren(); --i >= 0;)
        if (tree.getChild (i).hasType ("hidden_param"))
            tree.removeChild (i, nullptr);
}

// Returns an altered copy and leaves the given block alone. The child found shares its data with
// the tree, so setting the property on it changes what is written. The id must belong to a PARAM
// child in the block, or there is nothing to change.
juce::MemoryBlock withParamValue (const juce::MemoryBlock& valid, const char* id, const juce::var& value)
{
    auto tree = toTree (valid);
    tree.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
    return toBlock (tree);
}

juce::MemoryBlock bytes (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryBlock block;
    {
        // The inner scope matters: the stream cuts the block to the bytes actually written when it
        // is destroyed, so the block may only be returned after that.
        juce::MemoryOutputStream out (block, false);
        write (out);
    }
    return block;
}

// The same seed gives the same bytes on each run, so a failure can be repeated. With a prefix the
// noise follows a valid type name, so a reader gets past the name and has to cope with the noise
// as properties and children.
juce::MemoryBlock randomBytes (int size, juce::int64 seed, const juce::String& prefix = {})
{
    return bytes ([&] (juce::MemoryOutputStream& out) {
        if (prefix.isNotEmpty())
            out.writeString (prefix);

        juce::Random random (seed);

        for (int i = 0; i < size; ++i)
            out.writeByte (static_cast<char> (random.nextInt (256)));
    });
}

class StateBlock : public ProcessorFixture
{
protected:
    const juce::String ourType { tarnoaudio::product::stateTreeType };
};
} // namespace

//==============================================================================
TEST_F (StateBlock, SavedAfterConstructionHoldsEveryParameter)
{
    const auto tree = toTree (saveState (processor));

    // Spelled out here instead of using ourType, so a changed constant fails the test. Blocks
    // saved under the former name would then count as another tree type and be refused.
    EXPECT_EQ (tree.getType().toString(), "Tulmo Brakon_state");

    const auto hosts = hostParameters();
    // One PARAM child for each host parameter, plus one for the hidden colour scheme.
    ASSERT_EQ (tree.getNumChildren(), static_cast<int> (hosts.size()) + 1);

    for (const auto& p : hosts)
    {
        const auto child = tree.getChildWithProperty ("id", p.id);
        ASSERT_TRUE (child.hasType ("PARAM")) << p.id;
        EXPECT_NEAR (static_cast<float> (child["value"]), p.defaultValue, 1.0e-6f) << p.id;
    }

    const auto hidden = tree.getChildWithProperty ("param_name", "colour_scheme");
    ASSERT_TRUE (hidden.hasType ("hidden_param"));
    // The stored type matters as well as the number: saves are compared byte for byte, and an int
    // or a string of the same value is written differently.
    EXPECT_TRUE (hidden["param_val"].isDouble());
    EXPECT_EQ (static_cast<double> (hidden["param_val"]), 0.0);
}

TEST_F (StateBlock, SaveRightAfterAChangeHoldsTheNewValue)
{
    // No message loop runs here, as in a host that saves straight after automation.
    manager.setParameterValue ("compression", 77.0f);
    manager.setParameterValue ("in_gain", -3.5f);
    manager.setParameterValue ("colour_scheme", 1.0f);

    const auto tree = toTree (saveState (processor));
    EXPECT_FLOAT_EQ (static_cast<float> (tree.getChildWithProperty ("id", "compression")["value"]), 77.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (tree.getChildWithProperty ("id", "in_gain")["value"]), -3.5f);
    EXPECT_EQ (static_cast<double> (tree.getChildWithProperty ("param_name", "colour_scheme")["param_val"]), 1.0);

    // A second change after a save guards against a save that hands out the earlier result again.
    manager.setParameterValue ("compression", 12.0f);
    EXPECT_FLOAT_EQ (static_cast<float> (toTree (saveState (processor)).getChildWithProperty ("id", "compression")["value"]), 12.0f);
}

TEST_F (StateBlock, RestoringIntoAFreshInstanceGivesBackTheSameBytes)
{
    setAwayFromDefaults (manager);
    // The parameters alone would not show whether properties on the root survive, so one is set
    // too.
    manager.getValueTreeState().state.setProperty (scaleId, 1.5, nullptr);
    const auto saved = saveState (processor);

    TarnoAudioAudioProcessor fresh;
    EXPECT_TRUE (fresh.restoreState (saved.getData(), static_cast<int> (saved.getSize())));

    EXPECT_EQ (allValues (fresh.getParameterManager()), allValues (manager));
    EXPECT_EQ (static_cast<double> (fresh.getParameterManager().getValueTreeState().state[scaleId]), 1.5);
    // Stricter than the value checks above: the order of children and properties and the type of
    // each value must come out the same as well.
    EXPECT_EQ (saveState (fresh), saved);
}

// A finite value outside the range is no reason to refuse a block, unlike NaN or infinity: 1000
// becomes 100, -1000000 becomes -24, and the restore reports success.
TEST_F (StateBlock, OutOfRangeValuesAreClampedIntoTheRange)
{
    auto block = withParamValue (saveState (processor), "compression", 1000.0);
    block = withParamValue (block, "in_gain", -1.0e6);

    EXPECT_TRUE (processor.restoreState (block.getData(), static_cast<int> (block.getSize())));
    EXPECT_EQ (manager.getParameterValue ("compression"), 100.0f);
    EXPECT_EQ (manager.getParameterValue ("in_gain"), -24.0f);
}

TEST_F (StateBlock, RestoreLeavesEveryHostValueExactlyAtTheRestoredValue)
{
    // Hosts set normalised values a parameter only rounds when it reads them:
    // a switch left at 0.74 reads "on", and a restore that holds it on must
    // still leave the host reading 1.0, as a validator compares.
    struct Case { const char* id; float leftByHost; float inState; };
    const Case cases[] {
        { "power", 0.74f, 1.0f },       { "power", 0.3f, 0.0f },        { "power", 0.74f, 0.0f },
        { "host_bypass", 0.6f, 1.0f },  { "host_bypass", 0.1f, 0.0f },
        { "compression", 0.505f, 50.0f }, { "amb_wash", 0.2345f, 1.2f }, { "in_gain", 0.77f, -3.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " left at " + juce::String (c.leftByHost) + ", state " + juce::String (c.inState));
        // Built before the host moves the parameter, so the block holds inState and the restore
        // has something to undo.
        const auto block = withParamValue (saveState (processor), c.id, c.inState);
        auto& parameter = *manager.getParameter (c.id);
        // Takes the normalised 0 to 1 value and sets it directly, as a host would, so it can rest
        // between the steps that the parameter reads as.
        parameter.setValueNotifyingHost (c.leftByHost);

        EXPECT_TRUE (processor.restoreState (block.getData(), static_cast<int> (block.getSize())));
        // Exact on purpose. With power left at 0.74 and 1.0 in the state, a restore that skips
        // parameters already reading "on" would leave 0.74 here and fail, though the next check
        // would pass.
        EXPECT_EQ (parameter.getValue(), parameter.convertTo0to1 (c.inState));
        EXPECT_EQ (manager.getParameterValue (c.id), c.inState);
    }
}

// A refused block must change nothing at all, so each one is offered to all four ways in and the
// complete state is compared afterwards.
TEST_F (StateBlock, BadBlocksLeaveEverythingAsItWas)
{
    setAwayFromDefaults (manager);
    manager.setParameterValue ("colour_scheme", 1.0f);
    const auto valid = saveState (processor);
    const auto values = allValues (manager);
    const auto validSize = static_cast<int> (valid.getSize());

    auto otherType = toTree (valid).createCopy();
    auto otherTypeTree = juce::ValueTree ("Other Plugin_state");
    otherTypeTree.copyPropertiesAndChildrenFrom (otherType, nullptr);
    // The tree is valid apart from its type, and its values are zeroed so that a reader which
    // ignored the type would leave visible traces.
    for (auto child : otherTypeTree)
        if (child.hasType ("PARAM"))
            child.setProperty ("value", 0.0, nullptr);

    auto nanHidden = toTree (valid);
    nanHidden.getChildWithProperty ("param_name", "colour_scheme").setProperty ("param_val", std::nan (""), nullptr);

    // JUCE's parameter tree takes a parameter's value from any child that
    // carries its id, whatever the child's type.
    auto nanInOtherChild = toTree (valid);
    juce::ValueTree impostor ("SOMETHING");
    impostor.setProperty ("id", "drive", nullptr);
    impostor.setProperty ("value", std::nan (""), nullptr);
    nanInOtherChild.appendChild (impostor, nullptr);

    // JUCE compares an id with a string by turning it into text, and a NaN
    // has no text: no property anywhere may hold one.
    auto nanId = toTree (valid);
    nanId.getChildWithProperty ("id", "drive").setProperty ("id", std::nan (""), nullptr);

    auto nanHiddenName = toTree (valid);
    nanHiddenName.getChildWithProperty ("param_name", "colour_scheme").setProperty ("param_name", std::nan (""), nullptr);

    auto nanInArray = toTree (valid);
    // The NaN lies two levels down, in [1, [2.0, NaN]], so a check that looks only at the outer
    // array's elements would miss it.
    juce::Array<juce::var> list { 1, juce::var (juce::Array<juce::var> { 2.0, std::nan ("") }) };
    nanInArray.setProperty ("list", list, nullptr);

    auto nanScale = toTree (valid);
    nanScale.setProperty (scaleId, INFINITY, nullptr);

    // Each level is a type name, no properties and one child, 100000 times over. A reader that
    // calls itself for each child would use up the stack. The outermost level carries our type, so
    // the block cannot be turned away by its name alone.
    const auto nested = bytes ([&] (juce::MemoryOutputStream& out) {
        for (int level = 0; level < 100000; ++level)
        {
            out.writeString (level == 0 ? ourType : "n");
            out.writeCompressedInt (0);
            out.writeCompressedInt (1);
        }
    });

    // Separates what the block holds from what the caller claims: size replaces the real length,
    // and nullData passes a null pointer along with it.
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
        bool nullData = false;
        std::optional<int> size {};   // the block's own size unless set
    };

    std::vector<Case> cases {
        { "empty", {}, false, 0 },
        { "one byte", juce::MemoryBlock (valid.getData(), 1) },
        { "just the type", bytes ([&] (juce::MemoryOutputStream& out) { out.writeString (ourType); }) },
        { "another tree type", toBlock (otherTypeTree) },
        { "PARAM value NaN", withParamValue (valid, "drive", std::nan ("")) },
        { "PARAM value inf", withParamValue (valid, "drive", INFINITY) },
        { "PARAM value -inf", withParamValue (valid, "out_gain", -INFINITY) },
        { "PARAM value \"nan\"", withParamValue (valid, "amb_wash", "nan") },
        { "PARAM value \"-inf\"", withParamValue (valid, "amb_wash", "-inf") },
        { "PARAM value beyond float", withParamValue (valid, "eq_cup", 1.0e300) },
        { "hidden value NaN", toBlock (nanHidden) },
        { "NaN in a child of another type", toBlock (nanInOtherChild) },
        { "scale infinite", toBlock (nanScale) },
        { "parameter id NaN", toBlock (nanId) },
        { "hidden name NaN", toBlock (nanHiddenName) },
        { "NaN inside a nested array", toBlock (nanInArray) },
        { "huge property count", bytes ([&] (juce::MemoryOutputStream& out) {
              out.writeString (ourType);
              // Promises 0x7fffffff properties and ends after the first name. Neither the memory
              // set aside nor the length of a loop may follow the promised count.
              out.writeCompressedInt (0x7fffffff);
              out.writeString ("p");
          }) },
        { "negative property count", bytes ([&] (juce::MemoryOutputStream& out) {
              out.writeString (ourType);
              // A compressed int carries a sign, so a count can arrive negative and must not be
              // taken for "none".
              out.writeCompressedInt (-3);
              out.writeCompressedInt (0);
          }) },
        { "huge child count", bytes ([&] (juce::MemoryOutputStream& out) {
              out.writeString (ourType);
              out.writeCompressedInt (0);
              out.writeCompressedInt (0x7fffffff);
          }) },
        { "huge binary property", bytes ([&] (juce::MemoryOutputStream& out) {
              out.writeString (ourType);
              out.writeCompressedInt (1);
              out.writeString ("blob");
              // The length claims nearly 2 GB, but a single byte follows; it has to be held
              // against what is left in the data before anything is allocated.
              out.writeCompressedInt (0x7fffffff);
              out.writeByte (8);
          }) },
        { "huge array property", bytes ([&] (juce::MemoryOutputStream& out) {
              out.writeString (ourType);
              out.writeCompressedInt (1);
              out.writeString ("list");
              out.writeCompressedInt (2);
              out.writeByte (7);
              // The same trap one level further in: an array that announces 0x7fffffff elements
              // and then ends.
              out.writeCompressedInt (0x7fffffff);
          }) },
        { "count of more than four bytes", bytes ([&] (juce::MemoryOutputStream& out) {
              out.writeString (ourType);
              // A compressed int starts with the number of bytes that follow, at most four for a
              // 32-bit value. This one announces nine and delivers them.
              out.writeByte (0x09);
              for (int i = 0; i < 9; ++i)
                  out.writeByte (1);
          }) },
        { "deep nesting", nested },
        { "random bytes", randomBytes (4096, 1234) },
        { "random bytes after our type", randomBytes (512, 99, ourType) },
        { "negative size", valid, false, -validSize },
        { "size -1", valid, false, -1 },
        { "null data", valid, true, 100 },
    };

    // Cuts a valid block near its start, in the middle and close to its end. Even a block that
    // lacks just its last byte must be refused whole, not applied as far as it goes.
    for (int length : { 2, 10, 25, validSize / 3, validSize / 2, validSize - 9, validSize - 1 })
        cases.push_back ({ "truncated", juce::MemoryBlock (valid.getData(), static_cast<size_t> (length)) });

    // Lengths run from 64 to 281 bytes, each with its own seed, so the noise ends at many
    // different points of whatever a reader takes it for.
    for (int seed = 0; seed < 32; ++seed)
        cases.push_back ({ "random bytes, several seeds", randomBytes (64 + seed * 7, seed) });

    for (auto& c : cases)
    {
        const auto size = c.size.value_or (static_cast<int> (c.block.getSize()));
        const void* data = c.nullData ? nullptr : c.block.getData();
        SCOPED_TRACE (juce::String (c.name) + ", " + juce::String (size) + " bytes");

        // Starts as true so that a call that throws before giving an answer does not pass for a
        // refusal.
        bool applied = true;
        // Returns nothing, so only the comparisons below can tell whether it left the state alone.
        EXPECT_NO_THROW (processor.setStateInformation (data, size));
        EXPECT_NO_THROW (applied = processor.restoreState (data, size));
        EXPECT_FALSE (applied);
        EXPECT_NO_THROW (applied = manager.loadPresetState (data, size));
        EXPECT_FALSE (applied);
        EXPECT_NO_THROW (applied = processor.applyPresetData (data, size));
        EXPECT_FALSE (applied);

        const auto after = allValues (manager);
        EXPECT_EQ (after, values);

        for (const auto& [id, value] : after)
            EXPECT_TRUE (std::isfinite (value)) << id;

        // Covers what the values do not: the scale, stray properties and children, and their
        // order. Nothing is reset between cases, so the state has to survive the whole list.
        EXPECT_EQ (saveState (processor), valid);
    }
}

TEST_F (StateBlock, HiddenValuesTravelInTheirOwnChildren)
{
    manager.setParameterValue ("colour_scheme", 1.0f);
    manager.setParameterValue ("compression", 70.0f);
    const auto saved = toTree (saveState (processor));

    struct Case
    {
        const char* name;
        std::function<void (juce::ValueTree&)> edit;
        float before, expected;
    };

    // The unknown child comes first, so a reader that gives up there would never reach the real
    // one. A missing child keeps the current value, 0.5 staying 0.5, while a child without
    // param_val sets 0.
    const Case cases[] {
        { "as saved", [] (juce::ValueTree&) {}, 0.0f, 1.0f },
        { "unknown id first", [] (juce::ValueTree& t) { t.addChild (hiddenParam ("no_such_param", 1.0), 0, nullptr); }, 0.0f, 1.0f },
        { "missing", [] (juce::ValueTree& t) { removeHiddenParams (t); }, 0.5f, 0.5f },
        { "without a value", [] (juce::ValueTree& t) { removeHiddenParams (t); t.appendChild (hiddenParam ("colour_scheme", {}), nullptr); }, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto tree = saved.createCopy();
        c.edit (tree);
        const auto block = toBlock (tree);

        TarnoAudioAudioProcessor target;
        auto& targetManager = target.getParameterManager();
        // Set apart from the expected result wherever the restore has to change it; at 1.0 in
        // both, "as saved" would pass without reading anything.
        targetManager.setParameterValue ("colour_scheme", c.before);

        EXPECT_TRUE (target.restoreState (block.getData(), static_cast<int> (block.getSize())));
        EXPECT_EQ (targetManager.getParameterValue ("colour_scheme"), c.expected);
        // Whatever happens to the hidden child, the host parameters in the same block are
        // restored.
        EXPECT_EQ (targetManager.getParameterValue ("compression"), 70.0f);
    }
}

//==============================================================================
TEST_F (StateBlock, ThreadingPresetLoadKeepsTheColourSchemeItHadJustBefore)
{
    struct Case { float current, inPreset; bool blockSinceChange; };
    // Both directions of the switch, each with and without a block after the change. Without one
    // the change may still be waiting for the audio thread, and the load must keep it all the
    // same.
    const Case cases[] { { 1.0f, 0.0f, false }, { 1.0f, 0.0f, true }, { 0.0f, 1.0f, false }, { 0.0f, 1.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("current ") + juce::String (c.current) + (c.blockSinceChange ? ", a block since" : ", no block since"));

        TarnoAudioAudioProcessor source;
        source.getParameterManager().setParameterValue ("colour_scheme", c.inPreset);
        source.getParameterManager().setParameterValue ("compression", 80.0f);
        const auto preset = saveState (source);

        TarnoAudioAudioProcessor target;
        target.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        // Runs the block on another thread, so the changes made on this one come from outside the
        // audio thread, as an editor's do.
        auto block = [&] { runOnOtherThread ([&] { buffer.clear(); target.processBlock (buffer, midi); }); };

        // A block has to run before the change, so that the processor already has an audio thread
        // when the scheme is set.
        block();
        target.getParameterManager().setParameterValue ("colour_scheme", c.current);

        if (c.blockSinceChange)
            block();

        // The preset's scheme is never heard, not even for a moment: an open
        // editor would switch its whole look there and back inside the load.
        RecordingListener scheme;
        target.getParameterManager().addListener ("colour_scheme", &scheme);
        EXPECT_TRUE (target.applyPresetData (preset.getData(), static_cast<int> (preset.getSize())));
        target.getParameterManager().removeListener ("colour_scheme", &scheme);

        // No call at all is fine, and so is a repeat of the current value; only a different
        // scheme, however brief, is a failure.
        for (const auto& call : scheme.getCalls())
            EXPECT_EQ (call.value, c.current);

        EXPECT_EQ (target.getParameterManager().getParameterValue ("colour_scheme"), c.current);
        // Shows that the preset was really applied, since a load that did nothing would keep the
        // scheme too.
        EXPECT_EQ (target.getParameterManager().getParameterValue ("compression"), 80.0f);

        // A host restore is not a preset: it brings the scheme back.
        EXPECT_TRUE (target.restoreState (preset.getData(), static_cast<int> (preset.getSize())));
        EXPECT_EQ (target.getParameterManager().getParameterValue ("colour_scheme"), c.inPreset);
    }
}

// The preset's scale of 2.0 never takes effect: a target at 1.5 stays at 1.5, and one where none
// was set ends at 1.0, whether or not the preset carries a scale.
TEST_F (StateBlock, PresetLoadKeepsTheEditorScale)
{
    struct Case { juce::var current, inPreset; double expected; };
    const Case cases[] { { {}, 2.0, 1.0 }, { 1.5, 2.0, 1.5 }, { 1.5, {}, 1.5 }, { {}, {}, 1.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current.toString() + " / " + c.inPreset.toString());
        auto presetTree = toTree (saveState (processor));
        // Marks the preset with a drive of 90, which the last check looks for; otherwise an
        // ignored preset would pass as one that kept the scale.
        presetTree.getChildWithProperty ("id", "drive").setProperty ("value", 90.0, nullptr);

        if (! c.inPreset.isVoid())
            presetTree.setProperty (scaleId, c.inPreset, nullptr);

        const auto preset = toBlock (presetTree);

        TarnoAudioAudioProcessor target;
        auto& state = target.getParameterManager().getValueTreeState().state;

        // A void current leaves the new instance's tree as it was constructed, which is the case
        // of an editor scale that was never chosen.
        if (! c.current.isVoid())
            state.setProperty (scaleId, c.current, nullptr);

        EXPECT_TRUE (target.applyPresetData (preset.getData(), static_cast<int> (preset.getSize())));
        EXPECT_EQ (static_cast<double> (target.getParameterManager().getValueTreeState().state[scaleId]), c.expected);
        EXPECT_EQ (target.getParameterManager().getParameterValue ("drive"), 90.0f);
    }
}
