/*
 * Creates the processor under different wrapper types and compares what listeners hear, which
 * bypass parameter is offered and what bypassed blocks give back. makeProcessor fixes the type at
 * construction, and ValueRecorder, attached only around the action under test, collects the
 * announcements that action causes. For bypass, tone blocks go through the normal and the bypassed
 * call in turn, and the last output is compared with a kept copy of its input.
 */
#include "CoreTestSupport.h"
#include "support/AllocationCounter.h"

#include <map>

using namespace coretest;

// What the processor does differently for the wrapper that made it: JUCE's
// LV2 wrapper hears parameter values only as changes, and drives the host's
// own bypass through processBlockBypassed.
namespace
{
using WrapperType = juce::AudioProcessor::WrapperType;

/** A processor as the given wrapper makes it. */
std::unique_ptr<TarnoAudioAudioProcessor> makeProcessor (WrapperType type)
{
    // JUCE's base constructor reads this setting, so it has to be in place before make_unique. It
    // goes back to undefined afterwards, because processors created later on this thread would
    // otherwise take the same type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<TarnoAudioAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

/** Every value a wrapper is told, as JUCE's wrappers hear it. */
class ValueRecorder : public juce::AudioProcessorListener
{
public:
    // Values are appended per parameter index, so a parameter announced twice shows as a vector of
    // two instead of overwriting the first value.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { heard[index].push_back (value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::map<int, std::vector<float>> heard;
};

// start is the running sample position, so the sine continues across block borders: a block
// starting at 256 opens at phase 12.8 on channel 0. Channel 1 runs one radian ahead, so the two
// channels differ.
void fillTone (juce::AudioBuffer<float>& buffer, int start)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.3f * std::sin (0.05f * static_cast<float> (start + i) + static_cast<float> (ch)));
}
} // namespace

TEST (ProcessorWrapper, OnlyTheLv2BuildAnnouncesEveryValueAfterPrepareRestoreAndPresetLoad)
{
    const ScopedDataHome dataHome;
    using Trigger = std::function<void (TarnoAudioAudioProcessor&, const juce::MemoryBlock&)>;
    const std::pair<const char*, Trigger> triggers[] {
        { "prepare", [] (auto& p, const auto&) { p.prepareToPlay (48000.0, 256); } },
        { "restore", [] (auto& p, const auto& state) { p.setStateInformation (state.getData(), (int) state.getSize()); } },
        { "preset load", [] (auto& p, const auto& state) { p.applyPresetData (state.getData(), (int) state.getSize()); } },
    };
    const std::pair<WrapperType, bool> wrappers[] {
        { juce::AudioProcessor::wrapperType_LV2, true },
        { juce::AudioProcessor::wrapperType_VST3, false },
        { juce::AudioProcessor::wrapperType_Standalone, false },
    };

    for (const auto& [type, announces] : wrappers)
    {
        for (const auto& [name, trigger] : triggers)
        {
            SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (type) + juce::String (" ") + name);
            auto processor = makeProcessor (type);
            auto& manager = processor->getParameterManager();
            manager.setParameterValue ("compression", 70.0f);
            manager.setParameterValue ("amb_wash", 2.5f);
            const auto state = saveState (*processor);   // the values it holds: nothing changes below

            ValueRecorder recorder;
            // Listening starts only after the two values are set and the state is saved, so those
            // steps leave nothing in the recorder.
            processor->addListener (&recorder);
            trigger (*processor, state);
            processor->removeListener (&recorder);

            const auto& parameters = processor->getParameters();

            if (! announces)
            {
                EXPECT_TRUE (recorder.heard.empty());
                continue;
            }

            // Twelve distinct indices must be heard. The assertion in the loop then requires one
            // value per parameter and keeps front() off the empty vector that heard[i] would
            // create for an index never announced.
            ASSERT_EQ (recorder.heard.size(), 12u);

            for (int i = 0; i < parameters.size(); ++i)
            {
                SCOPED_TRACE (parameters[i]->getName (100));
                ASSERT_EQ (recorder.heard[i].size(), 1u);
                EXPECT_EQ (recorder.heard[i].front(), parameters[i]->getValue());
            }
        }
    }
}

TEST (ProcessorWrapper, Lv2GetsNoBypassParameterSoHostBypassStaysItsOwn)
{
    const ScopedDataHome dataHome;
    auto lv2 = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    auto vst3 = makeProcessor (juce::AudioProcessor::wrapperType_VST3);

    EXPECT_EQ (lv2->getBypassParameter(), nullptr);
    EXPECT_EQ (vst3->getBypassParameter(), vst3->getParameterManager().getParameter ("host_bypass"));
}

TEST (ProcessorWrapper, BypassedBlocksFadeToTheExactInputAndBackWithoutTouchingHostBypass)
{
    const ScopedDataHome dataHome;
    auto processor = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    processor->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256), input (2, 256);
    juce::MidiBuffer midi;
    int position = 0;

    // Each run of blocks is long enough for the chain's 35 ms fade.
    auto run = [&] (bool bypassed, int blocks) {
        // Twenty blocks of 256 samples last about 107 ms at 48 kHz, three times the fade. position
        // carries over between runs, so the tone has no jump where bypass switches.
        for (int b = 0; b < blocks; ++b, position += buffer.getNumSamples())
        {
            fillTone (input, position);
            buffer.makeCopyOf (input);
            // Counting begins after the tone and its copy are ready, so the check covers the
            // processing call alone.
            const AllocationCounter::ScopedCount allocations;

            if (bypassed)
                processor->processBlockBypassed (buffer, midi);
            else
                processor->processBlock (buffer, midi);

            EXPECT_EQ (allocations.getCount(), 0u);
        }
    };
    auto lastBlockIsDry = [&] {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (ch, i) != input.getSample (ch, i))
                    return false;

        return true;
    };

    run (false, 20);
    // The active output has to differ from the input, or a dry result under bypass would prove
    // nothing.
    EXPECT_FALSE (lastBlockIsDry());
    run (true, 20);
    EXPECT_TRUE (lastBlockIsDry());
    run (false, 20);
    EXPECT_FALSE (lastBlockIsDry());
    EXPECT_EQ (processor->getParameterManager().getParameterValue ("host_bypass"), 0.0f);
}
