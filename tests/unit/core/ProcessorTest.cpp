/*
 * Drives the processor through the calls a host makes: bus layouts, prepareToPlay, processBlock,
 * play heads, meters and state saves, and checks where its data folder goes. The fixture supplies
 * one processor and its parameter manager; tests that play audio prepare it first and then feed it
 * buffers that are processed in place. A play head or listener declared in a test body is detached
 * before the body ends, because the fixture's objects outlive it. The data folder test builds its
 * own processors, since the folder is created during construction and depends on the environment
 * at that moment.
 */
#include "CoreTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace coretest;

namespace
{
using Processor = ProcessorFixture;

/** A play head that never knows where it is. */
class SilentPlayHead : public juce::AudioPlayHead
{
public:
    // The empty Optional differs from having no play head at all: the processor finds a head, asks
    // it, and gets no position back.
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};

// Writes a sawtooth that repeats every 50 samples: sample 0 is -scale, sample 25 is 0 and sample
// 49 is 0.96 * scale. A negative scale turns it upside down, which gives two channels clearly
// different content.
void fillRamp (juce::AudioBuffer<float>& buffer, int channel, float scale)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (channel, i, scale * static_cast<float> (i % 50 - 25) / 25.0f);
}

// Compares bit for bit, without a tolerance, over the length of a; b must be at least as long. A
// NaN makes the channels unequal, even when both hold it at the same place.
bool channelsEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        if (a.getSample (channelA, i) != b.getSample (channelB, i))
            return false;

    return true;
}
} // namespace

