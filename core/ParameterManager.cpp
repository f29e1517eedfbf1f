#include "core/ParameterManager.h"

#include "core/StateBlockReader.h"

#include <cmath>
#include <stdexcept>

namespace tarnoaudio
{
namespace
{
// The first three names mark the children this class adds for hidden parameters; the last three
// are those JUCE's tree uses for its own. They are part of saved states, so renaming one would
// leave the values in existing states unread.
const juce::Identifier hiddenParamType { "hidden_param" };
const juce::Identifier hiddenParamName { "param_name" };
const juce::Identifier hiddenParamValue { "param_val" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier paramId { "id" };
const juce::Identifier paramValue { "value" };
} // namespace

//==============================================================================
ParameterManager::ParamData ParameterManager::ParamData::withDefaultConverters() const
{
    // Only converters the record left empty are filled in. The lambdas capture their own copies of
    // the unit and the choices, because they outlive the record they came from.
    auto copy = *this;
    const auto ownUnit = unit;
    const auto ownChoices = choices;

    // With the unit " dB", 12.34 reads "12.3 dB". The length limit is ignored.
    if (! copy.valueToText)
        copy.valueToText = [ownUnit] (float v, int) { return juce::String (v, 1) + ownUnit; };

    // Reads the leading number and ignores what follows, so "12.3 dB" gives 12.3; text without a
    // number gives 0.
    if (! copy.textToValue)
        copy.textToValue = [] (const juce::String& text) { return static_cast<float> (text.getDoubleValue()); };

    if (! copy.boolToText)
        copy.boolToText = [] (bool v, int) { return juce::String (v ? "On" : "Off"); };

    // Anything else is off, "Yes" included, since the whole text has to match.
    if (! copy.textToBool)
        copy.textToBool = [] (const juce::String& text) { return text.equalsIgnoreCase ("On") || text.equalsIgnoreCase ("Y"); };

    // An index past the last choice is shown as a number: with three choices, 3 reads "3". A
    // record without choices therefore shows 5 as "5".
    if (! copy.indexToText)
        copy.indexToText = [ownChoices] (int index, int) { return index >= ownChoices.size() ? juce::String (index) : ownChoices[index]; };

    // The first choice that matches, ignoring case, wins. Other text is read as a number, so "2"
    // gives 2 and an unknown word gives 0.
    if (! copy.textToIndex)
        copy.textToIndex = [ownChoices] (const juce::String& text)
        {
            for (int i = 0; i < ownChoices.size(); ++i)
                if (ownChoices[i].equalsIgnoreCase (text))
                    return i;

            return text.getIntValue();
        };

    return copy;
}

//==============================================================================
ParameterManager::ParameterManager() = default;

// Without a call to initialise there is no tree and nothing to unregister. Hidden entries have no
// parameter, so they are passed over.
ParameterManager::~ParameterManager()
{
    // Nothing may call back into the maps while they are destroyed.
    if (valueTreeState != nullptr)
    {
        withStateTree ([this] (juce::ValueTree& state) { state.removeListener (this); });

        for (auto& e : entries)
            if (e->parameter != nullptr)
                valueTreeState->removeParameterListener (e->data.id, this);
    }
}

// Expects a record whose converters are already filled in. An unknown kind becomes a Float.
std::unique_ptr<juce::RangedAudioParameter> ParameterManager::createParameter (const ParamData& d)
{
    const juce::ParameterID pid { d.id, d.versionHint };

    switch (d.kind)
    {
        case ParamData::Kind::Bool:
            // Any default other than 0 means on.
            return std::make_unique<juce::AudioParameterBool> (pid, d.name, d.defaultValue != 0.0f,
                juce::AudioParameterBoolAttributes()
                    .withStringFromValueFunction (d.boolToText)
                    .withValueFromStringFunction (d.textToBool)
                    .withAutomatable (d.isAutomatable).withMeta (d.isMeta).withCategory (d.category));

        case ParamData::Kind::Int:
            // The limits and the default are cut towards zero, so a default of 2.9 becomes 2.
            return std::make_unique<juce::AudioParameterInt> (pid, d.name,
                static_cast<int> (d.range.start), static_cast<int> (d.range.end), static_cast<int> (d.defaultValue),
                juce::AudioParameterIntAttributes()
                    .withStringFromValueFunction (d.indexToText)
                    .withValueFromStringFunction (d.textToIndex)
                    .withAutomatable (d.isAutomatable).withMeta (d.isMeta).withCategory (d.category));

        case ParamData::Kind::Choice:
            return std::make_unique<juce::AudioParameterChoice> (pid, d.name, d.choices, static_cast<int> (d.defaultValue),
                juce::AudioParameterChoiceAttributes()
                    .withStringFromValueFunction (d.indexToText)
                    .withValueFromStringFunction (d.textToIndex)
                    .withAutomatable (d.isAutomatable).withMeta (d.isMeta).withCategory (d.category));

        case ParamData::Kind::Float:
        default:
            return std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (pid, d.name, d.range, d.defaultValue,
                juce::AudioProcessorValueTreeStateParameterAttributes()
                    .withStringFromValueFunction (d.valueToText)
                    .withValueFromStringFunction (d.textToValue)
                    .withAutomatable (d.isAutomatable).withMeta (d.isMeta).withCategory (d.category));
    }
}

void ParameterManager::initialise (juce::Array<ParamData> records, juce::AudioProcessor& processor, const juce::String& stateType)
{
    jassert (valueTreeState == nullptr);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& record : records)
    {
        if (indexById.count (record.id) != 0)
            continue;

        auto e = std::make_unique<Entry> (record.withDefaultConverters());

        if (record.isHostParameter)
            layout.add (createParameter (e->data));
        else
            e->hiddenValue = record.defaultValue;

        e->storedValue = record.defaultValue;
        indexById[record.id] = static_cast<int> (entries.size());
        entries.push_back (std::move (e));
    }

