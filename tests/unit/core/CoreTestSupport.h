#pragma once

#include <gtest/gtest.h>

#include "core/ProductConstants.h"
#include "core/TarnoAudioAudioProcessor.h"
#include "support/StateBlock.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace coretest
{
using ParamData = tarnoaudio::ParameterManager::ParamData;

//==============================================================================
/** The thirteen parameters as the plug-in's users and hosts know them, in the
    order the processor hands them over (colour_scheme is the hidden one). */
struct ParameterCase
{
    const char* id;
    const char* name;
    bool isSwitch;
    bool isHidden;
    float start, end, interval;
    float defaultValue;
};

inline const std::vector<ParameterCase>& allParameters()
{
    // Built once, on the first call, and shared by all callers, so the returned reference stays
    // valid for the rest of the run.
    static const std::vector<ParameterCase> table {
        { "power",         "Power",         true,  false,   0.0f,   1.0f, 1.0f,  1.0f },
        { "host_bypass",   "Host Bypass",   true,  false,   0.0f,   1.0f, 1.0f,  0.0f },
        { "in_gain",       "Input Gain",    false, false, -24.0f,  24.0f, 0.1f,  0.0f },
        { "out_gain",      "Output Gain",   false, false, -24.0f,  24.0f, 0.1f,  0.0f },
        { "colour_scheme", "Colour Scheme", true,  true,    0.0f,   1.0f, 1.0f,  0.0f },
        { "compression",   "Heat",          false, false,   0.0f, 100.0f, 1.0f, 50.0f },
        { "drive",         "Drive",         false, false,   0.0f, 100.0f, 1.0f, 25.0f },
        { "eq_sheen",      "EQ Sheen",      false, false,   0.0f, 100.0f, 1.0f,  0.0f },
        { "eq_girth",      "EQ Girth",      false, false,   0.0f, 100.0f, 1.0f,  0.0f },
        { "eq_cup",        "EQ Cup",        false, false,   0.0f, 100.0f, 1.0f,  0.0f },
        { "amb_wash",      "Amb Wash",      false, false,   0.1f,   5.0f, 0.1f,  1.2f },
        { "amb_call",      "Amb Call",      false, false,   0.0f, 100.0f, 1.0f, 30.0f },
        { "amb_duck",      "Amb Pain",      false, false,   0.0f, 100.0f, 1.0f, 20.0f },
    };
    return table;
}

inline std::vector<ParameterCase> hostParameters()
{
    std::vector<ParameterCase> result;

    for (const auto& p : allParameters())
        if (! p.isHidden)
            result.push_back (p);

    return result;
}

/** A legal value of the parameter other than its default. */
inline float otherLegalValue (const ParameterCase& p)
{
    // Power defaults to its end, 1, so it gets 0; Drive defaults to 25 and gets 100. The exact
    // comparison works because both sides come from the same table.
    return p.defaultValue == p.end ? p.start : p.end;
}

//==============================================================================
/** A host's play head: a position at a tempo, a position without a tempo,
    or no position at all. Safe to change while another thread asks. */
class HostPlayHead : public juce::AudioPlayHead
{
public:
    enum class Gives { tempo, positionWithoutTempo, nothing };

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (gives == Gives::nothing)
            return {};

        PositionInfo position;

        // A new PositionInfo carries no tempo, so skipping this call is what makes the position
        // one without a tempo.
        if (gives == Gives::tempo)
            position.setBpm (bpm.load());

        return position;
    }

    // Each value is atomic by itself, but the two do not change together: a reader may see a new
    // mode with the old tempo.
    std::atomic<double> bpm { 120.0 };
    std::atomic<Gives> gives { Gives::tempo };
};

//==============================================================================
class ScopedEnvironmentVariable
{
public:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    explicit ScopedEnvironmentVariable (const char* variableName) : name (variableName)
    {
        // The text is copied because a later setenv may invalidate the pointer getenv returned. A
        // variable that was not set leaves the optional empty.
        if (const auto* value = std::getenv (name))
            previous = value;
    }