TEST_F (Processor, AnswersTheWrapper)
{
    EXPECT_EQ (processor.getName(), "Tulmo Brakon");
    // With the default call of 30 % the feedback is 0.85 * 0.3 = 0.255. Its fifth power, about
    // 0.0011, is still above 0.001 and its sixth is below, so six rounds of one and a half beats
    // at 120 bpm make 4.5 s.
    EXPECT_GE (processor.getTailLengthSeconds(), 4.5) << "the default echo rings for six rounds of 0.75 s";
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

// Output may be as wide as the input or widen mono to stereo; nothing may be folded down, dropped
// or go beyond two channels.
TEST_F (Processor, AcceptsMonoAndStereoLayoutsOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case { const char* name; Set in, out; bool accepted; };
    const Case cases[] {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "stereo to nothing", Set::stereo(), Set::disabled(), false },
        { "stereo to three channels", Set::stereo(), Set::createLCR(), false },
        { "LCR to LCR", Set::createLCR(), Set::createLCR(), false },
        { "quad to quad", Set::quadraphonic(), Set::quadraphonic(), false },
        { "5.1 to stereo", Set::create5point1(), Set::stereo(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.name;
        // JUCE's own check first compares the number of buses with the processor's and then asks
        // isBusesLayoutSupported, so both must agree for one input and one output bus.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}

TEST_F (Processor, MonoInputFeedsBothOutputChannels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout has to be in place before prepareToPlay. These are ASSERTs because the rest of
    // the test means nothing if the processor is still stereo in.
    ASSERT_TRUE (processor.setBusesLayout (layout));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);

    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    // Each round fills the buffer again because processBlock overwrites it. Several rounds also
    // cover blocks that start with state left by the one before.
    for (int round = 0; round < 3; ++round)
    {
        fillRamp (buffer, 0, 0.5f);
        fillRamp (buffer, 1, -0.9f);   // whatever the host left there
        processor.processBlock (buffer, midi);
        // Equality shows that channel 1 was overwritten with the mono input: had its -0.9 ramp got
        // through, it would differ from the 0.5 ramp on channel 0.
        EXPECT_TRUE (channelsEqual (buffer, 1, buffer, 0)) << "block " << round;
    }
}

TEST_F (Processor, StereoBlocksPassThroughTheChainFinite)
{
    processor.prepareToPlay (44100.0, 128);
    juce::AudioBuffer<float> buffer (2, 128), input (2, 128);
    fillRamp (input, 0, 0.5f);
    fillRamp (input, 1, -0.25f);
    juce::MidiBuffer midi;

    for (int round = 0; round < 4; ++round)
    {
        // The buffer holds the last round's output by now, so the input is copied in afresh;
        // otherwise the chain would process its own result.
        buffer.makeCopyOf (input);
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    EXPECT_TRUE (midi.isEmpty());
}

// A block without samples must not return before the parameter update, or a change made while the
// host sends empty blocks would stay pending.
TEST_F (Processor, ThreadingZeroSampleBlockStillAppliesPendingChanges)
{
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);   // this thread is the audio thread from here

    RecordingListener listener;
    manager.addListener ("drive", &listener);
    runOnOtherThread ([&] { manager.setParameterValue ("drive", 40.0f); });
    // One call has arrived from the setting thread itself, before a block has run. The empty block
    // below must add the second, so the count goes from 1 to 2.
    ASSERT_EQ (listener.getCalls().size(), 1u);

    EXPECT_NO_THROW (processor.processBlock (empty, midi));
    EXPECT_EQ (listener.getCalls().size(), 2u) << "the block's parameter update ran";
    // The listener is a local and the manager belongs to the fixture, which lives on after this
    // body; left registered, it would be a dangling pointer.
    manager.removeListener ("drive", &listener);
}

TEST_F (Processor, PlaysWithoutAPlayHeadOrAPosition)
{
    SilentPlayHead silent;
    processor.prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;

    // The casts give both entries one type, which the braced list needs: nullptr and a
    // SilentPlayHead pointer would not deduce to a common one.
    for (auto* head : { static_cast<juce::AudioPlayHead*> (nullptr), static_cast<juce::AudioPlayHead*> (&silent) })
    {
        processor.setPlayHead (head);
        juce::AudioBuffer<float> buffer (2, 64), input (2, 64);
        fillRamp (input, 0, 0.3f);
        fillRamp (input, 1, 0.3f);
        buffer.makeCopyOf (input);
        EXPECT_NO_THROW (processor.processBlock (buffer, midi));

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    }

    processor.setPlayHead (nullptr);
}

// The echo's left line repeats a quarter note later: at the host's tempo,
// and at the last one the host gave when it stops giving a tempo or a
// position, or the play head goes.
TEST_F (Processor, TheEchoFollowsTheHostTempoAndKeepsTheLastOne)
{
    constexpr double rate = 48000.0;
    // The 6 s of audio below are 288000 samples, exactly 1125 blocks of 256. The slices are always
    // full blocks, so another rate, length or block size must also divide evenly or the last slice
    // would run past the buffer.
    constexpr int block = 256;

    // Only the echo answers: no reverb, no ducking, no compression, no drive.
    for (const auto& [id, value] : { std::pair { "amb_call", 100.0f }, std::pair { "amb_wash", 0.1f }, std::pair { "amb_duck", 0.0f },
                                     std::pair { "compression", 0.0f }, std::pair { "drive", 0.0f } })
        manager.setParameterValue (id, value);

    HostPlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (rate, block);

    // Samples from an impulse to the left echo's peak, once the delay has
    // glided to its time.
    auto echoDelay = [&] (juce::AudioPlayHead* playHead) {
        processor.setPlayHead (playHead);
        juce::AudioBuffer<float> audio (2, (int) (6.0 * rate));
        audio.clear();
        // The processor is not prepared again between calls, so the four silent seconds also let
        // the repeats of the previous step fade. The two seconds left after the impulse hold the
        // longest quarter note tested, 0.67 s at 90 bpm.
        const auto impulse = (int) (4.0 * rate);
        audio.setSample (0, impulse, 0.5f);
        audio.setSample (1, impulse, 0.5f);
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += block)
        {
            juce::AudioBuffer<float> slice (audio.getArrayOfWritePointers(), 2, start, block);
            processor.processBlock (slice, midi);
        }

        // Starts 4800 samples after the impulse, so the dry impulse cannot be taken for the echo.
        // The shortest echo expected, at 150 bpm, comes after 19200.
        const auto from = impulse + (int) (0.1 * rate);
        auto peak = from;

        // Later repeats are quieter than the first, so the loudest sample of the left channel in
        // this window marks the first echo.
        for (int i = from; i < audio.getNumSamples(); ++i)
            if (std::abs (audio.getSample (0, i)) > std::abs (audio.getSample (0, peak)))
                peak = i;

        return peak - impulse;
    };

    // hostBpm is what the head is loaded with, echoBpm what the echo must play at. The last three
    // steps load 60, which would put the echo at 48000 samples, far from the 19200 of the 150 bpm
    // it has to keep.
    struct Step { const char* what; HostPlayHead::Gives gives; double hostBpm; bool hasPlayHead; double echoBpm; };
    const Step steps[] {
        { "90 bpm", HostPlayHead::Gives::tempo, 90.0, true, 90.0 },
        { "then 150 bpm", HostPlayHead::Gives::tempo, 150.0, true, 150.0 },
        { "then a position without a tempo", HostPlayHead::Gives::positionWithoutTempo, 60.0, true, 150.0 },
        { "then no position", HostPlayHead::Gives::nothing, 60.0, true, 150.0 },
        { "then no play head", HostPlayHead::Gives::tempo, 60.0, false, 150.0 },
    };

    // The order of the steps matters: the last three depend on the 150 bpm that the second one
    // left in the processor.
    for (const auto& step : steps)
    {
        head.gives = step.gives;
        head.bpm = step.hostBpm;
        // The echo's filters (7 kHz in the loop, 4 kHz after it) delay its peak by a few samples.
        EXPECT_NEAR (echoDelay (step.hasPlayHead ? &head : nullptr), 60.0 / step.echoBpm * rate, 6.0) << step.what;
    }

    processor.setPlayHead (nullptr);
}

// Any index outside the two channels, negative ones included, must answer 0 instead of reaching
// past the stored levels.
TEST_F (Processor, MetersOfOtherChannelsReadZero)
{
    EXPECT_EQ (processor.getInputLevel (2), 0.0f);
    EXPECT_EQ (processor.getInputLevel (-1), 0.0f);
    EXPECT_EQ (processor.getOutputLevel (5), 0.0f);
    EXPECT_EQ (processor.getOutputLevel (-1), 0.0f);
}

TEST_F (Processor, StateIntoAFilledBlockReplacesItsContent)
{
    const auto clean = saveState (processor);
    ASSERT_GT (clean.getSize(), 0u);

    // Larger than the state and full of a pattern, so bytes appended to the old content or a size
    // left unshrunk would show: MemoryBlock compares both size and content.
    juce::MemoryBlock block (clean.getSize() * 4 + 100);
    block.fillWith (0xab);
    processor.getStateInformation (block);
    EXPECT_EQ (block, clean);
}

TEST_F (Processor, DataAndPresetsFoldersLieUnderTheDataRoot)
{
    const auto expected = dataHome.getRoot().getChildFile ("Denor Tarno").getChildFile ("Tulmo Brakon");
    EXPECT_EQ (TarnoAudioAudioProcessor::getDataFolder(), expected);
    EXPECT_EQ (TarnoAudioAudioProcessor::getPresetsFolder(), expected.getChildFile ("Presets"));
    // Looks on disk, under a path written out in full, so it does not depend on the two getters
    // checked above.
    EXPECT_TRUE (dataHome.getRoot().getChildFile ("Denor Tarno/Tulmo Brakon/Presets").isDirectory())
        << "the constructor creates the presets folder";
}

// A plain TEST without the processor fixture: every case has to set the environment before a
// processor is constructed.
TEST (ProcessorDataRoot, FollowsTheEnvironmentAndCreatesNothingWithoutARoot)
{
    const ScopedDataHome dataHome;
    const auto& root = dataHome.getRoot();
    // The random part makes sure no such folder exists in the working directory beforehand, so
    // finding one later means a relative path was used.
    const auto relative = "relative-data-home-" + juce::Uuid().toString();
    const auto cwdChild = juce::File::getCurrentWorkingDirectory().getChildFile (relative);
    const juce::File atFilesystemRoot ("/Denor Tarno");
    // A path built from an empty root would start at the filesystem root. What was there before is
    // noted, because only a change counts as a failure.
    const auto existedAtRoot = atFilesystemRoot.exists();

    // An unset optional means the variable is removed from the environment; an empty expectedRoot
    // means no folder may be reported or created.
    struct Case { const char* name; std::optional<juce::String> xdg, home; juce::File expectedRoot; };
    const Case cases[] {
        { "XDG_DATA_HOME", root.getFullPathName(), std::nullopt, root },
        { "HOME when XDG_DATA_HOME is unset", std::nullopt, root.getFullPathName(), root.getChildFile (".local/share") },
        { "HOME when XDG_DATA_HOME is relative", relative, root.getFullPathName(), root.getChildFile (".local/share") },
        { "nothing when both are missing", std::nullopt, std::nullopt, {} },
        { "nothing when XDG_DATA_HOME is relative and HOME unset", relative, std::nullopt, {} },
        { "nothing when both are relative", relative, relative, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.xdg ? dataHome.getXdgDataHome().set (*c.xdg) : dataHome.getXdgDataHome().unset();
        c.home ? dataHome.getHome().set (*c.home) : dataHome.getHome().unset();

        {
            // Constructed only after the environment is set, and destroyed at the end of this
            // scope, so the checks below also cover whatever its destructor does.
            TarnoAudioAudioProcessor processor;

            if (c.expectedRoot == juce::File())
            {
                EXPECT_EQ (TarnoAudioAudioProcessor::getDataFolder(), juce::File());
                EXPECT_EQ (TarnoAudioAudioProcessor::getPresetsFolder(), juce::File());
                EXPECT_EQ (TarnoAudioAudioProcessor::getDataFolder().getFullPathName(), "");
            }
            else
            {
                const auto presets = c.expectedRoot.getChildFile ("Denor Tarno/Tulmo Brakon/Presets");
                EXPECT_EQ (TarnoAudioAudioProcessor::getPresetsFolder(), presets);
                EXPECT_TRUE (presets.isDirectory());
            }
        }

        EXPECT_FALSE (cwdChild.exists());
        EXPECT_EQ (atFilesystemRoot.exists(), existedAtRoot);
    }
}

// State is saved on this thread while a second one plays and a third moves a host parameter and
// the hidden colour scheme.
TEST_F (Processor, ThreadingStateSavesDuringAutomationAndPlaybackStayValid)
{
    processor.prepareToPlay (48000.0, 64);
    std::atomic<bool> stop { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    });

    std::thread automation ([&] {
        for (int i = 0; i < 5000; ++i)
        {
            manager.setParameterValue ("drive", static_cast<float> (i % 101));
            manager.setParameterValue ("colour_scheme", static_cast<float> (i % 2));
        }
    });

    std::vector<juce::MemoryBlock> saves;

    for (int i = 0; i < 50; ++i)
        saves.push_back (saveState (processor));

    // Automation ends by itself, but the audio loop runs until stop is set, so joining audio
    // before that would hang. Playback goes on until all saves are taken.
    automation.join();
    stop = true;
    audio.join();

    for (const auto& block : saves)
    {
        TarnoAudioAudioProcessor fresh;
        ASSERT_TRUE (fresh.restoreState (block.getData(), static_cast<int> (block.getSize())));
        // Which values a save caught depends on timing, so none are expected here. A save has to
        // be complete and consistent enough that a new instance loads it and writes the same bytes
        // again.
        EXPECT_EQ (saveState (fresh), block);
    }
}
