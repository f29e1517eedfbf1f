#include "CoreTestSupport.h"

#include <atomic>
#include <cmath>
#include <random>
#include <stdexcept>

using namespace coretest;

namespace
{
using ParameterManager = ProcessorFixture;

/** Tests in which the main thread plays the audio thread once it has run a block. */
class ParameterManagerThreading : public testing::Test
{
protected:
    // The first block runs every callback once with its starting value. Those calls are dropped
    // here, so a test that expects one callback counts only what it caused itself. Running the
    // block also makes the test's thread the audio thread, on which the expected listener counts
    // depend.
    void SetUp() override
    {
        runBlock();
        fixture.callbacks.clear();
    }

    // Whichever thread calls this becomes the audio thread for the changes that follow, so some
    // tests call it from a second thread on purpose.
    void runBlock() { fixture.manager.processPendingChanges(); }
    std::vector<Notification>& callbacks() { return fixture.callbacks; }
    tarnoaudio::ParameterManager& manager() { return fixture.manager; }

    RecordingManager fixture;
    RecordingListener listener;
};
} // namespace

//==============================================================================
TEST (ParameterManagerFirstBlock, RunsEveryCallbackOnceInTableOrderWithItsValue)
{
    RecordingManager fixture;
    EXPECT_TRUE (fixture.callbacks.empty()) << "no callback may run before the first block";

    fixture.manager.processPendingChanges();

    const auto& expected = allParameters();
    // An assertion rather than an expectation, because the loop below indexes both lists with the
    // same counter.
    ASSERT_EQ (fixture.callbacks.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (fixture.callbacks[i].id, expected[i].id);
        EXPECT_NEAR (fixture.callbacks[i].value, expected[i].defaultValue, 1.0e-6f) << expected[i].id;
    }

    // With the list emptied, a second block that replayed unchanged values would show up as new
    // entries.
    fixture.callbacks.clear();
    fixture.manager.processPendingChanges();
    EXPECT_TRUE (fixture.callbacks.empty()) << "nothing changed since the first block";
}

TEST (ParameterManagerFirstBlock, CarriesValuesSetBeforeIt)
{
    RecordingManager fixture;
    fixture.manager.setParameterValue ("drive", 80.0f);
    fixture.manager.setParameterValue ("colour_scheme", 1.0f);
    fixture.manager.processPendingChanges();

    // The total stays at one call per parameter, so an early value replaces the default in the
    // first block instead of following it as a second call.
    ASSERT_EQ (fixture.callbacks.size(), allParameters().size());
    EXPECT_EQ (callsFor (fixture.callbacks, "drive").at (0).value, 80.0f);
    EXPECT_EQ (callsFor (fixture.callbacks, "colour_scheme").at (0).value, 1.0f);
}

//==============================================================================
TEST_F (ParameterManager, SetValueClampsAndSnapsHostParametersAndStoresHiddenOnesAsGiven)
{
    struct Case { const char* id; float value; float expected; };
    // Host parameters are clamped to their range and then snapped to their step: 150 becomes 100,
    // 33.4 becomes 33, 1.23 becomes 1.2, and 0 is raised to the 0.1 at which "amb_wash" starts.
    // The hidden "colour_scheme" skips both steps, so 0.7 and even 3.0 come back as given.
    const Case cases[] {
        { "compression", 150.0f, 100.0f }, { "compression", -5.0f, 0.0f }, { "drive", 33.4f, 33.0f },
        { "in_gain", -30.0f, -24.0f },     { "amb_wash", 1.23f, 1.2f },     { "amb_wash", 0.0f, 0.1f },
        { "power", 0.0f, 0.0f },           { "colour_scheme", 0.7f, 0.7f }, { "colour_scheme", 3.0f, 3.0f },
    };

    for (const auto& c : cases)
    {
        manager.setParameterValue (c.id, c.value);
        EXPECT_NEAR (manager.getParameterValue (c.id), c.expected, 1.0e-5f) << c.id << " set to " << c.value;
    }
}

TEST_F (ParameterManager, NonFiniteValuesNeverReachAParameter)
{
    for (const auto& p : allParameters())
    {
        const auto before = manager.getParameterValue (p.id);

        // NaN compares false with every bound, so a plain clamp cannot be relied on to stop it,
        // and an infinity would be clamped to an end of the range. Both must leave the old value
        // alone, for the hidden parameter too.
        for (auto bad : { std::nanf (""), INFINITY, -INFINITY })
        {
            manager.setParameterValue (p.id, bad);
            EXPECT_EQ (manager.getParameterValue (p.id), before) << p.id;
        }
    }
}

