#pragma once

#include "core/ParameterManager.h"

#include <atomic>
#include <functional>

namespace tarnoaudio
{
/** Follows one parameter of the manager and hands each new value (plain, in
    the parameter's unit) to a callback on the message thread.

    A change made on the message thread reaches the callback before the
    change returns. A change made on any other thread (host automation, a
    state restore, the audio thread's re-dispatch at the next block) is only
    stored, with a flag, and collected by a message-thread timer shared by
    every link: so the audio thread takes no lock, allocates nothing and
    makes no system call here, as posting a message would. Several changes
    between two collections give one call, with the value the parameter
    holds when they are collected; a value equal to the last one stored gives
    none.

    Created and destroyed on the message thread; the manager must outlive it.
    Once destroyed, no callback runs, whatever was pending. */
class ParameterToMessageThreadLink : public ParameterManager::Listener
{
public:
    /** Starts listening and reads the current value, without calling back:
        the owner pushes the first value with sendCurrentValue(). Throws
        std::out_of_range for an id the manager does not know. */
    ParameterToMessageThreadLink (ParameterManager& manager,
                                const juce::String& parameterId,
                                std::function<void (float)> callback);
    ~ParameterToMessageThreadLink() override;

    /** Calls back now with the last value received, and drops a pending
        collection (message thread). */
    void sendCurrentValue();

    /** The manager's call, on whatever thread changed the parameter; the id
        is not looked at, since a link follows one id only. */
    void parameterValueChanged (const juce::String& id, float value) override;

    float getLastValue() const noexcept { return lastValue.load(); }
    const juce::String& getParameterId() const noexcept { return paramId; }

private:
    class PendingUpdates;

    void collectPendingUpdate();

    ParameterManager& manager;
    const juce::String paramId;
    // Where the link was made. Asking JUCE which thread is the message thread
    // takes a mutex, which the audio thread may not, so only this thread asks.
    const juce::Thread::ThreadID creatingThread = juce::Thread::getCurrentThreadId();
    std::atomic<float> lastValue { 0.0f };
    std::atomic<bool> updatePending { false };
    std::function<void (float)> callback;
    juce::SharedResourcePointer<PendingUpdates> pendingUpdates;

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterToMessageThreadLink)
};
} // namespace tarnoaudio