    stateTreeType = juce::Identifier (stateType);
    valueTreeState = std::make_unique<juce::AudioProcessorValueTreeState> (processor, nullptr, stateTreeType, std::move (layout));

    for (auto& e : entries)
    {
        if (! e->data.isHostParameter)
            continue;

        e->parameter = valueTreeState->getParameter (e->data.id);
        e->rawValue = valueTreeState->getRawParameterValue (e->data.id);
        valueTreeState->addParameterListener (e->data.id, this);
    }

    // Every callback runs once in the first block, in the order given.
    for (auto& e : entries)
        e->changedForBlock = true;

    anyChangedForBlock = true;

    withStateTree ([this] (juce::ValueTree& state) {
        for (const auto& [id, index] : indexById)
        {
            if (entries[static_cast<size_t> (index)]->data.isHostParameter)
                continue;

            juce::ValueTree child (hiddenParamType);
            child.setProperty (hiddenParamName, id, nullptr);
            child.setProperty (hiddenParamValue, static_cast<double> (entries[static_cast<size_t> (index)]->hiddenValue.load()), nullptr);
            state.appendChild (child, nullptr);
        }

        state.addListener (this);
    });
}

//==============================================================================
ParameterManager::Entry& ParameterManager::entry (const juce::String& id) const
{
    const auto it = indexById.find (id);

    if (it == indexById.end())
        throw std::out_of_range ("invalid map<K, T> key");

    return *entries[static_cast<size_t> (it->second)];
}

float ParameterManager::currentValue (const Entry& e) const noexcept
{
    // Both sources hold the plain value, not the host's 0 to 1. A host entry that has no raw value
    // yet reads 0.
    if (e.rawValue != nullptr)
        return e.rawValue->load (std::memory_order_relaxed);

    return e.data.isHostParameter ? 0.0f : e.hiddenValue.load (std::memory_order_relaxed);
}

const ParameterManager::ParamData& ParameterManager::getParamData (const juce::String& id) const { return entry (id).data; }
// Null for a hidden parameter.
juce::RangedAudioParameter* ParameterManager::getParameter (const juce::String& id) const { return entry (id).parameter; }
float ParameterManager::getParameterValue (const juce::String& id) const { return currentValue (entry (id)); }
// May lag behind getParameterValue: it starts at the default and follows when the audio thread
// handles a change outside a preset load.
float ParameterManager::getStoredValue (const juce::String& id) const { return entry (id).storedValue.load(); }

void ParameterManager::setParameterValue (const juce::String& id, float value)
{
    auto& e = entry (id);

    if (changeValue (e, value))
        completeChange (e);
}

bool ParameterManager::changeValue (Entry& e, float value)
{
    if (! std::isfinite (value))
        return false;

    if (e.data.isHostParameter)
    {
        if (e.parameter == nullptr)
            return false;

        const auto& range = e.parameter->getNormalisableRange();
        // The tree calls parameterChanged back when the value changes.
        e.parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
    else
    {
        e.hiddenValue.store (value);
        handleChange (e, value);
    }

    return true;
}

void ParameterManager::beginChangeGesture (const juce::String& id)
{
    // Hidden parameters have no host gesture, so for them this does nothing.
    if (auto* p = entry (id).parameter)
        p->beginChangeGesture();
}

void ParameterManager::endChangeGesture (const juce::String& id)
{
    if (auto* p = entry (id).parameter)
        p->endChangeGesture();
}

void ParameterManager::resetParameterToDefault (const juce::String& id)
{
    const auto& e = entry (id);
    auto value = e.data.defaultValue;

    if (e.parameter != nullptr)
    {
        // The parameter gives its default as 0 to 1, so it is turned back into a plain value: in a
        // range of 0 to 10, 0.3 becomes 3.
        const auto& range = e.parameter->getNormalisableRange();
        value = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, e.parameter->getDefaultValue())));
    }
    else if (e.data.isHostParameter)
    {
        // A host entry without a parameter has nothing to reset.
        return;
    }

    setParameterValue (id, value);
}

