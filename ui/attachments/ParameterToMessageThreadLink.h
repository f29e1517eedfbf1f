#pragma once

#include "core/ParameterManager.h"

#include <atomic>
#include <functional>

namespace tarnoaudio
{
/** Follows one parameter of the manager and hands each new value (plain, in
    the parameter's unit) to a callback on the message thread.

    Every announcement is only stored, with a flag: it may come inside the
    host's and JUCE's locks of the parameter, which a thread about to process
    audio may be waiting for, and on the audio thread, which takes no lock,
    allocates nothing and makes no system call here, as posting a message
    would. A change made through the manager on the message thread reaches
    the callback once it has left those locks, before the change returns;
    any other is collected by a message-thread timer shared by every link.
    Several changes between two collections give one call, with the value the
    parameter holds when they are collected; a value equal to the last one
    stored gives none.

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

    /** The manager's calls, on whatever thread changed the parameter; the id
        is not looked at, since a link follows one id only. */
    void parameterValueChanged (const juce::String& id, float value) override;
    void parameterChangeCompleted (const juce::String& id) override;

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