TEST_F (ParameterManager, ResetGoesBackToTheDefault)
{
    for (const auto& p : allParameters())
    {
        // The value is moved first, since a reset that did nothing would pass on an untouched
        // parameter.
        manager.setParameterValue (p.id, otherLegalValue (p));
        manager.resetParameterToDefault (p.id);
        EXPECT_NEAR (manager.getParameterValue (p.id), p.defaultValue, 1.0e-5f) << p.id;
    }
}

TEST_F (ParameterManager, GesturesOnTheHiddenParameterAreHarmless)
{
    // The hidden id is known but has no host parameter that could take a gesture, so these calls
    // must be accepted without effect. The second end has no matching begin.
    EXPECT_NO_THROW (manager.beginChangeGesture ("colour_scheme"));
    EXPECT_NO_THROW (manager.endChangeGesture ("colour_scheme"));
    EXPECT_NO_THROW (manager.endChangeGesture ("colour_scheme"));

    // The same pair on a host parameter, with a set in between, shows that the gesture neither
    // blocks nor reverts the value.
    EXPECT_NO_THROW (manager.beginChangeGesture ("drive"));
    manager.setParameterValue ("drive", 60.0f);
    EXPECT_NO_THROW (manager.endChangeGesture ("drive"));
    EXPECT_EQ (manager.getParameterValue ("drive"), 60.0f);
}

TEST_F (ParameterManager, UnknownIdsThrowOutOfRange)
{
    RecordingListener listener;
    const juce::String unknown ("no_such_param");
    // One entry for each call that takes an id. They are stored as functions so that the loop can
    // check them alike and report the index of one that fails to throw. The last entry shows that
    // ids are case-sensitive: "drive" exists, "Drive" does not.
    const std::vector<std::function<void()>> operations {
        [&] { manager.getParameterValue (unknown); },
        [&] { manager.setParameterValue (unknown, 1.0f); },
        [&] { manager.getParamData (unknown); },
        [&] { manager.getParameter (unknown); },
        [&] { manager.getStoredValue (unknown); },
        [&] { manager.beginChangeGesture (unknown); },
        [&] { manager.endChangeGesture (unknown); },
        [&] { manager.resetParameterToDefault (unknown); },
        [&] { manager.addListener (unknown, &listener); },
        [&] { manager.removeListener (unknown, &listener); },
        [&] { manager.getParameterValue ("Drive"); },
    };

    for (size_t i = 0; i < operations.size(); ++i)
        EXPECT_THROW (operations[i](), std::out_of_range) << "operation " << i;
}

TEST_F (ParameterManager, ListenersAreKeptOnceAndCanLeave)
{
    RecordingListener listener;
    // The second registration of the same listener and the null one must both be ignored. The set
    // below then leads to one call; a duplicate entry would give two.
    manager.addListener ("eq_cup", &listener);
    manager.addListener ("eq_cup", &listener);
    manager.addListener ("eq_cup", nullptr);

    manager.setParameterValue ("eq_cup", 10.0f);
    ASSERT_EQ (listener.getCalls().size(), 1u);
    EXPECT_EQ (listener.getCalls()[0].value, 10.0f);

    manager.setParameterValue ("eq_girth", 10.0f);
    EXPECT_EQ (listener.getCalls().size(), 1u) << "a listener hears only the id it registered for";

    // One removal is enough although the listener was added twice, because it was kept once.
    manager.removeListener ("eq_cup", &listener);
    manager.setParameterValue ("eq_cup", 20.0f);
    EXPECT_EQ (listener.getCalls().size(), 1u);
}

//==============================================================================
TEST_F (ParameterManagerThreading, ChangeFromAnotherThreadIsHeardThereAndAgainOnTheAudioThread)
{
    struct Case { const char* id; float value; };

    // The three ids cover a ranged host parameter, the hidden one and a switch, which must all be
    // announced alike.
    for (const auto& c : { Case { "drive", 70.0f }, Case { "colour_scheme", 1.0f }, Case { "power", 0.0f } })
    {
        SCOPED_TRACE (c.id);
        listener.clear();
        callbacks().clear();
        manager().addListener (c.id, &listener);

        // The id is noted on the other thread before the set, so that the recorded call can be
        // compared with it afterwards.
        std::thread::id other;
        runOnOtherThread ([&] { other = std::this_thread::get_id(); manager().setParameterValue (c.id, c.value); });

        // This is a copy of what has been heard so far, so it has to be fetched again after the
        // block.
        auto calls = listener.getCalls();
        ASSERT_EQ (calls.size(), 1u);
        EXPECT_EQ (calls[0].thread, other);
        EXPECT_EQ (calls[0].value, c.value);
        EXPECT_TRUE (callbacks().empty()) << "callbacks run only in a block";

        // The block finds the change that came from elsewhere, announces it again on this thread
        // and runs the callback once. Both carry the value that was set.
        runBlock();

        calls = listener.getCalls();
        ASSERT_EQ (calls.size(), 2u);
        EXPECT_EQ (calls[1].thread, std::this_thread::get_id());
        EXPECT_EQ (calls[1].value, c.value);
        ASSERT_EQ (callbacks().size(), 1u);
        EXPECT_EQ (callbacks()[0].id, c.id);
        EXPECT_EQ (callbacks()[0].value, c.value);
        EXPECT_EQ (manager().getStoredValue (c.id), c.value);

        manager().removeListener (c.id, &listener);
    }
}