void ParameterManager::addListener (juce::StringRef id, Listener* listener)
{
    if (listener == nullptr)
        return;

    auto& e = entry (juce::String (id));

    {
        const juce::ScopedLock sl (e.lock);
        e.listeners.add (listener);
    }

    announceWhatWasMissed (e);
}

void ParameterManager::removeListener (juce::StringRef id, Listener* listener)
{
    auto& e = entry (juce::String (id));

    {
        // Waits for a call in progress on another thread.
        const juce::ScopedLock sl (e.lock);
        e.listeners.remove (listener);
    }

    announceWhatWasMissed (e);
}

//==============================================================================
void ParameterManager::parameterChanged (const juce::String& id, float value)
{
    handleChange (entry (id), value);
}

void ParameterManager::handleChange (Entry& e, float value) noexcept
{
    const auto onAudioThread = audioThread.isCurrentThread();

    announce (e, value);

    if (onAudioThread)
    {
        if (! loadingPreset.load())
            e.storedValue.store (value);

        e.changedForBlock.store (true, std::memory_order_release);
        anyChangedForBlock.store (true, std::memory_order_release);
        return;
    }

    e.changedElsewhere.store (true, std::memory_order_release);
    anyChangedElsewhere.store (true, std::memory_order_release);
}

// GCC 12 takes juce::ListenerList's iterator, which unlinks itself when it
// goes out of scope, for a dangling pointer.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
void ParameterManager::callListeners (Entry& e, float value) noexcept
{
    e.listeners.call ([&] (Listener& l) { l.parameterValueChanged (e.data.id, value); });
}

