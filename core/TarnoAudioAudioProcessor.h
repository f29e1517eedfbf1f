#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterManager.h"
#include "core/TarnoAudioPluginProcessor.h"
#include "dsp/chain/Effect.h"

namespace tarnoaudio { class PresetManager; }

class TarnoAudioAudioProcessor : public juce::AudioProcessor,
                                 public tarnoaudio::TarnoAudioPluginProcessor
{
public:
    using ParamData = tarnoaudio::ParameterManager::ParamData;

    TarnoAudioAudioProcessor();
    ~TarnoAudioAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    float getInputLevel (int channel) override;
    float getOutputLevel (int channel) override;
    void resetInputLevel (int channel) override;
    void resetOutputLevel (int channel) override;
    float getGainReduction() override;
    float getDuckingGainReduction() override;

    tarnoaudio::ParameterManager& getParameterManager() noexcept { return parameterManager; }
    tarnoaudio::PresetManager* getPresetManager() noexcept { return presetManager.get(); }

    /** The state tree's root property that holds the editor's scale. */
    static inline const juce::Identifier editorScaleId { "scale_fac_id" };

    /** The product's machine-wide data folder; invalid when no data root exists. Creates nothing. */
    static juce::File getDataFolder();
    /** The data folder's "Presets" child, created when missing; invalid without a data root. */
    static juce::File getPresetsFolder();

    /** Restores a state block; false (and nothing changed) when the block is unusable. */
    bool restoreState (const void* data, int sizeInBytes);
    /** Loads a state block as a preset, keeping the editor scale; false when unusable. */
    bool applyPresetData (const void* data, int sizeInBytes);

private:
    void fillParameterRecords (juce::Array<ParamData>& list);
    void updateEnabled() noexcept;
    void process (juce::AudioBuffer<float>&, bool bypassedByWrapper) noexcept;
    void announceParameterValues();

    // Declared first, so it is released only after every other member has gone.
    std::unique_ptr<juce::MessageManagerLock> teardownLock;

    ParamData power, hostBypass, colourScheme, inGain, outGain, compression, drive,
              eqSheen, eqGirth, eqCup, ambWash, ambCall, ambDuck;

    bool powerOn = true;
    bool hostBypassed = false;
    bool wrapperBypassed = false;   // the wrapper's own bypass (LV2's lv2:enabled port)
    bool prepared = false;

    tarnoaudio::ParameterManager parameterManager;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    const std::atomic<float>* ambCallValue = nullptr;
    const std::atomic<float>* ambWashValue = nullptr;
    std::unique_ptr<tarnoaudio::PresetManager> presetManager;
    Effect effect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnoAudioAudioProcessor)
};