    ~ScopedEnvironmentVariable()
    {
        // An empty optional means the variable did not exist, so it is removed again. One that
        // existed with empty text is restored as empty.
        if (previous.has_value())
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    // Const because it changes the process environment and no member, which lets ScopedDataHome
    // hand out const references that can still set the variable. The environment belongs to the
    // whole process, so call this while no other thread reads it.
    void set (const juce::String& value) const { setenv (name, value.toRawUTF8(), 1); }
    void unset() const { unsetenv (name); }

private:
    const char* name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** Points the data root at a fresh temporary folder while it lives, so no
    test touches the real user's data. Every processor is built under one. */
class ScopedDataHome
{
public:
    ScopedDataHome()
    {
        root.createDirectory();
        // The member initialisers have already stored the old value by now, so the destructor of
        // xdgDataHome can put it back.
        xdgDataHome.set (root.getFullPathName());
    }

    // The folder goes first; the members are destroyed after this body, and only then do the
    // variables return to their old values.
    ~ScopedDataHome() { root.deleteRecursively(); }

    const juce::File& getRoot() const noexcept { return root; }
    const ScopedEnvironmentVariable& getXdgDataHome() const noexcept { return xdgDataHome; }
    // HOME is saved but not changed here. A test may change it through this reference and it is
    // restored with the rest.
    const ScopedEnvironmentVariable& getHome() const noexcept { return home; }

private:
    static juce::File makeRoot()
    {
        // The override counts only if it is an absolute path, which juce::File needs; otherwise
        // the system's temporary folder is used. The Uuid keeps test processes that run at the
        // same time out of each other's folders.
        const auto* testTmp = std::getenv ("TB_TEST_TMP");
        const auto base = (testTmp != nullptr && juce::File::isAbsolutePath (testTmp))
                              ? juce::File (testTmp)
                              : juce::File::getSpecialLocation (juce::File::tempDirectory);
        return base.getChildFile ("data-home-" + juce::Uuid().toString());
    }

    ScopedEnvironmentVariable xdgDataHome { "XDG_DATA_HOME" };
    ScopedEnvironmentVariable home { "HOME" };
    juce::File root = makeRoot();

    JUCE_DECLARE_NON_COPYABLE (ScopedDataHome)
};

/** One processor, built with its data under a temporary root. */
class ProcessorFixture : public testing::Test
{
protected:
    // The order of these members matters: the data home is in place before the processor is built
    // and is removed after the processor is destroyed. The manager reference needs the processor
    // to exist first.
    ScopedDataHome dataHome;
    TarnoAudioAudioProcessor processor;
    tarnoaudio::ParameterManager& manager = processor.getParameterManager();
};

//==============================================================================
/** The smallest processor a parameter manager can be attached to. */
class StubProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Overriding the float version hides the base's double version; the using declaration below
    // makes it visible again.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

struct Notification
{
    juce::String id;
    float value;
    // The thread the notification arrived on, so a test can check where it was delivered.
    std::thread::id thread;
};

/** Records every notification; safe to be called from any thread. */
class RecordingListener : public tarnoaudio::ParameterManager::Listener
{
public:
    void parameterValueChanged (const juce::String& id, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        calls.push_back ({ id, value, std::this_thread::get_id() });
    }

    std::vector<Notification> getCalls() const
    {
        // Returns a copy made under the lock, so the caller can walk through it while other
        // threads go on recording.
        const std::lock_guard<std::mutex> lock (mutex);
        return calls;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        calls.clear();
    }

private:
    mutable std::mutex mutex;
    std::vector<Notification> calls;
};

/** A manager built from the processor's own thirteen records, in the
    processor's order, whose change callbacks record what they are given
    instead of driving the effect chain. */
class RecordingManager
{
public:
    RecordingManager()
    {
        juce::Array<ParamData> records;

        {
            // This inner scope ends the source processor, and then its data home, before the new
            // manager is set up. Only the copied records live on.
            const ScopedDataHome dataHome;
            TarnoAudioAudioProcessor source;

            for (const auto& p : allParameters())
            {
                // A copy, so replacing its callback leaves the source's own record as it was.
                auto record = source.getParameterManager().getParamData (p.id);
                // The lambda holds this, so the object must stay at its address while the manager
                // can call back. The id is captured as a string of its own.
                record.onValueChanged = [this, id = juce::String (p.id)] (float value)
                {
                    callbacks.push_back ({ id, value, std::this_thread::get_id() });
                };
                records.add (record);
            }
        }

        // Room for 65536 entries, about 5041 rounds of all thirteen parameters, so recording does
        // not grow the vector on the audio thread until then. There is no lock: read the vector
        // only while no callback can run.
        callbacks.reserve (1 << 16);
        manager.initialise (records, processor, juce::String (tarnoaudio::product::stateTreeType));
    }

    /** The callbacks in the order they ran; written only by the audio thread. */
    std::vector<Notification> callbacks;
    // Declared between the callbacks and the manager, so the manager is destroyed first, while the
    // processor it is attached to and the vector its callbacks write to still exist.
    StubProcessor processor;
    tarnoaudio::ParameterManager manager;
};

inline void runOnOtherThread (const std::function<void()>& fn)
{
    std::thread thread (fn);
    // Waiting here lets fn capture the caller's locals by reference, and makes its effects visible
    // once this returns. An exception leaving fn would end the program.
    thread.join();
}

/** The callbacks that ran for one id. */
inline std::vector<Notification> callsFor (const std::vector<Notification>& calls, const juce::String& id)
{
    std::vector<Notification> result;

    for (const auto& c : calls)
        if (c.id == id)
            result.push_back (c);

    return result;
}

//==============================================================================
using tbtest::saveState;

inline juce::MemoryBlock toBlock (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    // With false the stream writes from the start of the block instead of appending to it.
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    // The stream may have grown the block beyond what was written; flushing trims it to the real
    // size before it is returned.
    out.flush();
    return block;
}

inline juce::ValueTree toTree (const juce::MemoryBlock& block)
{
    // An empty block gives an invalid tree, which isValid() reports.
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}
} // namespace coretest
