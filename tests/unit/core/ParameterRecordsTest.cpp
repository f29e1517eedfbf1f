/*
 * Checks what the parameter manager supplies when a record leaves its converters unset, and how it
 * treats awkward defaults, fractional integer bounds and a hidden record. SetUp hands one small
 * record per case to the manager, which creates the host parameters on a stub processor. Most
 * tests ask twice, once through the stored record and once through the host's parameter, because
 * both must give the same text or value.
 */
#include "CoreTestSupport.h"

using namespace coretest;

namespace
{
/** A manager holding records that only set what their kind needs, so every
    converter is a default one. */
class ParameterRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        ParamData level;
        level.id = "level";
        level.unit = "dB";

        ParamData seconds;
        seconds.id = "seconds";
        seconds.unit = "s";
        // A range that goes below zero, so that a negative value can make the trip through the
        // host's 0 to 1 scale.
        seconds.range = { -10.0f, 10.0f };

        ParamData plain;
        plain.id = "plain";

        ParamData halfOn;
        halfOn.id = "half_on";
        halfOn.kind = ParamData::Kind::Bool;
        // Lies exactly on the border between off and on.
        halfOn.defaultValue = 0.5f;

        ParamData count;
        count.id = "count";
        count.kind = ParamData::Kind::Int;
        // Both ends have fractions, so truncating can be told from rounding and from flooring.
        count.range = { -2.7f, 3.9f };

        ParamData letter;
        letter.id = "letter";
        letter.kind = ParamData::Kind::Choice;
        letter.choices = { "A", "B" };

        ParamData secret;
        secret.id = "secret";
        secret.isHostParameter = false;
        secret.defaultValue = 0.25f;
        // Captures the fixture, so the vector it fills has to outlive the manager that holds the
        // callback.
        secret.onValueChanged = [this] (float v) { secretCallbacks.push_back (v); };

        manager.initialise ({ level, seconds, plain, halfOn, count, letter, secret }, processor, "test_state");
    }

    // Declared first and therefore destroyed last, after the manager and the processor.
    std::vector<float> secretCallbacks;
    StubProcessor processor;
    tarnoaudio::ParameterManager manager;
};
} // namespace

TEST_F (ParameterRecords, DefaultValueToText)
{
    struct Case { const char* id; float value; const char* text; };
    // One decimal comes out although 2 is passed as the second argument, so the default converter
    // does not take that as a number of decimals.
    const Case cases[] { { "level", 0.0f, "0.0dB" }, { "plain", 0.0f, "0.0" }, { "seconds", -3.0f, "-3.0s" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (manager.getParamData (c.id).valueToText (c.value, 2), c.text) << c.id << " " << c.value;
        auto* p = manager.getParameter (c.id);
        // The host's way goes through 0 to 1: in the range -10 to 10, the value -3 becomes 0.35
        // and must come back as "-3.0s".
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 0), c.text) << c.id;
    }
}

TEST_F (ParameterRecords, DefaultTextToValue)
{
    // The number at the start counts and the unit after it is ignored. Text without a number gives
    // 0 rather than an error.
    const auto& convert = manager.getParamData ("level").textToValue;
    EXPECT_FLOAT_EQ (convert ("12.5dB"), 12.5f);
    EXPECT_FLOAT_EQ (convert ("-4"), -4.0f);
    EXPECT_FLOAT_EQ (convert ("dB"), 0.0f);
    EXPECT_FLOAT_EQ (convert (""), 0.0f);
}

