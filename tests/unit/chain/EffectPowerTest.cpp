#include "ChainTestSupport.h"

#include "core/TarnoAudioAudioProcessor.h"
#include "support/AllocationCounter.h"

#include <vector>

using namespace chaintest;

namespace
{
struct Layout
{
    const char* name;
    int inputs, outputs;
};

struct PowerCase
{
    bool power, hostBypass;
    Layout layout;
};

void PrintTo (const PowerCase& c, std::ostream* os)
{
    *os << "power " << c.power << ", bypass " << c.hostBypass << ", " << c.layout.name;
}

/** A loud sine on channel 0 and a signal that never goes above 0 on channel 1. */
void fillInput (juce::AudioBuffer<float>& buffer, int inputs, int offset, float amplitude)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto phase = juce::MathConstants<float>::twoPi * 440.0f * (float) (offset + i) / (float) sampleRate;
        buffer.setSample (0, i, amplitude * std::sin (phase));

        if (buffer.getNumChannels() > 1)
            buffer.setSample (1, i, inputs > 1 ? -amplitude * (0.5f + 0.4f * std::abs (std::sin (0.37f * phase))) : 0.77f);
    }
}

class EffectPower : public testing::TestWithParam<PowerCase> {};

TEST_P (EffectPower, OffPassesTheInputUnchangedAndHoldsTheOutputMeter)
{
    const auto& c = GetParam();
    TarnoAudioAudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.layout.inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.layout.outputs));
    ASSERT_TRUE (processor.setBusesLayout (layout));

    constexpr int block = 256;
    processor.prepareToPlay (sampleRate, block);
    processor.getParameterManager().setParameterValue ("power", c.power ? 1.0f : 0.0f);
    processor.getParameterManager().setParameterValue ("host_bypass", c.hostBypass ? 1.0f : 0.0f);

    const auto channels = c.layout.outputs;
    juce::AudioBuffer<float> buffer (channels, block), expected (channels, block);
    juce::MidiBuffer midi;
    int offset = 0;

    // Well past the 35 ms fade.
    for (; offset < (int) sampleRate / 5; offset += block)
    {
        fillInput (buffer, c.layout.inputs, offset, 0.4f);
        processor.processBlock (buffer, midi);
    }

    float heldOutput[2] {};

    for (int ch = 0; ch < 2; ++ch)
    {
        processor.getInputLevel (ch);
        heldOutput[ch] = processor.getOutputLevel (ch);
        EXPECT_GT (heldOutput[ch], 0.0f) << "the chain ran before it was off";
    }

    const auto enabled = c.power && ! c.hostBypass;
    float inputPeak[2] {}, outputPeak[2] {};
    auto differs = false;

    for (int n = 0; n < 8; ++n, offset += block)
    {
        fillInput (buffer, c.layout.inputs, offset, 0.6f);

        // What the chain is given: a mono input feeds both outputs.
        for (int ch = 0; ch < channels; ++ch)
            expected.copyFrom (ch, 0, buffer, ch < c.layout.inputs ? ch : 0, 0, block);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto source = juce::jmin (ch, channels - 1);
            inputPeak[ch] = juce::jmax (inputPeak[ch], peak (expected, source, 0, block));
            outputPeak[ch] = juce::jmax (outputPeak[ch], peak (buffer, source, 0, block));
        }

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block; ++i)
            {
                differs = differs || buffer.getSample (ch, i) != expected.getSample (ch, i);

                if (! enabled)
                {
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
                }
            }
    }

    EXPECT_EQ (differs, enabled);

    for (int ch = 0; ch < 2; ++ch)
    {
        SCOPED_TRACE ("channel " + juce::String (ch));
        EXPECT_FLOAT_EQ (processor.getInputLevel (ch), inputPeak[ch]);
        EXPECT_FLOAT_EQ (processor.getOutputLevel (ch), enabled ? outputPeak[ch] : heldOutput[ch]);
    }
}

std::vector<PowerCase> powerCases()
{
    const Layout layouts[] { { "mono", 1, 1 }, { "stereo", 2, 2 }, { "mono to stereo", 1, 2 } };
    std::vector<PowerCase> cases;

    for (const auto power : { false, true })
        for (const auto bypass : { false, true })
            for (const auto& layout : layouts)
                cases.push_back ({ power, bypass, layout });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Switches, EffectPower, testing::ValuesIn (powerCases()));

//==============================================================================
TEST (EffectMeters, ReadTheLargestMagnitudeSinceTheLastRead)
{
    Effect effect;
    prepare (effect, neutral());
    auto settle = sine (2, 4800, 200.0, 0.1f);
    run (effect, settle);
    effect.getInputLevel (0);
    effect.getInputLevel (1);

    auto block = [&effect] (float left, float right) {
        juce::AudioBuffer<float> b (2, 64);
        b.clear();
        b.setSample (0, 10, left);
        b.setSample (0, 20, -0.01f);
        juce::FloatVectorOperations::fill (b.getWritePointer (1), -0.05f, 64);
        b.setSample (1, 30, right);
        run (effect, b);
    };

    // A loud block, then a quiet one before the meter's next tick: the peak
    // survives; a right channel that never rises above 0 still reads its size.
    block (0.8f, -0.6f);
    block (0.2f, -0.1f);
    EXPECT_FLOAT_EQ (effect.getInputLevel (0), 0.8f);
    EXPECT_FLOAT_EQ (effect.getInputLevel (1), 0.6f);

    block (0.3f, -0.25f);
    EXPECT_FLOAT_EQ (effect.getInputLevel (0), 0.3f);
    EXPECT_FLOAT_EQ (effect.getInputLevel (1), 0.25f);

    EXPECT_EQ (effect.getInputLevel (2), 0.0f);
    EXPECT_EQ (effect.getInputLevel (-1), 0.0f);
    EXPECT_EQ (effect.getOutputLevel (2), 0.0f);
}