void ParameterManager::completeChange (Entry& e) noexcept
{
    // Never waits either: a listener that misses this hears the change later
    // (the links collect it on their timer).
    if (e.lock.tryEnter())
    {
        e.listeners.call ([&] (Listener& l) { l.parameterChangeCompleted (e.data.id); });
        e.lock.exit();
    }

    announceWhatWasMissed (e);
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void ParameterManager::announce (Entry& e, std::optional<float> value) noexcept
{
    // The caller's own value if it gets the lock at once, else the value
    // current when whoever holds the lock lets go. The mark is only ever
    // exchanged, never plainly read or written: either the holder's exchange
    // after it lets go sees the mark, or the marker's exchange comes after
    // it and the marker finds the lock free (a try fails only when another
    // thread holds the lock, never spuriously).
    for (;;)
    {
        if (! e.lock.tryEnter())
        {
            e.announcementMissed.exchange (true);

            if (! e.lock.tryEnter())
                return;

            e.announcementMissed.exchange (false);
            value.reset();
        }

        callListeners (e, value.has_value() ? *value : currentValue (e));
        e.lock.exit();

        if (! e.announcementMissed.exchange (false))
            return;

        value.reset();
    }
}

void ParameterManager::announceWhatWasMissed (Entry& e) noexcept
{
    if (e.announcementMissed.exchange (false))
        announce (e, std::nullopt);
}

void ParameterManager::processPendingChanges() noexcept
{
    audioThread.setToCurrentThread();

    // Changes made on other threads are heard again here, with the value
    // current now, and so reach this block.
    // A plain read first: most blocks find nothing, and an exchange costs more.
    const auto take = [] (std::atomic<bool>& flag) { return flag.load (std::memory_order_relaxed) && flag.exchange (false, std::memory_order_acq_rel); };

    if (take (anyChangedElsewhere))
        for (auto& e : entries)
            if (take (e->changedElsewhere))
                handleChange (*e, currentValue (*e));

    if (! take (anyChangedForBlock))
        return;

    for (auto& e : entries)
        if (take (e->changedForBlock) && e->data.onValueChanged)
            e->data.onValueChanged (currentValue (*e));
}

//==============================================================================
juce::ValueTree ParameterManager::copyState()
{
    const juce::ScopedLock sl (stateLock);
    auto state = valueTreeState->copyState();

    // Setting a hidden parameter does not touch the live tree, so the current values are written
    // into the copy here.
    for (const auto& [id, index] : indexById)
    {
        const auto& e = *entries[static_cast<size_t> (index)];

        if (e.data.isHostParameter)
            continue;

        auto child = state.getChildWithProperty (hiddenParamName, id);

        // A restored tree that lacked this parameter has replaced the one initialise filled, so
        // the child may be gone.
        if (! child.isValid())
        {
            child = juce::ValueTree (hiddenParamType);
            child.setProperty (hiddenParamName, id, nullptr);
            state.appendChild (child, nullptr);
        }

        child.setProperty (hiddenParamValue, static_cast<double> (e.hiddenValue.load()), nullptr);
    }

    return state;
}

bool ParameterManager::setStateInformation (const void* data, int sizeInBytes)
{
    auto tree = readStateBlock (data, sizeInBytes);

    // Unreadable data changes nothing.
    if (! tree.isValid())
        return false;

    applyState (tree);
    return true;
}

juce::ValueTree ParameterManager::readStateBlock (const void* data, int sizeInBytes) const
{
    // The size is checked before the cast below, which would turn a negative one into a huge
    // count.
    if (data == nullptr || sizeInBytes <= 0 || valueTreeState == nullptr)
        return {};

    return StateBlockReader::read (data, static_cast<size_t> (sizeInBytes), stateTreeType);
}

void ParameterManager::applyState (const juce::ValueTree& tree)
{
    const juce::ScopedLock sl (stateLock);

    // The parameters follow through the redirect, inside the tree's lock.
    valueTreeState->replaceState (tree);
    matchHostValuesToPlainValues();

    for (auto& e : entries)
        completeChange (*e);
}

void ParameterManager::matchHostValuesToPlainValues()
{
    // JUCE's tree leaves a parameter alone when its plain value already
    // equals the restored one, although the host's normalised value may
    // differ: a switch the host left at 0.74 reads "on", and would still read
    // 0.74 after a restore that holds it on. The host reads exactly the
    // restored value instead.
    for (const auto& e : entries)
    {
        if (e->parameter == nullptr)
            continue;

        const auto& range = e->parameter->getNormalisableRange();
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue (currentValue (*e)));

        // The host hears only of parameters whose normalised value really differs.
        if (e->parameter->getValue() != normalised)
            e->parameter->setValueNotifyingHost (normalised);
    }
}

