#include "core/TarnoAudioAudioProcessor.h"

#include "core/Platform.h"
#include "core/ProductConstants.h"
#include "presets/PresetManager.h"
#include "ui/window/TarnoAudioAudioProcessorEditor.h"

namespace
{
using Kind = TarnoAudioAudioProcessor::ParamData::Kind;

juce::String signedDecibels (float v, int)
{
    return (v > 0.0f ? "+" : "") + juce::String (v, 1) + "dB";
}
} // namespace

TarnoAudioAudioProcessor::TarnoAudioAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    juce::Array<ParamData> list;
    fillParameterRecords (list);
    parameterManager.initialise (list, *this, juce::String (tarnoaudio::product::stateTreeType));

    // Hosts ask for it on the audio thread, some every block: looked up by
    // name there it would build strings (and allocate) each time.
    // JUCE's LV2 wrapper gets none: it would overwrite Host Bypass from its
    // lv2:enabled port every block, so the property would do nothing. Without
    // one it calls processBlockBypassed for that port, and both work.
    if (parameterManager.getParamData ("host_bypass").isHostParameter && wrapperType != wrapperType_LV2)
        bypassParameter = parameterManager.getParameter ("host_bypass");

    // The tail is asked for from any thread, so it is read from these atomics.
    ambCallValue = parameterManager.getValueTreeState().getRawParameterValue ("amb_call");
    ambWashValue = parameterManager.getValueTreeState().getRawParameterValue ("amb_wash");

    const auto presetsFolder = getPresetsFolder();
    presetManager = std::make_unique<tarnoaudio::PresetManager> (*this, parameterManager, presetsFolder,
                                                                 juce::String (tarnoaudio::product::presetFileExtension));
    presetManager->stateLoader = [this] (const void* data, int sizeInBytes) { return applyPresetData (data, sizeInBytes); };

    // Without a data root there is no presets folder, and no default preset to look for.
    if (presetsFolder != juce::File())
    {
        const auto defaultFile = getPresetsFolder().getChildFile ("Factory/Default Preset.kvp");

        if (defaultFile.existsAsFile())
            presetManager->loadPreset ({ defaultFile, presetManager->getCategoryForFile (defaultFile) });
    }
}

TarnoAudioAudioProcessor::~TarnoAudioAudioProcessor()
{
    // JUCE's LV2 wrapper runs a message thread of its own, and the host
    // destroys the instance from its thread: the preset manager's news and the
    // parameter tree's timer would otherwise run there on members being freed.
    if (wrapperType == wrapperType_LV2 && juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && ! juce::MessageManager::existsAndIsCurrentThread())
        teardownLock = std::make_unique<juce::MessageManagerLock>();
}

