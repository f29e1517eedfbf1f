#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/Platform.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarnoaudio
{
/** Owns every parameter, host-visible or hidden, and moves every change onto
    the audio thread: listeners hear a change at once on the thread that made
    it, and the parameter's change callback runs at the start of the next
    audio block, once, with the latest value. Also owns the state tree.

    Locks, always taken in this order and never the other way round:
    1. the state lock (withStateTree, copyState, setStateInformation,
       loadPresetState);
    2. JUCE's own lock of the parameter tree, which copyState and the
       restore take inside the state lock, and which JUCE's timer takes
       alone on the message thread when it copies parameter values into the
       tree;
    3. a parameter's listener lock (and JUCE's per-parameter listener lock
       before it), taken while a change is announced.
    So nothing that runs under 2 or 3 may take the state lock: tree
    listeners and parameter listeners never call withStateTree (a tree
    listener called inside a write already runs under the writer's lock and
    reads the tree it is given). Nothing under the state lock waits for the
    message thread.

    Any thread may process audio: hosts run blocks on a pool of threads, and
    set parameters on whichever one runs the next block. So a change never
    waits for anything of ours, on any thread: it is handed to the next
    block through a flag per parameter, and announced only when its
    listener lock is free at once; whoever holds that lock announces what
    arrived meanwhile, with the value current then. Only adding and removing
    a listener waits for the lock. What JUCE itself holds is beyond this:
    AudioProcessorParameter::sendValueChangedMessageToListeners holds that
    parameter's listener lock while it tells the tree and the host, so two
    changes of one parameter on two threads still wait for each other there
    (for as long as the other's notification takes: the editor's work never
    runs inside it). */
class ParameterManager : private juce::AudioProcessorValueTreeState::Listener,
                         private juce::ValueTree::Listener
{
public:
    /** One parameter's description. */
    struct ParamData
    {
        enum class Kind : int32_t { Bool = 0, Int = 1, Float = 2, Choice = 3 };

        Kind kind = Kind::Float;
        juce::String name;
        juce::String id;
        juce::String unit;
        juce::StringArray choices;
        juce::NormalisableRange<float> range;
        float defaultValue = 0.0f;
        bool presetChangesValue = true;
        bool isHostParameter = true;

        // Empty converters mean the defaults, which the manager binds to the
        // record's own unit and choices (by value) when it creates the parameter.
        std::function<juce::String (float, int)> valueToText;
        std::function<float (const juce::String&)> textToValue;
        std::function<juce::String (bool, int)> boolToText;
        std::function<bool (const juce::String&)> textToBool;
        std::function<juce::String (int, int)> indexToText;
        std::function<int (const juce::String&)> textToIndex;

        bool isMeta = false;
        bool isAutomatable = true;
        int versionHint = 1;
        juce::AudioProcessorParameter::Category category = juce::AudioProcessorParameter::genericParameter;

        /** Called on the audio thread, between blocks, with the plain value. */
        std::function<void (float)> onValueChanged;

        /** A copy whose empty converters are replaced by the defaults. */
        ParamData withDefaultConverters() const;
    };

    struct Listener
    {
        virtual ~Listener() = default;

        /** The plain value; called on the thread that changed the parameter,
            and once more on the audio thread for changes made elsewhere.
            Often inside the host's and JUCE's locks of that parameter, which
            an audio thread may be waiting for: store the value and return. */
        virtual void parameterValueChanged (const juce::String& id, float value) = 0;

        /** Called on the thread that changed the parameter through this
            manager (a set, a reset, a state or preset load) once that change
            has left every host and JUCE notification: the place for work
            that takes time. */
        virtual void parameterChangeCompleted (const juce::String& /*id*/) {}
    };

    ParameterManager();
    ~ParameterManager() override;

    /** Creates the host parameters in the order given, the hidden values and
        the state tree, and marks every parameter for the first block. */
    void initialise (juce::Array<ParamData> records, juce::AudioProcessor& processor, const juce::String& stateType);

    /** JUCE's parameter tree, for its parameters; its state only through withStateTree. */
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return *valueTreeState; }

    /** Calls fn (juce::ValueTree& state) with the state tree under the state
        lock and returns what it returns. Every access to the state tree off
        the audio thread goes through here: a host may copy or replace the
        tree on its own thread at any moment, and juce::ValueTree is not
        thread-safe. Re-entrant on one thread; never from the audio thread,
        a tree listener or a parameter listener (see the lock order above). */
    template <typename Fn>
    decltype (auto) withStateTree (Fn&& fn)
    {
        const juce::ScopedLock sl (stateLock);
        return std::forward<Fn> (fn) (valueTreeState->state);
    }

    // Every operation taking an id throws std::out_of_range for an unknown one.
    const ParamData& getParamData (const juce::String& id) const;
    juce::RangedAudioParameter* getParameter (const juce::String& id) const;
    float getParameterValue (const juce::String& id) const;
    void setParameterValue (const juce::String& id, float value);
    void beginChangeGesture (const juce::String& id);
    void endChangeGesture (const juce::String& id);
    void resetParameterToDefault (const juce::String& id);

    /** The value last seen for this parameter on the audio thread. */
    float getStoredValue (const juce::String& id) const;

    void addListener (juce::StringRef id, Listener* listener);
    void removeListener (juce::StringRef id, Listener* listener);

    /** First thing in every audio block. */
    void processPendingChanges() noexcept;

    /** A flushed copy of the state tree with the hidden values written in:
        what a state block or a preset file holds. */
    juce::ValueTree copyState();

    /** Replaces the state with the tree in a state block. A block that is not
        a well-formed state tree of our type with finite values changes
        nothing and gives false. */
    bool setStateInformation (const void* data, int sizeInBytes);

    /** Loads a preset's state block; parameters whose record says a preset
        may not change them keep the value they had just before the load. */
    bool loadPresetState (const void* data, int sizeInBytes);

private:
    struct Entry
    {
        explicit Entry (ParamData d) : data (std::move (d)) {}

        ParamData data;
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* rawValue = nullptr;
        std::atomic<float> hiddenValue { 0.0f };
        std::atomic<float> storedValue { 0.0f };
        juce::CriticalSection lock;                       // of the listener list
        juce::ListenerList<Listener> listeners;
        std::atomic<bool> announcementMissed { false };   // left to whoever holds the lock
        std::atomic<bool> changedElsewhere { false };     // to be re-dispatched by the next block
        std::atomic<bool> changedForBlock { false };      // its callback runs in the next block
    };

    void parameterChanged (const juce::String& id, float value) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    Entry& entry (const juce::String& id) const;
    bool changeValue (Entry& e, float value);
    float currentValue (const Entry& e) const noexcept;
    void handleChange (Entry& e, float value) noexcept;
    void announce (Entry& e, std::optional<float> value) noexcept;
    void callListeners (Entry& e, float value) noexcept;
    void announceWhatWasMissed (Entry& e) noexcept;
    void completeChange (Entry& e) noexcept;
    juce::ValueTree readStateBlock (const void* data, int sizeInBytes) const;
    void applyState (const juce::ValueTree& tree);
    void matchHostValuesToPlainValues();
    static void writeValueIntoTree (juce::ValueTree& tree, const Entry& e, float value);
    static std::unique_ptr<juce::RangedAudioParameter> createParameter (const ParamData& data);

    std::atomic<bool> loadingPreset { false };
    juce::CriticalSection stateLock;
    std::unique_ptr<juce::AudioProcessorValueTreeState> valueTreeState;
    juce::Identifier stateTreeType;

    std::vector<std::unique_ptr<Entry>> entries;      // in the order given to initialise
    std::map<juce::String, int> indexById;            // id order

    // Set after an entry's flag, so a block in which nothing changed looks at no entry.
    std::atomic<bool> anyChangedElsewhere { false };
    std::atomic<bool> anyChangedForBlock { false };

    Platform::ThreadIdentity audioThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterManager)
};
} // namespace tarnoaudio