void ParameterManager::valueTreeRedirected (juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        if (! child.hasType (hiddenParamType))
            continue;

        const auto id = child[hiddenParamName].toString();
        const auto it = indexById.find (id);

        if (it == indexById.end())
            continue;

        auto& e = *entries[static_cast<size_t> (it->second)];
        const auto value = child.hasProperty (hiddenParamValue) ? static_cast<float> (child[hiddenParamValue]) : e.data.defaultValue;
        // Completed by applyState, once outside the tree's lock.
        changeValue (e, value);
    }
}

bool ParameterManager::loadPresetState (const void* data, int sizeInBytes)
{
    // Read before the lock is taken, so a restore elsewhere does not wait for the parsing.
    auto tree = readStateBlock (data, sizeInBytes);

    if (! tree.isValid())
        return false;

    // One hold of the state lock: a restore on a host thread comes wholly
    // before or after the load.
    const juce::ScopedLock sl (stateLock);

    // What a preset may not change keeps its value in the tree it brings, so
    // no listener ever hears the preset's value: an open editor would switch
    // its whole look there and back inside the load.
    for (const auto& e : entries)
        if (! e->data.presetChangesValue)
            writeValueIntoTree (tree, *e, currentValue (*e));

    // The earlier value is put back afterwards instead of a plain false, so a load inside another
    // does not end the outer one's flag.
    const auto wasLoading = loadingPreset.exchange (true);
    applyState (tree);
    loadingPreset = wasLoading;

    // Hidden parameters a preset may change, stored the way host parameters are.
    for (const auto& [id, index] : indexById)
    {
        const auto& e = *entries[static_cast<size_t> (index)];

        if (e.data.isHostParameter || ! e.data.presetChangesValue)
            continue;

        // Here the value sits in a child shaped like a host parameter's. It is applied after
        // whatever the redirect set, and so replaces it.
        const auto child = valueTreeState->state.getChildWithProperty (paramId, id);

        if (child.isValid() && child.hasType (paramType) && child.hasProperty (paramValue))
            setParameterValue (id, static_cast<float> (child[paramValue]));
    }

    return true;
}

// Changes the tree that was read, before it goes live, so nothing is announced and no undo step is
// made.
void ParameterManager::writeValueIntoTree (juce::ValueTree& tree, const Entry& e, float value)
{
    if (e.data.isHostParameter)
    {
        // A parameter the tree does not mention keeps its value anyway.
        auto child = tree.getChildWithProperty (paramId, e.data.id);

        // A child that was not found is an invalid tree, which has no type, so this test covers
        // that case as well.
        if (child.hasType (paramType))
            child.setProperty (paramValue, static_cast<double> (value), nullptr);

        return;
    }

    auto child = tree.getChildWithProperty (hiddenParamName, e.data.id);

    // A missing hidden child is added, so the live tree holds the kept value after the
    // replacement.
    if (! child.hasType (hiddenParamType))
    {
        child = juce::ValueTree (hiddenParamType);
        child.setProperty (hiddenParamName, e.data.id, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (hiddenParamValue, static_cast<double> (value), nullptr);
}
} // namespace tarnoaudio
