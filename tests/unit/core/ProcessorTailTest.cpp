#include "CoreTestSupport.h"

#include "support/AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace coretest;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The echo's repeats come a beat and a half apart (a quarter note on the
    left line, then an eighth on the right), each round `feedback` times the
    one before, feedback being 0.85 at "Amb Call" 100 %: the time until they
    have fallen by 60 dB. */
double echoRingsSeconds (double callPercent, double bpm)
{
    const auto feedback = 0.85 * callPercent / 100.0;

    if (feedback <= 0.0)
        return 0.0;

    int rounds = 1;

    while (std::pow (feedback, rounds) > 0.001)
        ++rounds;

    return rounds * 1.5 * 60.0 / bpm;
}

struct TailCase
{
    float call, wash;
    double bpm;
};

void PrintTo (const TailCase& c, std::ostream* os)
{
    *os << "Amb Call " << c.call << " %, Amb Wash " << c.wash << " s, " << c.bpm << " bpm";
}

class ProcessorTail : public ProcessorFixture,
                      public testing::WithParamInterface<TailCase>
{
protected:
    void SetUp() override
    {
        const auto& c = GetParam();
        manager.setParameterValue ("amb_call", c.call);
        manager.setParameterValue ("amb_wash", c.wash);
        head.bpm = c.bpm;
        processor.setPlayHead (&head);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override { processor.setPlayHead (nullptr); }

    void play (juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start,
                                            juce::jmin (blockSize, audio.getNumSamples() - start));
            processor.processBlock (block, midi);
        }
    }

    HostPlayHead head;
};

// What the reported tail must cover: the echo's repeats falling by 60 dB at
// the host's tempo, and the reverb's decay time. It may be a little longer,
// by no more than the reverb's own path.
TEST_P (ProcessorTail, CoversTheEchoAndTheReverbDecay)
{
    const auto& c = GetParam();
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    play (block);   // the tempo reaches the echo with a block

    const auto expected = std::max (echoRingsSeconds (c.call, c.bpm), (double) c.wash);
    EXPECT_GE (processor.getTailLengthSeconds(), expected);
    EXPECT_LE (processor.getTailLengthSeconds(), expected + 0.3);
}

INSTANTIATE_TEST_SUITE_P (Table, ProcessorTail,
                          testing::Values (TailCase { 30.0f, 1.2f, 120.0 },    // the defaults: 6 rounds of 0.75 s
                                           TailCase { 100.0f, 5.0f, 120.0 },   // 43 rounds
                                           TailCase { 100.0f, 0.1f, 60.0 },
                                           TailCase { 50.0f, 2.5f, 90.0 },
                                           TailCase { 0.0f, 5.0f, 120.0 },     // no echo: the reverb alone
                                           TailCase { 0.0f, 0.1f, 120.0 },
                                           TailCase { 1.0f, 4.0f, 20.0 }));

class ProcessorTailRinging : public ProcessorTail {};

// Played as a host plays it: a burst of noise, then silence. After the
// reported tail the output has fallen 60 dB below its peak while the noise
// played, and stays there.
TEST_P (ProcessorTailRinging, IsNeverShorterThanTheAmbienceRings)
{
    const auto burst = (int) (0.3 * sampleRate);
    juce::AudioBuffer<float> first (2, blockSize);
    first.clear();
    play (first);

    const auto tail = processor.getTailLengthSeconds();
    juce::AudioBuffer<float> audio (2, burst + (int) ((tail + 1.0) * sampleRate));
    audio.clear();
    juce::Random random (5);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < burst; ++i)
            audio.setSample (ch, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    play (audio);

    const auto peak = juce::jmax (audio.getMagnitude (0, 0, burst), audio.getMagnitude (1, 0, burst));
    auto last = burst;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = burst; i < audio.getNumSamples(); ++i)
            if (std::abs (audio.getSample (ch, i)) > 0.001f * peak)
                last = std::max (last, i);

    EXPECT_LE ((last - burst) / sampleRate, tail);
}

INSTANTIATE_TEST_SUITE_P (Table, ProcessorTailRinging,
                          testing::Values (TailCase { 30.0f, 1.2f, 120.0 },
                                           TailCase { 60.0f, 1.2f, 240.0 },
                                           TailCase { 100.0f, 0.1f, 200.0 },
                                           TailCase { 0.0f, 5.0f, 120.0 }));

using ProcessorTailReads = ProcessorFixture;

// Hosts ask for the tail from any thread, also while the audio thread takes
// new tempos and the parameters move: it comes from atomics, without a lock
// or an allocation.
TEST_F (ProcessorTailReads, ThreadingWhileAudioPlaysAndParametersMove)
{
    HostPlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (sampleRate, 64);
    std::atomic<bool> stop { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        for (int block = 0; ! stop.load(); ++block)
        {
            head.bpm = 60.0 + block % 120;
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    std::thread automation ([&] {
        for (int i = 0; i < 2000; ++i)
        {
            manager.setParameterValue ("amb_call", (float) (i % 101));
            manager.setParameterValue ("amb_wash", 0.1f + 0.1f * (float) (i % 50));
        }
    });

    auto allFiniteAndPositive = true;
    std::size_t allocations = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const AllocationCounter::ScopedCount count;
        const auto tail = processor.getTailLengthSeconds();
        allocations += count.getCount();
        allFiniteAndPositive = allFiniteAndPositive && std::isfinite (tail) && tail > 0.0;
    }

    automation.join();
    stop = true;
    audio.join();
    processor.setPlayHead (nullptr);

    EXPECT_TRUE (allFiniteAndPositive);
    EXPECT_EQ (allocations, 0u);
}
} // namespace
