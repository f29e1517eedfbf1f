/*
 * Records what a processor tells its host about parameters and checks that gestures come in proper
 * pairs. HostRecorder turns each callback into a HostEvent under a lock; a test takes a copy with
 * events and compares it or passes it to gesturesAreWellFormed. The using declarations bring in
 * the thread and message pump helpers for tests in this namespace.
 */
#pragma once

#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "unit/core/CoreTestSupport.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace uitest
{
/** What the host hears of one parameter: gestures and sets, plain values. */
struct HostEvent
{
    enum Kind { begin, set, end };

    Kind kind;
    // Stays 0 for begin and end, so two such events of one kind compare equal. Sets compare
    // exactly, with no tolerance.
    float value = 0.0f;

    bool operator== (const HostEvent& other) const { return kind == other.kind && value == other.value; }
};

// GoogleTest prints events with this when a comparison fails; only a set shows its value.
inline std::ostream& operator<< (std::ostream& os, const HostEvent& e)
{
    return os << (e.kind == HostEvent::begin ? "begin" : e.kind == HostEvent::set ? "set " : "end") << (e.kind == HostEvent::set ? std::to_string (e.value) : "");
}

/** Listens to the processor as a host does, to one parameter or to all;
    calls may come from any thread. */
class HostRecorder final : public juce::AudioProcessorListener
{
public:
    // A null parameter records all of them. Registration lasts until the destructor, so the
    // processor must outlive the recorder.
    HostRecorder (juce::AudioProcessor& p, juce::RangedAudioParameter* watched) : processor (p), parameter (watched)
    {
        processor.addListener (this);
    }

    ~HostRecorder() override { processor.removeListener (this); }

    // Returns a copy made under the lock, so the caller can read it while further calls arrive.
    std::vector<HostEvent> events() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return recorded;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        recorded.clear();
    }

private:
    void record (int index, HostEvent e)
    {
        if (parameter != nullptr && index != parameter->getParameterIndex())
            return;

        const std::lock_guard<std::mutex> lock (mutex);
        recorded.push_back (e);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float normalised) override
    {
        // The host hears values from 0 to 1. A ranged parameter is converted back, so 0.5 on a
        // linear range of 0 to 10 is recorded as 5; any other kind keeps the normalised value.
        const auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        record (index, { HostEvent::set, p != nullptr ? p->convertFrom0to1 (normalised) : normalised });
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { record (index, { HostEvent::begin }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { record (index, { HostEvent::end }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    juce::RangedAudioParameter* parameter;
    mutable std::mutex mutex;
    std::vector<HostEvent> recorded;
};

/** Gestures one after another, each closed before the next opens. */
inline testing::AssertionResult gesturesAreWellFormed (const std::vector<HostEvent>& events)
{
    // One flag serves the whole list, so overlapping gestures of two parameters fail too. Sets are
    // ignored wherever they stand, and an empty list passes.
    bool open = false;

    for (size_t i = 0; i < events.size(); ++i)
    {
        // The exchange opens the gesture and returns the state before it: begin, set, begin fails
        // at event 2.
        if (events[i].kind == HostEvent::begin && std::exchange (open, true))
            return testing::AssertionFailure() << "begin inside an open gesture at event " << i;

        if (events[i].kind == HostEvent::end && ! std::exchange (open, false))
            return testing::AssertionFailure() << "end without a gesture at event " << i;
    }

    if (open)
        return testing::AssertionFailure() << "gesture left open";

    return testing::AssertionSuccess();
}

using coretest::runOnOtherThread;

using tbtest::pumpUntil;
} // namespace uitest
