#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// JUCE's own dispatch step; runDispatchLoopUntil is compiled out of this build
// (no modal loops), so tests dispatch pending messages with it directly.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace tbtest
{
/** Delivers the message thread's pending messages for about the given time. */
inline void pumpMessages (int milliseconds = 50)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Delivers messages until the condition holds or about the given time has
    passed; whether it holds. */
inline bool pumpUntil (const std::function<bool()>& condition, int milliseconds = 2000)
{
    for (int waited = 0; waited < milliseconds && ! condition(); waited += 10)
        pumpMessages (10);

    return condition();
}
} // namespace tbtest
