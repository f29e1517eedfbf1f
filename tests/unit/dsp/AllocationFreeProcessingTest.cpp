/*
 * Runs audio stages after their prepare call and counts heap allocations while they process. Small
 * factories build one configured stage per parameter, and one shared test body drives it through
 * the common MixableEffectBase interface. The order matters: buffers, prepare and the cast come
 * first, then the scoped counter opens, and everything up to the final check is counted. The last
 * test turns the question round and shows that the counter does register allocations.
 */
#include <gtest/gtest.h>

#include "dsp/blocks/BiquadFilter.h"
#include "dsp/blocks/Compressor.h"
#include "dsp/blocks/EnvelopeFollower.h"
#include "dsp/blocks/HighOrderFilter.h"
#include "dsp/blocks/LevelFollower.h"
#include "dsp/blocks/MixableProcessorWrapper.h"
#include "support/AllocationCounter.h"

#include <functional>
#include <memory>

namespace
{

constexpr int announcedBlock = 512;
constexpr int largestBlock = 4096;

struct StageCase
{
    const char* name;
    // A factory rather than a ready stage, so a test case gets a new object with no state left
    // from another run.
    std::function<std::unique_ptr<tarnoaudio::MixableEffectBase>()> make;
};

std::unique_ptr<tarnoaudio::MixableEffectBase> makeGain()
{
    auto g = std::make_unique<tarnoaudio::MixableProcessorWrapper<juce::dsp::Gain<float>>>();
    g->getProcessor().setRampDurationSeconds (0.02);
    g->getProcessor().setGainLinear (0.5f);
    return g;
}

std::unique_ptr<tarnoaudio::MixableEffectBase> makePeak()
{
    auto f = std::make_unique<BiquadFilter>();
    f->setType (BiquadFilter::matchedPeak);
    f->setFrequency (1900.0f);
    f->setGainDecibels (8.0f);
    return f;
}

std::unique_ptr<tarnoaudio::MixableEffectBase> makeCascade()
{
    auto f = std::make_unique<HighOrderFilter>();
    f->setType (HighOrderFilter::lowPass);
    f->setFrequency (3000.0);
    f->setOrder (7);
    return f;
}

std::unique_ptr<tarnoaudio::MixableEffectBase> makeCompressor()
{
    auto c = std::make_unique<Compressor>();
    c->setThreshold (-20.0f);
    c->setRatio (4.0f);
    c->setHoldTime (10.0f);
    return c;
}

class AllocationFree : public testing::TestWithParam<StageCase> {};

// After prepare, no block size from 1 to 4096 (eight times the announced one)
// allocates, in any regime: fully wet, ramping, mixed, off and back on. The
// prepare announces one channel: stereo blocks must still find their state.
TEST_P (AllocationFree, ProcessAllocatesNothingAfterPrepare)
{
    auto stage = GetParam().make();
    stage->prepare ({ 48000.0, (juce::uint32) announcedBlock, 1 });

    juce::AudioBuffer<float> buffer (2, largestBlock);
    juce::AudioBuffer<float> key (2, largestBlock);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < largestBlock; ++i)
        {
            // Maps the random range 0 to 1 onto -1 to 1; the fixed seed gives the same signal on
            // each run.
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            key.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
        }

    // Null for the stages that are not compressors, which then skip the sidechain step in the
    // loop.
    auto* compressor = dynamic_cast<Compressor*> (stage.get());
    // Counting starts here, so the setters called in the loop must be free of allocations as well
    // as the processing.
    const AllocationCounter::ScopedCount count;

    for (int size = 1; size <= largestBlock; ++size)
    {
        // Flips at 700, 1400, 2100, 2800 and 3500, which leaves long stretches in each state as
        // well as the fades between them.
        if (size % 700 == 0)
            stage->setEnabled (! stage->isEnabled());
        // Mix goes to 40 at 300, 900, 1500 and so on, and back to 100 at 600, 1200 and so on. At
        // 2100 it changes together with the enabled state.
        if (size % 300 == 0)
            stage->setMix (size % 600 == 0 ? 100.0 : 40.0);
        if (compressor != nullptr)
            compressor->setSidechain (size % 2 == 0 ? &key : nullptr);

        stage->process (buffer.getArrayOfWritePointers(), 2, size);
        // Alternates between channels 0 and 1, so the single-sample path also meets a channel
        // beyond the one announced.
        stage->processSampleMixed (0.25f, size % 2);
    }

    EXPECT_EQ (count.getCount(), 0u) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (Stages, AllocationFree,
                          testing::Values (StageCase { "gain", makeGain },
                                           StageCase { "biquad", makePeak },
                                           StageCase { "cascade", makeCascade },
                                           StageCase { "compressor", makeCompressor }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (AllocationFree, FollowersAllocateNothing)
{
    LevelFollower level;
    EnvelopeFollower envelope;
    level.prepare ({ 48000.0, 512, 1 });
    envelope.prepare ({ 48000.0, 512, 2 });

    const AllocationCounter::ScopedCount count;
    for (int i = 0; i < 10000; ++i)
    {
        // Short repeating ramps, 0 to 6, 0 to 2 and 0 to 4, make the followers both rise and fall.
        float left = (float) (i % 7), right = (float) (i % 3);
        level.processRun (&left, i % 2 == 0 ? &right : nullptr, 1);
        envelope.processSample ((float) (i % 5));
    }

    EXPECT_EQ (count.getCount(), 0u);
}

// The counter itself must see allocations, or the tests above prove nothing.
TEST (AllocationFree, CounterSeesAnAllocation)
{
    const AllocationCounter::ScopedCount count;
    auto p = std::make_unique<std::vector<float>> (100);
    // One allocation for the vector object and one for its 100 floats; a library may add more,
    // hence at least two.
    EXPECT_GE (count.getCount(), 2u);
}

} // namespace