TEST (EffectMeters, OutputReadsTheProcessedPeakAndMonoFillsBothEntries)
{
    Effect effect;
    prepare (effect, Settings(), 1);

    auto audio = sine (1, 9600, 300.0, 0.5f);
    run (effect, audio);
    effect.getOutputLevel (0);
    effect.getOutputLevel (1);

    auto more = sine (1, 1024, 300.0, -0.7f);
    run (effect, more);
    const auto expected = peak (more, 0, 0, more.getNumSamples());
    EXPECT_FLOAT_EQ (effect.getOutputLevel (0), expected);
    EXPECT_FLOAT_EQ (effect.getOutputLevel (1), expected);
}

TEST (EffectMeters, ResetForgetsTheHeldPeakAndTheHeldValue)
{
    Effect effect;
    prepare (effect, neutral());
    auto loud = sine (2, 4800, 200.0, 0.9f);
    run (effect, loud);

    // Peaks collected while nobody read, and the output held while the chain is off.
    effect.resetInputLevel (0);
    effect.resetOutputLevel (1);
    EXPECT_EQ (effect.getInputLevel (0), 0.0f);
    EXPECT_EQ (effect.getOutputLevel (1), 0.0f);
    EXPECT_FLOAT_EQ (effect.getInputLevel (1), 0.9f) << "the other levels keep theirs";

    effect.setEnabled (false);
    auto fading = sine (2, 4800, 200.0, 0.3f);
    run (effect, fading);    // the output stops being measured once the fade has ended
    effect.getInputLevel (0);
    effect.getOutputLevel (0);
    effect.resetOutputLevel (0);
    EXPECT_EQ (effect.getOutputLevel (0), 0.0f);

    auto quiet = sine (2, 4800, 200.0, 0.3f);
    run (effect, quiet);
    EXPECT_FLOAT_EQ (effect.getInputLevel (0), 0.3f);
    EXPECT_EQ (effect.getOutputLevel (0), 0.0f);

    effect.resetInputLevel (2);    // not a channel: nothing happens
    effect.resetOutputLevel (-1);
}

//==============================================================================
/** Silence through the chain just switched on: nothing of the signal from
    before comes back, and nothing allocates. */
void expectSilenceWithoutAllocating (Effect& effect, juce::AudioBuffer<float>& silence)
{
    {
        const AllocationCounter::ScopedCount allocations;
        run (effect, silence);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_EQ (peak (silence, 0, 0, silence.getNumSamples()), 0.0f);
    EXPECT_EQ (peak (silence, 1, 0, silence.getNumSamples()), 0.0f);
}

// The wet path stops while the chain is off; its filters must not resume with
// the history of a loud signal long gone.
TEST (EffectPowerOn, StartsFromClearedFiltersAndAllocatesNothing)
{
    auto s = Settings();
    s.sheen = s.girth = s.cup = 100.0f;
    s.wash = 0.1f;   // a silent send: only the voice path speaks
    s.call = 0.0f;
    Effect effect;
    prepare (effect, s);

    auto loud = sine (2, 14400, 45.0, 0.9f);
    run (effect, loud);
    effect.setEnabled (false);
    loud = sine (2, 4800, 45.0, 0.9f);
    run (effect, loud);

    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    run (effect, silence);

    effect.setEnabled (true);
    silence.clear();
    expectSilenceWithoutAllocating (effect, silence);
}

// Echo and reverb tails stop with the chain; the voice that made them is long
// gone when it comes back, so they must not resume.
TEST (EffectPowerOn, BringsBackNoOldEchoOrReverbAndAllocatesNothing)
{
    auto s = Settings();
    s.call = 100.0f;   // feedback 0.85: echoes for seconds
    s.wash = 5.0f;     // the longest reverb
    s.duck = 0.0f;
    Effect effect;
    prepare (effect, s);

    auto burst = sine (2, 9600, 440.0, 0.9f);
    run (effect, burst);
    effect.setEnabled (false);

    // Off for 0.1 s: well past the fade, well inside the tails.
    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    run (effect, silence);

    effect.setEnabled (true);

    // Two seconds: every echo of a 120 bpm quarter and eighth comes round again.
    juce::AudioBuffer<float> after (2, 96000);
    after.clear();
    expectSilenceWithoutAllocating (effect, after);

    // The ambience still speaks afterwards: a new burst comes back as echo.
    auto again = sine (2, 4800, 440.0, 0.9f);
    run (effect, again);
    juce::AudioBuffer<float> echo (2, 48000);
    echo.clear();
    run (effect, echo);
    EXPECT_GT (peak (echo, 0, 24000, 24000), 1.0e-3f);
}

// Hosts may send more than they announced: the chain works through such a
// block in slices, with its key and send buffers as prepared.
TEST (EffectLongBlocks, MatchAnnouncedBlocksAndAllocateNothing)
{
    constexpr int announced = 64;
    Effect sliced, reference;
    prepare (sliced, Settings(), 2, announced);
    prepare (reference, Settings(), 2, announced);

    juce::AudioBuffer<float> noise (2, 3000);
    juce::Random random (3);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            noise.setSample (ch, i, 0.7f * (2.0f * random.nextFloat() - 1.0f));

    juce::AudioBuffer<float> expected (noise);
    run (reference, expected, announced);

    {
        const AllocationCounter::ScopedCount allocations;
        run (sliced, noise, 1000);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < noise.getNumSamples(); ++i)
            ASSERT_EQ (noise.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}
} // namespace
