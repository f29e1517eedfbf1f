/*
 * Compares the real parameter table with what a host gets to see: order, names, ranges, defaults,
 * the bypass parameter and the texts for values. The expected table comes from the shared test
 * support, and each entry is checked against both the processor's parameter list and the manager's
 * lookup by id. Texts are converted in both directions, directly through the record and through
 * the host's parameter, whose values pass through a 0 to 1 scale.
 */
#include "CoreTestSupport.h"
#include "support/AllocationCounter.h"

using namespace coretest;

namespace
{
class ParameterSet : public ProcessorFixture
{
protected:
    // For ids the host can see. A hidden id such as "colour_scheme" yields a null pointer and must
    // not be passed, since the result is a reference.
    juce::RangedAudioParameter& hostParameter (const char* id)
    {
        auto* p = manager.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
};
} // namespace

TEST_F (ParameterSet, HostSeesTwelveParametersInOrderWithNamesRangesAndDefaults)
{
    const auto expected = hostParameters();
    const auto& params = processor.getParameters();
    // Has to stop the test on a mismatch, because the loop uses the expected table's index on the
    // processor's list.
    ASSERT_EQ (params.size(), static_cast<int> (expected.size()));

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[static_cast<int> (i)]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->paramID, e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        // The host's list and the manager's lookup must lead to the same object, not to two that
        // merely look alike.
        EXPECT_EQ (p, manager.getParameter (e.id));

        const auto& range = p->getNormalisableRange();
        // JUCE gives the default on the 0 to 1 scale, so it is converted back to the parameter's
        // own unit before the comparison.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), e.defaultValue, 1.0e-5f);
        EXPECT_NEAR (manager.getParameterValue (e.id), e.defaultValue, 1.0e-5f);

        // A switch is checked by its type and its two texts, and skips the range checks meant for
        // the others.
        if (e.isSwitch)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
            EXPECT_EQ (p->getText (1.0f, 0), "On");
            EXPECT_EQ (p->getText (0.0f, 0), "Off");
            continue;
        }

        EXPECT_FLOAT_EQ (range.start, e.start);
        EXPECT_FLOAT_EQ (range.end, e.end);
        EXPECT_FLOAT_EQ (range.interval, e.interval);
        // A skew of 1 keeps the mapping linear, so a control at its middle stands for the middle
        // of the range.
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);
    }
}

TEST_F (ParameterSet, ColourSchemeIsHiddenFromTheHost)
{
    EXPECT_EQ (manager.getParameter ("colour_scheme"), nullptr);
    EXPECT_FALSE (manager.getParamData ("colour_scheme").isHostParameter);
    // A hidden parameter is also left alone when a preset is loaded, according to its record.
    EXPECT_FALSE (manager.getParamData ("colour_scheme").presetChangesValue);
    EXPECT_EQ (manager.getParameterValue ("colour_scheme"), 0.0f);

    for (auto* p : processor.getParameters())
        EXPECT_NE (dynamic_cast<juce::RangedAudioParameter*> (p)->paramID, "colour_scheme");
}

TEST_F (ParameterSet, HostBypassIsTheBypassParameter)
{
    EXPECT_EQ (processor.getBypassParameter(), manager.getParameter ("host_bypass"));
    EXPECT_NE (processor.getBypassParameter(), nullptr);

    // Some hosts (JUCE's LV2 wrapper) ask for it before every block.
    const AllocationCounter::ScopedCount allocations;
    // The result goes into a local first, so the count is taken right after the call and before
    // the check on the pointer.
    const auto* asked = processor.getBypassParameter();
    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_NE (asked, nullptr);
}

TEST_F (ParameterSet, ValueTexts)
{
    struct Case { const char* id; float value; const char* text; };
    // Gains get a plus sign above zero, but zero itself has none. Percentages are cut off, not
    // rounded: 12.7 reads "12%". Seconds keep one decimal.
    const Case cases[] {
        { "in_gain", 3.5f, "+3.5dB" },     { "in_gain", 0.0f, "0.0dB" },    { "in_gain", -24.0f, "-24.0dB" },
        { "out_gain", 24.0f, "+24.0dB" },  { "out_gain", -0.1f, "-0.1dB" },
        { "compression", 50.0f, "50%" },   { "compression", 12.7f, "12%" }, { "drive", 100.0f, "100%" },
        { "eq_sheen", 0.0f, "0%" },        { "eq_girth", 33.0f, "33%" },    { "eq_cup", 99.0f, "99%" },
        { "amb_call", 30.0f, "30%" },      { "amb_duck", 20.0f, "20%" },
        { "amb_wash", 1.2f, "1.2s" },      { "amb_wash", 5.0f, "5.0s" },    { "amb_wash", 0.1f, "0.1s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        EXPECT_EQ (manager.getParamData (c.id).valueToText (c.value, 0), c.text);

        // The host sees the same text for values on the parameter's grid
        // (JUCE snaps 12.7 to 13 before it asks for a text).
        auto& p = hostParameter (c.id);
        const auto legal = p.getNormalisableRange().snapToLegalValue (c.value);

        // Approximate, because steps of a tenth have no exact float form: a value such as -0.1 may
        // differ in its last bits after snapping and still lie on the grid.
        if (juce::approximatelyEqual (legal, c.value))
        {
            EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 0), c.text);
        }
    }
}

TEST_F (ParameterSet, TextsTypedByUsersGiveValues)
{
    struct Case { const char* id; const char* text; float value; };
    // A leading plus sign, a unit and a bare number without its unit are all accepted.
    const Case cases[] {
        { "in_gain", "+6.0dB", 6.0f }, { "in_gain", "-12.5dB", -12.5f }, { "drive", "75%", 75.0f },
        { "amb_wash", "2.5s", 2.5f },  { "compression", "40", 40.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + c.text);
        EXPECT_FLOAT_EQ (manager.getParamData (c.id).textToValue (c.text), c.value);
        auto& p = hostParameter (c.id);
        // The tolerance allows for the float rounding on the way to the 0 to 1 scale and back.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.value, 1.0e-4f);
    }
}