TEST_F (ParameterManagerThreading, ChangeOnTheAudioThreadIsHeardOnceAndAppliedAtTheNextBlock)
{
    manager().addListener ("in_gain", &listener);
    manager().setParameterValue ("in_gain", 6.0f);

    // The listener has already heard the change on the audio thread, so the block below must add
    // no second announcement. The stored value is current at once, while the callback still waits
    // for the block.
    ASSERT_EQ (listener.getCalls().size(), 1u);
    EXPECT_EQ (listener.getCalls()[0].thread, std::this_thread::get_id());
    EXPECT_EQ (manager().getStoredValue ("in_gain"), 6.0f);
    EXPECT_TRUE (callbacks().empty());

    runBlock();

    EXPECT_EQ (listener.getCalls().size(), 1u);
    ASSERT_EQ (callbacks().size(), 1u);
    EXPECT_EQ (callbacks()[0].id, "in_gain");
    EXPECT_EQ (callbacks()[0].value, 6.0f);
}

TEST_F (ParameterManagerThreading, AChangeWhoseListenersAreBusyIsAnnouncedOnceTheyAreFree)
{
    // No change waits for a listener lock. Here the host's previous audio
    // thread still holds the id's lock, inside a listener call, when the new
    // one changes the value: the holder must announce that change, with the
    // value current then, as it lets go. (The hidden parameter, so no lock of
    // JUCE's is held on the way.)
    struct BlockingListener final : tarnoaudio::ParameterManager::Listener
    {
        void parameterValueChanged (const juce::String&, float) override
        {
            if (std::this_thread::get_id() != blockedThread)
                return;

            blockedThread = {};   // only its first call holds the lock
            entered.signal();
            release.wait();
        }

        std::thread::id blockedThread;
        juce::WaitableEvent entered, release;
    };

    BlockingListener holder;
    manager().addListener ("colour_scheme", &holder);
    manager().addListener ("colour_scheme", &listener);

    std::thread::id previousId;
    std::thread previousAudioThread ([&] {
        holder.blockedThread = previousId = std::this_thread::get_id();
        runBlock();
        manager().setParameterValue ("colour_scheme", 1.0f);
    });

    ASSERT_TRUE (holder.entered.wait (5000));
    runBlock();
    listener.clear();
    manager().setParameterValue ("colour_scheme", 0.5f);
    EXPECT_TRUE (listener.getCalls().empty()) << "the lock is held elsewhere";

    holder.release.signal();
    previousAudioThread.join();

    const auto calls = listener.getCalls();
    ASSERT_EQ (calls.size(), 1u) << "the change was never announced";
    EXPECT_EQ (calls[0].value, 0.5f);
    EXPECT_EQ (calls[0].thread, previousId) << "announced by the holder";

    runBlock();
    EXPECT_EQ (listener.getCalls().size(), 1u) << "announced once";

    manager().removeListener ("colour_scheme", &holder);
    manager().removeListener ("colour_scheme", &listener);
}

TEST_F (ParameterManagerThreading, ThreeSetsBetweenBlocksAreHeardThreeTimesThenOnceAndCallBackOnce)
{
    manager().addListener ("compression", &listener);
    std::thread::id other;
    runOnOtherThread ([&] {
        other = std::this_thread::get_id();
        for (auto v : { 10.0f, 20.0f, 30.0f })
            manager().setParameterValue ("compression", v);
    });

    runBlock();

    // The block hears the parameter once, however often it changed elsewhere.
    const auto calls = listener.getCalls();
    ASSERT_EQ (calls.size(), 4u);
    const float expectedValues[] { 10.0f, 20.0f, 30.0f, 30.0f };

    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].value, expectedValues[i]) << i;
        EXPECT_EQ (calls[i].thread, i < 3 ? other : std::this_thread::get_id()) << i;
    }

    ASSERT_EQ (callbacks().size(), 1u);
    EXPECT_EQ (callbacks()[0].value, 30.0f);
}

