#include "ChainTestSupport.h"

#include <limits>
#include <vector>

using namespace chaintest;

namespace
{
struct BadInputCase
{
    const char* name;
    float value;
    bool wholeBlock;
    int channels;
    bool on;
};

void PrintTo (const BadInputCase& c, std::ostream* os)
{
    *os << c.name << (c.wholeBlock ? " for a whole block, " : " in one sample, ") << c.channels << " channel(s), chain "
        << (c.on ? "on" : "off");
}

class EffectNonFiniteInput : public testing::TestWithParam<BadInputCase> {};

// A host or an upstream plug-in may send a NaN or an infinity, or a sample
// so large that the input gain makes it one. It is played as silence: every
// output sample is finite and exactly what the same input with those samples
// at 0 gives, also long after (filters, lines and followers keep nothing of
// it).
TEST_P (EffectNonFiniteInput, IsPlayedAsSilence)
{
    const auto& c = GetParam();
    constexpr int block = 256, badBlock = 40, badSample = 100;
    const auto length = (badBlock + 200) * block;

    auto s = Settings();
    s.on = c.on;
    s.inGain = 24.0f;
    s.call = 100.0f;   // long echoes and reverb: the lines would keep a bad sample
    s.wash = 5.0f;

    auto input = sine (c.channels, length, 220.0, 0.5f);
    auto clean = input;

    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < block; ++i)
            if (c.wholeBlock || (ch == c.channels - 1 && i == badSample))
            {
                input.setSample (ch, badBlock * block + i, c.value);
                clean.setSample (ch, badBlock * block + i, 0.0f);
            }

    Effect effect, reference;
    prepare (effect, s, c.channels, block);
    prepare (reference, s, c.channels, block);
    run (effect, input, block);
    run (reference, clean, block);

    for (int ch = 0; ch < c.channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            ASSERT_TRUE (std::isfinite (input.getSample (ch, i))) << "channel " << ch << ", sample " << i;
            ASSERT_EQ (input.getSample (ch, i), clean.getSample (ch, i)) << "channel " << ch << ", sample " << i;
        }
}

std::vector<BadInputCase> badInputCases()
{
    const std::pair<const char*, float> values[] { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                                   { "+inf", std::numeric_limits<float>::infinity() },
                                                   { "-inf", -std::numeric_limits<float>::infinity() },
                                                   { "the largest float", std::numeric_limits<float>::max() } };
    std::vector<BadInputCase> cases;

    for (const auto& [name, value] : values)
        for (const auto wholeBlock : { false, true })
            for (const auto channels : { 1, 2 })
                for (const auto on : { true, false })
                    cases.push_back ({ name, value, wholeBlock, channels, on });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Table, EffectNonFiniteInput, testing::ValuesIn (badInputCases()));
} // namespace
