#pragma once

#include <juce_events/juce_events.h>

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
} // namespace tbtest