TEST_F (ParameterManagerThreading, AFloodOfChangesLosesNoneAndCallsBackOnceWithTheLast)
{
    // Flood one parameter with thousands of changes between two blocks,
    // then change every other one once: the block applies each parameter
    // once, with its last value.
    const auto floodAndChangeAll = [this]
    {
        for (int i = 0; i < 3000; ++i)
            manager().setParameterValue ("drive", static_cast<float> (i % 2 == 0 ? 10 : 20));

        for (const auto& p : allParameters())
            if (juce::String (p.id) != "drive")
                manager().setParameterValue (p.id, otherLegalValue (p));
    };

    for (const bool fromAudioThread : { false, true })
    {
        SCOPED_TRACE (fromAudioThread ? "audio thread" : "other thread");
        callbacks().clear();

        if (fromAudioThread)
            floodAndChangeAll();
        else
            runOnOtherThread (floodAndChangeAll);

        runBlock();

        for (const auto& p : allParameters())
        {
            const auto calls = callsFor (callbacks(), p.id);
            ASSERT_FALSE (calls.empty()) << p.id << " was never applied";
            EXPECT_EQ (calls.size(), 1u) << p.id;
            const auto expected = juce::String (p.id) == "drive" ? 20.0f : otherLegalValue (p);
            EXPECT_NEAR (calls.back().value, expected, 1.0e-5f) << p.id;
        }

        for (const auto& p : allParameters())
            manager().resetParameterToDefault (p.id);

        runBlock();
    }
}

TEST_F (ParameterManagerThreading, TwoProducersAgainstARunningAudioThread)
{
    // The two lists share "power", so both producers also write to one parameter at the same time.
    // The rest have a single writer each.
    const std::vector<juce::String> automated { "in_gain", "compression", "drive", "amb_wash", "power" };
    const std::vector<juce::String> edited { "out_gain", "eq_cup", "colour_scheme", "amb_duck", "power" };

    for (const auto& id : { "drive", "colour_scheme", "power" })
        manager().addListener (id, &listener);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // A plain variable is enough: the audio thread writes it before its loop, and it is read only
    // after the join.
    std::thread::id audioThreadId;

    std::thread audio ([&] {
        audioThreadId = std::this_thread::get_id();
        while (! stop.load())
        {
            runBlock();
            ++blocks;
            std::this_thread::yield();
        }
    });

    auto producer = [this] (const std::vector<juce::String>& ids, unsigned seed, bool withGestures)
    {
        // Fixed seeds keep the values the same from run to run, although the order in which the
        // threads interleave is not.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        // With five ids in turn, each producer sets each of its ids 4000 times.
        for (int i = 0; i < 20000; ++i)
        {
            const auto& id = ids[static_cast<size_t> (i) % ids.size()];
            const auto& range = manager().getParamData (id).range;

            if (withGestures)
                manager().beginChangeGesture (id);

            manager().setParameterValue (id, range.convertFrom0to1 (unit (random)));

            if (withGestures)
                manager().endChangeGesture (id);

            manager().getParameterValue (id);
        }
    };

    std::thread host (producer, automated, 1u, false);
    std::thread editor (producer, edited, 2u, true);
    host.join();
    editor.join();

    // The count starts with the thread, so this ensures that at least three blocks have run before
    // the stop, not three blocks after the last set.
    while (blocks.load() < 3)
        std::this_thread::yield();

    stop = true;
    // The recorded callbacks are read without a lock below, so the audio thread has to be finished
    // first.
    audio.join();

    // Checked before the extra block, whose callbacks will rightly carry this thread's id.
    for (const auto& c : callbacks())
        ASSERT_EQ (c.thread, audioThreadId) << "a change callback ran off the audio thread";

    // One more block from here must leave every callback at the final value.
    runBlock();

    for (const auto& p : allParameters())
    {
        const auto calls = callsFor (callbacks(), p.id);

        // Parameters that neither producer touches, such as "eq_sheen", have no calls to compare.
        if (! calls.empty())
        {
            EXPECT_EQ (calls.back().value, manager().getParameterValue (p.id)) << p.id;
        }
    }

    // Guards against a run in which the loop above skipped everything because no callback was
    // recorded.
    for (const auto& id : { "drive", "colour_scheme", "amb_wash" })
        EXPECT_FALSE (callsFor (callbacks(), id).empty()) << id;

    EXPECT_GE (listener.getCalls().size(), 1u);
    manager().removeListener ("drive", &listener);
    manager().removeListener ("colour_scheme", &listener);
    manager().removeListener ("power", &listener);
}
