#include "ui/attachments/ParameterToMessageThreadLink.h"

namespace tarnoaudio
{
/** The message-thread timer that collects the links' pending values. */
class ParameterToMessageThreadLink::PendingUpdates : private juce::Timer
{
public:
    // Fast enough that automation moves a control smoothly, like a display frame.
    PendingUpdates() { startTimerHz (60); }
    ~PendingUpdates() override { stopTimer(); }

    void add (ParameterToMessageThreadLink& link) { links.add (&link); }
    void remove (ParameterToMessageThreadLink& link) { links.remove (&link); }

private:
    // GCC 12 takes juce::ListenerList's iterator, which unlinks itself when it
    // goes out of scope, for a dangling pointer.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
    void timerCallback() override
    {
        // A callback may destroy links, the last one included: this keeps the
        // list alive until the round is over. The list skips removed links.
        const juce::SharedResourcePointer<PendingUpdates> keepAlive;
        links.call ([] (ParameterToMessageThreadLink& link) { link.collectPendingUpdate(); });
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    juce::ListenerList<ParameterToMessageThreadLink> links;
};

//==============================================================================
ParameterToMessageThreadLink::ParameterToMessageThreadLink (ParameterManager& m,
                                                            const juce::String& parameterId,
                                                            std::function<void (float)> cb)
    : manager (m), paramId (parameterId), callback (std::move (cb))
{
    JUCE_ASSERT_MESSAGE_THREAD
    manager.addListener (paramId, this);
    lastValue = manager.getParameterValue (paramId);
    pendingUpdates->add (*this);
}

ParameterToMessageThreadLink::~ParameterToMessageThreadLink()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Removal waits for a listener call in progress on another thread.
    manager.removeListener (paramId, this);
    pendingUpdates->remove (*this);
}

void ParameterToMessageThreadLink::parameterValueChanged (const juce::String&, float value)
{
    // Any thread: one store, and the flag only when the value moved.
    if (lastValue.exchange (value) != value)
        updatePending = true;
}

void ParameterToMessageThreadLink::parameterChangeCompleted (const juce::String&)
{
    // At once only where JUCE's message thread cannot run meanwhile. A plug-in
    // window may be made on a host thread under the message manager's lock
    // while JUCE's messages run on a thread of the plug-in's own (VST3 and LV2
    // on Linux, until the host's run loop is attached): a change made later on
    // that host thread is collected on the message thread like any other.
    if (juce::Thread::getCurrentThreadId() == creatingThread
        && juce::MessageManager::existsAndIsLockedByCurrentThread())
        collectPendingUpdate();
}

void ParameterToMessageThreadLink::sendCurrentValue()
{
    updatePending = false;

    if (callback)
        callback (lastValue.load());
}

void ParameterToMessageThreadLink::collectPendingUpdate()
{
    if (! updatePending.exchange (false))
        return;

    // What another thread announced may already be older than the parameter:
    // the audio thread re-announces what it read at the start of its block,
    // and a drag here may have moved on since.
    lastValue = manager.getParameterValue (paramId);

    if (callback)
        callback (lastValue.load());
}
} // namespace tarnoaudio
