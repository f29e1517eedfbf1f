#pragma once

#include "dsp/blocks/MixableEffectBase.h"

namespace tarnoaudio
{

/** Turns a JUCE dsp processor (prepare (ProcessSpec), process (ProcessContextReplacing))
    into a chain stage with the base's enabled flag and ramped mix.

    The owner configures the wrapped processor through getProcessor(), e.g.
    getProcessor().setGainLinear (g) on the gain stages. The processor starts in
    its own default state: a juce::dsp::Gain<float> starts at gain 0 (silence).
*/
template <typename ProcessorType>
class MixableProcessorWrapper : public MixableEffectBase
{
public:
    ProcessorType& getProcessor() noexcept              { return processor; }
    const ProcessorType& getProcessor() const noexcept  { return processor; }

protected:
    void prepareInternal (const juce::dsp::ProcessSpec& spec) override
    {
        processor.prepare (spec);
    }

    void processInternal (juce::AudioBuffer<float>& buffer) noexcept override
    {
        juce::dsp::AudioBlock<float> block (buffer);
        processor.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

private:
    ProcessorType processor;
};

extern template class MixableProcessorWrapper<juce::dsp::Gain<float>>;

} // namespace tarnoaudio
