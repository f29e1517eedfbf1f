#include "ChainTestSupport.h"

#include "support/AllocationCounter.h"

#include <functional>

using namespace chaintest;

namespace
{
/** Two copies of the chain fed the same: one as it runs in the plug-in, one
    through the base's process, which processes every block whatever it
    holds (what the chain would do without resting). */
struct RestedAndProcessed
{
    RestedAndProcessed (const Settings& s, double rate, int channels, int block)
        : blockSize (block), numChannels (channels)
    {
        for (auto* e : { &rested, &processed })
        {
            e->prepare ({ rate, (juce::uint32) block, (juce::uint32) channels });
            apply (*e, s);
        }
    }

    /** Plays the buffer through both in blocks; returns the largest
        difference between them and counts the blocks that rested, all of
        which must come out as exact silence. */
    double play (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> a (input), b (input);
        return playInPlace (a, b);
    }

    /** The same on two copies of the input that the caller made. */
    double playInPlace (juce::AudioBuffer<float>& a, juce::AudioBuffer<float>& b)
    {
        auto largest = 0.0;

        for (int start = 0; start < a.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, a.getNumSamples() - start);
            float* pa[2] {};
            float* pb[2] {};

            for (int c = 0; c < numChannels; ++c)
            {
                pa[c] = a.getWritePointer (c) + start;
                pb[c] = b.getWritePointer (c) + start;
            }

            rested.process (pa, numChannels, n);
            static_cast<tarnoaudio::MixableEffectBase&> (processed).process (pb, numChannels, n);

            if (rested.isResting())
            {
                ++restedBlocks;

                for (int c = 0; c < numChannels; ++c)
                    silentWhileResting = silentWhileResting && peak (a, c, start, n) == 0.0f;
            }

            for (int c = 0; c < numChannels; ++c)
                for (int i = start; i < start + n; ++i)
                    largest = juce::jmax (largest, std::abs ((double) a.getSample (c, i) - (double) b.getSample (c, i)));
        }

        return largest;
    }

    template <typename Setter>
    void set (Setter&& setter)
    {
        setter (rested);
        setter (processed);
    }

    Effect rested, processed;
    int blockSize, numChannels;
    int restedBlocks = 0;
    bool silentWhileResting = true;
};

juce::AudioBuffer<float> noiseThenSilence (int channels, double rate, double noiseSeconds, double totalSeconds)
{
    juce::AudioBuffer<float> buffer (channels, (int) (totalSeconds * rate));
    buffer.clear();
    juce::Random random (11);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < (int) (noiseSeconds * rate); ++i)
            buffer.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

Settings longTails()
{
    return { true, 0.0f, 6.0f, 80.0f, 70.0f, 40.0f, 60.0f, 30.0f, 2.5f, 60.0f, 50.0f };
}
} // namespace

// After a burst the chain rests only once every tail has rung out: it then
// gives exact silence, and a new burst comes out as from a chain that had
// processed all along, within -120 dBFS.
TEST (EffectRest, RestsOnlyAfterTheTailsAndPicksUpAsIfItHadProcessed)
{
    struct Case
    {
        Settings settings;
        double rate;
        int channels, block;
        double seconds;
    };

    for (const auto& c : { Case { Settings(), 48000.0, 2, 256, 24.0 },
                           Case { Settings(), 44100.0, 1, 64, 24.0 },
                           Case { longTails(), 96000.0, 2, 512, 30.0 },
                           Case { neutral(), 192000.0, 2, 1024, 6.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.channels << " channels, block " << c.block);
        RestedAndProcessed chains (c.settings, c.rate, c.channels, c.block);

        const auto burst = noiseThenSilence (c.channels, c.rate, 1.0, c.seconds);
        EXPECT_LT (chains.play (burst), 1.0e-6);
        EXPECT_TRUE (chains.rested.isResting());
        EXPECT_GT (chains.restedBlocks, 0);
        EXPECT_TRUE (chains.silentWhileResting);

        // A block that starts silent and turns loud is processed whole.
        auto again = noiseThenSilence (c.channels, c.rate, 0.5, 1.0);
        juce::AudioBuffer<float> late (c.channels, (int) c.rate + 100);
        late.clear();

        for (int ch = 0; ch < c.channels; ++ch)
            late.copyFrom (ch, 100, again, ch, 0, again.getNumSamples());

        EXPECT_LT (chains.play (late), 1.0e-6);
    }
}

// A setter called while the chain rests wakes it: the next block is
// processed, and what it plays matches a chain that never rested.
TEST (EffectRest, ASettingWakesIt)
{
    const std::vector<std::function<void (Effect&)>> changes {
        [] (Effect& e) { e.setInputGain (24.0f); },
        [] (Effect& e) { e.setOutputGain (24.0f); },
        [] (Effect& e) { e.setHeat (100.0f); },
        [] (Effect& e) { e.setWash (5.0f); },
        [] (Effect& e) { e.setCall (100.0f); },
        [] (Effect& e) { e.setEnabled (false); },
    };

    for (size_t k = 0; k < changes.size(); ++k)
    {
        SCOPED_TRACE (k);
        RestedAndProcessed chains (Settings(), 48000.0, 2, 256);
        chains.play (noiseThenSilence (2, 48000.0, 1.0, 24.0));
        ASSERT_TRUE (chains.rested.isResting());

        chains.set (changes[k]);
        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        EXPECT_LT (chains.play (block), 1.0e-6);
        EXPECT_FALSE (chains.rested.isResting());

        // And it sounds as it would have: a burst after the change.
        EXPECT_LT (chains.play (noiseThenSilence (2, 48000.0, 0.5, 3.0)), 1.0e-6);
    }
}

// While resting the meters read what processing would show: silence at the
// input and the output, no gain reduction; off, the output meter holds.
TEST (EffectRest, MetersReadSilenceAndNothingAllocates)
{
    RestedAndProcessed chains (Settings(), 48000.0, 2, 256);
    chains.play (noiseThenSilence (2, 48000.0, 1.0, 24.0));
    ASSERT_TRUE (chains.rested.isResting());

    for (auto* e : { &chains.rested, &chains.processed })
        for (int ch = 0; ch < 2; ++ch)
        {
            e->getInputLevel (ch);
            e->getOutputLevel (ch);
        }

    juce::AudioBuffer<float> a (2, 256 * 20), b (2, 256 * 20);
    a.clear();
    b.clear();
    {
        const AllocationCounter::ScopedCount allocations;
        chains.playInPlace (a, b);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_TRUE (chains.rested.isResting());

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (chains.rested.getInputLevel (ch), 0.0f);
        EXPECT_EQ (chains.rested.getOutputLevel (ch), 0.0f);
    }

    EXPECT_EQ (chains.rested.getGainReduction(), 0.0f);
    EXPECT_EQ (chains.rested.getDuckingGainReduction(), 0.0f);

    // Off after a loud block, the output meter holds that block's level, as processing does.
    chains.play (noiseThenSilence (2, 48000.0, 0.1, 0.1));
    chains.set ([] (Effect& e) { e.setEnabled (false); });
    chains.play (noiseThenSilence (2, 48000.0, 0.0, 2.0));
    EXPECT_TRUE (chains.rested.isResting());

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (chains.rested.getOutputLevel (ch), chains.processed.getOutputLevel (ch));
        EXPECT_GT (chains.rested.getOutputLevel (ch), 0.0f);
        EXPECT_EQ (chains.rested.getInputLevel (ch), chains.processed.getInputLevel (ch));
    }
}