TEST_F (ParameterRecords, DefaultSwitchTexts)
{
    const auto& record = manager.getParamData ("half_on");
    EXPECT_EQ (record.boolToText (true, 0), "On");
    EXPECT_EQ (record.boolToText (false, 0), "Off");

    struct Case { const char* text; bool value; };
    // "on" and "y" are accepted in either case, and the whole text has to match: "yes" is off
    // although it starts with a y. Other common spellings, such as "1" and "true", are off too.
    const Case cases[] { { "on", true }, { "ON", true }, { "On", true }, { "y", true }, { "Y", true },
                         { "1", false }, { "yes", false }, { "true", false }, { "off", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (record.textToBool (c.text), c.value) << '"' << c.text << '"';

    auto* p = manager.getParameter ("half_on");
    EXPECT_EQ (p->getValueForText ("on"), 1.0f);
    EXPECT_EQ (p->getValueForText ("yes"), 0.0f);
}

TEST_F (ParameterRecords, DefaultIndexTexts)
{
    const auto& record = manager.getParamData ("letter");

    struct IndexCase { int index; const char* text; };
    // The list has two entries, so index 2 lies past its end and is written as a number, while a
    // negative index gives an empty text.
    for (const auto& c : { IndexCase { 0, "A" }, IndexCase { 1, "B" }, IndexCase { 2, "2" }, IndexCase { -1, "" } })
        EXPECT_EQ (record.indexToText (c.index, 0), c.text) << c.index;

    struct TextCase { const char* text; int index; };
    // A choice is matched without regard to case. Other text is read as a leading integer, so "7x"
    // gives 7 and "x" gives 0. The result is not limited to the list, as -3 shows.
    for (const auto& c : { TextCase { "b", 1 }, TextCase { "A", 0 }, TextCase { "7x", 7 }, TextCase { "x", 0 }, TextCase { "-3", -3 } })
        EXPECT_EQ (record.textToIndex (c.text), c.index) << c.text;

    auto* p = manager.getParameter ("letter");
    // With two choices, the normalised 1.0 is index 1.
    EXPECT_EQ (p->getText (1.0f, 0), "B");
    EXPECT_EQ (p->convertFrom0to1 (p->getValueForText ("b")), 1.0f);
}

TEST_F (ParameterRecords, SwitchWithHalfDefaultIsOn)
{
    auto* p = dynamic_cast<juce::AudioParameterBool*> (manager.getParameter ("half_on"));
    ASSERT_NE (p, nullptr);
    EXPECT_TRUE (p->get());
    // The cast to the base class is needed because AudioParameterBool does not make
    // getDefaultValue public. The 0.5 from the record has become a full 1.0.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue(), 1.0f);
}

TEST_F (ParameterRecords, IntegerRangeIsTruncatedTowardZero)
{
    auto* p = dynamic_cast<juce::AudioParameterInt*> (manager.getParameter ("count"));
    ASSERT_NE (p, nullptr);
    // -2.7 becomes -2, where flooring would give -3, and 3.9 becomes 3, where rounding would give
    // 4.
    EXPECT_EQ (p->getRange().getStart(), -2);
    EXPECT_EQ (p->getRange().getEnd(), 3);
}

TEST_F (ParameterRecords, HiddenRecordHasNoHostParameterButAValueAndACallback)
{
    EXPECT_EQ (manager.getParameter ("secret"), nullptr);
    // Seven records less the hidden one.
    EXPECT_EQ (processor.getParameters().size(), 6);
    EXPECT_EQ (manager.getParameterValue ("secret"), 0.25f);

    manager.processPendingChanges();
    EXPECT_EQ (secretCallbacks, std::vector<float> { 0.25f });
}

TEST (ParameterRecordsLifetime, ConvertersOutliveTheRecordsTheyCameFrom)
{
    StubProcessor processor;
    tarnoaudio::ParameterManager manager;

    {
        // The inner scope destroys the record before the converters are used. One that still
        // referred to its unit or choices would then read freed memory.
        ParamData level;
        level.id = "level";
        level.unit = "dB";
        level.choices = { "A" };
        manager.initialise ({ level }, processor, "test_state");
    }

    // The record handed over is gone; its copies must not read it.
    EXPECT_EQ (manager.getParamData ("level").valueToText (1.0f, 0), "1.0dB");
    // The host's parameter has its own path to the converter, so it is tried separately.
    EXPECT_EQ (manager.getParameter ("level")->getText (0.0f, 0), "0.0dB");
}