void TarnoAudioAudioProcessor::fillParameterRecords (juce::Array<ParamData>& list)
{
    // Both converters read the unit of the record they are given to.
    auto wholePercent = [] (const juce::String& unit) {
        return [unit] (float v, int) { return juce::String (static_cast<int> (v)) + unit; };
    };
    auto seconds = [] (const juce::String& unit) {
        return [unit] (float v, int) { return juce::String (v, 1) + unit; };
    };

    auto fill = [&list] (ParamData& r, const char* id, const char* name, Kind kind, juce::NormalisableRange<float> range,
                         float defaultValue, const char* unit, std::function<void (float)> callback) {
        r.id = id;
        r.name = name;
        r.kind = kind;
        if (kind != Kind::Bool)
            r.range = range;
        r.defaultValue = defaultValue;
        r.unit = unit;
        r.onValueChanged = std::move (callback);
        list.add (r);
    };

    const juce::NormalisableRange<float> gainRange { -24.0f, 24.0f, 0.1f, 1.0f };
    const juce::NormalisableRange<float> percentRange { 0.0f, 100.0f, 1.0f, 1.0f };
    const juce::NormalisableRange<float> washRange { 0.1f, 5.0f, 0.1f, 1.0f };

    auto percent = [&] (ParamData& r, const char* id, const char* name, float defaultValue, std::function<void (float)> callback) {
        r.valueToText = wholePercent ("%");
        fill (r, id, name, Kind::Float, percentRange, defaultValue, "%", std::move (callback));
    };

    fill (power, "power", "Power", Kind::Bool, {}, 1.0f, "", [this] (float v) { powerOn = v > 0.5f; updateEnabled(); });
    fill (hostBypass, "host_bypass", "Host Bypass", Kind::Bool, {}, 0.0f, "", [this] (float v) { hostBypassed = v > 0.5f; updateEnabled(); });
    inGain.valueToText = signedDecibels;
    fill (inGain, "in_gain", "Input Gain", Kind::Float, gainRange, 0.0f, "dB", [this] (float v) { effect.setInputGain (v); });
    outGain.valueToText = signedDecibels;
    fill (outGain, "out_gain", "Output Gain", Kind::Float, gainRange, 0.0f, "dB", [this] (float v) { effect.setOutputGain (v); });
    colourScheme.presetChangesValue = false;
    colourScheme.isHostParameter = false;
    fill (colourScheme, "colour_scheme", "Colour Scheme", Kind::Bool, {}, 0.0f, "", [] (float) {});
    percent (compression, "compression", "Heat", 50.0f, [this] (float v) { effect.setHeat (v); });
    percent (drive, "drive", "Drive", 25.0f, [this] (float v) { effect.setDrive (v); });
    percent (eqSheen, "eq_sheen", "EQ Sheen", 0.0f, [this] (float v) { effect.setSheen (v); });
    percent (eqGirth, "eq_girth", "EQ Girth", 0.0f, [this] (float v) { effect.setGirth (v); });
    percent (eqCup, "eq_cup", "EQ Cup", 0.0f, [this] (float v) { effect.setCup (v); });
    ambWash.valueToText = seconds ("s");
    fill (ambWash, "amb_wash", "Amb Wash", Kind::Float, washRange, 1.2f, "s", [this] (float v) { effect.setWash (v); });
    percent (ambCall, "amb_call", "Amb Call", 30.0f, [this] (float v) { effect.setCall (v); });
    percent (ambDuck, "amb_duck", "Amb Pain", 20.0f, [this] (float v) { effect.setDuck (v); });
}

void TarnoAudioAudioProcessor::updateEnabled() noexcept
{
    effect.setEnabled (powerOn && ! hostBypassed && ! wrapperBypassed);
}

void TarnoAudioAudioProcessor::announceParameterValues()
{
    // JUCE's LV2 wrapper sends the host a value only when it changed, so after
    // activation, a restore or a preset load the host's controls would keep
    // whatever they showed before. Other wrappers would take this for edits
    // (automation written, project marked changed), so they never hear it.
    if (wrapperType != wrapperType_LV2)
        return;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

//==============================================================================
const juce::String TarnoAudioAudioProcessor::getName() const { return "Tulmo Brakon"; }

void TarnoAudioAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    announceParameterValues();

    // Host values are outside input: a chain prepared for nonsense would be worse than none.
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0) || maximumExpectedSamplesPerBlock <= 0)
    {
        prepared = false;
        return;
    }

    const juce::dsp::ProcessSpec spec { sampleRate,
                                        static_cast<juce::uint32> (maximumExpectedSamplesPerBlock),
                                        static_cast<juce::uint32> (juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels())) };
    effect.prepare (spec);
    prepared = true;
}

void TarnoAudioAudioProcessor::releaseResources() {}

void TarnoAudioAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void TarnoAudioAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The chain keeps running and fades to the dry signal, as for Host Bypass.
    process (buffer, true);
}

void TarnoAudioAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassedByWrapper) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    parameterManager.processPendingChanges();

    if (bypassedByWrapper != wrapperBypassed)
    {
        wrapperBypassed = bypassedByWrapper;
        updateEnabled();
    }

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = juce::jmin (getTotalNumOutputChannels(), numChannels);

    if (numSamples <= 0 || numChannels <= 0)
        return;

    for (auto ch = numInputs; ch < numOutputs; ++ch)
        buffer.clear (ch, 0, numSamples);

    if (numInputs < numOutputs)
        for (auto ch = 1; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, numSamples);

    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            effect.updateTempo (*position);

    if (prepared)
        effect.process (buffer.getArrayOfWritePointers(), juce::jmin (numChannels, 2), numSamples);
}

double TarnoAudioAudioProcessor::getTailLengthSeconds() const
{
    return effect.getTailSeconds (ambCallValue->load (std::memory_order_relaxed), ambWashValue->load (std::memory_order_relaxed));
}

bool TarnoAudioAudioProcessor::acceptsMidi() const { return false; }
bool TarnoAudioAudioProcessor::producesMidi() const { return false; }
bool TarnoAudioAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorParameter* TarnoAudioAudioProcessor::getBypassParameter() const { return bypassParameter; }

juce::AudioProcessorEditor* TarnoAudioAudioProcessor::createEditor() { return new TarnoAudioAudioProcessorEditor (*this); }
bool TarnoAudioAudioProcessor::hasEditor() const { return true; }
int TarnoAudioAudioProcessor::getNumPrograms() { return 1; }
int TarnoAudioAudioProcessor::getCurrentProgram() { return 0; }
void TarnoAudioAudioProcessor::setCurrentProgram (int) {}
const juce::String TarnoAudioAudioProcessor::getProgramName (int) { return {}; }
void TarnoAudioAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void TarnoAudioAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::MemoryOutputStream out (destData, false);
    parameterManager.copyState().writeToStream (out);
}

void TarnoAudioAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool TarnoAudioAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    const auto restored = parameterManager.setStateInformation (data, sizeInBytes);
    announceParameterValues();
    return restored;
}

bool TarnoAudioAudioProcessor::applyPresetData (const void* data, int sizeInBytes)
{
    // One hold of the state lock, so the scale put back is the one this load
    // replaced, not one a host restore brought meanwhile.
    const auto applied = parameterManager.withStateTree ([&] (juce::ValueTree& state) {
        const auto scale = state.getProperty (editorScaleId, 1.0);

        if (! parameterManager.loadPresetState (data, sizeInBytes))
            return false;

        state.setProperty (editorScaleId, scale, nullptr);
        return true;
    });

    if (applied)
        announceParameterValues();

    return applied;
}

bool TarnoAudioAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    if (in == juce::AudioChannelSet::mono() && out == juce::AudioChannelSet::stereo())
        return true;

    return in == out;
}

//==============================================================================
float TarnoAudioAudioProcessor::getInputLevel (int channel) { return effect.getInputLevel (channel); }
float TarnoAudioAudioProcessor::getOutputLevel (int channel) { return effect.getOutputLevel (channel); }
void TarnoAudioAudioProcessor::resetInputLevel (int channel) { effect.resetInputLevel (channel); }
void TarnoAudioAudioProcessor::resetOutputLevel (int channel) { effect.resetOutputLevel (channel); }
float TarnoAudioAudioProcessor::getGainReduction() { return effect.getGainReduction(); }
float TarnoAudioAudioProcessor::getDuckingGainReduction() { return effect.getDuckingGainReduction(); }

//==============================================================================
juce::File TarnoAudioAudioProcessor::getDataFolder()
{
    const auto root = tarnoaudio::Platform::getMachineDataRoot();

    if (root == juce::File())
        return {};

    return root.getChildFile (tarnoaudio::product::makerName).getChildFile (tarnoaudio::product::productName);
}

juce::File TarnoAudioAudioProcessor::getPresetsFolder()
{
    const auto data = getDataFolder();

    if (data == juce::File())
        return {};

    const auto folder = data.getChildFile ("Presets");

    if (! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnoAudioAudioProcessor();
}
